/*
 * Turns an XML data packet into field definitions and rows, and turns these back into XML. Reading
 * goes one way: decode makes text of the bytes, Reader gathers fields, change log and raw row
 * versions in its members, and build folds the versions into records with a status and a place in
 * the log. Fields must be known before rows, as values are parsed by field type. Writing sets the
 * rows aside while it collects the change log, because the log stands ahead of them in the output.
 * The type table and the pair valueText and parseValue serve both directions, so a change to one
 * side needs its counterpart in the other.
 */
#include "DataPacket.h"

#include "PacketXml.h"
#include "Win1252.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <map>

namespace plat::packet {

using Status = ClientDataSet::UpdateStatus;

namespace {

// Row states of the packet: bit flags as the family writes them.
constexpr int rsOriginal = 1;
constexpr int rsDeleted = 2;
// Can be combined with the others: build pairs 5 (inserted, original) with 12 (inserted, modified)
// as an insert that was changed later, but does not pair 1 with 12.
constexpr int rsInserted = 4;
constexpr int rsModified = 8;

// The attribute of a modified row that names the fields changed to null, as
// an absent attribute there means "unchanged".
const QString kRowNulls = QStringLiteral("RowNulls");
// Matched with regard to case on reading. A field of this name could not be told from the row's
// state, so write refuses it, as it does RowNulls.
const QString kRowState = QStringLiteral("RowState");

// Ends the reading: the exception leaves Reader half filled, and nothing of the packet is
// returned. Being noreturn, it also lets typeFromName end without a return value.
[[noreturn]] void fail(const QString &detail)
{
    throw PacketError(detail);
}

// --- types ------------------------------------------------------------------

// The packet's type names and subtypes, spelled as the Windows platform
// writes them. A type is written as its first row here; reading matches the
// names without regard to case, the subtype first and else the row without one.
struct TypeRow
{
    const char *fieldType;
    const char *subType; // nullptr: none
    FieldType type;
};

// Order matters. Smallint is written as "i2" because that row precedes "i1" and "ui1", so a field
// read as "ui1" goes out again as "i2"; likewise "ui4" comes back as "i8", and a plain "bin.hex"
// gains the subtype "Binary".
constexpr TypeRow kTypes[] = {
    {"string", nullptr, FieldType::String},
    {"string", "FixedChar", FieldType::FixedChar},
    {"string.uni", nullptr, FieldType::WideString},
    {"i2", nullptr, FieldType::Smallint},
    {"i1", nullptr, FieldType::Smallint},
    {"ui1", nullptr, FieldType::Smallint},
    {"i4", nullptr, FieldType::Integer},
    {"i4", "Autoinc", FieldType::AutoInc},
    {"ui2", nullptr, FieldType::Word},
    {"i8", nullptr, FieldType::LargeInt},
    {"ui4", nullptr, FieldType::LargeInt},
    {"boolean", nullptr, FieldType::Boolean},
    {"r8", nullptr, FieldType::Float},
    {"r8", "Money", FieldType::Currency},
    {"r4", nullptr, FieldType::Float},
    {"r4", "Money", FieldType::Currency},
    {"fixed", nullptr, FieldType::BCD},
    {"fixedFMT", nullptr, FieldType::FMTBcd},
    {"date", nullptr, FieldType::Date},
    {"time", nullptr, FieldType::Time},
    {"dateTime", nullptr, FieldType::DateTime},
    {"SQLdateTime", nullptr, FieldType::TimeStamp},
    {"bin.hex", "Binary", FieldType::Blob},
    {"bin.hex", nullptr, FieldType::Blob},
    {"bin.hex", "Text", FieldType::Memo},
    {"bin.hex", "WideText", FieldType::Memo},
};

const TypeRow &typeRow(FieldType t)
{
    if (t == FieldType::Unknown)
        t = FieldType::String;
    for (const TypeRow &row : kTypes)
        if (row.type == t)
            return row;
    // A type without a row here is written as a plain string, matching the default branches of
    // valueText and parseValue, which pass the text through.
    return kTypes[0];
}

bool sameText(QStringView a, const char *b)
{
    return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

FieldType typeFromName(const QString &field, const QString &type, const QString &sub)
{
    // The row without a subtype is only remembered, since a better match may follow: "i4" with
    // "Autoinc" passes the Integer row first and then returns AutoInc. An unknown subtype of "i4"
    // ends as Integer.
    const TypeRow *plain = nullptr;
    for (const TypeRow &row : kTypes) {
        if (!sameText(type, row.fieldType))
            continue;
        if (!row.subType)
            plain = plain ? plain : &row;
        else if (sameText(sub, row.subType))
            return row.type;
    }
    if (plain)
        return plain->type;
    if (sameText(type, "nested"))
        fail(QStringLiteral("campo %1: tabelas aninhadas (nested) não são suportadas").arg(field));
    fail(QStringLiteral("tipo de campo desconhecido \"%1\" no campo %2").arg(type, field));
}

// --- values -----------------------------------------------------------------

QString timeText(QTime t)
{
    // The milliseconds follow the seconds with no separator: 13:05:09 and 7 ms gives
    // "13:05:09007", which parseTime splits by position.
    return t.toString(QStringLiteral("hh:mm:sszzz"));
}

// The text form of one value, which parseValue must be able to read back. Callers leave nulls out
// beforehand, as there is no text here that stands for null.
QString valueText(const FieldDef &def, const Variant &v)
{
    switch (def.type) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Word:
    case FieldType::LargeInt:
        return QString::number(v.toInt64());
    case FieldType::Float:
    case FieldType::Currency:
        // The shortest digits that still read back as the same double, with a point as decimal
        // separator whatever the machine's locale.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::BCD:
    case FieldType::FMTBcd:
        // The field's size is its number of decimals, so the value is brought to that scale before
        // it is written.
        return v.toDecimal(def.size).toPlainString();
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case FieldType::Time:
        return timeText(v.toTime());
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        QDateTime dt = v.toDateTime();
        return dt.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('T') +
               timeText(dt.time());
    }
    case FieldType::Blob:
        return QString::fromLatin1(v.toBytes().toBase64());
    default:
        return v.toString();
    }
}

// Works by fixed positions, so the length is checked before the separators at 2 and 5 are looked
// at. False means the text is refused; out may have been set by then.
bool parseTime(QStringView s, QTime &out)
{
    // hh:mm:ss followed by up to three digits of milliseconds.
    if (s.size() < 8 || s.size() > 11 || s[2] != QLatin1Char(':') || s[5] != QLatin1Char(':'))
        return false;
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = true;
    int h = s.mid(0, 2).toInt(&ok1);
    int m = s.mid(3, 2).toInt(&ok2);
    int sec = s.mid(6, 2).toInt(&ok3);
    int ms = 0;
    if (s.size() > 8) {
        QString frac = s.mid(8).toString();
        ms = frac.toInt(&ok4);
        // Missing digits count as trailing zeros, as in a decimal fraction: "5" becomes 500 ms and
        // "05" becomes 50 ms.
        for (qsizetype i = frac.size(); i < 3; ++i)
            ms *= 10;
    }
    if (!(ok1 && ok2 && ok3 && ok4))
        return false;
    out = QTime(h, m, sec, ms);
    return out.isValid();
}

bool parseDate(QStringView s, QDate &out)
{
    if (s.size() != 8)
        return false;
    // Checked digit by digit because toInt alone would also take a sign or blanks within a part of
    // the date.
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    out = QDate(s.mid(0, 4).toInt(), s.mid(4, 2).toInt(), s.mid(6, 2).toInt());
    return out.isValid();
}

// Reads one attribute value by the field's type. On false the caller must not use out, which some
// branches set before they know the outcome; readRows then gives up the whole packet.
bool parseValue(const FieldDef &def, const QString &s, Variant &out)
{
    bool ok = false;
    switch (def.type) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Word: {
        // Each within what its type holds, as the dataset would refuse it too.
        qlonglong lo = std::numeric_limits<std::int32_t>::min();
        qlonglong hi = std::numeric_limits<std::int32_t>::max();
        if (def.type == FieldType::Smallint) {
            lo = -32768;
            hi = 32767;
        } else if (def.type == FieldType::Word) {
            lo = 0;
            hi = 65535;
        }
        // Read as 64 bits first, so that a number too large for the field is seen by the range
        // test instead of being cut to fit: 70000 is refused for a Word.
        qlonglong n = s.trimmed().toLongLong(&ok);
        if (!ok || n < lo || n > hi)
            return false;
        out = int(n);
        return true;
    }
    case FieldType::LargeInt: {
        qlonglong n = s.trimmed().toLongLong(&ok);
        out = std::int64_t(n);
        return ok;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        // Written on a Windows machine set to Brazil, the decimal point is a comma.
        QString t = s.trimmed();
        // Only a lone comma is taken as the decimal point: "1,5" becomes 1.5. "1.234,5" is left as
        // it is and then fails to parse, rather than being guessed at.
        if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.')))
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        double d = t.toDouble(&ok);
        out = d;
        return ok;
    }
    case FieldType::BCD:
    case FieldType::FMTBcd: {
        Decimal d;
        if (!Decimal::parse(s.trimmed(), d))
            return false;
        try {
            out = d.rescaled(def.size);
        } catch (const EConvertError &) {
            return false; // beyond 64 bits at the field's scale
        }
        return true;
    }
    case FieldType::Boolean:
        if (sameText(s, "TRUE") || s == QLatin1String("1"))
            out = true;
        else if (sameText(s, "FALSE") || s == QLatin1String("0"))
            out = false;
        else
            return false;
        return true;
    case FieldType::Date: {
        QDate d;
        if (!parseDate(s, d))
            return false;
        out = d;
        return true;
    }
    case FieldType::Time: {
        QTime t;
        if (!parseTime(s, t))
            return false;
        out = t;
        return true;
    }
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        QDate d;
        // A text without a "T" is a date alone and keeps this midnight. Once a "T" is there, a
        // time that does not parse refuses the whole value.
        QTime t(0, 0);
        qsizetype sep = s.indexOf(QLatin1Char('T'));
        if (!parseDate(QStringView(s).left(sep < 0 ? s.size() : sep), d))
            return false;
        if (sep >= 0 && !parseTime(QStringView(s).mid(sep + 1), t))
            return false;
        // Built as UTC so the clock time stays as written; in local time, an hour skipped by a
        // change to summer time would have no exact place.
        out = QDateTime(d, t, Qt::UTC);
        return true;
    }
    case FieldType::Blob: {
        // Refused before toLatin1, which cannot represent every character and would replace some
        // of them silently.
        for (QChar c : s)
            if (c.unicode() > 0x7f)
                return false;
        auto r =
            QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            return false;
        out = *r;
        return true;
    }
    default:
        out = s;
        return true;
    }
}

