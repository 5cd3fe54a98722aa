#include "IniFile.h"

#include "Exceptions.h"
#include "WholeFile.h"
#include "Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// A line's end: none (the last line may lack one), CR LF, LF or a lone CR.
enum class Eol : quint8 { None, CrLf, Lf, Cr };

QByteArrayView bytesOf(Eol e)
{
    switch (e) {
    case Eol::CrLf:
        return "\r\n";
    case Eol::Lf:
        return "\n";
    case Eol::Cr:
        return "\r";
    case Eol::None:
        break;
    }
    return {};
}

// One physical line of the file. The raw bytes are kept so that a write can
// put back every line it does not change exactly as it was read; a line as
// read shares the bytes of the file (nothing of a large file is copied line
// by line), its name and value are decoded when asked for.
struct Line
{
    enum Kind : quint8 { Other, Section, Key };

    QByteArray raw; // without the line end
    Eol eol = Eol::None;
    Kind kind = Other;
    // Where the section name or key (blanks trimmed, original spelling) and
    // the value (quotes removed) are in raw.
    qsizetype nameAt = 0, nameSize = 0, valueAt = 0, valueSize = 0;
};

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const QByteArray kUtf8Bom = "\xEF\xBB\xBF";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Answers whether the bytes are UTF-8 holding at least one letter beyond
// ASCII (plain ASCII reads the same either way).
bool isUtf8BeyondAscii(const QByteArray &bytes, qsizetype from)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    bool beyond = false;
    for (qsizetype i = from; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        beyond = true;
        int more;
        unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + more >= n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= more; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += more + 1;
    }
    return beyond;
}

// The file's text is Windows-1252, as the family writes it, or UTF-8: after
// a byte-order mark (a Windows editor saved it so), or without one when
// every byte beyond ASCII forms valid UTF-8 (a Linux editor saved it; no
// Windows-1252 text of the family's reads as valid UTF-8 by chance). A write
// keeps the file's encoding and its mark.
struct Encoding
{
    enum Kind { Win1252, Utf8, Utf8Bom };
    Kind kind = Win1252;

    bool utf8() const { return kind != Win1252; }
    QString decode(const char *data, qsizetype size) const
    {
        return utf8() ? QString::fromUtf8(data, size) : fromWin1252(data, int(size));
    }
    QString decode(const QByteArray &bytes) const
    {
        return decode(bytes.constData(), bytes.size());
    }
    QByteArray encode(const QString &text) const
    {
        return utf8() ? text.toUtf8() : toWin1252(text);
    }
    bool holds(const QString &text) const { return utf8() || isWin1252Encodable(text); }
};

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

bool isBlankLine(const QByteArray &raw)
{
    return std::all_of(raw.cbegin(), raw.cend(), isBlankByte);
}

// Every character that shapes a line ("[", "]", ";", "=", quotes, blanks) is
// ASCII, a single byte that no multi-byte UTF-8 character holds, so a line
// is read as bytes and only its name and value are decoded.
void classify(Line &line)
{
    const char *p = line.raw.constData();
    qsizetype b = 0;
    qsizetype e = line.raw.size();
    auto trim = [p](qsizetype &from, qsizetype &to) {
        while (from < to && isBlankByte(p[from]))
            ++from;
        while (to > from && isBlankByte(p[to - 1]))
            --to;
    };
    trim(b, e);
    line.kind = Line::Other;
    line.nameAt = line.nameSize = line.valueAt = line.valueSize = 0;
    if (b == e || p[b] == ';')
        return;
    if (p[b] == '[') {
        qsizetype close = b + 1;
        while (close < e && p[close] != ']')
            ++close;
        qsizetype nb = b + 1;
        trim(nb, close);
        line.kind = Line::Section;
        line.nameAt = nb;
        line.nameSize = close - nb;
        return;
    }
    qsizetype eq = b;
    while (eq < e && p[eq] != '=')
        ++eq;
    if (eq == e || eq == b)
        return;
    qsizetype ne = eq;
    trim(b, ne);
    qsizetype vb = eq + 1;
    trim(vb, e);
    if (e - vb >= 2 && (p[vb] == '"' || p[vb] == '\'') && p[e - 1] == p[vb]) {
        ++vb;
        --e;
    }
    line.kind = Line::Key;
    line.nameAt = b;
    line.nameSize = ne - b;
    line.valueAt = vb;
    line.valueSize = e - vb;
}

// The parsed file: its lines, the line end new lines get, and where each
// section and key is, so that a lookup in a large file costs no scan.
struct Document
{
    QByteArray bytes; // the file as read, which the lines as read share
    std::vector<Line> lines;
    Eol eol = Eol::CrLf;
    Encoding enc;
    bool hasNul = false;

