/*
 * Converts between field values and text, and checks what is written to a column of the current
 * record. For display, text flows from value() through displayTextOf() to formatNumber(), which
 * picks a section of the format, rounds the number to that section's decimals and puts in the
 * separators from formatSettings(). For writing, the setters lead to setValue(), which checks the
 * dataset's state and passes the value through coerce() before the dataset stores it. A Field
 * holds no value of its own: it reads and writes through its owner by index, so the dataset must
 * be active.
 */
#include "Field.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plat {

// There is no default case, so a compiler that warns about unhandled enumerators can point here
// when a type is added. The return after the switch serves values outside the enum.
QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Unknown:
        return QStringLiteral("Unknown");
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::FixedChar:
        return QStringLiteral("FixedChar");
    case FieldType::WideString:
        return QStringLiteral("WideString");
    case FieldType::Smallint:
        return QStringLiteral("Smallint");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::LargeInt:
        return QStringLiteral("LargeInt");
    case FieldType::Word:
        return QStringLiteral("Word");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::BCD:
        return QStringLiteral("BCD");
    case FieldType::FMTBcd:
        return QStringLiteral("FMTBcd");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::TimeStamp:
        return QStringLiteral("TimeStamp");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    }
    return QStringLiteral("Unknown");
}

// displayTextOf() applies a display format only to the types listed here, so a numeric type left
// out would ignore its format. Boolean, date and time types are deliberately not numbers.
bool isNumericType(FieldType t)
{
    switch (t) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Word:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::FMTBcd:
    case FieldType::AutoInc:
        return true;
    default:
        return false;
    }
}

// coerce() relies on this to decide whether an empty text is a value to keep or means null. Blob
// is not text here, although Memo is.
bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString ||
           t == FieldType::Memo;
}

namespace {

// --- display formats ("#,0.00;-#,0.00") ----------------------------------

struct NumberSection
{
    // Literal text around the number. Characters before the first digit placeholder or point go to
    // prefix, and later ones to suffix, even when they stand between placeholders.
    QString prefix, suffix;
    // Stays false for a section made of literals alone, which then shows just its text and no
    // number.
    bool hasDigits = false;
    bool thousands = false;
    // Counts of '0' placeholders before the point, of decimals up to the last '0' after it, and of
    // all placeholders after it. "#,0.0#" gives minInt 1, minDec 1 and maxDec 2, so 1.5 keeps one
    // decimal and 1.256 is rounded to two.
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
};

// Reads one section in a single pass. Placeholders, the first point and commas before it set the
// counts and flags and continue; whatever is left becomes a literal and reaches the last line of
// the loop.
NumberSection parseSection(const QString &s)
{
    NumberSection sec;
    bool afterPoint = false;
    bool seenDigit = false;
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        QString literal;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int end = s.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the section as literal text. Setting i to the
            // closing quote lets the loop's increment step past it.
            if (end < 0)
                end = s.size();
            literal = s.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            literal = s[++i];
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenDigit = true;
            if (afterPoint) {
                ++sec.maxDec;
                // A '0' also makes the '#' places before it mandatory: ".#0" gives minDec 2, not
                // 1.
                if (c == QLatin1Char('0'))
                    sec.minDec = sec.maxDec;
            } else if (c == QLatin1Char('0')) {
                ++sec.minInt;
            }
            continue;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            // The position of the comma does not matter; one anywhere before the point turns on
            // grouping by threes. After the point a comma is a literal.
            sec.thousands = true;
            continue;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            seenDigit = true;
            continue;
        } else {
            literal = c;
        }
        (seenDigit ? sec.suffix : sec.prefix) += literal;
    }
    sec.hasDigits = seenDigit;
    return sec;
}

// Digits of |value| rounded to `decimals`, with a '.' ("1234.50").
QString plainDigits(const Variant &v, bool exact, int decimals)
{
    // The sign is dropped on both paths because formatNumber() decides how a negative number is
    // shown, by its own section or by a leading minus.
    if (exact) {
        Decimal d = v.toDecimal(decimals);
        QString s = d.toPlainString();
        return s.startsWith(QLatin1Char('-')) ? s.mid(1) : s;
    }
    // A double is first read to 15 significant digits, as the user sees it,
    // and that is rounded: 2.675 shows as 2,68 although its binary value is
    // a hair below.
    double x = std::fabs(v.toDouble());
    // Zero must leave here, since its logarithm below would be minus infinity. Infinities, NaN and
    // very large values also skip the decimal path.
    if (x == 0.0 || !std::isfinite(x) || x >= 1e17)
        return QString::number(x, 'f', decimals);
    // e is the power of ten of the first significant digit, so 14 - e decimals give 15 significant
    // digits. For 1234.5, e is 3 and the text has 11 decimals; for 0.002, e is -3 and it has 17.
    // The clamp keeps the count between 0 and 18.
    int e = int(std::floor(std::log10(x)));
    int frac = std::clamp(14 - e, 0, 18);
    Decimal d;
    if (!Decimal::parse(QString::number(x, 'f', frac), d))
        return QString::number(x, 'f', decimals);
    return d.rescaled(decimals).toPlainString();
}

