#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <variant>

namespace plat {

// An exact decimal: unscaled / 10^scale. Firebird NUMERIC and DECIMAL values
// travel as this, so money never passes through a double on its way in or out.
struct Decimal
{
    std::int64_t unscaled = 0;
    int scale = 0; // digits after the point, 0..18

    // Rounded half away from zero. A value that does not fit 64 bits at that
    // scale (or is not a number) raises EConvertError.
    static Decimal fromDouble(double v, int scale);
    // Parses "-123.45" or "-123,45" (either separator; no thousands separators).
    static bool parse(const QString &text, Decimal &out);
    double toDouble() const;
    // Rounds half away from zero when shrinking; raises EConvertError when
    // growing the scale makes the value overflow 64 bits.
    Decimal rescaled(int newScale) const;
    // Plain text with a point and exactly `scale` decimals ("-1.50").
    QString toPlainString() const;
    friend bool operator==(const Decimal &a, const Decimal &b);
    int compare(const Decimal &other) const;
};

// The value of one field or parameter. Null is its own state; every typed
// reading of a null gives that type's empty value ("", 0, invalid date).
// An invalid date or time is null. Database timestamps carry no time zone,
// so a date and time is kept as its wall-clock date and time in UTC: a
// local time in a daylight-saving gap would otherwise be invalid.
class Variant
{
public:
    enum class Type {
        Null,
        Bool,
        Int,
        Int64,
        Decimal,
        Double,
        String,
        Date,
        Time,
        DateTime,
        Bytes
    };

    Variant() = default;
    Variant(bool v)
        : m_v(v)
    {}
    Variant(int v)
        : m_v(std::int32_t(v))
    {}
    Variant(std::int64_t v)
        : m_v(v)
    {}
    Variant(long long v)
        : m_v(std::int64_t(v))
    {}
    Variant(Decimal v)
        : m_v(v)
    {}
    Variant(double v)
        : m_v(v)
    {}
    Variant(const QString &v)
        : m_v(v)
    {}
    Variant(const char *v)
        : m_v(QString::fromUtf8(v))
    {}
    Variant(QDate v);
    Variant(QTime v);
    Variant(const QDateTime &v);
    Variant(const QByteArray &v)
        : m_v(v)
    {}

    static Variant null() { return {}; }

    Type type() const { return static_cast<Type>(m_v.index()); }
    bool isNull() const { return m_v.index() == 0; }
    bool isNumeric() const;
    bool isText() const { return type() == Type::String; }

    // Readings in the way the old data controls read fields: text of a number
    // uses the user's decimal separator, text of a date the short date format.
    QString toString() const;
    // Integer readings of text or numbers; a text that is not a whole number
    // raises EConvertError "'<text>' is not a valid integer value".
    std::int32_t toInt() const;
    std::int64_t toInt64() const;
    double toDouble() const;
    Decimal toDecimal(int scale) const;
    // The value as an exact decimal at its own scale (integers at scale 0,
    // doubles at up to 9 decimals, fewer when a large value needs the room).
    Decimal exactDecimal() const;
    bool toBool() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const; // always in UTC (see above)
    QByteArray toBytes() const;

    // Equality as the dataset compares values when locating: numbers by value,
    // texts exactly, null only equals null.
    friend bool operator==(const Variant &a, const Variant &b);
    friend bool operator!=(const Variant &a, const Variant &b) { return !(a == b); }
    // Ordering for indexes: null first, then numbers by value, texts by code
    // point (or without regard to case), dates by day, times by milliseconds,
    // dates and times by date then time (never through a time zone).
    int compare(const Variant &other, bool caseInsensitive = false) const;

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, Decimal, double, QString, QDate,
                 QTime, QDateTime, QByteArray>
        m_v;
};

} // namespace plat