    // Index range [begin, end) of a section block: its header and the lines
    // up to the next header.
    struct Block
    {
        size_t header;
        size_t end;
    };

    // The first block of each section (the one the profile functions use),
    // by its case-folded name; and the keys of such blocks, as the hash of
    // section and key case-folded with the key's line, sorted: a flat table
    // that a file of hundreds of thousands of keys fills without a string
    // or an allocation for each key. A lookup checks the lines its hash
    // finds, so two names of one hash are told apart.
    QHash<QString, Block> firstBlocks;
    std::vector<std::pair<quint64, size_t>> firstKeys;

    QString nameOf(const Line &l) const
    {
        return enc.decode(l.raw.constData() + l.nameAt, l.nameSize);
    }
    QString valueOf(const Line &l) const
    {
        return enc.decode(l.raw.constData() + l.valueAt, l.valueSize);
    }

    static Document parse(const QByteArray &bytes)
    {
        Document doc;
        doc.bytes = bytes;
        qsizetype start = 0;
        if (bytes.startsWith(kUtf8Bom)) {
            doc.enc.kind = Encoding::Utf8Bom;
            start = kUtf8Bom.size();
        } else if (isUtf8BeyondAscii(bytes, 0)) {
            doc.enc.kind = Encoding::Utf8;
        }
        doc.hasNul = bytes.contains('\0');
        bool styleKnown = false;
        const char *p = bytes.constData();
        const qsizetype n = bytes.size();
        // As many lines as line ends, so that a large file's lines are laid
        // out once.
        doc.lines.reserve(
            size_t(std::count(p + start, p + n, '\n') + std::count(p + start, p + n, '\r') + 1));
        while (start < n) {
            // A line ends at CR LF, LF, or a CR alone (an old Mac editor's).
            qsizetype end = start;
            while (end < n && p[end] != '\n' && p[end] != '\r')
                ++end;
            Line line;
            line.raw = QByteArray::fromRawData(p + start, end - start);
            if (end < n) {
                if (p[end] == '\r')
                    line.eol = end + 1 < n && p[end + 1] == '\n' ? Eol::CrLf : Eol::Cr;
                else
                    line.eol = Eol::Lf;
                if (!styleKnown) {
                    doc.eol = line.eol;
                    styleKnown = true;
                }
                start = end + bytesOf(line.eol).size();
            } else {
                start = n;
            }
            classify(line);
            doc.lines.push_back(std::move(line));
        }
        doc.buildIndex();
        return doc;
    }

    // FNV-1a over the UTF-16 units of case-folded text.
    struct FoldedHash
    {
        quint64 h = 14695981039346656037ull;
        void add(char16_t c)
        {
            h ^= c;
            h *= 1099511628211ull;
        }
        void add(const QString &folded)
        {
            for (QChar c : folded)
                add(c.unicode());
        }
    };

    // A name of plain ASCII (all names, nearly) is folded without a string
    // of its own.
    void addName(FoldedHash &f, const Line &l) const
    {
        const char *p = l.raw.constData() + l.nameAt;
        if (std::all_of(p, p + l.nameSize, [](char c) { return (c & 0x80) == 0; })) {
            for (qsizetype i = 0; i < l.nameSize; ++i)
                f.add(char16_t(p[i] >= 'A' && p[i] <= 'Z' ? p[i] - 'A' + 'a' : p[i]));
        } else {
            f.add(nameOf(l).toCaseFolded());
        }
    }

    static quint64 keyHash(const QString &section, const QString &key)
    {
        FoldedHash f;
        f.add(section.toCaseFolded());
        f.add(u'\n');
        f.add(key.toCaseFolded());
        return f.h;
    }