// --- writing ----------------------------------------------------------------

void appendEscaped(QString &out, const QString &s)
{
    // Walks UTF-16 units, so a character outside the basic plane takes two steps and is handled as
    // a pair below.
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        // Line breaks and tabs inside an attribute would come back as blanks.
        case '\r':
            out += QLatin1String("&#13;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        case '\t':
            out += QLatin1String("&#9;");
            break;
        default:
            // XML cannot carry the other control characters nor broken
            // surrogates in any form; leaving them out keeps the file readable.
            if (c.unicode() < 0x20 || c.unicode() == 0xfffe || c.unicode() == 0xffff)
                break;
            // A complete pair is copied together and the index moves past its second half;
            // otherwise that half would come round again and be dropped as a lone surrogate.
            if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
                out += c;
                out += s[++i];
                break;
            }
            if (c.isSurrogate())
                break;
            out += c;
        }
    }
}

// Only the value is escaped. The name goes out as given, so field names have to pass isXmlName
// first, which write checks before producing output.
void attr(QString &out, const QString &name, const QString &value)
{
    out += QLatin1Char(' ');
    out += name;
    out += QLatin1String("=\"");
    appendEscaped(out, value);
    out += QLatin1Char('"');
}

// Narrower than XML's own rule: a letter or underscore first, then also digits, points and
// hyphens, so "_2nd" passes and "2nd" does not. Refusing blanks matters beyond XML, because
// RowNulls lists field names separated by blanks.
bool isXmlName(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        bool ok = c.isLetter() || c == QLatin1Char('_') ||
                  (i > 0 && (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-')));
        if (!ok)
            return false;
    }
    return true;
}

// Writes one version of a record. Without a selection, a null is shown by leaving its attribute
// out. With one, an absent attribute means unchanged, so fields that became null are named in
// RowNulls: with A set to null and B untouched, the row has RowNulls="A" and no attribute for
// either. The values must cover every definition of the packet.
void writeRow(QString &out, const Packet &p, const std::vector<Variant> &values, int state,
              const std::vector<bool> *only = nullptr)
{
    out += QLatin1String("<ROW");
    if (state != 0)
        attr(out, kRowState, QString::number(state));
    QStringList nulls;
    for (size_t i = 0; i < p.defs.size(); ++i) {
        if (only && !(*only)[i])
            continue;
        if (values[i].isNull()) {
            if (only)
                nulls << p.defs[i].name;
            continue;
        }
        attr(out, p.defs[i].name, valueText(p.defs[i], values[i]));
    }
    if (!nulls.isEmpty())
        attr(out, kRowNulls, nulls.join(QLatin1Char(' ')));
    out += QLatin1String("/>");
}

QByteArray encodeWin1252(const QString &s)
{
    if (isWin1252Encodable(s))
        return toWin1252(s);
    // Characters outside the code page travel as character references.
    QByteArray out;
    out.reserve(s.size());
    // Goes character by character, so one that fits the code page stays a single byte and just the
    // others become references.
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t cp = s[i].unicode();
        qsizetype len = 1;
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            // A pair becomes one reference to its code point, as XML does not allow references to
            // surrogate halves: the pair D83D DE00 gives "&#128512;".
            cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
            len = 2;
        }
        QString one = s.mid(i, len);
        if (len == 1 && isWin1252Encodable(one))
            out += toWin1252(one);
        else
            out += "&#" + QByteArray::number(uint(cp)) + ';';
        i += len - 1;
    }
    return out;
}

