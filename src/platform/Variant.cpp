/*
 * Converts and compares values whose kind is known only at run time, and does the fixed-point
 * arithmetic behind their decimals. Each conversion switches on the kind stored in m_v; text
 * passes through a parser, and input that does not fit raises EConvertError instead of giving a
 * guessed value. Null converts quietly to zero, false, or an empty or invalid result. Decimals are
 * a 64-bit integer with a count of decimals, brought to a common scale before they are compared.
 * Reading and writing dates, times and decimal separators depends on the shared formatSettings(),
 * so the same value may give another text when those change.
 */
#include "Variant.h"

#include "Exceptions.h"
#include "FormatSettings.h"
#include "Win1252.h"

#include <cmath>
#include <limits>
#include <utility>

namespace plat {

namespace {

// The index is the exponent. 10^18 is the largest power of ten a signed 64-bit integer holds,
// which is why scales stop at 18.
constexpr std::int64_t kPow10[19] = {1LL,
                                     10LL,
                                     100LL,
                                     1000LL,
                                     10000LL,
                                     100000LL,
                                     1000000LL,
                                     10000000LL,
                                     100000000LL,
                                     1000000000LL,
                                     10000000000LL,
                                     100000000000LL,
                                     1000000000000LL,
                                     10000000000000LL,
                                     100000000000000LL,
                                     1000000000000000LL,
                                     10000000000000000LL,
                                     100000000000000000LL,
                                     1000000000000000000LL};

int clampScale(int s)
{
    // Keeps a scale usable as an index into kPow10: -2 becomes 0 and 25 becomes 18, without an
    // error.
    return s < 0 ? 0 : (s > 18 ? 18 : s);
}

// Marked noreturn so that callers may end a branch with it and return no value there.
[[noreturn]] void badInteger(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

std::int64_t parseInt64(const QString &text)
{
    bool ok = false;
    // Blanks around the number are allowed, but the error quotes the text as it was given. Empty
    // text fails too, and so does "12.0": only whole numbers in base ten are read.
    const QString t = text.trimmed();
    const qlonglong v = t.toLongLong(&ok, 10);
    if (!ok)
        badInteger(text);
    return v;
}

QString decimalGeneralText(const Decimal &d)
{
    QString s = d.toPlainString();
    // Zeros are cut only behind a decimal point; without this test 100 would shrink to 1. With
    // unscaled 1500 and scale 2, "15.00" becomes "15." and then "15".
    if (d.scale > 0) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    // Done last, because the trimming above looks for the plain point.
    s.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return s;
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The configured format has precedence, so a text that fits both formats is read the
    // configured way; ISO is only the fallback.
    QDate d = QDate::fromString(t, formatSettings().shortDateFormat);
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return d;
}

QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    // Same order as for dates: the configured format first, then ISO, which also takes
    // milliseconds.
    QTime tm = QTime::fromString(t, formatSettings().longTimeFormat);
    if (!tm.isValid())
        tm = QTime::fromString(t, Qt::ISODateWithMs);
    if (!tm.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return tm;
}

} // namespace

// ---------------------------------------------------------------- Decimal

Decimal Decimal::fromDouble(double v, int scale)
{
    scale = clampScale(scale);
    const long double scaled = static_cast<long double>(v) * kPow10[scale];
    // 2^63 is exactly representable; anything at or beyond it would wrap.
    constexpr long double kLimit = 9223372036854775808.0L;
    // Rounds halves away from zero: 2.5 at scale 0 gives 3, and -2.5 gives -3.
    const long double rounded = std::roundl(scaled);
    // The finite test is needed for NaN, which would pass both range comparisons. -2^63 itself is
    // let through because it still fits.
    if (!std::isfinite(scaled) || rounded >= kLimit || rounded < -kLimit)
        throw EConvertError(
            QStringLiteral("'%1' is not a valid floating point value").arg(formatGeneral(v)));
    Decimal d;
    d.scale = scale;
    d.unscaled = static_cast<std::int64_t>(rounded);
    return d;
}

// Reads an optional sign, digits and at most one separator, either a point or a comma whatever the
// format settings say. There are no thousands separators or exponents: "1,234" is 1.234, and
// "1.234,5" fails. For "-12,50" the loop ends with v = 1250 and scale = 2, giving unscaled -1250.
// `out` is written only on success.
bool Decimal::parse(const QString &text, Decimal &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool neg = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        neg = t[0] == QLatin1Char('-');
        ++i;
    }
    std::int64_t v = 0;
    int scale = 0;
    bool seenPoint = false, digits = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (seenPoint)
                return false;
            seenPoint = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // Stands after the digit test, so a bad character in the dropped tail still fails, and
        // before the overflow test, so a long tail cannot. The tail is cut, not rounded.
        if (seenPoint && scale == 18)
            continue; // digits beyond what a NUMERIC can hold are dropped
        // Checked before multiplying, with room for a digit of nine whatever digit follows, so the
        // next line cannot overflow.
        if (v > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            return false;
        v = v * 10 + (c.unicode() - '0');
        digits = true;
        if (seenPoint)
            ++scale;
    }
    // Refuses a lone sign or separator, while ".5" and "5." are both accepted.
    if (!digits)
        return false;
    out.unscaled = neg ? -v : v;
    out.scale = scale;
    return true;
}

double Decimal::toDouble() const
{
    return static_cast<double>(static_cast<long double>(unscaled) / kPow10[clampScale(scale)]);
}

// More decimals are exact or raise on overflow; fewer decimals round. An unchanged scale returns
// the same number.
Decimal Decimal::rescaled(int newScale) const
{
    newScale = clampScale(newScale);
    Decimal d{unscaled, newScale};
    if (newScale > scale) {
        if (__builtin_mul_overflow(unscaled, kPow10[newScale - scale], &d.unscaled))
            throw EConvertError(
                QStringLiteral("'%1' is not a valid floating point value").arg(toPlainString()));
    } else if (newScale < scale) {
        const std::int64_t div = kPow10[scale - newScale];
        std::int64_t q = unscaled / div;
        const std::int64_t r = unscaled % div;
        // Halves go away from zero, as in fromDouble(). Division truncates and the remainder takes
        // the sign of the dividend, hence the two sign tests: -1.25 to one decimal is -125 / 10, q
        // = -12 and r = -5; twice 5 reaches 10, so q becomes -13, which is -1.3.
        if (2 * (r < 0 ? -r : r) >= div)
            q += (unscaled < 0 ? -1 : 1);
        d.unscaled = q;
    }
    return d;
}

QString Decimal::toPlainString() const
{
    const bool neg = unscaled < 0;
    // Work on the magnitude as unsigned to survive INT64_MIN.
    unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(unscaled)
                                 : static_cast<unsigned long long>(unscaled);
    QString digits = QString::number(mag);
    const int s = clampScale(scale);
    if (s > 0) {
        // Pads so that at least one digit stays before the point: 5 at scale 3 gets three zeros,
        // "0005", and the point then makes it "0.005".
        if (digits.size() <= s)
            digits = QString(s - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - s, QLatin1Char('.'));
    }
    return neg ? QLatin1Char('-') + digits : digits;
}

// Equal by value, not by representation: 1.5 and 1.50 are equal although their fields differ.
bool operator==(const Decimal &a, const Decimal &b)
{
    return a.compare(b) == 0;
}

int Decimal::compare(const Decimal &other) const
{
    // Widened so that bringing both to one scale cannot overflow.
    __extension__ typedef __int128 Wide;
    // The side with fewer decimals is scaled up, so nothing is rounded away: 1.5 against 1.50
    // compares 150 with 150.
    const int s = std::max(clampScale(scale), clampScale(other.scale));
    const Wide a = Wide(unscaled) * kPow10[s - clampScale(scale)];
    const Wide b = Wide(other.unscaled) * kPow10[s - clampScale(other.scale)];
    return a < b ? -1 : (a > b ? 1 : 0);
}

// ---------------------------------------------------------------- Variant

Variant::Variant(QDate v)
{
    // An invalid date is not stored, so the value stays as a default-constructed one.
    if (v.isValid())
        m_v = v;
}

Variant::Variant(QTime v)
{
    if (v.isValid())
        m_v = v;
}

Variant::Variant(const QDateTime &v)
{
    // The wall-clock date and time, whatever zone the caller built it in: a
    // local time in a daylight-saving gap is invalid as a QDateTime but its
    // date and time are what the user meant.
    const QDate d = v.date();
    if (!d.isValid())
        return;
    const QTime t = v.time();
    // UTC serves here as a zone without gaps: 02:30 on a day when local clocks skip that hour
    // stays 02:30. A missing time becomes midnight.
    m_v = QDateTime(d, t.isValid() ? t : QTime(0, 0), Qt::UTC);
}

bool Variant::isNumeric() const
{
    // Bool is left out on purpose of this test; compare() adds it itself where it should count as
    // a number.
    switch (type()) {
    case Type::Int:
    case Type::Int64:
    case Type::Decimal:
    case Type::Double:
        return true;
    default:
        return false;
    }
}

QString Variant::toString() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Bool:
        return std::get<bool>(m_v) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int:
        return QString::number(std::get<std::int32_t>(m_v));
    case Type::Int64:
        return QString::number(std::get<std::int64_t>(m_v));
    case Type::Decimal:
        return decimalGeneralText(std::get<Decimal>(m_v));
    case Type::Double:
        return formatGeneral(std::get<double>(m_v));
    case Type::String:
        return std::get<QString>(m_v);
    case Type::Date:
        return std::get<QDate>(m_v).toString(formatSettings().shortDateFormat);
    case Type::Time:
        return std::get<QTime>(m_v).toString(formatSettings().longTimeFormat);
    case Type::DateTime: {
        const QDateTime &dt = std::get<QDateTime>(m_v);
        QString s = dt.date().toString(formatSettings().shortDateFormat);
        // Midnight is shown as the date alone; toDateTime() reads such a text back as midnight.
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + dt.time().toString(formatSettings().longTimeFormat);
        return s;
    }
    case Type::Bytes:
        return fromWin1252(std::get<QByteArray>(m_v));
    }
    return {};
}

