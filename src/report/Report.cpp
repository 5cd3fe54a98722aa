/*
 * Holds the rows of a report and turns their values into display text, spreadsheet formats and
 * search keys. Rows are plain vectors, and one index shared by all of them maps an upper-cased
 * field name to its position. The index grows as new fields appear, so older rows may be shorter
 * than newer ones, and value() reads the missing tail as null.
 */
#include "Report.h"

#include "Configuracao.h"
#include "DataSet.h"
#include "Field.h"

namespace rpt {

int Report::fieldIndex(const QString &field, bool create)
{
    const QString key = field.toUpper();
    auto it = m_fieldIndex.constFind(key);
    if (it != m_fieldIndex.constEnd())
        return it.value();
    if (!create)
        return -1;
    // Positions are handed out as 0, 1, 2 and so on and are not reused, so they stay valid for
    // stored rows and fieldNames() can fill a list by them.
    const int index = int(m_fieldIndex.size());
    m_fieldIndex.insert(key, index);
    return index;
}

void Report::addRow(const QHash<QString, plat::Variant> &values)
{
    std::vector<plat::Variant> row(size_t(m_fieldIndex.size()));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int i = fieldIndex(it.key(), true);
        // A field first seen in this row lies past the size taken above. With two known fields, a
        // new one gets position 2 and the row grows to three.
        if (size_t(i) >= row.size())
            row.resize(size_t(i) + 1);
        row[size_t(i)] = it.value();
    }
    m_rows.push_back(std::move(row));
}

void Report::addRows(plat::DataSet &dataSet)
{
    // All the fields are registered before any row is made, so each row is sized to hold every
    // index and names are looked up once, not per record.
    std::vector<int> indexes;
    for (int f = 0; f < dataSet.fieldCount(); ++f)
        indexes.push_back(fieldIndex(dataSet.field(f)->fieldName(), true));
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        std::vector<plat::Variant> row(size_t(m_fieldIndex.size()));
        for (int f = 0; f < dataSet.fieldCount(); ++f)
            row[size_t(indexes[size_t(f)])] = dataSet.field(f)->value();
        m_rows.push_back(std::move(row));
    }
    dataSet.first();
}

void Report::clearRows()
{
    // The field index stays, so fieldNames() still lists the fields and new rows keep the same
    // positions.
    m_rows.clear();
}

QStringList Report::fieldNames() const
{
    QStringList nomes(m_fieldIndex.size());
    // The hash iterates in no useful order; the stored position puts each name in its place.
    for (auto it = m_fieldIndex.constBegin(); it != m_fieldIndex.constEnd(); ++it)
        nomes[it.value()] = it.key();
    return nomes;
}

plat::Variant Report::value(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    auto it = m_fieldIndex.constFind(field.toUpper());
    if (it == m_fieldIndex.constEnd())
        return {};
    const auto &values = m_rows[size_t(row)];
    return size_t(it.value()) < values.size() ? values[size_t(it.value())] : plat::Variant();
}

void applyOutputDefaults(Report &report)
{
    report.output.author = Configuracao::AutorRelatorios();
    report.output.application = QStringLiteral("ZELT 8.0");
    report.output.pdfA = true;
    report.output.openAfterExport = true;
}

QString cellText(const QString &displayFormat, const plat::Variant &value)
{
    if (value.isNull())
        return {};
    if (value.isNumeric() && !displayFormat.isEmpty())
        return plat::formatNumber(displayFormat, value,
                                  value.type() == plat::Variant::Type::Decimal);
    return value.toString();
}

namespace {

// One section of a display format turned into the spreadsheet's notation.
QString spreadsheetSection(const QString &section)
{
    // Splits the section into literal text before the digits, the digit pattern, and literal text
    // after it. "#,0.00" yields minInt 1, thousands set, minDec and maxDec 2, hence "#,##0.00".
    QString prefix, suffix;
    bool inDigits = false, afterDigits = false, afterPoint = false, thousands = false;
    int minInt = 0, minDec = 0, maxDec = 0;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        QString literal;
        // A comma or point belongs to the pattern only once a digit sign has been seen; before
        // that it is literal text. After the pattern has ended, even "#" and "0" go to the suffix.
        const bool digitChar =
            c == QLatin1Char('#') || c == QLatin1Char('0') ||
            (inDigits && !afterDigits && (c == QLatin1Char(',') || c == QLatin1Char('.')));
        if (digitChar && !afterDigits) {
            inDigits = true;
            if (c == QLatin1Char('.')) {
                afterPoint = true;
            } else if (c == QLatin1Char(',')) {
                thousands = thousands || !afterPoint;
            } else if (afterPoint) {
                ++maxDec;
                // A zero makes all the decimal places up to it required, so ".#0" counts as two
                // fixed decimals.
                if (c == QLatin1Char('0'))
                    minDec = maxDec;
            } else if (c == QLatin1Char('0')) {
                ++minInt;
            }
            continue;
        }
        if (inDigits)
            afterDigits = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // An unclosed quote runs to the end of the section. Setting i to the closing quote
            // lets the loop step over it.
            int end = int(section.indexOf(c, i + 1));
            if (end < 0)
                end = int(section.size());
            literal = section.mid(i + 1, end - i - 1);
            i = end;
        } else {
            literal = c;
        }
        (inDigits ? suffix : prefix) += literal;
    }
    // A literal with a character outside the plain set is quoted whole: "R$ " gets quotes, "-"
    // does not. Inner double quotes are dropped, as they would end the quoted text early.
    auto quoted = [](const QString &text) {
        static const QString plain = QStringLiteral("-+ $()%:/");
        for (QChar c : text)
            if (!plain.contains(c))
                return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QString()) +
                       QLatin1Char('"');
        return text;
    };
    if (!inDigits)
        return quoted(prefix);
    QString digits;
    if (thousands) {
        // At least four places are needed to show where the separator goes: minInt 1 gives "###0",
        // then "#,##0"; minInt 5 gives "00000", then "00,000".
        digits =
            QString(qMax(4, minInt) - minInt, QLatin1Char('#')) + QString(minInt, QLatin1Char('0'));
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    } else {
        digits = minInt > 0 ? QString(minInt, QLatin1Char('0')) : QStringLiteral("#");
    }
    if (maxDec > 0)
        digits += QLatin1Char('.') + QString(minDec, QLatin1Char('0')) +
                  QString(maxDec - minDec, QLatin1Char('#'));
    return quoted(prefix) + digits + quoted(suffix);
}

} // namespace

QString spreadsheetNumberFormat(const QString &displayFormat)
{
    if (displayFormat.isEmpty())
        return QStringLiteral("General");
    QStringList out;
    for (const QString &section : plat::splitFormatSections(displayFormat))
        out << spreadsheetSection(section);
    return out.join(QLatin1Char(';'));
}

QString foldForSearch(const QString &text)
{
    // Decomposition splits an accented letter into its base letter and a combining mark, and the
    // loop drops the mark. Both the text and the search term must be folded this way to match.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

} // namespace rpt
