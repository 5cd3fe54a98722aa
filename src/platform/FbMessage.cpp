// Conversion between Firebird messages (the raw buffers of a statement's
// parameters and columns) and our values.

#include "FbInternal.h"
#include "Win1252.h"

#include <QStringDecoder>

#include <ibase.h>

#include <cstring>

using namespace Firebird;

namespace plat::fb {

namespace {

// Day zero of ISC_DATE, which counts days from here: 1 January 1970 is stored as 40587. toQDate()
// and fromQDate() both lean on it, so dates read and dates written shift together if it changes.
const QDate kFbEpoch(1858, 11, 17);

// The most bytes one character may take. Firebird gives column lengths in bytes, and describe()
// divides by this to get characters: a VARCHAR(20) in UTF8 has length 80, so 80 / 4 = 20.
unsigned bytesPerChar(unsigned charSet)
{
    switch (charSet) {
    case 3: // UNICODE_FSS
        return 3;
    case 4: // UTF8
        return 4;
    default:
        return 1;
    }
}

// The length is in bytes, not characters. The character set ids told apart here must be the same
// as in encodeText(), or a text would not come back as it was written. Bytes that are not valid
// UTF-8 become replacement characters; they raise nothing.
QString decodeText(const char *p, unsigned len, unsigned charSet)
{
    if (charSet == 3 || charSet == 4) {
        QStringDecoder dec(QStringDecoder::Utf8);
        return dec.decode(QByteArrayView(p, qsizetype(len)));
    }
    if (charSet == 21) // ISO8859_1
        return QString::fromLatin1(p, qsizetype(len));
    return fromWin1252(p, int(len));
}

QDate toQDate(ISC_DATE d)
{
    return kFbEpoch.addDays(d);
}

QTime toQTime(ISC_TIME t)
{
    // ISC_TIME counts 1/10000 of a second since midnight.
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

ISC_DATE fromQDate(QDate d)
{
    return ISC_DATE(kFbEpoch.daysTo(d));
}

ISC_TIME fromQTime(QTime t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

// Reads the whole blob into memory through the transaction given. Segment borders are not kept:
// the pieces are joined in the order they come.
QByteArray readBlob(IAttachment *att, ITransaction *tra, const ISC_QUAD &id)
{
    QByteArray out;
    // openBlob() takes a pointer to a non-const id, so it gets a copy.
    ISC_QUAD blobId = id;
    IBlob *blob =
        call([&](ThrowStatusWrapper *st) { return att->openBlob(st, tra, &blobId, 0, nullptr); });
    try {
        char buf[32768];
        for (;;) {
            unsigned got = 0;
            const int rc = call([&](ThrowStatusWrapper *st) {
                return blob->getSegment(st, sizeof buf, buf, &got);
            });
            // Only the end of the blob stops the loop. A segment longer than the buffer comes in
            // parts with another result code, and each part is appended like a whole segment.
            if (rc == IStatus::RESULT_NO_DATA)
                break;
            out.append(buf, qsizetype(got));
        }
        call([&](ThrowStatusWrapper *st) {
            blob->close(st);
            return 0;
        });
    } catch (...) {
        // A close that succeeds also gives up the reference, so the blob is released by hand only
        // when a read or the close itself raised. Releasing after a good close would be one
        // release too many.
        blob->release();
        throw;
    }
    return out;
}

// Creates a new blob in the transaction and returns its id, which buildInput() puts in the message
// in place of the value. Empty data skips the loop and still makes a blob, so an empty value is
// stored as an empty blob and not as null.
ISC_QUAD writeBlob(IAttachment *att, ITransaction *tra, const QByteArray &data)
{
    ISC_QUAD id{};
    IBlob *blob =
        call([&](ThrowStatusWrapper *st) { return att->createBlob(st, tra, &id, 0, nullptr); });
    try {
        qsizetype pos = 0;
        while (pos < data.size()) {
            // A segment's length must fit in 16 bits, so the data goes in pieces: 70000 bytes
            // travel as 32768, 32768 and 4464.
            const unsigned chunk = unsigned(std::min<qsizetype>(32768, data.size() - pos));
            call([&](ThrowStatusWrapper *st) {
                blob->putSegment(st, chunk, data.constData() + pos);
                return 0;
            });
            pos += chunk;
        }
        call([&](ThrowStatusWrapper *st) {
            blob->close(st);
            return 0;
        });
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

// How many decimal digits the integer type holds whatever the digits are: a 16-bit value ends at
// 32767, so 9999 fits but not every number of five digits. The declared precision of the column is
// not consulted.
int precisionOf(unsigned type)
{
    switch (type) {
    case SQL_SHORT:
        return 4;
    case SQL_LONG:
        return 9;
    default:
        return 18;
    }
}

} // namespace

QByteArray encodeText(const QString &text, unsigned charSet)
{
    switch (charSet) {
    case 3: // UNICODE_FSS
    case 4: // UTF8
        return text.toUtf8();
    case 21: // ISO8859_1
        return text.toLatin1();
    default: // NONE, WIN1252 and the family's other single-byte sets
        return toWin1252(text);
    }
}

void checkStorable(const QString &text, unsigned charSet)
{
    if (charSet == 3 || charSet == 4)
        return;
    // Latin-1 has no quick test of the whole text here, so such a text goes through the loop below
    // and passes when nothing was found missing.
    const bool latin1 = charSet == 21;
    if (!latin1 && isWin1252Encodable(text))
        return; // nearly every text: no need to look letter by letter
    QStringList missing;
    // Goes by code points, not by QChar, so that a character outside the basic plane (an emoji,
    // two QChars) is tested and named as one letter. In Latin-1, "é" (U+00E9) passes and "€"
    // (U+20AC) is reported. Each missing letter is listed once, in the order of its first
    // appearance.
    for (const char32_t cp : text.toUcs4()) {
        const QString one = QString::fromUcs4(&cp, 1);
        const bool ok = latin1 ? cp <= 0xFF : isWin1252Encodable(one);
        const QString quoted = QLatin1Char('"') + one + QLatin1Char('"');
        if (!ok && !missing.contains(quoted))
            missing << quoted;
    }
    if (missing.isEmpty())
        return;
    const QString shown = text.size() > 60 ? text.left(60) + QStringLiteral("...") : text;
    // Both texts go in through one arg() call, which replaces the markers in a single pass. With
    // two chained calls, a "%2" typed by the user inside the text would be taken for the second
    // marker.
    throw EDatabaseError(QStringLiteral("Não foi possível gravar o texto \"%1\": os caracteres %2 "
                                        "não existem no conjunto de caracteres do banco de dados.")
                             .arg(shown, missing.join(QStringLiteral(", "))));
}

// Anything that is not one of the two kinds of select counts as writing, procedure calls and DDL
// included. buildInput() uses this to decide whether texts must pass checkStorable().
bool writes(unsigned statementType)
{
    return statementType != isc_info_sql_stmt_select &&
           statementType != isc_info_sql_stmt_select_for_upd;
}

std::vector<Column> describe(IMessageMetadata *meta, bool /*trimChar*/)
{
    // An EDatabaseError raised inside the lambda passes through call() unchanged, since call()
    // converts only Firebird's own exception; the status is disposed of either way.
    return call([&](ThrowStatusWrapper *st) {
        const unsigned n = meta->getCount(st);
        std::vector<Column> cols;
        cols.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            Column c;
            // The lowest bit of the SQL type only says that the column may be null (496 and 497
            // are both SQL_LONG). It is cleared so that the type can be compared with the SQL_
            // constants, here and in readColumn().
            c.type = meta->getType(st, i) & ~1u;
            c.scale = meta->getScale(st, i);
            c.subType = unsigned(meta->getSubType(st, i));
            c.length = meta->getLength(st, i);
            c.charSet = meta->getCharSet(st, i);
            c.offset = meta->getOffset(st, i);
            c.nullOffset = meta->getNullOffset(st, i);
            QString name = QString::fromUtf8(meta->getAlias(st, i)).trimmed();
            // An expression may have neither alias nor field name. The first such column keeps an
            // empty name, and the next one becomes "_1" through the loop below.
            if (name.isEmpty())
                name = QString::fromUtf8(meta->getField(st, i)).trimmed();
            // Two columns of one name: the later ones get a suffix, as grids expect.
            QString unique = name;
            // Each candidate is compared, ignoring case, with all names already given, suffixed
            // ones included. With the columns A, A_1 and A, the third tries A, then A_1, which is
            // taken too, and ends as A_2.
            for (int k = 1;; ++k) {
                bool clash = false;
                for (const auto &o : cols)
                    clash = clash || o.def.name.compare(unique, Qt::CaseInsensitive) == 0;
                if (!clash)
                    break;
                unique = name + QLatin1Char('_') + QString::number(k);
            }
            c.def.name = unique;
            const QString rel = QString::fromUtf8(meta->getRelation(st, i)).trimmed();
            const QString fld = QString::fromUtf8(meta->getField(st, i)).trimmed();
            if (!rel.isEmpty() && !fld.isEmpty())
                c.def.origin = rel + QLatin1Char('.') + fld;
            // The family's generated keys (PK_...) and entity column (DB) are
            // filled by the database or by the dataset's new-record defaults,
            // so a row may be posted without them whatever the table says.
            const bool chaveDaFamilia = unique.startsWith(QLatin1String("PK_")) ||
                                        unique.trimmed().toUpper() == QLatin1String("DB");
            // A column with no relation is computed, and nobody can be asked to fill it, so it is
            // never required. The name tested for the family's columns is the one after the suffix
            // was added.
            c.def.required = !meta->isNullable(st, i) && !rel.isEmpty() && !chaveDaFamilia;
            switch (c.type) {
            case SQL_TEXT:
            case SQL_VARYING:
                // Raw bytes, not text: the size stays in bytes, and readColumn() tests the same
                // character set to return a QByteArray. The two must agree, or the value would not
                // match its field's type.
                if (c.charSet == 1) { // OCTETS
                    c.def.type = FieldType::Blob;
                    c.def.size = int(c.length);
                } else {
                    c.def.type = c.type == SQL_TEXT ? FieldType::FixedChar : FieldType::String;
                    c.def.size = int(c.length / bytesPerChar(c.charSet));
                }
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                // A scaled integer is an exact decimal: a NUMERIC(9,2) held as SQL_LONG has scale
                // -2, which gives size 2 (digits after the point) and precision 9.
                if (c.scale < 0) {
                    c.def.type = FieldType::BCD;
                    c.def.size = -c.scale;
                    c.def.precision = precisionOf(c.type);
                } else {
                    c.def.type = c.type == SQL_SHORT  ? FieldType::Smallint
                                 : c.type == SQL_LONG ? FieldType::Integer
                                                      : FieldType::LargeInt;
                }
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                c.def.type = FieldType::Float;
                break;
            case SQL_TYPE_DATE:
                c.def.type = FieldType::Date;
                break;
            case SQL_TYPE_TIME:
                c.def.type = FieldType::Time;
                break;
            case SQL_TIMESTAMP:
                c.def.type = FieldType::TimeStamp;
                break;
            case SQL_BLOB:
                c.def.type = c.subType == 1 ? FieldType::Memo : FieldType::Blob;
                break;
            case SQL_BOOLEAN:
                c.def.type = FieldType::Boolean;
                break;
            case SQL_NULL: // a bare NULL in the select list
                c.def.type = FieldType::String;
                break;
            default:
                // Reading it as null would hide data the program cannot show.
                throw EDatabaseError(
                    QStringLiteral("Column '%1' has a data type that cannot be read (SQL type %2)")
                        .arg(unique)
                        .arg(c.type),
                    DbErrorKind::FieldTypeMismatch);
            }
            cols.push_back(c);
        }
        return cols;
    });
}

// The buffer must be laid out by the same metadata that describe() took the column from, since the
// offsets are used unchecked. A blob column makes further calls to the server, so this can block
// or raise and belongs where the connection's calls run.
Variant readColumn(IAttachment *att, ITransaction *tra, const Column &c,
                   const unsigned char *buffer, bool trimChar)
{
    // The null flag is tested before anything else, because the data bytes of a null column mean
    // nothing.
    if (*reinterpret_cast<const short *>(buffer + c.nullOffset))
        return {};
    const unsigned char *p = buffer + c.offset;
    switch (c.type) {
    case SQL_TEXT: {
        if (c.charSet == 1)
            return QByteArray(reinterpret_cast<const char *>(p), qsizetype(c.length));
        QString s = decodeText(reinterpret_cast<const char *>(p), c.length, c.charSet);
        // CHAR values come padded with blanks to the full length of the column. Only trailing
        // spaces go; leading ones and other white space stay. VARCHAR values carry their own
        // length and are never trimmed.
        if (trimChar) {
            int end = int(s.size());
            while (end > 0 && s[end - 1] == QLatin1Char(' '))
                --end;
            s.truncate(end);
        }
        return s;
    }
    case SQL_VARYING: {
        // A VARCHAR is stored as two bytes of length, counted in bytes, followed by the data. What
        // lies in the buffer after that length is not part of the value.
        std::uint16_t len;
        std::memcpy(&len, p, 2);
        const char *data = reinterpret_cast<const char *>(p + 2);
        if (c.charSet == 1)
            return QByteArray(data, len);
        return decodeText(data, len, c.charSet);
    }
    case SQL_SHORT: {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        // With a scale the raw integer is kept exact: 1999 with scale -2 becomes Decimal{1999, 2},
        // that is 19.99, with no trip through a double. The two wider integer types below follow
        // the same rule.
        return c.scale < 0 ? Variant(Decimal{v, -c.scale}) : Variant(int(v));
    }
    case SQL_LONG: {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        return c.scale < 0 ? Variant(Decimal{v, -c.scale}) : Variant(int(v));
    }
    case SQL_INT64: {
        std::int64_t v;
        std::memcpy(&v, p, 8);
        return c.scale < 0 ? Variant(Decimal{v, -c.scale}) : Variant(v);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, 4);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, p, sizeof v);
        return toQDate(v);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, p, sizeof v);
        return toQTime(v);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        std::memcpy(&v, p, sizeof v);
        // A timestamp carries no zone: its date and time as they are, in UTC.
        return QDateTime(toQDate(v.timestamp_date), toQTime(v.timestamp_time), Qt::UTC);
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // The row holds only the blob's id; the content is fetched here, so the transaction that
        // read the row must still be open.
        const QByteArray data = readBlob(att, tra, id);
        if (c.subType == 1)
            return decodeText(data.constData(), unsigned(data.size()), c.charSet);
        return data;
    }
    case SQL_BOOLEAN:
        return *p != 0;
    // describe() refuses the types that have no case here. The one it lets through, SQL_NULL, has
    // no value to read.
    default:
        return {};
    }
}

// The message owns its metadata from the moment buildInput() sets it, also when buildInput()
// raises later on.
InputMessage::~InputMessage()
{
    release(meta);
}

namespace {

// Brings a value to the type its parameter was declared with, which then decides how buildInput()
// sends it: a text given to an Integer parameter travels as SQL_LONG. Types not listed leave the
// value as it is.
Variant coerceDeclared(const Variant &v, FieldType t)
{
    // Null must stay null: the conversions below would return plain values, and the null flag
    // would be lost.
    if (v.isNull())
        return v;
    switch (t) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
        return Variant(int(v.toInt()));
    case FieldType::LargeInt:
        return Variant(v.toInt64());
    case FieldType::Float:
    case FieldType::Currency:
        return Variant(v.toDouble());
    case FieldType::BCD:
    case FieldType::FMTBcd:
        return Variant(v.exactDecimal());
    case FieldType::Date:
        return Variant(v.toDate());
    case FieldType::Time:
        return Variant(v.toTime());
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return Variant(v.toDateTime());
    case FieldType::Boolean:
        return Variant(v.toBool());
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Memo:
        return v.type() == Variant::Type::String ? v : Variant(v.toString());
    default:
        return v;
    }
}

// Text of a value sent as a string, in the character set declared for it.
QByteArray textBytes(const Variant &v, unsigned charSet)
{
    // Bytes go out untouched, with no character set conversion.
    if (v.type() == Variant::Type::Bytes)
        return v.toBytes();
    return encodeText(v.toString(), charSet);
}

} // namespace

