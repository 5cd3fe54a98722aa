#pragma once

#include <QString>
#include <QStringList>

namespace plat {

// An INI file read and written the way the Windows profile functions do it:
// sections and keys compared without regard to case; values returned raw
// (backslashes, commas, semicolons and inner blanks kept; blanks around the
// value trimmed; a value in matching quotes loses them); lines end at CR LF,
// LF or a lone CR; text in Windows-1252, or UTF-8 after a byte-order mark or
// when the bytes are valid UTF-8 (a write keeps the encoding and the mark);
// a write changes one line (or adds the key at the end of its section, or the
// section at the end of the file) and keeps every other byte of the file. A
// missing file reads as empty.
//
// Each file is read and parsed once and the result kept for every IniFile
// of the program (on any thread); a call only checks that the file on disk
// is still the one kept and reads it again when it changed, so a change
// made by another program is seen at the next call.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &fileName() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // key names
    QStringList readSections() const;
    // What makes the file unreadable as settings, in Portuguese (empty when
    // nothing does): bytes that no INI text holds, as a file saved in UTF-16.
    QString textProblem() const;

    // Raises plat::Exception with a Portuguese text when the file cannot be
    // written, when a name or value holds a line break, or when another
    // writer keeps the file locked. Each write holds "<file>.lock" while it
    // reads and rewrites the file. A Windows-1252 file that must hold a
    // character the code page lacks is rewritten as UTF-8 with a mark.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

private:
    QString m_path;
};

namespace testing {
// How often the file was opened and parsed since the program started.
struct IniReads
{
    int opens = 0;
    int parses = 0;
};
IniReads iniReads(const QString &path);
} // namespace testing

} // namespace plat