// Expects unsigned digits with a '.' point, already rounded to the section's maxDec. It only
// trims, pads and groups them, and never rounds.
QString applySection(const NumberSection &sec, const QString &digits)
{
    if (!sec.hasDigits)
        return sec.prefix + sec.suffix;
    const FormatSettings &fs = formatSettings();
    int point = digits.indexOf(QLatin1Char('.'));
    QString intPart = point < 0 ? digits : digits.left(point);
    QString decPart = point < 0 ? QString() : digits.mid(point + 1);
    // Optional decimals disappear when they are zero: "1234.50" under "0.0#" becomes "1234.5". The
    // loop stops at minDec, so mandatory zeros stay.
    while (decPart.size() > sec.minDec && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    // "#.##" shows 0.5 as ",5": leading zeros only as many as the format asks.
    while (intPart.size() > sec.minInt && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    // Pads up to the mandatory places: 7 under "000" becomes "007".
    while (intPart.size() < sec.minInt)
        intPart.prepend(QLatin1Char('0'));
    // Works from right to left so that an inserted separator does not shift the positions still to
    // come: "1234567" is split at 4 and then at 1. A null separator turns grouping off.
    if (sec.thousands && !fs.thousandSeparator.isNull()) {
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, fs.thousandSeparator);
    }
    QString out = sec.prefix + intPart;
    if (!decPart.isEmpty())
        out += fs.decimalSeparator + decPart;
    return out + sec.suffix;
}

} // namespace

// The quotes stay in the returned sections because parseSection() needs them to recognise
// literals. At least one section is returned, even for an empty format, so callers may read the
// first without checking.
QStringList splitFormatSections(const QString &fmt)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : fmt) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

QString formatNumber(const QString &fmt, const Variant &v, bool exact)
{
    QStringList sections = splitFormatSections(fmt);
    NumberSection pos = parseSection(sections[0]);
    QString digits = plainDigits(v, exact, pos.maxDec);
    // Zero is judged on the rounded digits, not on the value. With "0.00", -0.004 rounds to
    // "0.00", counts as zero and gets no minus sign.
    bool zero = true;
    for (QChar c : digits)
        if (c.isDigit() && c != QLatin1Char('0'))
            zero = false;
    bool negative = !zero && (exact ? v.toDecimal(pos.maxDec).unscaled < 0 : v.toDouble() < 0);

    // An empty zero or negative section counts as absent, so "0.00;;" shows zero with the positive
    // section.
    if (zero && sections.size() >= 3 && !sections[2].isEmpty())
        return applySection(parseSection(sections[2]), digits);
    if (negative) {
        if (sections.size() >= 2 && !sections[1].isEmpty()) {
            // The digits are made again from the value because the negative section may ask for a
            // different number of decimals. Rounding the already rounded digits could give another
            // result.
            NumberSection neg = parseSection(sections[1]);
            return applySection(neg, plainDigits(v, exact, neg.maxDec));
        }
        // The minus goes in front of the whole section, prefix included: -5 under "$0.00" shows as
        // "-$5.00" with a point as separator.
        return QLatin1Char('-') + applySection(pos, digits);
    }
    return applySection(pos, digits);
}

