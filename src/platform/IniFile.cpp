#include "IniFile.h"

#include "Exceptions.h"
#include "WholeFile.h"
#include "Win1252.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <optional>
#include <vector>

namespace plat {

namespace {

// One physical line of the file. The raw bytes are kept so that a write can
// put back every line it does not change exactly as it was read.
struct Line
{
    enum Kind { Other, Section, Key };

    QByteArray raw; // without the line end
    QByteArray eol; // "\r\n", "\n" or empty for a last line without one
    Kind kind = Other;
    QString name;  // section name or key, blanks trimmed, original spelling
    QString value; // key lines: the value as read (quotes removed)
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The profile functions trim spaces and tabs only; other control characters
// belong to the value.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

QString unquote(const QString &v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file's text is Windows-1252, as the family writes it, or UTF-8 when it
// begins with a byte-order mark (a Windows editor saved it so); a write
// keeps the file's encoding and its mark.
struct Encoding
{
    bool utf8 = false;

    QString decode(const QByteArray &bytes) const
    {
        return utf8 ? QString::fromUtf8(bytes) : fromWin1252(bytes);
    }
    QByteArray encode(const QString &text) const { return utf8 ? text.toUtf8() : toWin1252(text); }
};

const QByteArray kUtf8Bom = "\xEF\xBB\xBF";

void classify(Line &line, const Encoding &enc)
{
    const QString text = trimBlanks(enc.decode(line.raw));
    line.kind = Line::Other;
    if (text.startsWith(u'[')) {
        qsizetype close = text.indexOf(u']');
        if (close < 0)
            close = text.size();
        line.kind = Line::Section;
        line.name = trimBlanks(text.mid(1, close - 1));
        return;
    }
    if (text.startsWith(u';'))
        return;
    const qsizetype eq = text.indexOf(u'=');
    if (eq <= 0)
        return;
    line.name = trimBlanks(text.left(eq));
    if (line.name.isEmpty())
        return;
    line.kind = Line::Key;
    line.value = unquote(trimBlanks(text.mid(eq + 1)));
}

// The parsed file: its lines and the line end new lines get.
struct Document
{
    std::vector<Line> lines;
    QByteArray eol = "\r\n";
    Encoding enc;

    // Index range [begin, end) of a section block: its header and the lines
    // up to the next header.
    struct Block
    {
        size_t header;
        size_t end;
    };

    static Document parse(const QByteArray &bytes)
    {
        Document doc;
        qsizetype start = 0;
        if (bytes.startsWith(kUtf8Bom)) {
            doc.enc.utf8 = true;
            start = kUtf8Bom.size();
        }
        bool styleKnown = false;
        while (start < bytes.size()) {
            const qsizetype nl = bytes.indexOf('\n', start);
            Line line;
            if (nl < 0) {
                line.raw = bytes.mid(start);
                start = bytes.size();
            } else {
                const bool crlf = nl > start && bytes[nl - 1] == '\r';
                line.raw = bytes.mid(start, nl - start - (crlf ? 1 : 0));
                line.eol = crlf ? QByteArray("\r\n") : QByteArray("\n");
                if (!styleKnown) {
                    doc.eol = line.eol;
                    styleKnown = true;
                }
                start = nl + 1;
            }
            classify(line, doc.enc);
            doc.lines.push_back(std::move(line));
        }
        return doc;
    }

    QByteArray serialize() const
    {
        QByteArray out = enc.utf8 ? kUtf8Bom : QByteArray();
        for (const Line &l : lines)
            out += l.raw + l.eol;
        return out;
    }

    std::vector<Block> blocks(const QString &section) const
    {
        std::vector<Block> found;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind != Line::Section || !sameName(lines[i].name, section))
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
        auto all = blocks(section);
        if (all.empty())
            return std::nullopt;
        return all.front();
    }

    std::optional<size_t> findKey(const Block &b, const QString &key) const
    {
        for (size_t i = b.header + 1; i < b.end; ++i)
            if (lines[i].kind == Line::Key && sameName(lines[i].name, key))
                return i;
        return std::nullopt;
    }
};

Document load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return Document::parse(f.readAll());
}

[[noreturn]] void raiseWriteError(const QString &path, const QString &reason)
{
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2")
                        .arg(QDir::toNativeSeparators(path), reason));
}

// For a write the file must be read completely: an unreadable existing file
// would otherwise be replaced by the one line being written.
Document loadForWrite(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        raiseWriteError(path, f.errorString());
    return Document::parse(f.readAll());
}

// Other programs of the family may read the file at any moment, so it is
// replaced in one step (a temporary file in the same folder, then a rename).
void save(const QString &path, const Document &doc)
{
    try {
        // A file the user may write in a folder they may not (a shared
        // program folder) is written in place, as the profile functions do.
        writeWholeFile(path, doc.serialize(), WriteFallback::InPlace);
    } catch (const EFileWriteError &e) {
        raiseWriteError(path, e.reason());
    }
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
// another section); a letter the code page lacks would be saved as "?".
void checkWritable(const QString &path, const QString &what, const QString &text)
{
    if (text.contains(u'\r') || text.contains(u'\n'))
        throw Exception(
            QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2 não pode "
                           "conter quebras de linha.")
                .arg(QDir::toNativeSeparators(path), what));
    if (!isWin1252Encodable(text))
        throw Exception(
            QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2 contém "
                           "caracteres que o arquivo não comporta.")
                .arg(QDir::toNativeSeparators(path), what));
}

