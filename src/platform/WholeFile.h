#pragma once

#include "Exceptions.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace plat {

// A file that could not be written: which one and why, in Portuguese. The
// message reads "Não foi possível gravar o arquivo "<file>": <reason>".
class EFileWriteError : public Exception
{
public:
    EFileWriteError(QString path, int systemError);
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }
    int systemError() const { return m_error; }

private:
    QString m_path;
    QString m_reason;
    int m_error;
};

// The reason of an operating-system error code, in Portuguese, with the code.
QString systemErrorText(int systemError);

// A file replaced whole or not at all. The new content goes to a file of its
// own in the target's folder and is forced onto the disk; only then does it
// take the target's name, in one step. Any failure on the way raises
// EFileWriteError and leaves the target as it was, with no trace of the
// attempt. The file is an unnamed one where the file system allows it, so
// that not even a program killed midway leaves a trace; elsewhere it is a
// hidden one beside the target, and one that a killed program left is
// removed by a later write into the same folder. A new file gets the user's
// usual permissions; a replaced one keeps its own. A target that is a
// symbolic link is written through the link.
class WholeFile
{
public:
    explicit WholeFile(const QString &target);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Where a library that only writes by name puts the content: the file
    // this object commits, even when the library truncates and rewrites it
    // (for an unnamed file, its name under /proc).
    const QString &temporaryPath() const { return m_temporary; }
    // Every byte or an error: no buffer hides a failure until later.
    void write(const QByteArray &bytes);
    void commit();

private:
    void link();

    QString m_shown; // the name the messages give, as the caller gave it
    QString m_target;
    QString m_temporary; // the named temporary file, or the unnamed one's /proc name
    QString m_linked;    // the name an unnamed file got just before its rename
    int m_fd = -1;
    int m_lockFd = -1;
    bool m_unnamed = false;
    bool m_committed = false;
};

enum class WriteFallback {
    None,
    // A file the user may write in a folder where they may not create one
    // (a shared program folder) is rewritten in place; should that fail
    // midway, its old bytes are put back.
    InPlace,
};

void writeWholeFile(const QString &path, const QByteArray &bytes,
                    WriteFallback fallback = WriteFallback::None);

// A copy made the same way. A source that cannot be read raises
// plat::Exception "Não foi possível ler o arquivo "<file>": <reason>".
void copyWholeFile(const QString &from, const QString &to);

// Why a file of this name cannot be made in its folder as far as the length
// of its name goes, in Portuguese, or empty: the name within what the
// folder's file system takes (255 bytes on most), and the whole path, with
// that of the temporary file written beside it, within the system's limit.
// Names are counted in the bytes they take on disk. The folder must exist.
QString fileNameProblem(const QString &target);

// Why no file can be made in an existing folder, in Portuguese, or empty
// when one can. Tried by making a temporary file there as a write does, then
// dropping it: permission bits alone do not tell, as root passes them all
// and a special file system such as /proc refuses what they allow.
QString folderWriteProblem(const QString &folder);

namespace testing {
// Makes the writes of this unit fail with "no space left" once that many
// bytes have been written, as a full disk would; a negative count ends it.
void failWritesAfter(qint64 bytes);
// Writes as on a file system without unnamed files (true) or as usual.
void useNamedTemporaryFiles(bool named);
// Runs just before a complete temporary file takes the target's name (a
// test kills the program there); an empty function ends it.
void beforeRename(std::function<void()> hook);
} // namespace testing

} // namespace plat
