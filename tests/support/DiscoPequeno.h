#pragma once

#include "DbFixture.h"

#include <QString>

namespace testsupport {

// A small file system of its own (tmpfs) for one test, to see what a writer
// does when the disk fills up. Mounting needs root: where it cannot be
// mounted, montado() is false and the test skips. Unmounted when the object
// goes, even when something in it is still open.
class DiscoPequeno
{
public:
    explicit DiscoPequeno(int kib = 256);
    ~DiscoPequeno();
    DiscoPequeno(const DiscoPequeno &) = delete;
    DiscoPequeno &operator=(const DiscoPequeno &) = delete;

    bool montado() const { return m_montado; }
    QString path() const { return m_base.path() + QStringLiteral("disco/"); }
    QString file(const QString &name) const { return path() + name; }

    // Fills the disk, leaving about that many bytes free (whole pages). The
    // filler lies in a folder of its own, out of the way of the files tested.
    void enche(qint64 livres = 0);
    // Frees what enche took.
    void esvazia();
    // From now on the disk only reads: no one, root included, makes a file
    // on it. False when it cannot be remounted so.
    bool somenteLeitura();

private:
    TempDir m_base;
    bool m_montado = false;
};

} // namespace testsupport