// --- reading ----------------------------------------------------------------

QString decode(const QByteArray &bytes)
{
    // Chooses the encoding in this order: a byte order mark, then the XML declaration, then
    // Windows-1252. The last is also what write produces when it names no encoding, though XML
    // itself would assume UTF-8 there, so the default must stay as it is.
    QByteArray data = bytes;
    bool utf8 = false;
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
        utf8 = true;
    } else if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        fail(QStringLiteral("codificação não suportada: UTF-16"));
    }
    QByteArray trimmed = data.trimmed();
    if (trimmed.isEmpty())
        fail(QStringLiteral("o conteúdo está vazio"));
    qsizetype declStart = data.indexOf("<?xml");
    // Counts as the declaration only with nothing but blanks before it; the same text further
    // inside the document is left alone.
    if (declStart >= 0 && data.left(declStart).trimmed().isEmpty()) {
        qsizetype declEnd = data.indexOf("?>", declStart);
        if (declEnd < 0)
            fail(QStringLiteral("declaração XML incompleta"));
        QString decl = QString::fromLatin1(data.mid(declStart, declEnd - declStart));
        static const QRegularExpression enc(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
        auto m = enc.match(decl);
        if (m.hasMatch()) {
            QString name = m.captured(1).trimmed();
            // A UTF-8 mark found earlier stays in force, even if the declaration names
            // Windows-1252. ISO-8859-1 is read as Windows-1252 too.
            if (sameText(name, "UTF-8") || sameText(name, "UTF8"))
                utf8 = true;
            else if (!(sameText(name, "windows-1252") || sameText(name, "cp1252") ||
                       sameText(name, "ISO-8859-1") || sameText(name, "latin1")))
                fail(QStringLiteral("codificação não suportada: %1").arg(name));
        }
        // The declaration has been read; the parser gets text, not bytes. It
        // is blanked rather than cut, so errors give the file's own lines
        // and columns.
        for (qsizetype i = 0; i < declEnd + 2; ++i)
            if (data[i] != '\n')
                data[i] = ' ';
    }
    if (!utf8)
        return fromWin1252(data);
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding happens in this conversion to QString, so the error state means something only
    // after it.
    QString text = decoder.decode(data);
    if (decoder.hasError())
        fail(QStringLiteral("o conteúdo não é UTF-8 válido"));
    return text;
}