std::int64_t Variant::toInt64() const
{
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Bool:
        return std::get<bool>(m_v) ? 1 : 0;
    case Type::Int:
        return std::get<std::int32_t>(m_v);
    case Type::Int64:
        return std::get<std::int64_t>(m_v);
    case Type::Decimal:
        // Rounds rather than truncates: 2.50 gives 3 and -2.50 gives -3.
        return std::get<Decimal>(m_v).rescaled(0).unscaled;
    case Type::Double:
        return static_cast<std::int64_t>(std::llround(std::get<double>(m_v)));
    case Type::String:
        // Text is held to a stricter rule than a Decimal: "2.5" raises here instead of being
        // rounded.
        return parseInt64(std::get<QString>(m_v));
    case Type::Bytes:
        return parseInt64(toString());
    default:
        badInteger(toString());
    }
}

std::int32_t Variant::toInt() const
{
    // Goes through toInt64() so that both share one set of conversion rules; a result outside 32
    // bits raises instead of wrapping.
    const std::int64_t v = toInt64();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        badInteger(toString());
    return static_cast<std::int32_t>(v);
}

double Variant::toDouble() const
{
    switch (type()) {
    case Type::Null:
        return 0.0;
    case Type::Bool:
        return std::get<bool>(m_v) ? 1.0 : 0.0;
    case Type::Int:
        return std::get<std::int32_t>(m_v);
    case Type::Int64:
        return double(std::get<std::int64_t>(m_v));
    case Type::Decimal:
        return std::get<Decimal>(m_v).toDouble();
    case Type::Double:
        return std::get<double>(m_v);
    case Type::String:
        return parseFloat(std::get<QString>(m_v));
    case Type::Date:
    case Type::DateTime:
    case Type::Time:
    case Type::Bytes:
        // These kinds have no direct number; their text is handed to parseFloat, which decides.
        return parseFloat(toString());
    }
    return 0.0;
}

