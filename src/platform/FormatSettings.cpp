/*
 * Keeps one set of number and date settings for the whole process and converts doubles to and from
 * text with it. The overloads without a separator take the one from these settings and pass it on.
 * Output goes through to_chars and input through from_chars, which both ignore the C locale, so
 * the separator is put in or taken out by the code here.
 */
#include "FormatSettings.h"

#include "Exceptions.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

// GCC 12 at -O3 reports impossible overlaps in std::string's small-string
// copies (its bug 105651); the code here copies nothing onto itself.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace plat {

// Created on the first call. Callers get a reference to the same object, so a change made through
// it affects later conversions everywhere.
FormatSettings &formatSettings()
{
    static FormatSettings settings;
    return settings;
}

void initFormatSettingsFromSystemLocale()
{
    const QLocale loc = QLocale::system();
    FormatSettings &fs = formatSettings();
    const QString dp = loc.decimalPoint();
    const QString gs = loc.groupSeparator();
    fs.decimalSeparator = dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
    fs.thousandSeparator = gs.isEmpty() ? QLatin1Char(',') : gs.at(0);
    // The test for "yyyy" keeps the replacement from doubling a year that is already long:
    // "dd/MM/yy" becomes "dd/MM/yyyy", but "yyyy" itself would turn into eight letters.
    QString df = loc.dateFormat(QLocale::ShortFormat);
    // The family always shows four-digit years.
    if (!df.contains(QLatin1String("yyyy")))
        df.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    fs.shortDateFormat = df;
}

namespace {

// Decimal digits of v rounded to 18 significant digits, as the old runtime
// produced them before it applied the requested number of decimals.
struct Digits
{
    bool negative = false;
    std::string digits; // 18 digits, no leading zeros unless v == 0
    int exponent = 0;   // value = 0.d1d2d3... * 10^exponent
};

Digits toDigits(double v)
{
    Digits d;
    d.negative = std::signbit(v) && v != 0.0;
    // to_chars, unlike printf, ignores the C locale the GUI toolkit sets.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 17);
    // buf: "d.ddddddddddddddddde+XX"
    std::string s(buf, r.ptr);
    const auto e = s.find('e');
    // Drops the point and moves it before the first digit, hence the + 1 on the exponent: 1234.5
    // prints as "1.2345...e+03" and gives digits "12345..." with exponent 4.
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.exponent = std::atoi(s.c_str() + e + 1) + 1;
    if (v == 0.0)
        d.exponent = 1;
    return d;
}

} // namespace

QString formatFixed(double value, int decimals)
{
    return formatFixed(value, decimals, formatSettings().decimalSeparator);
}

// Rounds on the decimal digits, half away from zero, not on the binary value. A negative
// `decimals` counts as 0, and non-finite values come back as words.
QString formatFixed(double value, int decimals, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN")
                                 : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    if (decimals < 0)
        decimals = 0;
    Digits d = toDigits(value);
    // A spare leading zero takes the carry of a rounding such as 9.99 -> 10.0.
    std::string digits = "0" + d.digits;
    // The extra zero in front moves the point one place to the right.
    int exponent = d.exponent + 1;
    // Digits kept: everything before the point plus `decimals` after it.
    const int keep = exponent + decimals;
    // The first digit lies more than one place beyond the last decimal shown, so the result is
    // zero: 0.001 with no decimals has exponent -1 and keep -1.
    if (keep <= 0) {
        digits = "0";
        exponent = 1;
    } else if (keep < int(digits.size())) {
        // The first dropped digit decides. For 9.99 with one decimal, "0999..." has keep 3, the
        // dropped 9 rounds up, and the carry runs through "099" to give "100", read as 10.0.
        const bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        for (int i = keep - 1; up && i >= 0; --i) {
            if (digits[size_t(i)] != '9') {
                ++digits[size_t(i)];
                break;
            }
            digits[size_t(i)] = '0';
        }
    }
    // Lay the digits out around the point.
    std::string intPart, fracPart;
    // Places beyond the stored digits are filled with zeros, here and in the fraction.
    for (int i = 0; i < exponent; ++i)
        intPart += (i < int(digits.size())) ? digits[size_t(i)] : '0';
    if (intPart.empty())
        intPart = "0";
    for (int i = 0; i < decimals; ++i) {
        const int pos = exponent + i;
        fracPart += (pos >= 0 && pos < int(digits.size())) ? digits[size_t(pos)] : '0';
    }
    // Strip leading zeros of the integer part.
    const auto nz = intPart.find_first_not_of('0');
    intPart = (nz == std::string::npos) ? "0" : intPart.substr(nz);
    // Keeps a small negative value that rounds to zero from showing as "-0.00".
    const bool allZero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    QString out;
    if (d.negative && !allZero)
        out += QLatin1Char('-');
    out += QString::fromStdString(intPart);
    if (decimals > 0) {
        out += decimalSeparator;
        out += QString::fromStdString(fracPart);
    }
    return out;
}

// Gives up to 15 significant digits, so 0.1 + 0.2 shows as 0.3.
QString formatGeneral(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN")
                                 : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    const int e = int(s.indexOf(QLatin1Char('e')));
    if (e >= 0) {
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        const bool neg = exp.startsWith(QLatin1Char('-'));
        exp.remove(0,
                   (exp.startsWith(QLatin1Char('-')) || exp.startsWith(QLatin1Char('+'))) ? 1 : 0);
        // Rewrites the exponent without plus sign or padding: "1e+20" becomes "1E20" and "1e-07"
        // becomes "1E-7".
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        s = mant + QLatin1Char('E') + (neg ? QStringLiteral("-") : QString()) + exp;
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return s;
}

bool tryParseFloat(const QString &text, double &out)
{
    return tryParseFloat(text, out, formatSettings().decimalSeparator);
}

// Copies the text into a plain ASCII form with '.' while checking it, then converts that. Either
// side of the separator may be empty, but not both. Thousand separators are refused: with ',' as
// `sep`, "1.234,5" stops at the '.' and fails.
bool tryParseFloat(const QString &text, double &out, QChar sep)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    std::string s;
    int i = 0;
    const int n = int(t.size());
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))
        s += char(t[i++].toLatin1());
    bool digits = false;
    // isDigit() also accepts the digits of other scripts, which toLatin1() could not carry over,
    // hence the limit to ASCII.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        s += char(t[i++].toLatin1());
        digits = true;
    }
    if (i < n && t[i] == sep) {
        s += '.';
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            s += char(t[i++].toLatin1());
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        s += 'e';
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            s += char(t[i++].toLatin1());
        bool expDigits = false;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            s += char(t[i++].toLatin1());
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    if (i != n)
        return false;
    const char *b = s.c_str();
    // from_chars takes a leading minus but no plus.
    if (*b == '+')
        ++b;
    const auto r = std::from_chars(b, s.c_str() + s.size(), out);
    // A number out of range, such as 1e999, passes the scan above but is rejected here.
    return r.ec == std::errc() && r.ptr == s.c_str() + s.size();
}

double parseFloat(const QString &text)
{
    return parseFloat(text, formatSettings().decimalSeparator);
}

// The throwing form of tryParseFloat(), for callers that cannot go on without a value.
double parseFloat(const QString &text, QChar decimalSeparator)
{
    double v = 0;
    if (!tryParseFloat(text, v, decimalSeparator))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

} // namespace plat
