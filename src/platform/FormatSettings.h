#pragma once

#include <QChar>
#include <QString>

namespace plat {

// The user's regional settings as the program uses them: read once at
// start-up (initFromSystemLocale) and never changed by the program itself,
// except the short date format, which the generation window fixes.
struct FormatSettings
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy"); // Qt date pattern
    QString longTimeFormat = QStringLiteral("hh:mm:ss");    // Qt time pattern
};

FormatSettings &formatSettings();
// Reads the separators and date format of the system locale (LC_NUMERIC,
// LC_TIME through QLocale::system()).
void initFormatSettingsFromSystemLocale();

// Fixed notation with the given number of decimals, the user's decimal
// separator (or the one given), no thousands separator; halves are taken away
// from zero on the stored binary value.
QString formatFixed(double value, int decimals);
QString formatFixed(double value, int decimals, QChar decimalSeparator);
// Shortest text that reads back as the same double (up to 15 significant
// digits), with the user's decimal separator: how a float field shows.
QString formatGeneral(double value);
// Reads a number written with the user's decimal separator (or the one
// given; blanks around it are ignored, an exponent is allowed). Throws
// EConvertError "'<text>' is not a valid floating point value".
double parseFloat(const QString &text);
double parseFloat(const QString &text, QChar decimalSeparator);
bool tryParseFloat(const QString &text, double &out);
bool tryParseFloat(const QString &text, double &out, QChar decimalSeparator);

} // namespace plat