Decimal Variant::toDecimal(int scale) const
{
    switch (type()) {
    case Type::Null:
        return Decimal{0, clampScale(scale)};
    case Type::Int:
    case Type::Int64:
    case Type::Bool:
        // Integers start at scale 0 and are scaled up, so a large one can raise when many decimals
        // are asked for.
        return Decimal{toInt64(), 0}.rescaled(scale);
    case Type::Decimal:
        return std::get<Decimal>(m_v).rescaled(scale);
    case Type::String: {
        Decimal d;
        // Parsed as digits, never through a double, so "1.005" at scale 2 rounds to 1.01; the
        // nearest double lies just below 1.005 and would give 1.00.
        if (!Decimal::parse(std::get<QString>(m_v), d))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value")
                                    .arg(std::get<QString>(m_v)));
        return d.rescaled(scale);
    }
    default:
        return Decimal::fromDouble(toDouble(), scale);
    }
}

// Unlike toDecimal(), keeps the decimals the value already has, so that cmpNumbers() can compare
// without rounding an integer or a Decimal.
Decimal Variant::exactDecimal() const
{
    switch (type()) {
    case Type::Decimal:
        return std::get<Decimal>(m_v);
    case Type::Int:
    case Type::Int64:
    case Type::Bool:
        return Decimal{toInt64(), 0};
    case Type::String: {
        Decimal d;
        if (!Decimal::parse(std::get<QString>(m_v), d))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value")
                                    .arg(std::get<QString>(m_v)));
        return d;
    }
    default: {
        // Nine decimals keep what a double can carry; a large value gives up
        // decimals it cannot hold anyway rather than overflow.
        const double x = toDouble();
        int scale = 9;
        // The limit lies just under 2^63. For 1e12, scales 9, 8 and 7 give 1e21, 1e20 and 1e19,
        // all too large, so scale 6 is used. Infinity and NaN skip the loop, and fromDouble()
        // raises for them, as it does for a value too large even at scale 0.
        while (scale > 0 && std::isfinite(x) && std::fabs(x) * double(kPow10[scale]) >= 9.2e18)
            --scale;
        return Decimal::fromDouble(x, scale);
    }
    }
}