// One ROW as it stands in the packet, before versions are joined into records. Its position in
// m_rows plus one is the number by which CHANGE_LOG refers to it.
struct RawRow
{
    std::vector<Variant> values;
    // Tells an attribute that was given from one that was absent. In a later version, absent means
    // the earlier value holds, which an empty value alone could not show.
    std::vector<bool> present;
    int state = -1; // absent
    QStringList nulls;
};

// Serves for a single packet: run fills the members while it moves through the XML, and build
// moves the result out at the end.
class Reader
{
public:
    explicit Reader(QString text)
        : m_xml(std::move(text))
    {}

    // Elements it does not know are skipped at each level. The rows are put together after the
    // whole document is read, since a log entry may refer to a row further down.
    Packet run()
    {
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("o elemento DATAPACKET não foi encontrado"));
        if (m_xml.name() != QLatin1String("DATAPACKET"))
            fail(QStringLiteral("o elemento principal é <%1>, e não <DATAPACKET>")
                     .arg(m_xml.name()));
        bool haveMeta = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("METADATA")) {
                readMetadata();
                haveMeta = true;
            } else if (m_xml.name() == QLatin1String("ROWDATA")) {
                if (!haveMeta)
                    fail(QStringLiteral("ROWDATA aparece antes de METADATA"));
                readRows();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // Whatever follows the root must still be well formed.
        m_xml.readToEnd();
        if (!haveMeta)
            fail(QStringLiteral("METADATA não encontrado"));
        return build();
    }

