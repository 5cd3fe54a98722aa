/*
 * Runs values and patterns through three text helpers of the report code and compares the results
 * with fixed strings. Cell text depends on the decimal and thousands separators in force, which a
 * scoped object sets before the calls. The spreadsheet patterns and the search folding are checked
 * without setting separators.
 */
#include "FormatSettings.h"
#include "RelatorioTeste.h"
#include "Report.h"

#include <gtest/gtest.h>

namespace {

const QString kMoney = QStringLiteral("#,0.00;-#,0.00");

struct MoneyCase
{
    double value;
    const char *comma; // decimal ',' and thousands '.'
    const char *point; // decimal '.' and thousands ','
};

TEST(ReportFormat, MoneyFormatFollowsTheUsersSeparators)
{
    // A double holds 2.675 as slightly less than that, so rounding the stored value directly would
    // give 2.67. 999.999 must carry into a new thousands group.
    const MoneyCase cases[] = {
        {0, "0,00", "0.00"},
        {0.5, "0,50", "0.50"},
        {999.999, "1.000,00", "1,000.00"},
        {1234.5, "1.234,50", "1,234.50"},
        {1234567.891, "1.234.567,89", "1,234,567.89"},
        {-1234.5, "-1.234,50", "-1,234.50"},
        {-0.5, "-0,50", "-0.50"},
        // Rounds to zero: no sign left.
        {-0.004, "0,00", "0.00"},
        // Read to 15 significant digits first, as the user sees it.
        {2.675, "2,68", "2.68"},
        {-2.675, "-2,68", "-2.68"},
        {100000000, "100.000.000,00", "100,000,000.00"},
    };
    for (const MoneyCase &c : cases) {
        {
            // Each separator object has its own block, so the two settings are never alive
            // together.
            testsupport::Separadores s(QLatin1Char(','), QLatin1Char('.'));
            EXPECT_EQ(rpt::cellText(kMoney, plat::Variant(c.value)), QString::fromUtf8(c.comma))
                << c.value;
        }
        {
            testsupport::Separadores s(QLatin1Char('.'), QLatin1Char(','));
            EXPECT_EQ(rpt::cellText(kMoney, plat::Variant(c.value)), QString::fromUtf8(c.point))
                << c.value;
        }
    }
}

TEST(ReportFormat, CellTextOfOtherValues)
{
    // The decimal is an unscaled integer and a scale: -123456789 with 2 places is -1234567.89.
    // With an empty pattern the number keeps its own digits, but still takes the user's decimal
    // sign.
    testsupport::Separadores s(QLatin1Char(','), QLatin1Char('.'));
    // An exact decimal keeps its digits; null shows nothing; text is text
    // even under a number format.
    EXPECT_EQ(rpt::cellText(kMoney, plat::Variant(plat::Decimal{-123456789, 2})),
              QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(rpt::cellText(kMoney, plat::Variant()), QString());
    EXPECT_EQ(rpt::cellText(kMoney, plat::Variant(QStringLiteral("3.3.90.30"))),
              QStringLiteral("3.3.90.30"));
    EXPECT_EQ(rpt::cellText(QString(), plat::Variant(12)), QStringLiteral("12"));
    EXPECT_EQ(rpt::cellText(QString(), plat::Variant(1.5)), QStringLiteral("1,5"));
}

TEST(ReportFormat, SpreadsheetNumberFormats)
{
    // The short grouping "#,0" has to become "#,##0" in each section, while "#,##0" passes
    // unchanged. Loose text such as R$ gains quotes, and text already quoted is kept.
    const std::pair<const char *, const char *> cases[] = {
        {"#,0.00;-#,0.00", "#,##0.00;-#,##0.00"},
        {"#,0.00", "#,##0.00"},
        {"0.00", "0.00"},
        {"#,##0", "#,##0"},
        {"#.##", "#.##"},
        {"0.0#", "0.0#"},
        {"#,0.00;(#,0.00);\"zero\"", "#,##0.00;(#,##0.00);\"zero\""},
        {"R$ #,0.00", "\"R$ \"#,##0.00"},
        {"", "General"},
    };
    for (const auto &[display, sheet] : cases)
        EXPECT_EQ(rpt::spreadsheetNumberFormat(QString::fromUtf8(display)),
                  QString::fromUtf8(sheet))
            << display;
}

TEST(ReportFormat, SearchFoldsCaseAndAccents)
{
    EXPECT_EQ(rpt::foldForSearch(QStringLiteral("Previsão ATUALIZADA")),
              QStringLiteral("previsao atualizada"));
    EXPECT_EQ(rpt::foldForSearch(QStringLiteral("Vigilância Epidemiológica")),
              rpt::foldForSearch(QStringLiteral("VIGILANCIA EPIDEMIOLOGICA")));
    EXPECT_EQ(rpt::foldForSearch(QStringLiteral("Ação ç")), QStringLiteral("acao c"));
}

} // namespace