bool Variant::toBool() const
{
    switch (type()) {
    case Type::Null:
        return false;
    case Type::Bool:
        return std::get<bool>(m_v);
    case Type::String: {
        // Blanks and case do not matter, and empty text is false. Any text outside the two lists
        // raises, even "2", although the number 2 is true.
        const QString t = std::get<QString>(m_v).trimmed().toUpper();
        if (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("S") ||
            t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("FALSE") || t == QLatin1String("F") || t == QLatin1String("N") ||
            t == QLatin1String("0") || t.isEmpty())
            return false;
        throw EConvertError(
            QStringLiteral("'%1' is not a valid boolean value").arg(std::get<QString>(m_v)));
    }
    default:
        return toDouble() != 0.0;
    }
}

QDate Variant::toDate() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Date:
        return std::get<QDate>(m_v);
    case Type::DateTime:
        return std::get<QDateTime>(m_v).date();
    case Type::String:
        return parseDate(std::get<QString>(m_v));
    default:
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(toString()));
    }
}

QTime Variant::toTime() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Time:
        return std::get<QTime>(m_v);
    case Type::DateTime:
        return std::get<QDateTime>(m_v).time();
    case Type::Date:
        // A plain date counts as its own midnight, in line with toDateTime() and temporalKey().
        return QTime(0, 0);
    case Type::String:
        return parseTime(std::get<QString>(m_v));
    default:
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(toString()));
    }
}

QDateTime Variant::toDateTime() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Date:
        return QDateTime(std::get<QDate>(m_v), QTime(0, 0), Qt::UTC);
    case Type::DateTime:
        return std::get<QDateTime>(m_v);
    case Type::Time:
        // A time alone needs some date; temporalKey() uses this same day, so the two must change
        // together or a Time would no longer compare equal to its own toDateTime().
        return QDateTime(QDate(1899, 12, 30), std::get<QTime>(m_v), Qt::UTC);
    case Type::String: {
        const QString t = std::get<QString>(m_v).trimmed();
        // The first blank parts the date from the time, and both halves must then parse. Without a
        // blank the whole text is a date.
        const int sp = int(t.indexOf(QLatin1Char(' ')));
        if (sp < 0)
            return QDateTime(parseDate(t), QTime(0, 0), Qt::UTC);
        return QDateTime(parseDate(t.left(sp)), parseTime(t.mid(sp + 1)), Qt::UTC);
    }
    default:
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(toString()));
    }
}