Line keyLine(const QString &key, const QString &value, const Encoding &enc)
{
    Line l;
    l.raw = enc.encode(key + u'=' + value);
    classify(l, enc);
    return l;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Document doc = load(m_path);
    if (auto b = doc.firstBlock(section))
        if (auto k = doc.findKey(*b, key))
            return doc.lines[*k].value;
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
    return load(m_path).firstBlock(section).has_value();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const Document doc = load(m_path);
    auto b = doc.firstBlock(section);
    return b && doc.findKey(*b, key).has_value();
}

QStringList IniFile::readSection(const QString &section) const
{
    const Document doc = load(m_path);
    QStringList keys;
    auto b = doc.firstBlock(section);
    if (!b)
        return keys;
    for (size_t i = b->header + 1; i < b->end; ++i)
        if (doc.lines[i].kind == Line::Key &&
            !keys.contains(doc.lines[i].name, Qt::CaseInsensitive))
            keys << doc.lines[i].name;
    return keys;
}

QStringList IniFile::readSections() const
{
    const Document doc = load(m_path);
    QStringList names;
    for (const Line &l : doc.lines)
        if (l.kind == Line::Section && !names.contains(l.name, Qt::CaseInsensitive))
            names << l.name;
    return names;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkWritable(m_path, QStringLiteral("o nome da seção [%1]").arg(section), section);
    checkWritable(m_path, QStringLiteral("o nome da chave %1").arg(key), key);
    checkWritable(m_path, QStringLiteral("o valor da chave %1").arg(key), value);
    WriteLock lock(m_path);
    Document doc = loadForWrite(m_path);
    auto b = doc.firstBlock(section);
    if (b) {
        if (auto k = doc.findKey(*b, key)) {
            Line &line = doc.lines[*k];
            Line updated = keyLine(line.name, value, doc.enc);
            updated.eol = line.eol;
            line = std::move(updated);
        } else {
            size_t last = b->header;
            for (size_t i = b->header + 1; i < b->end; ++i)
                if (!trimBlanks(doc.enc.decode(doc.lines[i].raw)).isEmpty())
                    last = i;
            // The new line takes over the line end of the line it follows, so
            // a file without a final line end still has none afterwards.
            Line added = keyLine(key, value, doc.enc);
            added.eol = doc.lines[last].eol;
            if (doc.lines[last].eol.isEmpty())
                doc.lines[last].eol = doc.eol;
            doc.lines.insert(doc.lines.begin() + std::ptrdiff_t(last + 1), std::move(added));
        }
    } else {
        if (!doc.lines.empty() && doc.lines.back().eol.isEmpty())
            doc.lines.back().eol = doc.eol;
        Line header;
        header.raw = doc.enc.encode(u'[' + section + u']');
        header.eol = doc.eol;
        classify(header, doc.enc);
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
    Document doc = loadForWrite(m_path);
    const auto blocks = doc.blocks(section);
    std::vector<size_t> doomed;
    for (const auto &b : blocks)
        for (size_t i = b.header + 1; i < b.end; ++i)
            if (doc.lines[i].kind == Line::Key && sameName(doc.lines[i].name, key))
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
    Document doc = loadForWrite(m_path);
    const auto blocks = doc.blocks(section);
    if (blocks.empty())
        return;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        doc.lines.erase(doc.lines.begin() + std::ptrdiff_t(it->header),
                        doc.lines.begin() + std::ptrdiff_t(it->end));
    save(m_path, doc);
}

} // namespace plat
