#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

std::atomic<qint64> g_budget{-1};     // bytes left before the next write fails; -1: no limit
std::atomic<bool> g_namedOnly{false}; // as on a file system without unnamed files
std::function<void()> g_beforeRename;

// How much of a write may go through before the simulated disk is full.
qint64 allowed(qint64 wanted)
{
    qint64 left = g_budget.load();
    while (left >= 0) {
        const qint64 take = std::min(left, wanted);
        if (g_budget.compare_exchange_weak(left, left - take))
            return take;
    }
    return wanted;
}

// Writes all the bytes at the offset, or answers the error code.
int writeAll(int fd, const char *data, qint64 size, off_t offset)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 chunk = allowed(size - done);
        if (chunk == 0)
            return ENOSPC;
        const ssize_t n = ::pwrite(fd, data + done, size_t(chunk), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += n;
    }
    return 0;
}

// Forces the file's content onto the disk. File systems that cannot sync
// (some pseudo and network ones) say so with EINVAL: nothing to wait for.
int syncFile(int fd)
{
    if (::fsync(fd) == 0 || errno == EINVAL)
        return 0;
    return errno;
}

// The rename itself is made durable on the folder; its content is already
// safe, and the rename has happened, so a failure here changes nothing.
void syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

QString resolvedTarget(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.isSymLink())
        return fi.absoluteFilePath();
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.symLinkTarget() : canonical;
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return s;
}

// The hidden name a temporary file of ours takes beside its target:
// "." + the target's name (cut so that the whole fits where the target's
// name just fits) + "." + six letters or digits + ".tmp".
QString temporaryPrefix(const QFileInfo &target)
{
    QString name = target.fileName();
    while (encoded(name).size() > 200)
        name.chop(1);
    return QStringLiteral(".") + name + QLatin1Char('.');
}