    void buildIndex()
    {
        firstBlocks.clear();
        firstKeys.clear();
        firstKeys.reserve(lines.size());
        QString section;    // the section being read, case-folded
        bool first = false; // whether its block is the section's first
        FoldedHash prefix;  // of the section and the line feed
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line &l = lines[i];
            if (l.kind == Line::Section) {
                if (first)
                    firstBlocks[section].end = i;
                section = nameOf(l).toCaseFolded();
                first = !firstBlocks.contains(section);
                if (first) {
                    firstBlocks.insert(section, Block{i, lines.size()});
                    prefix = {};
                    addName(prefix, l);
                    prefix.add(u'\n');
                }
            } else if (l.kind == Line::Key && first) {
                FoldedHash f = prefix;
                addName(f, l);
                firstKeys.emplace_back(f.h, i);
            }
        }
        std::sort(firstKeys.begin(), firstKeys.end());
    }

    QByteArray serialize() const
    {
        QByteArray out = enc.kind == Encoding::Utf8Bom ? kUtf8Bom : QByteArray();
        out.reserve(bytes.size() + 256);
        for (const Line &l : lines)
            out.append(l.raw).append(bytesOf(l.eol));
        return out;
    }

    // A Windows-1252 file that must hold a character the code page lacks
    // becomes UTF-8 with a byte-order mark, which the family's readers
    // accept; every line keeps its text.
    void becomeUtf8()
    {
        if (enc.utf8())
            return;
        const Encoding was = enc;
        enc.kind = Encoding::Utf8Bom;
        for (Line &l : lines) {
            l.raw = was.decode(l.raw).toUtf8();
            classify(l);
        }
    }

    std::vector<Block> blocks(const QString &section) const
    {
        std::vector<Block> found;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind != Line::Section || !sameName(nameOf(lines[i]), section))
                continue;
            size_t end = i + 1;
            while (end < lines.size() && lines[end].kind != Line::Section)
                ++end;
            found.push_back({i, end});
        }
        return found;
    }

    // The first occurrence of a section is the one the profile functions use.
    std::optional<Block> firstBlock(const QString &section) const
    {
        auto it = firstBlocks.constFind(section.toCaseFolded());
        if (it == firstBlocks.cend())
            return std::nullopt;
        return *it;
    }

    // The first line of the key in the section's first block.
    std::optional<size_t> findKey(const QString &section, const QString &key) const
    {
        const auto b = firstBlock(section);
        if (!b)
            return std::nullopt;
        const quint64 h = keyHash(section, key);
        auto it = std::lower_bound(firstKeys.cbegin(), firstKeys.cend(),
                                   std::pair<quint64, size_t>(h, 0));
        for (; it != firstKeys.cend() && it->first == h; ++it)
            if (it->second > b->header && it->second < b->end &&
                sameName(nameOf(lines[it->second]), key))
                return it->second;
        return std::nullopt;
    }
};

[[noreturn]] void raiseWriteError(const QString &path, const QString &reason)
{
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2")
                        .arg(QDir::toNativeSeparators(path), reason));
}

// ------------------------------------------------------------------ the kept copies

// Every settings file is read and parsed once and kept; a later read only
// asks the file system whether the file is still the one kept (same file,
// size, modification and change times) and parses it again when it is not.
// A change made within the file system's clock tick after the kept copy
// was read would leave those the same: while the file is that young, its
// bytes are read again and compared with the kept ones (no parse when they
// are equal). Writes go through here too, so that the copy kept is the
// file written. Readers on any thread share the copies.
struct Stamp
{
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime = {};
    timespec ctime = {};

    static Stamp of(const struct stat &st)
    {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const Stamp &o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
    // Modified so recently that another change could still share its time:
    // two seconds cover the coarsest clocks of local and network file
    // systems (FAT keeps two-second times).
    bool young() const
    {
        timespec now = {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return mtime.tv_sec >= now.tv_sec - 2;
    }
};

struct Kept
{
    Stamp stamp;
    std::shared_ptr<const Document> doc;
    QByteArray bytes; // kept only while the file is young
    int opens = 0;
    int parses = 0;
};

std::mutex g_keptMutex;

QHash<QString, Kept> &kept()
{
    static QHash<QString, Kept> k;
    return k;
}

const std::shared_ptr<const Document> &emptyDocument()
{
    static const auto d = std::make_shared<const Document>();
    return d;
}

// The file's own name, one for every path that leads to it (links, "..").
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The whole content of a file, or the error code.
int readFile(const QString &path, QByteArray &bytes, Stamp &stamp)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st = {};
    int err = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (err == 0 && S_ISDIR(st.st_mode))
        err = EISDIR;
    if (err == 0) {
        stamp = Stamp::of(st);
        bytes.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        char more[4096]; // for a file that grew since fstat (or a /proc file)
        for (;;) {
            const bool full = done == bytes.size();
            const ssize_t got = full ? ::read(fd, more, sizeof more)
                                     : ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                err = errno;
                break;
            }
            if (got == 0)
                break;
            if (full)
                bytes.append(more, got);
            done += got;
        }
        bytes.resize(done);
    }
    ::close(fd);
    return err;
}

enum class Purpose { Read, Write };