private:
    using Attributes = std::vector<XmlScanner::Attribute>;

    // Finds the first attribute of that name without regard to case. An absent one gives an empty
    // text, so callers that must tell absent from empty pass found.
    static QString attrValue(const Attributes &attrs, const char *name, bool *found = nullptr)
    {
        for (const auto &a : attrs) {
            if (sameText(a.name, name)) {
                if (found)
                    *found = true;
                return a.value;
            }
        }
        if (found)
            *found = false;
        return {};
    }

    void readMetadata()
    {
        bool haveFields = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("FIELDS")) {
                haveFields = true;
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == QLatin1String("FIELD"))
                        readField();
                    // Leaves the FIELD element whatever it contains. It has to follow readField,
                    // which reads the attributes of the element the scanner stands on.
                    m_xml.skipCurrentElement();
                }
            } else if (m_xml.name() == QLatin1String("PARAMS")) {
                // Kept as text for now: its row numbers can be checked only when the number of
                // rows is known, in build.
                m_changeLog = attrValue(m_xml.attributes(), "CHANGE_LOG", &m_hasChangeLog);
                m_xml.skipCurrentElement();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        if (!haveFields || m_packet.defs.empty())
            fail(QStringLiteral("METADATA não define nenhum campo"));
    }

    void readField()
    {
        const Attributes &a = m_xml.attributes();
        FieldDef def;
        def.name = attrValue(a, "attrname");
        if (def.name.isEmpty())
            fail(QStringLiteral("campo sem nome (attrname) em METADATA"));
        // Names that differ only in case are accepted as separate fields; an exact repeat is not,
        // as row attributes could not be assigned to one of them.
        if (m_byName.contains(def.name))
            fail(QStringLiteral("campo %1 repetido em METADATA").arg(def.name));
        bool hasType = false;
        QString type = attrValue(a, "fieldtype", &hasType);
        if (!hasType)
            fail(QStringLiteral("campo %1 sem tipo (fieldtype)").arg(def.name));
        def.type = typeFromName(def.name, type, attrValue(a, "SUBTYPE"));

        // An absent attribute leaves the given default of 0; one that is present must be a whole
        // number, not negative.
        auto number = [&](const char *attrName, int &out) {
            bool found = false;
            QString s = attrValue(a, attrName, &found);
            if (!found)
                return;
            bool ok = false;
            out = s.toInt(&ok);
            if (!ok || out < 0)
                fail(QStringLiteral("campo %1: %2 inválido \"%3\"")
                         .arg(def.name, QLatin1StringView(attrName), s));
        };
        int width = 0, decimals = 0;
        number("WIDTH", width);
        number("DECIMALS", decimals);
        // For decimals, size holds the scale and precision the total width, so the two attributes
        // change places compared with other types. write maps them back the same way.
        if (def.type == FieldType::BCD || def.type == FieldType::FMTBcd) {
            def.size = decimals;
            def.precision = width;
        } else if (def.type == FieldType::WideString) {
            def.size = width / 2; // wide texts give their width in bytes
        } else {
            def.size = width;
        }
        def.required = sameText(attrValue(a, "required"), "true");
        def.readOnly = sameText(attrValue(a, "readonly"), "true");
        bool hasFlags = false;
        QString flags = attrValue(a, "PROVFLAGS", &hasFlags);
        if (hasFlags) {
            bool ok = false;
            // Flags that are not a number are ignored, and the definition keeps its default,
            // unlike WIDTH and DECIMALS, which refuse the packet.
            uint f = flags.toUInt(&ok);
            if (ok)
                def.providerFlags = f;
        }
        def.origin = attrValue(a, "ORIGIN");
        // Taken before the definition is added, so it is the place the field is about to get. Both
        // name tables and the values of every row use this index.
        const int index = int(m_packet.defs.size());
        m_byName.insert(def.name, index);
        const QString folded = def.name.toCaseFolded();
        // The first of several names equal but for case keeps the folded entry; the others are
        // still found by their exact spelling.
        if (!m_byFoldedName.contains(folded))
            m_byFoldedName.insert(folded, index);
        m_packet.defs.push_back(def);
    }

    // Rows name their fields mostly in the order of METADATA: the field after
    // the last one found is tried before the hashes.
    int fieldIndex(QStringView name, int guess = -1) const
    {
        if (guess >= 0 && size_t(guess) < m_packet.defs.size() &&
            m_packet.defs[size_t(guess)].name == name)
            return guess;
        const QString key = name.toString();
        auto it = m_byName.constFind(key);
        if (it != m_byName.cend())
            return *it;
        auto folded = m_byFoldedName.constFind(key.toCaseFolded());
        return folded != m_byFoldedName.cend() ? *folded : -1;
    }

    // Collects the versions without judging how they belong together. The value lists are sized
    // from the field definitions, which is why run insists on METADATA first.
    void readRows()
    {
        const size_t n = m_packet.defs.size();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("ROW")) {
                m_xml.skipCurrentElement();
                continue;
            }
            RawRow row;
            row.values.resize(n);
            row.present.assign(n, false);
            const int rowNo = int(m_rows.size()) + 1;
            int guess = 0;
            for (const auto &a : m_xml.attributes()) {
                if (a.name == kRowState) {
                    bool ok = false;
                    row.state = a.value.toInt(&ok);
                    if (!ok || row.state < 0)
                        fail(QStringLiteral("linha %1: RowState inválido \"%2\"")
                                 .arg(rowNo)
                                 .arg(a.value));
                    continue;
                }
                if (a.name == kRowNulls) {
                    row.nulls = a.value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    continue;
                }
                // An attribute that names no field is passed over, so extra attributes in a row do
                // not spoil the packet.
                const int f = fieldIndex(a.name, guess);
                if (f < 0)
                    continue;
                // With fields A, B and C, a full row needs no hash lookup. If B is absent, C
                // misses the guess once and the following fields match again.
                guess = f + 1;
                const FieldDef &def = m_packet.defs[size_t(f)];
                if (!parseValue(def, a.value, row.values[size_t(f)]))
                    fail(QStringLiteral("linha %1: valor \"%2\" inválido para o campo %3 (%4)")
                             .arg(rowNo)
                             .arg(a.value, def.name,
                                  QLatin1StringView(typeRow(def.type).fieldType)));
                row.present[size_t(f)] = true;
            }
            m_rows.push_back(std::move(row));
            m_xml.skipCurrentElement();
        }
    }

    // Each ROW is one version of a record. A change log triple (version,
    // prior version, state) chains a version to the one it replaces, which
    // may itself be an insert or an earlier change; without a log entry an
    // original image (RowState bit 1) is followed by its modified version.
    // A record is what its chain adds up to: the first version's values with
    // each later version's attributes over them, inserted when any version
    // was, so applying it inserts; an insert deleted later leaves nothing.
    Packet build()
    {
        const size_t n = m_rows.size();
        // Indexes into m_rows that chain each version to its neighbours, -1 where there is none. A
        // row without a prior version starts a record.
        std::vector<int> prior(n, -1), later(n, -1);
        std::vector<int> flags(n, 0);
        std::vector<long long> logPlace(n, 0); // first place in the log; 0: absent
        for (size_t i = 0; i < n; ++i)
            flags[i] = std::max(m_rows[i].state, 0);
        // Allows a version one predecessor and one successor at most, so chains cannot branch or
        // merge. Giving the same link twice is harmless.
        auto link = [&](size_t from, size_t to) {
            if ((later[from] >= 0 && later[from] != int(to)) ||
                (prior[to] >= 0 && prior[to] != int(from)))
                return false;
            later[from] = int(to);
            prior[to] = int(from);
            return true;
        };
        auto badLog = [&] { fail(QStringLiteral("CHANGE_LOG inválido: \"%1\"").arg(m_changeLog)); };

        long long nextSeq = 1;
        if (m_hasChangeLog) {
            const QStringList parts =
                m_changeLog.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (parts.size() % 3 != 0)
                badLog();
            // The triple "2 1 8" says that row 2 is a modification of row 1: flag 8 is added to
            // the second row and it is linked behind the first. A prior version of 0 adds the flag
            // without a link.
            for (qsizetype k = 0; k < parts.size(); k += 3) {
                bool ok1 = false, ok2 = false, ok3 = false;
                const qlonglong rec = parts[k].toLongLong(&ok1);
                const qlonglong prev = parts[k + 1].toLongLong(&ok2);
                const int st = parts[k + 2].toInt(&ok3);
                if (!ok1 || !ok2 || !ok3 || rec < 1 || qulonglong(rec) > n || prev < 0 ||
                    qulonglong(prev) > n || prev == rec || st < 0)
                    badLog();
                const size_t i = size_t(rec - 1);
                flags[i] |= st;
                // A row named more than once keeps its earliest place.
                if (logPlace[i] == 0)
                    logPlace[i] = k / 3 + 1;
                if (prev > 0 && !link(size_t(prev - 1), i))
                    badLog();
            }
            // Changed rows missing from the log get places after the logged ones: with two
            // triples, the first of them gets 3.
            nextSeq = parts.size() / 3 + 1;
        }
        // Written as i + 1 < n because n is unsigned and n - 1 would wrap round for a packet
        // without rows. A link from the log wins, since both ends must still be free.
        for (size_t i = 0; i + 1 < n; ++i)
            if ((flags[i] & rsOriginal) && later[i] < 0 && prior[i + 1] < 0 &&
                (flags[i + 1] & rsModified) &&
                (flags[i + 1] & rsInserted) == (flags[i] & rsInserted))
                link(i, i + 1);

        // Marks what can be reached from a first version. Rows chained in a circle, as by "1 2 8 2
        // 1 8", have no first version and would otherwise vanish without a word.
        std::vector<bool> reached(n, false);
        for (size_t i = 0; i < n; ++i) {
            if (prior[i] >= 0)
                continue;
            for (int v = int(i); v >= 0; v = later[size_t(v)])
                reached[size_t(v)] = true;
        }
        if (std::find(reached.begin(), reached.end(), false) != reached.end())
            badLog(); // a chain that runs in a circle

        for (size_t i = 0; i < n; ++i) {
            if (prior[i] >= 0)
                continue;
            int all = 0;
            int versions = 0;
            long long first = 0;
            // Sums up the chain: the flags of its versions together, their number, and the
            // earliest log place among them, which becomes the record's own.
            for (int v = int(i); v >= 0; v = later[size_t(v)]) {
                all |= flags[size_t(v)];
                ++versions;
                const long long place = logPlace[size_t(v)];
                if (place > 0 && (first == 0 || place < first))
                    first = place;
            }
            // The values before the change are unknown here, so no original could be given. An
            // inserted record needs none and passes.
            if ((flags[i] & rsModified) && !(all & rsInserted))
                fail(QStringLiteral("linha %1: linha alterada sem a imagem original").arg(i + 1));
            if ((all & rsInserted) && (all & rsDeleted))
                continue;

            Row row;
            // The first version is complete, so its absent attributes are simply nulls. Later
            // versions carry only what changed and are laid over it in chain order.
            row.values = m_rows[i].values;
            applyNulls(row.values, m_rows[i].nulls);
            for (int v = later[i]; v >= 0; v = later[size_t(v)]) {
                const RawRow &raw = m_rows[size_t(v)];
                for (size_t f = 0; f < raw.values.size(); ++f)
                    if (raw.present[f])
                        row.values[f] = raw.values[f];
                // After this version's attributes and before the next version's: a field set to
                // null here can still get a value from a later change.
                applyNulls(row.values, raw.nulls);
            }
            if (all & rsInserted) {
                row.status = Status::Inserted;
            } else if (all & rsDeleted) {
                row.status = Status::Deleted;
                // For a record changed and then deleted, the original is the first image and the
                // values are the last ones. A lone deleted row leaves original empty, and write
                // then falls back on the values.
                if (versions > 1)
                    row.original = m_rows[i].values;
            } else if (versions > 1 || (all & rsModified)) {
                row.status = Status::Modified;
                // The first version, not the one just before the last, so several logged changes
                // become a single change from the original.
                row.original = m_rows[i].values;
            }
            if (row.status != Status::Unmodified)
                row.logSeq = first > 0 ? first : nextSeq++;
            m_packet.rows.push_back(std::move(row));
        }
        // A member is not moved by a plain return, so the move is spelled out to spare a copy of
        // the rows. The Reader is spent afterwards.
        return std::move(m_packet);
    }

    void applyNulls(std::vector<Variant> &values, const QStringList &names) const
    {
        // Names that match no field are ignored, as unknown attributes are in readRows.
        for (const QString &name : names) {
            const int f = fieldIndex(name);
            if (f >= 0)
                values[size_t(f)] = Variant();
        }
    }

    XmlScanner m_xml;
    Packet m_packet;
    QHash<QString, int> m_byName;
    QHash<QString, int> m_byFoldedName;
    QString m_changeLog;
    bool m_hasChangeLog = false;
    std::vector<RawRow> m_rows;
};

} // namespace