bool isOurTemporaryName(const char *name)
{
    const size_t n = std::strlen(name);
    // ".", at least one letter of the target, ".", six, ".tmp"
    if (n < 13 || name[0] != '.' || std::strcmp(name + n - 4, ".tmp") != 0 || name[n - 11] != '.')
        return false;
    for (size_t i = n - 10; i < n - 4; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A temporary file of ours that a writer killed midway left behind is
// removed the next time something is written into its folder. It is ours
// by its name; it is left by a dead writer when no one holds the lock that
// every writer holds on its temporary file until it is renamed or removed,
// and when it has not changed for a minute (which also spares the file of a
// writer that has just created it and not yet locked it, and one of an
// older version of the program, which did not lock). A folder is looked at
// at most once a minute.
constexpr time_t kStaleSeconds = 60;

void removeStaleTemporaries(const QString &folder)
{
    static std::mutex mutex;
    static QHash<QString, time_t> lastLook;
    const time_t now = ::time(nullptr);
    {
        std::lock_guard<std::mutex> guard(mutex);
        auto it = lastLook.find(folder);
        if (it != lastLook.end() && now - *it < kStaleSeconds && now >= *it)
            return;
        lastLook.insert(folder, now);
    }
    const int dirFd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent *e = ::readdir(dir)) {
        if (!isOurTemporaryName(e->d_name))
            continue;
        struct stat st = {};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_mtime > now - kStaleSeconds)
            continue;
        const int fd = ::openat(dirFd, e->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened = {};
        // Still the file that was judged, and no writer holds it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            opened.st_ino == st.st_ino && opened.st_dev == st.st_dev)
            (void)::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

bool unnamedUnsupported(int error)
{
    // EISDIR: a kernel older than unnamed files takes the flag for
    // O_DIRECTORY; EOPNOTSUPP: a file system without them.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

QString procPath(int fd)
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

// The whole content of an open file, or the error code.
int readAll(int fd, QByteArray &out)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return errno;
    out.resize(qsizetype(st.st_size));
    qint64 done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(out.size() - done), off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        done += n;
    }
    out.resize(qsizetype(done));
    return 0;
}

void rewriteInPlace(const QString &shown, const QByteArray &bytes)
{
    const int fd = ::open(encoded(resolvedTarget(shown)).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw EFileWriteError(shown, errno);
    QByteArray old;
    int err = readAll(fd, old);
    if (err == 0)
        err = writeAll(fd, bytes.constData(), bytes.size(), 0);
    if (err == 0 && bytes.size() < old.size() && ::ftruncate(fd, off_t(bytes.size())) != 0)
        err = errno;
    if (err == 0)
        err = syncFile(fd);
    if (err != 0) {
        // The old bytes fit where they were (the disk held them before), so
        // putting them back needs no new room.
        const qint64 saved = g_budget.exchange(-1);
        (void)writeAll(fd, old.constData(), old.size(), 0);
        (void)::ftruncate(fd, off_t(old.size()));
        (void)::fsync(fd);
        g_budget.store(saved);
        ::close(fd);
        throw EFileWriteError(shown, err);
    }
    if (::close(fd) != 0 && errno != EINTR)
        throw EFileWriteError(shown, errno);
}

} // namespace

QString systemErrorText(int systemError)
{
    static const std::pair<int, const char *> texts[] = {
        {ENOSPC, "Não há espaço livre no disco."},
        {EDQUOT, "A cota de disco do usuário se esgotou."},
        {EACCES, "Permissão negada."},
        {EPERM, "Permissão negada."},
        {EROFS, "O disco só permite leitura."},
        {ENOENT, "A pasta não existe."},
        {ENOTDIR, "Uma parte do caminho não é uma pasta."},
        {EISDIR, "O nome é de uma pasta."},
        {EIO, "Erro de leitura ou gravação no disco."},
        {EFBIG, "O arquivo ficaria grande demais."},
        {ENAMETOOLONG, "O nome do arquivo é longo demais."},
    };
    QString text;
    for (const auto &[code, message] : texts)
        if (code == systemError)
            text = QString::fromUtf8(message);
    if (text.isEmpty()) {
        char buf[256];
        text = QString::fromLocal8Bit(strerror_r(systemError, buf, sizeof buf)) + QLatin1Char('.');
    }
    return text + QStringLiteral(" (código %1 do sistema)").arg(systemError);
}

EFileWriteError::EFileWriteError(QString path, int systemError)
    : Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                    .arg(QDir::toNativeSeparators(path), systemErrorText(systemError)))
    , m_path(std::move(path))
    , m_reason(systemErrorText(systemError))
    , m_error(systemError)
{}

WholeFile::WholeFile(const QString &target)
    : m_shown(target)
    , m_target(resolvedTarget(target))
{
    const QFileInfo fi(m_target);
    struct stat st = {};
    const bool exists = ::stat(encoded(m_target).constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        throw EFileWriteError(target, EISDIR);
    // A file the user made read-only is not replaced behind their back.
    if (exists && ::faccessat(AT_FDCWD, encoded(m_target).constData(), W_OK, AT_EACCESS) != 0)
        throw EFileWriteError(target, errno);
    const QString folder = fi.absolutePath();
    removeStaleTemporaries(folder);

    // An unnamed file: should the program die before the commit, the file
    // system frees it and no trace is left. It needs /proc to be given a
    // name and to be reached by name (temporaryPath).
    if (!g_namedOnly) {
        m_fd = ::open(encoded(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (m_fd < 0 && !unnamedUnsupported(errno))
            throw EFileWriteError(target, errno);
        if (m_fd >= 0) {
            m_temporary = procPath(m_fd);
            m_lockFd = ::open(encoded(m_temporary).constData(), O_RDONLY | O_CLOEXEC);
            if (m_lockFd < 0) {
                ::close(m_fd);
                m_fd = -1;
                m_temporary.clear();
            } else {
                m_unnamed = true;
            }
        }
    }
    // Elsewhere a hidden file beside the target, which a later write into
    // the folder removes if the program dies before the commit.
    if (!m_unnamed) {
        const QString prefix = folder + QLatin1Char('/') + temporaryPrefix(fi);
        for (int attempt = 0; m_fd < 0; ++attempt) {
            m_temporary = prefix + randomSuffix() + QStringLiteral(".tmp");
            m_fd = ::open(encoded(m_temporary).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                          0666);
            if (m_fd < 0 && (errno != EEXIST || attempt == 100))
                throw EFileWriteError(target, errno);
        }
        m_lockFd = ::open(encoded(m_temporary).constData(), O_RDONLY | O_CLOEXEC);
    }
    // The lock that tells the stale-file sweep this file is being written.
    // It is taken on a descriptor of its own, kept until the rename, so that
    // closing the written one first (to learn of a late write error) does
    // not let it go.
    if (m_lockFd >= 0)
        (void)::flock(m_lockFd, LOCK_SH);
    // The replaced file's permissions, not wider ones for a moment: the new
    // file is still empty here.
    if (exists)
        (void)::fchmod(m_fd, st.st_mode & 07777);
}

WholeFile::~WholeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // A named temporary file (or an unnamed one that got its name and was
    // not renamed) goes; the lock last, so that no sweep takes it meanwhile.
    if (!m_committed && !m_linked.isEmpty())
        ::unlink(encoded(m_linked).constData());
    if (!m_committed && !m_unnamed)
        ::unlink(encoded(m_temporary).constData());
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void WholeFile::write(const QByteArray &bytes)
{
    struct stat st = {};
    if (::fstat(m_fd, &st) != 0)
        throw EFileWriteError(m_shown, errno);
    if (const int err = writeAll(m_fd, bytes.constData(), bytes.size(), st.st_size))
        throw EFileWriteError(m_shown, err);
}

// An unnamed file gets a hidden name of its own beside the target (a link
// cannot replace a name), then takes the target's name by a rename like a
// named one: the target is the old file or the new one, never a part.
void WholeFile::link()
{
    const QFileInfo fi(m_target);
    const QString prefix = fi.absolutePath() + QLatin1Char('/') + temporaryPrefix(fi);
    for (int attempt = 0;; ++attempt) {
        const QString name = prefix + randomSuffix() + QStringLiteral(".tmp");
        if (::linkat(AT_FDCWD, encoded(m_temporary).constData(), AT_FDCWD,
                     encoded(name).constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_linked = name;
            return;
        }
        if (errno != EEXIST || attempt == 100)
            throw EFileWriteError(m_shown, errno);
    }
}

void WholeFile::commit()
{
    if (const int err = syncFile(m_fd))
        throw EFileWriteError(m_shown, err);
    if (m_unnamed)
        link();
    const int fd = m_fd;
    m_fd = -1;
    // Network file systems may only report a failed write when the file is
    // closed.
    if (::close(fd) != 0 && errno != EINTR)
        throw EFileWriteError(m_shown, errno);
    if (g_beforeRename)
        g_beforeRename();
    const QString from = m_unnamed ? m_linked : m_temporary;
    if (::rename(encoded(from).constData(), encoded(m_target).constData()) != 0)
        throw EFileWriteError(m_shown, errno);
    m_committed = true;
    syncFolder(QFileInfo(m_target).absolutePath());
}

void writeWholeFile(const QString &path, const QByteArray &bytes, WriteFallback fallback)
{
    std::optional<WholeFile> file;
    try {
        file.emplace(path);
    } catch (const EFileWriteError &e) {
        const bool denied = e.systemError() == EACCES || e.systemError() == EPERM;
        if (fallback != WriteFallback::InPlace || !denied || !QFileInfo::exists(path))
            throw;
        rewriteInPlace(path, bytes);
        return;
    }
    file->write(bytes);
    file->commit();
}

void copyWholeFile(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                            .arg(QDir::toNativeSeparators(from), source.errorString()));
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                            .arg(QDir::toNativeSeparators(from), source.errorString()));
    writeWholeFile(to, bytes);
}

namespace {

long systemLimit(const QByteArray &folder, int name, long fallback)
{
    const long v = ::pathconf(folder.constData(), name);
    return v > 0 ? v : fallback;
}

} // namespace

QString fileNameProblem(const QString &target)
{
    const QFileInfo fi(target);
    const QByteArray folder = encoded(fi.absolutePath());
    const qsizetype name = encoded(fi.fileName()).size();
    const long nameMax = systemLimit(folder, _PC_NAME_MAX, NAME_MAX);
    if (name > nameMax)
        return QStringLiteral("O nome do arquivo tem %1 bytes; a pasta aceita nomes de até %2 "
                              "bytes.")
            .arg(name)
            .arg(nameMax);
    // The temporary file may take a longer name than the target's; the
    // limit counts the closing null byte.
    const qsizetype temporary = encoded(temporaryPrefix(fi)).size() + 6 + 4;
    const qsizetype path = folder.size() + 1 + name;
    const qsizetype pathMax =
        systemLimit(folder, _PC_PATH_MAX, PATH_MAX) - 1 - std::max<qsizetype>(0, temporary - name);
    if (path > pathMax)
        return QStringLiteral("O caminho do arquivo tem %1 bytes; o sistema aceita caminhos de "
                              "até %2 bytes.")
            .arg(path)
            .arg(pathMax);
    return {};
}

QString folderWriteProblem(const QString &folder)
{
    try {
        // Not committed: it leaves nothing behind.
        WholeFile probe(QDir(folder).filePath(QStringLiteral(".gravacao")));
    } catch (const EFileWriteError &e) {
        // A folder that is there but takes no new file (/proc) answers that
        // there is no such file or folder.
        if (e.systemError() == ENOENT)
            return QStringLiteral("A pasta não aceita arquivos novos. (código %1 do sistema)")
                .arg(ENOENT);
        return e.reason();
    }
    return {};
}

namespace testing {

void failWritesAfter(qint64 bytes)
{
    g_budget.store(bytes < 0 ? -1 : bytes);
}

void useNamedTemporaryFiles(bool named)
{
    g_namedOnly = named;
}

void beforeRename(std::function<void()> hook)
{
    g_beforeRename = std::move(hook);
}

} // namespace testing

} // namespace plat