// The parsed file. A missing file is an empty one; for a read, so is one
// that cannot be read, but a write must not replace a file it could not
// read with the one line it writes.
std::shared_ptr<const Document> load(const QString &path, Purpose purpose)
{
    const QString name = canonical(path);
    if (name.isEmpty()) {
        // Missing, or a link to nothing: a write creates it (through the link).
        return emptyDocument();
    }
    std::lock_guard<std::mutex> guard(g_keptMutex);
    Kept &k = kept()[name];
    struct stat st = {};
    if (::stat(QFile::encodeName(name).constData(), &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        k.doc.reset();
        if (purpose == Purpose::Write && err != ENOENT)
            raiseWriteError(path, systemErrorText(err));
        return emptyDocument();
    }
    if (k.doc && k.stamp == Stamp::of(st) && k.bytes.isNull())
        return k.doc;

    QByteArray bytes;
    Stamp stamp;
    ++k.opens;
    if (const int err = readFile(name, bytes, stamp)) {
        k.doc.reset();
        if (purpose == Purpose::Write)
            raiseWriteError(path, systemErrorText(err));
        return emptyDocument();
    }
    if (!k.doc || !(k.stamp == stamp) || k.bytes != bytes) {
        k.doc = std::make_shared<const Document>(Document::parse(bytes));
        ++k.parses;
    }
    k.stamp = stamp;
    k.bytes = stamp.young() ? bytes : QByteArray();
    return k.doc;
}

// What was just written becomes the kept copy.
void remember(const QString &path, const QByteArray &bytes)
{
    const QString name = canonical(path);
    struct stat st = {};
    if (name.isEmpty() || ::stat(QFile::encodeName(name).constData(), &st) != 0)
        return;
    std::lock_guard<std::mutex> guard(g_keptMutex);
    Kept &k = kept()[name];
    k.doc = std::make_shared<const Document>(Document::parse(bytes));
    k.stamp = Stamp::of(st);
    // Just written, so young: the next read compares the bytes.
    k.bytes = bytes;
    if (k.bytes.isNull())
        k.bytes = QByteArray("", 0);
}

// Other programs of the family may read the file at any moment, so it is
// replaced in one step (a temporary file in the same folder, then a rename).
void save(const QString &path, const Document &doc)
{
    const QByteArray bytes = doc.serialize();
    try {
        // A file the user may write in a folder they may not (a shared
        // program folder) is written in place, as the profile functions do.
        writeWholeFile(path, bytes, WriteFallback::InPlace);
    } catch (const EFileWriteError &e) {
        raiseWriteError(path, e.reason());
    }
    remember(path, bytes);
}

// Another program of the family (or another instance) may change the file
// between our read and our write: each read-modify-write holds a lock file
// beside it. A folder that cannot hold one cannot hold a temporary file of
// another writer either, so the write goes on without it.
class WriteLock
{
public:
    explicit WriteLock(const QString &path)
        : m_lock(path + QStringLiteral(".lock"))
    {
        m_lock.setStaleLockTime(5000); // a writer takes milliseconds; one that died left it
        if (!m_lock.tryLock(10000) && m_lock.error() == QLockFile::LockFailedError)
            throw Exception(
                QStringLiteral("O arquivo de configuração %1 está em uso por outro programa. "
                               "Tente novamente em instantes.")
                    .arg(QDir::toNativeSeparators(path)));
    }

private:
    QLockFile m_lock;
};

// A line end in a name or value would start a line of its own (another key,
// another section).
void checkWritable(const QString &path, const QString &what, const QString &text)
{
    if (text.contains(u'\r') || text.contains(u'\n'))
        throw Exception(
            QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2 não pode "
                           "conter quebras de linha.")
                .arg(QDir::toNativeSeparators(path), what));
}

Line keyLine(const QString &key, const QString &value, const Encoding &enc)
{
    Line l;
    l.raw = enc.encode(key + u'=' + value);
    classify(l);
    return l;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const auto doc = load(m_path, Purpose::Read);
    if (auto k = doc->findKey(section, key))
        return doc->valueOf(doc->lines[*k]);
    return def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const QString v = readString(section, key);
    bool ok = false;
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = v.mid(2);
        for (QChar c : digits)
            if (!isHexDigit(c))
                return def;
        // Windows reads the number as unsigned: 0xFFFFFFFF is -1.
        const uint n = digits.toUInt(&ok, 16);
        return ok ? static_cast<int>(n) : def;
    }
    const int n = v.toInt(&ok, 10);
    return ok ? n : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString &section) const
{
    return load(m_path, Purpose::Read)->firstBlock(section).has_value();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return load(m_path, Purpose::Read)->findKey(section, key).has_value();
}