namespace {

// --- text to typed values -------------------------------------------------

[[noreturn]] void invalidFloat(const QString &s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
}

// A value that does not fit a decimal field's 64 bits at its scale is out of
// the field's range, not a number to wrap around.
[[noreturn]] void decimalOutOfRange(const Field &f, const QString &shown)
{
    // The lower bound is one above the 64-bit minimum, which makes the range symmetric. At scale 2
    // the limits are plus and minus 92233720368547758.07.
    const Decimal lo{std::numeric_limits<std::int64_t>::min() + 1, f.size()};
    const Decimal hi{std::numeric_limits<std::int64_t>::max(), f.size()};
    throw EDatabaseError(
        QStringLiteral("'%1' is not a valid value for field '%2'. The allowed range is %3 to %4")
            .arg(shown, f.displayLabel(), Variant(lo).toString(), Variant(hi).toString()),
        DbErrorKind::Range);
}

// Tries the user's short date format strictly first, then the looser one. The error quotes the
// text as it was passed in, not trimmed.
QDate parseDateText(const QString &s)
{
    const QString fmt = formatSettings().shortDateFormat;
    QString t = s.trimmed();
    QDate d = QDate::fromString(t, fmt);
    if (!d.isValid()) {
        // Users type 1/2/2024 as readily as 01/02/2024.
        QString loose = fmt;
        loose.replace(QStringLiteral("dd"), QStringLiteral("d"));
        loose.replace(QStringLiteral("MM"), QStringLiteral("M"));
        d = QDate::fromString(t, loose);
    }
    if (!d.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
    return d;
}

QTime parseTimeText(const QString &s)
{
    QString t = s.trimmed();
    // The user's own format goes first and the first valid reading wins; the fixed formats then
    // accept times with seconds, without them, or with milliseconds.
    for (const QString &fmt : {formatSettings().longTimeFormat, QStringLiteral("h:mm:ss"),
                               QStringLiteral("h:mm"), QStringLiteral("h:mm:ss.zzz")}) {
        QTime tm = QTime::fromString(t, fmt);
        if (tm.isValid())
            return tm;
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(s));
}

// Splits at the first blank into date and time; a date alone means midnight. UTC keeps the clock
// time as typed, as no daylight saving change can make an hour invalid.
QDateTime parseDateTimeText(const QString &s)
{
    QString t = s.trimmed();
    int blank = t.indexOf(QLatin1Char(' '));
    try {
        if (blank < 0)
            return QDateTime(parseDateText(t), QTime(0, 0), Qt::UTC);
        return QDateTime(parseDateText(t.left(blank)), parseTimeText(t.mid(blank + 1)), Qt::UTC);
    } catch (const EConvertError &) {
        // The inner error would name only the date or time half, so it is replaced by one that
        // quotes the whole text.
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(s));
    }
}

} // namespace

// The owner is kept as a plain pointer and is not deleted here, so it must outlive any use of the
// field that reads or writes a value.
Field::Field(DataSet *owner, int index, FieldDef def)
    : m_owner(owner)
    , m_index(index)
    , m_def(std::move(def))
{}

QString Field::displayText() const
{
    return displayTextOf(value());
}

// Does not touch the owner, so it works for a value from any row. Null shows as an empty text
// whatever the format says. BCD types are formatted as exact decimals, while Currency goes through
// the double path like Float.
QString Field::displayTextOf(const Variant &v) const
{
    if (v.isNull())
        return {};
    if (!m_displayFormat.isEmpty() && isNumericType(m_def.type))
        return formatNumber(m_displayFormat, v,
                            m_def.type == FieldType::BCD || m_def.type == FieldType::FMTBcd);
    return v.toString();
}

Variant Field::value() const
{
    m_owner->checkActive();
    return m_owner->currentValue(m_index);
}

QString Field::asString() const
{
    return value().toString();
}
std::int32_t Field::asInteger() const
{
    return value().toInt();
}
std::int64_t Field::asLargeInt() const
{
    return value().toInt64();
}
double Field::asFloat() const
{
    return value().toDouble();
}
Decimal Field::asBCD() const
{
    // Converted at the field's declared scale, not at the scale the stored value may have.
    return value().toDecimal(m_def.size);
}
bool Field::asBoolean() const
{
    return value().toBool();
}
QDate Field::asDate() const
{
    return value().toDate();
}
QTime Field::asTime() const
{
    return value().toTime();
}
QDateTime Field::asDateTime() const
{
    return value().toDateTime();
}
QByteArray Field::asBytes() const
{
    return value().toBytes();
}

// All the setters end up here. Conversion takes place before setCurrentValue() is called, so a
// value that coerce() rejects leaves the record as it was.
void Field::setValue(const Variant &v)
{
    m_owner->checkActive();
    DataSet::State st = m_owner->state();
    // While the dataset is calculating fields, a calculated field may be written even if it is
    // read-only and no edit is under way. In other states it obeys the same checks as a stored
    // field.
    bool calcWrite = calculated() && st == DataSet::State::CalcFields;
    if (!calcWrite) {
        // Tested before the state, so a read-only field reports that reason even when the dataset
        // is not being edited.
        if (m_def.readOnly)
            throw EDatabaseError(
                QStringLiteral("Field '%1' cannot be modified").arg(displayLabel()),
                DbErrorKind::General);
        if (st != DataSet::State::Edit && st != DataSet::State::Insert)
            m_owner->databaseError(QStringLiteral("Dataset not in edit or insert mode"),
                                   DbErrorKind::NotEditing);
    }
    m_owner->setCurrentValue(m_index, coerce(v));
}

void Field::setAsString(const QString &s)
{
    setValue(Variant(s));
}