// Works in two passes over the parameters: the first sets the type each value travels in, the
// second writes the values at the offsets that result. The marker names come in the order of the
// statement's markers, and a name used twice gets a value for each place. Expects a fresh
// InputMessage, since the metadata already in it would be overwritten, not released.
void buildInput(InputMessage &msg, IStatement *stmt, IAttachment *att, ITransaction *tra,
                const QStringList &markerNames, const Params &params, unsigned textCharSet)
{
    std::vector<Variant> values;
    values.reserve(size_t(markerNames.size()));
    for (const QString &n : markerNames) {
        const Params::Param *p = params.find(n);
        // A missing parameter is an error, not a null, and is found before anything is asked of
        // Firebird.
        if (!p)
            throw EDatabaseError(QStringLiteral("No value for parameter '%1'").arg(n));
        values.push_back(coerceDeclared(p->value, p->type));
    }
    call([&](ThrowStatusWrapper *st) {
        const bool writing = writes(stmt->getType(st));
        IMessageMetadata *stmtIn = stmt->getInputMetadata(st);
        // Released however the lambda ends, by an early return or by an exception from any call
        // below.
        struct R
        {
            IMessageMetadata *m;
            ~R() { m->release(); }
        } rg{stmtIn};
        const unsigned n = stmtIn->getCount(st);
        // A statement without parameters leaves the message as it came: no metadata and an empty
        // buffer. The caller must be ready for that.
        if (n == 0)
            return 0;
        // From here on values[i] is read for each of the statement's n parameters, so the two
        // counts must be equal.
        if (n != unsigned(values.size()))
            throw EDatabaseError(QStringLiteral("Parameter count mismatch"));
        // The builder starts as a copy of the statement's own description. Whatever is not set
        // below keeps the type, scale and character set of the target.
        IMetadataBuilder *b = stmtIn->getBuilder(st);
        struct RB
        {
            IMetadataBuilder *b;
            ~RB() { b->release(); }
        } rb{b};
        std::vector<unsigned> targetTypes(n);
        std::vector<unsigned> blobCharSets(n, 0);
        for (unsigned i = 0; i < n; ++i) {
            targetTypes[i] = stmtIn->getType(st, i) & ~1u;
            if (targetTypes[i] == SQL_BLOB)
                blobCharSets[i] = stmtIn->getCharSet(st, i);
            const Variant &v = values[i];
            // Only a statement that writes is checked: a select merely compares with the text. A
            // blob is checked against its own character set, the one textBytes() uses for it in
            // the second pass.
            if (writing && v.type() == Variant::Type::String)
                checkStorable(v.toString(),
                              targetTypes[i] == SQL_BLOB ? blobCharSets[i] : textCharSet);
            if (v.isNull() || targetTypes[i] == SQL_BLOB)
                continue; // the statement's own type; null flag or blob id
            switch (v.type()) {
            case Variant::Type::Bool:
                // The added bit marks the parameter as nullable, so that the engine looks at the
                // null flag written in the second pass.
                b->setType(st, i, SQL_BOOLEAN | 1);
                b->setLength(st, i, 1);
                break;
            case Variant::Type::Int:
                b->setType(st, i, SQL_LONG | 1);
                b->setLength(st, i, 4);
                // The builder still holds the scale of the target. For a NUMERIC(9,2) parameter,
                // leaving -2 here would make the integer 5 mean 0.05.
                b->setScale(st, i, 0);
                break;
            case Variant::Type::Int64:
                b->setType(st, i, SQL_INT64 | 1);
                b->setLength(st, i, 8);
                b->setScale(st, i, 0);
                break;
            case Variant::Type::Decimal:
                b->setType(st, i, SQL_INT64 | 1);
                b->setLength(st, i, 8);
                // Our scale counts digits after the point, Firebird's is a negative power of ten:
                // 19.99 is 1999 with scale 2 and is sent with scale -2.
                b->setScale(st, i, -v.exactDecimal().scale);
                break;
            case Variant::Type::Double:
                b->setType(st, i, SQL_DOUBLE | 1);
                b->setLength(st, i, 8);
                b->setScale(st, i, 0);
                break;
            case Variant::Type::Date:
                b->setType(st, i, SQL_TYPE_DATE | 1);
                b->setLength(st, i, sizeof(ISC_DATE));
                break;
            case Variant::Type::Time:
                b->setType(st, i, SQL_TYPE_TIME | 1);
                b->setLength(st, i, sizeof(ISC_TIME));
                break;
            case Variant::Type::DateTime:
                b->setType(st, i, SQL_TIMESTAMP | 1);
                b->setLength(st, i, sizeof(ISC_TIMESTAMP));
                break;
            default: {
                const QByteArray bytes = textBytes(v, textCharSet);
                b->setType(st, i, SQL_VARYING | 1);
                // An empty text still gets a slot of one byte; the length written in the second
                // pass tells the engine that it is empty.
                b->setLength(st, i, unsigned(std::max<qsizetype>(1, bytes.size())));
                // The target may be a number or a date, and the engine converts the text to it.
                // The target's sub type and scale must not stay on what is now a text.
                b->setSubType(st, i, 0);
                b->setCharSet(st, i, textCharSet);
                b->setScale(st, i, 0);
                break;
            }
            }
        }
        // The offsets exist only once the builder has made the final metadata, and they differ
        // from the statement's own as soon as a type changed. The second pass must take them from
        // msg.meta.
        msg.meta = b->getMetadata(st);
        msg.buffer.assign(msg.meta->getMessageLength(st), 0);
        for (unsigned i = 0; i < n; ++i) {
            const Variant &v = values[i];
            unsigned char *p = msg.buffer.data() + msg.meta->getOffset(st, i);
            auto *null =
                reinterpret_cast<short *>(msg.buffer.data() + msg.meta->getNullOffset(st, i));
            // Only the flag is set; the value's bytes stay zero from the assign above.
            if (v.isNull()) {
                *null = -1;
                continue;
            }
            *null = 0;
            if (targetTypes[i] == SQL_BLOB) {
                // The blob is written as raw bytes: in the column's own set.
                const ISC_QUAD id = writeBlob(att, tra, textBytes(v, blobCharSets[i]));
                std::memcpy(p, &id, sizeof id);
                continue;
            }
            switch (v.type()) {
            case Variant::Type::Bool:
                *p = v.toBool() ? 1 : 0;
                break;
            case Variant::Type::Int: {
                const std::int32_t x = v.toInt();
                std::memcpy(p, &x, 4);
                break;
            }
            case Variant::Type::Int64: {
                const std::int64_t x = v.toInt64();
                std::memcpy(p, &x, 8);
                break;
            }
            case Variant::Type::Decimal: {
                const Decimal d = v.exactDecimal();
                // Copies the unscaled integer alone; its scale was already put in the metadata by
                // the first pass.
                std::memcpy(p, &d.unscaled, 8);
                break;
            }
            case Variant::Type::Double: {
                const double x = v.toDouble();
                std::memcpy(p, &x, 8);
                break;
            }
            case Variant::Type::Date: {
                const ISC_DATE x = fromQDate(v.toDate());
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case Variant::Type::Time: {
                const ISC_TIME x = fromQTime(v.toTime());
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case Variant::Type::DateTime: {
                // The date and the time are written as the value shows them, with no conversion
                // between zones. readColumn() labels them UTC, so 14:30 local time comes back as
                // 14:30 UTC.
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP x;
                x.timestamp_date = fromQDate(dt.date());
                x.timestamp_time = fromQTime(dt.time());
                std::memcpy(p, &x, sizeof x);
                break;
            }
            default: {
                const QByteArray bytes = textBytes(v, textCharSet);
                const auto len = static_cast<std::uint16_t>(bytes.size());
                std::memcpy(p, &len, 2);
                std::memcpy(p + 2, bytes.constData(), len);
                break;
            }
            }
        }
        return 0;
    });
}

} // namespace plat::fb