// Throws PacketError for input it refuses, so the caller gets a whole packet or none.
Packet read(const QByteArray &bytes)
{
    return Reader(decode(bytes)).run();
}

// Checks the names before building anything, because a field name becomes an attribute name in the
// rows, where it cannot be escaped.
QByteArray write(const Packet &p, ClientDataSet::PacketEncoding encoding)
{
    for (const FieldDef &d : p.defs)
        if (!isXmlName(d.name) || d.name == kRowState || d.name == kRowNulls)
            throw EDatabaseError(
                QStringLiteral("O campo \"%1\" não pode ser gravado em um pacote de dados: nome "
                               "inválido")
                    .arg(d.name),
                DbErrorKind::DataPacket);

    QString out;
    out += QLatin1String("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    for (const FieldDef &d : p.defs) {
        const TypeRow &tn = typeRow(d.type);
        out += QLatin1String("<FIELD");
        attr(out, QStringLiteral("attrname"), d.name);
        attr(out, QStringLiteral("fieldtype"), QString::fromLatin1(tn.fieldType));
        if (d.required)
            attr(out, QStringLiteral("required"), QStringLiteral("true"));
        if (d.readOnly)
            attr(out, QStringLiteral("readonly"), QStringLiteral("true"));
        if (tn.subType)
            attr(out, QStringLiteral("SUBTYPE"), QString::fromLatin1(tn.subType));
        if (d.type == FieldType::BCD || d.type == FieldType::FMTBcd) {
            attr(out, QStringLiteral("DECIMALS"), QString::number(d.size));
            attr(out, QStringLiteral("WIDTH"), QString::number(d.precision));
        } else if (d.size > 0) {
            int width = d.type == FieldType::WideString ? d.size * 2 : d.size;
            attr(out, QStringLiteral("WIDTH"), QString::number(width));
        }
        // Left out when it is just these two flags. The reader then keeps the default of FieldDef,
        // so that default has to be the same pair for the flags to survive a round trip.
        if (d.providerFlags != (pfInUpdate | pfInWhere))
            attr(out, QStringLiteral("PROVFLAGS"), QString::number(d.providerFlags));
        if (!d.origin.isEmpty())
            attr(out, QStringLiteral("ORIGIN"), d.origin);
        out += QLatin1String("/>");
    }
    out += QLatin1String("</FIELDS>");

    // Built apart from out: the log in PARAMS comes before ROWDATA, but its row numbers are known
    // only once the rows are written.
    QString rows;
    // Counts ROW elements, not records, as a modified record takes two. An unmodified record
    // followed by a modified one gives rows 1, 2 and 3 and the triple "3 2 8".
    int rowNo = 0;
    // Sorted by place so the triples follow the order of the changes rather than of the table;
    // equal places are all kept, in table order.
    std::multimap<long long, QString> log; // by place in the log
    for (const Row &r : p.rows) {
        switch (r.status) {
        case Status::Unmodified:
            writeRow(rows, p, r.values, 0);
            ++rowNo;
            break;
        case Status::Inserted:
            writeRow(rows, p, r.values, rsInserted);
            log.emplace(r.logSeq, QStringLiteral("%1 0 %2").arg(++rowNo).arg(rsInserted));
            break;
        case Status::Deleted:
            // Writes the image from before any change, so a record edited and then deleted goes
            // out as a plain deletion of its original.
            writeRow(rows, p, r.original.empty() ? r.values : r.original, rsDeleted);
            log.emplace(r.logSeq, QStringLiteral("%1 0 %2").arg(++rowNo).arg(rsDeleted));
            break;
        case Status::Modified: {
            const std::vector<Variant> &orig = r.original.empty() ? r.values : r.original;
            writeRow(rows, p, orig, rsOriginal);
            int origNo = ++rowNo;
            std::vector<bool> changed(p.defs.size());
            // Null is compared separately so that a change to or from null counts whatever
            // Variant's comparison makes of it. Unmarked fields are left out of the modified row
            // and come back from the original before it.
            for (size_t i = 0; i < changed.size(); ++i)
                changed[i] = r.values[i].isNull() != orig[i].isNull() || r.values[i] != orig[i];
            writeRow(rows, p, r.values, rsModified, &changed);
            log.emplace(r.logSeq,
                        QStringLiteral("%1 %2 %3").arg(++rowNo).arg(origNo).arg(rsModified));
            break;
        }
        }
    }
    if (log.empty()) {
        out += QLatin1String("<PARAMS/>");
    } else {
        QStringList triples;
        for (const auto &[seq, t] : log)
            triples << t;
        out += QLatin1String("<PARAMS");
        attr(out, QStringLiteral("CHANGE_LOG"), triples.join(QLatin1Char(' ')));
        out += QLatin1String("/>");
    }
    out += QLatin1String("</METADATA><ROWDATA>");
    out += rows;
    out += QLatin1String("</ROWDATA></DATAPACKET>");

    // This form names its encoding. The other one leaves it out, and decode reads a packet without
    // mark or encoding as Windows-1252.
    if (encoding == ClientDataSet::PacketEncoding::Utf8)
        return QByteArrayLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  ") +
               out.toUtf8();
    return QByteArrayLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>  ") + encodeWin1252(out);
}

} // namespace plat::packet