QStringList IniFile::readSection(const QString &section) const
{
    const auto doc = load(m_path, Purpose::Read);
    QStringList keys;
    auto b = doc->firstBlock(section);
    if (!b)
        return keys;
    QSet<QString> seen;
    for (size_t i = b->header + 1; i < b->end; ++i) {
        const Line &l = doc->lines[i];
        if (l.kind != Line::Key)
            continue;
        const QString name = doc->nameOf(l);
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            keys << name;
        }
    }
    return keys;
}

QStringList IniFile::readSections() const
{
    const auto doc = load(m_path, Purpose::Read);
    QStringList names;
    QSet<QString> seen;
    for (const Line &l : doc->lines) {
        if (l.kind != Line::Section)
            continue;
        const QString name = doc->nameOf(l);
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            names << name;
        }
    }
    return names;
}

QString IniFile::textProblem() const
{
    if (!load(m_path, Purpose::Read)->hasNul)
        return {};
    return QStringLiteral("o arquivo contém bytes nulos: foi salvo em UTF-16 (\"Unicode\") ou "
                          "não é texto; salve-o como UTF-8 ou ANSI");
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkWritable(m_path, QStringLiteral("o nome da seção [%1]").arg(section), section);
    checkWritable(m_path, QStringLiteral("o nome da chave %1").arg(key), key);
    checkWritable(m_path, QStringLiteral("o valor da chave %1").arg(key), value);
    WriteLock lock(m_path);
    Document doc = *load(m_path, Purpose::Write);
    if (!doc.enc.holds(section + key + value))
        doc.becomeUtf8();
    auto b = doc.firstBlock(section);
    if (b) {
        if (auto k = doc.findKey(section, key)) {
            Line &line = doc.lines[*k];
            Line updated = keyLine(doc.nameOf(line), value, doc.enc);
            updated.eol = line.eol;
            line = std::move(updated);
        } else {
            size_t last = b->header;
            for (size_t i = b->header + 1; i < b->end; ++i)
                if (!isBlankLine(doc.lines[i].raw))
                    last = i;
            // The new line takes over the line end of the line it follows, so
            // a file without a final line end still has none afterwards.
            Line added = keyLine(key, value, doc.enc);
            added.eol = doc.lines[last].eol;
            if (doc.lines[last].eol == Eol::None)
                doc.lines[last].eol = doc.eol;
            doc.lines.insert(doc.lines.begin() + std::ptrdiff_t(last + 1), std::move(added));
        }
    } else {
        if (!doc.lines.empty() && doc.lines.back().eol == Eol::None)
            doc.lines.back().eol = doc.eol;
        Line header;
        header.raw = doc.enc.encode(u'[' + section + u']');
        header.eol = doc.eol;
        classify(header);
        Line added = keyLine(key, value, doc.enc);
        added.eol = doc.eol;
        doc.lines.push_back(std::move(header));
        doc.lines.push_back(std::move(added));
    }
    save(m_path, doc);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

// Removes the key from every occurrence of the section, so that afterwards
// it reads as absent even when the section was repeated.
void IniFile::deleteKey(const QString &section, const QString &key)
{
    if (!QFile::exists(m_path))
        return;
    WriteLock lock(m_path);
    Document doc = *load(m_path, Purpose::Write);
    const auto blocks = doc.blocks(section);
    std::vector<size_t> doomed;
    for (const auto &b : blocks)
        for (size_t i = b.header + 1; i < b.end; ++i)
            if (doc.lines[i].kind == Line::Key && sameName(doc.nameOf(doc.lines[i]), key))
                doomed.push_back(i);
    if (doomed.empty())
        return;
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        doc.lines.erase(doc.lines.begin() + std::ptrdiff_t(*it));
    save(m_path, doc);
}

// Removes every occurrence of the section: header and lines up to the next
// section.
void IniFile::eraseSection(const QString &section)
{
    if (!QFile::exists(m_path))
        return;
    WriteLock lock(m_path);
    Document doc = *load(m_path, Purpose::Write);
    const auto blocks = doc.blocks(section);
    if (blocks.empty())
        return;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        doc.lines.erase(doc.lines.begin() + std::ptrdiff_t(it->header),
                        doc.lines.begin() + std::ptrdiff_t(it->end));
    save(m_path, doc);
}

namespace testing {

IniReads iniReads(const QString &path)
{
    const QString name = canonical(path);
    std::lock_guard<std::mutex> guard(g_keptMutex);
    const auto it = kept().constFind(name);
    if (it == kept().cend())
        return {};
    return {it->opens, it->parses};
}

} // namespace testing

} // namespace plat