// Null passes through for every type; the required flag is not checked here. Text that cannot be
// read raises EConvertError, while a number outside the field's range raises EDatabaseError with
// kind Range.
Variant Field::coerce(const Variant &v) const
{
    if (v.isNull())
        return v;
    const bool text = v.isText();
    // An empty text clears any field but a text one, as typing nothing in a
    // number box does.
    if (text && !isTextType(m_def.type) && m_def.type != FieldType::Unknown &&
        v.toString().trimmed().isEmpty())
        return {};

    // Takes 64-bit numbers so that the test comes before the cast to int. Writing 40000 to a
    // Smallint fails here instead of being stored out of range.
    auto checkRange = [this](std::int64_t n, std::int64_t lo, std::int64_t hi) {
        if (n < lo || n > hi)
            throw EDatabaseError(
                QStringLiteral(
                    "'%1' is not a valid value for field '%2'. The allowed range is %3 to %4")
                    .arg(n)
                    .arg(displayLabel())
                    .arg(lo)
                    .arg(hi),
                DbErrorKind::Range);
        return n;
    };

    switch (m_def.type) {
    case FieldType::Unknown:
        return v;
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString: {
        QString s = v.toString();
        // A size of 0 means no limit. The length is counted in QChar units, so a character outside
        // the basic plane takes two of them.
        if (m_def.size > 0 && s.size() > m_def.size)
            s.truncate(m_def.size);
        return s;
    }
    case FieldType::Memo:
        return v.toString();
    case FieldType::Smallint:
        // Text is trimmed before it is read as a number, so " 12 " is accepted. The small integer
        // types are all returned as int, whatever their declared width.
        return int(checkRange(text ? Variant(v.toString().trimmed()).toInt64() : v.toInt64(),
                              -32768, 32767));
    case FieldType::Word:
        return int(
            checkRange(text ? Variant(v.toString().trimmed()).toInt64() : v.toInt64(), 0, 65535));
    case FieldType::Integer:
    case FieldType::AutoInc:
        return int(checkRange(text ? Variant(v.toString().trimmed()).toInt64() : v.toInt64(),
                              std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()));
    case FieldType::LargeInt:
        // No range check is needed, as the field covers the full 64-bit range.
        return text ? Variant(v.toString().trimmed()).toInt64() : v.toInt64();
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Float:
    case FieldType::Currency:
        if (text) {
            double d = 0;
            if (!tryParseFloat(v.toString(), d))
                invalidFloat(v.toString());
            return d;
        }
        return v.toDouble();
    case FieldType::BCD:
    case FieldType::FMTBcd: {
        auto outOfRange = [this](const QString &shown) { decimalOutOfRange(*this, shown); };
        if (text) {
            // Typed text is read with the user's decimal separator only, as
            // float fields read it: "1.500" under a comma is not 1,50.
            const QString s = v.toString().trimmed();
            const QChar sep = formatSettings().decimalSeparator;
            QString plain;
            // Either '.' or ',' that is not the user's separator makes the text invalid, so
            // grouped input such as "1,234.50" is refused too. With a comma as separator, "1,50"
            // becomes "1.50" for the parser.
            bool foreignSeparator = false;
            for (QChar c : s) {
                if (c == sep)
                    plain += QLatin1Char('.');
                else if (c == QLatin1Char('.') || c == QLatin1Char(','))
                    foreignSeparator = true;
                else
                    plain += c;
            }
            if (foreignSeparator)
                invalidFloat(v.toString());
            Decimal d;
            if (!Decimal::parse(plain, d)) {
                // Texts in exponent form still read as numbers.
                double x = 0;
                // Reads s, not plain, because tryParseFloat() works with the user's separator.
                // This call stays outside the try block so that its invalid number error is not
                // turned into a range error.
                if (!tryParseFloat(s, x))
                    invalidFloat(v.toString());
                try {
                    d = Decimal::fromDouble(x, m_def.size);
                } catch (const EConvertError &) {
                    outOfRange(v.toString());
                }
            }
            // Brings the number to the field's scale; a failure here means that it does not fit,
            // so it is reported as a range error.
            try {
                return d.rescaled(m_def.size);
            } catch (const EConvertError &) {
                outOfRange(v.toString());
            }
            // Never reached, since outOfRange() always throws; the lambda is not marked noreturn,
            // so the path is closed with a null value.
            return {};
        }
        // Values that are not text carry no separator to interpret and convert directly, with the
        // same translation of failures into a range error.
        try {
            return v.toDecimal(m_def.size);
        } catch (const EConvertError &) {
            outOfRange(v.toString());
        }
        return {};
    }
    case FieldType::Date:
        if (text)
            return parseDateText(v.toString());
        return v.toDate();
    case FieldType::Time:
        if (text)
            return parseTimeText(v.toString());
        return v.toTime();
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        if (text)
            return parseDateTimeText(v.toString());
        return v.toDateTime();
    case FieldType::Blob:
        return v.toBytes();
    }
    // The switch handles every enumerator, so only a type value outside the enum gets here, and it
    // is passed on unconverted.
    return v;
}

} // namespace plat
