/*
 * Mounts a small tmpfs inside a temporary folder so that tests can meet a full or read-only disk.
 * enche writes a filler file until no room is left and then cuts it back; esvazia deletes it. The
 * filler's folder is made only after a successful mount, so without one enche throws instead of
 * filling the real disk.
 */
#include "DiscoPequeno.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr qint64 kPagina = 4096;

QString enchimento(const QString &raiz)
{
    return raiz + QStringLiteral("enchimento/cheio");
}

} // namespace

DiscoPequeno::DiscoPequeno(int kib)
{
    if (!QDir().mkpath(path()))
        throw std::runtime_error("cannot create the mount point");
    const QByteArray opcoes = QStringLiteral("size=%1k,mode=0777").arg(kib).toLatin1();
    m_montado = ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", 0,
                        opcoes.constData()) == 0;
    if (m_montado)
        QDir().mkpath(path() + QStringLiteral("enchimento"));
}

DiscoPequeno::~DiscoPequeno()
{
    // Detaches even with files open, and before m_base, destroyed after this body, removes the
    // mount point.
    if (m_montado)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

void DiscoPequeno::enche(qint64 livres)
{
    const QByteArray nome = QFile::encodeName(enchimento(path()));
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create the filler");
    const QByteArray pagina(int(kPagina), 'x');
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::write(fd, pagina.constData(), size_t(pagina.size()));
        // A failed write is the expected end: the disk is full.
        if (n <= 0)
            break;
        total += n;
    }
    // Whole pages back: tmpfs counts its room in pages.
    const qint64 devolve = (livres + kPagina - 1) / kPagina * kPagina;
    // With livres 5000 two pages, 8192 bytes, are given back; a filler of 196608 bytes is cut to
    // 188416. Asking for more than was written empties it.
    const qint64 fica = total - total % kPagina - devolve;
    if (::ftruncate(fd, off_t(fica < 0 ? 0 : fica)) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot shrink the filler");
    }
    ::close(fd);
}

void DiscoPequeno::esvazia()
{
    QFile::remove(enchimento(path()));
}

bool DiscoPequeno::somenteLeitura()
{
    return m_montado && ::mount(nullptr, QFile::encodeName(path()).constData(), nullptr,
                                MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace testsupport