QByteArray Variant::toBytes() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Bytes:
        return std::get<QByteArray>(m_v);
    default:
        // Other kinds go through their text, so the integer 12 gives the two characters "12", not
        // a binary number.
        return toWin1252(toString());
    }
}

namespace {

int cmpNumbers(const Variant &a, const Variant &b)
{
    using T = Variant::Type;
    const bool aInt = a.type() == T::Int || a.type() == T::Int64 || a.type() == T::Bool;
    const bool bInt = b.type() == T::Int || b.type() == T::Int64 || b.type() == T::Bool;
    // Whole numbers are compared as 64-bit integers, because a double cannot tell neighbours apart
    // beyond 2^53.
    if (aInt && bInt) {
        const auto x = a.toInt64(), y = b.toInt64();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const bool aExact = aInt || a.type() == T::Decimal;
    const bool bExact = bInt || b.type() == T::Decimal;
    if (aExact && bExact) {
        // Both sides are exact here, so the comparison is too; only a Double on either side leads
        // to the floating-point comparison below.
        return a.exactDecimal().compare(b.exactDecimal());
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool isTemporal(Variant::Type t)
{
    return t == Variant::Type::Date || t == Variant::Type::Time || t == Variant::Type::DateTime;
}

// A temporal value as (day number, milliseconds of the day): no time zone
// takes part, so days without a local midnight compare like any other.
std::pair<qint64, int> temporalKey(const Variant &v)
{
    switch (v.type()) {
    case Variant::Type::Date:
        // A date gets the key of its midnight, so it equals a DateTime at 00:00 of that day and
        // sorts before any later time on it. Pairs compare by day first, then by milliseconds.
        return {v.toDate().toJulianDay(), 0};
    case Variant::Type::Time:
        return {QDate(1899, 12, 30).toJulianDay(), v.toTime().msecsSinceStartOfDay()};
    default: {
        const QDateTime dt = v.toDateTime();
        return {dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay()};
    }
    }
}

} // namespace

int Variant::compare(const Variant &other, bool caseInsensitive) const
{
    // Handled before any conversion, since a null would otherwise pass for zero or empty text.
    // Nulls equal each other and sort before everything else.
    if (isNull() || other.isNull())
        return isNull() == other.isNull() ? 0 : (isNull() ? -1 : 1);
    // Two texts, the usual index key: compared in place, without copies.
    if (type() == Type::String && other.type() == Type::String) {
        const int c = QString::compare(std::get<QString>(m_v), std::get<QString>(other.m_v),
                                       caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Bool takes part as 0 or 1, so True equals the integer 1.
    if ((isNumeric() || type() == Type::Bool) && (other.isNumeric() || other.type() == Type::Bool))
        return cmpNumbers(*this, other);
    if (isTemporal(type()) && isTemporal(other.type())) {
        const auto a = temporalKey(*this), b = temporalKey(other);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // Raw bytes are compared as they are; caseInsensitive has no effect on them.
    if (type() == Type::Bytes && other.type() == Type::Bytes) {
        const auto &a = std::get<QByteArray>(m_v);
        const auto &b = std::get<QByteArray>(other.m_v);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // Mixed kinds: a number against a text that reads as a number compares
    // by value; anything else by text.
    if (isNumeric() != other.isNumeric()) {
        double x = 0, y = 0;
        // Exactly one side is a number here. The other side's text is parsed into that side's
        // variable, x for this value and y for `other`, and the number fills the remaining one. So
        // 10 sorts after the text "9", where a comparison by text would put it before.
        const QString ts = isNumeric() ? other.toString() : toString();
        if (tryParseFloat(ts, isNumeric() ? y : x)) {
            if (isNumeric())
                x = toDouble();
            else
                y = other.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    // The texts come from toString(), so for a date against a text the result depends on the
    // current format settings.
    const int c = QString::compare(toString(), other.toString(),
                                   caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool operator==(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Two texts are equal only when identical: "1" and "1.0" differ, even though compare() may
    // find each equal to the number 1. Equality across kinds therefore does not carry over from
    // one pair to another.
    if (a.type() == Variant::Type::String && b.type() == Variant::Type::String)
        return std::get<QString>(a.m_v) == std::get<QString>(b.m_v);
    return a.compare(b) == 0;
}

} // namespace plat
