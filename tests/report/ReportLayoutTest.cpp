/*
 * Checks how report rows become bands and how those bands fill pages. The sample reports go
 * through buildBands, which yields group headers, details, footers and a summary, or through a
 * layout, which also places the bands and their texts on pages. Placed bands refer to the band
 * list by index, so many checks go from a page back to the band and then to its row. A layout can
 * be made at once or a few pages at a time; the last tests compare the two ways with each other
 * and with a separate pagination written here.
 */
#include "ReportLayout.h"
#include "Amostra.h"
#include "ClientDataSet.h"
#include "Field.h"
#include "FormatSettings.h"
#include "RelatorioTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using rpt::BandKind;

// Builds the sample reports and holds the separators. GoogleTest makes a new fixture object for
// each test, so the member is in force before the test body runs.
class ReportLayoutTest : public ::testing::Test
{
protected:
    // Two amount columns under a code and a name, grouped by source and
    // subfunction.
    static rpt::Report twoLevels()
    {
        // Only column A is summed, and only the outer group has a footer. The widths add up to 150
        // mm. The expected texts depend on all of this, for example the single amount after each
        // group label.
        rpt::Report r;
        r.title = QStringLiteral("Teste");
        const QString money = QStringLiteral("#,0.00;-#,0.00");
        r.columns = {
            {QStringLiteral("COD"), QStringLiteral("Código"), 30, rpt::Alignment::Left, {}, false},
            {QStringLiteral("NOME"),
             QStringLiteral("Descrição"),
             60,
             rpt::Alignment::Left,
             {},
             false},
            {QStringLiteral("A"), QStringLiteral("A"), 30, rpt::Alignment::Right, money, true},
            {QStringLiteral("B"), QStringLiteral("B"), 30, rpt::Alignment::Right, money, false},
        };
        rpt::Group fonte;
        fonte.field = QStringLiteral("FONTE");
        fonte.caption = QStringLiteral("Fonte: ");
        fonte.footer = true;
        fonte.footerCaption = QStringLiteral("Total ");
        rpt::Group sub;
        sub.field = QStringLiteral("SUB");
        sub.caption = QStringLiteral("Sub: ");
        sub.labelFields = {QStringLiteral("SUB"), QStringLiteral("NOME_SUB")};
        r.groups = {fonte, sub};
        return r;
    }

    // The key "fonte" is in lower case while the group asks for "FONTE", so these rows also
    // exercise field lookup without regard to case. Rows are grouped in the order they are added:
    // add those of one group together.
    static void add(rpt::Report &r, const char *fonte, const char *sub, const char *cod,
                    plat::Variant a, double b = 0)
    {
        r.addRow({{QStringLiteral("fonte"), QString::fromUtf8(fonte)},
                  {QStringLiteral("SUB"), QString::fromUtf8(sub)},
                  {QStringLiteral("NOME_SUB"), QStringLiteral("Nome ") + QString::fromUtf8(sub)},
                  {QStringLiteral("COD"), QString::fromUtf8(cod)},
                  {QStringLiteral("A"), a},
                  {QStringLiteral("B"), b}});
    }

    // Long subfunctions under two sources, so that page breaks fall inside
    // subfunctions and, once, where a new subfunction of the same source begins.
    static rpt::Report longGroups()
    {
        // Source 1.500 gets 120 rows of 301, then 43 of 302 and 157 of 304; source 1.600 gets 60
        // of 303. The 43 decides where 304 begins, and so whether a page break falls there.
        // Changing the counts or the row height can lose that case.
        rpt::Report r = twoLevels();
        for (int i = 0; i < 120; ++i)
            add(r, "1.500", "301", QByteArray::number(i).constData(), 1.0);
        for (int i = 0; i < 200; ++i)
            add(r, "1.500", i < 43 ? "302" : "304", QByteArray::number(i).constData(), 1.0);
        for (int i = 0; i < 60; ++i)
            add(r, "1.600", "303", QByteArray::number(i).constData(), 1.0);
        return r;
    }

    // Groups of 1 to 9 rows in turn, long enough for many page breaks, so
    // that some group headers fall where only they would still fit.
    static rpt::Report shortGroups()
    {
        // Group g has 1 + g % 9 rows: one for g = 0, nine for g = 8, one again for g = 9. The
        // source alternates, so each group opens an outer and an inner header together. That makes
        // 291 rows, numbered through by n.
        rpt::Report r = twoLevels();
        int n = 0;
        for (int g = 0; g < 60; ++g)
            for (int i = 0; i < 1 + g % 9; ++i)
                add(r, g % 2 ? "1.600" : "1.500", QByteArray::number(300 + g).constData(),
                    QByteArray::number(++n).constData(), 1.0);
        return r;
    }

    // Writes a band as its kind letter and its cell texts, parted by bars; a blank cell shows as
    // two bars in a row. The letters are picked by the numeric value of the kind, so they must
    // stay in the order of the enum, with one for each kind.
    static QString describe(const rpt::Band &band)
    {
        static const char *kinds[] = {"H", "D", "F", "S"};
        QStringList parts{QString::fromLatin1(kinds[int(band.kind)])};
        for (const rpt::BandCell &cell : band.cells)
            parts << cell.text;
        return parts.join(QLatin1Char('|'));
    }

    testsupport::Separadores m_separadores{QLatin1Char(','), QLatin1Char('.')};
};

TEST_F(ReportLayoutTest, GroupBandsCarryTheSumsOfTheWholeGroup)
{
    rpt::Report r = twoLevels();
    add(r, "1.500", "301", "a", 10.0);
    add(r, "1.500", "301", "b", 2.5);
    add(r, "1.500", "302", "c", -4.0);
    // Same subfunction under another source: a new inner group.
    add(r, "1.600", "302", "d", 1000.0, 7);
    add(r, "1.600", "302", "e", plat::Variant()); // no amount: blank, not counted
    QStringList got;
    for (const rpt::Band &band : rpt::buildBands(r))
        got << describe(band);
    // Source 1.500 sums to 10 + 2.5 - 4 = 8.50, and with 1,000 the grand total is 1.008,50. B is
    // not a summed column, so its 7 appears in row d alone. Row e has a blank for its null A but
    // 0,00 for B, which defaults to zero. Group sums already stand in the headers, so they must be
    // known before the group's rows are written.
    const QStringList expected = {
        QStringLiteral("H|Fonte: 1.500|8,50"),
        QStringLiteral("H|Sub: 301 - Nome 301|12,50"),
        QStringLiteral("D|a||10,00|0,00"),
        QStringLiteral("D|b||2,50|0,00"),
        QStringLiteral("H|Sub: 302 - Nome 302|-4,00"),
        QStringLiteral("D|c||-4,00|0,00"),
        QStringLiteral("F|Total 1.500|8,50"),
        QStringLiteral("H|Fonte: 1.600|1.000,00"),
        QStringLiteral("H|Sub: 302 - Nome 302|1.000,00"),
        QStringLiteral("D|d||1.000,00|7,00"),
        QStringLiteral("D|e|||0,00"),
        QStringLiteral("F|Total 1.600|1.000,00"),
        QStringLiteral("S|TOTAL GERAL|1.008,50"),
    };
    // Compared as one standard string, so that a failure prints a readable difference by lines.
    EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());

    // The label spans the columns before the first summed one; sums are
    // numbers for the spreadsheet, with the column's format.
    const rpt::Band first = rpt::buildBands(r).front();
    // Stops the test here if a cell is missing, before the indexing below. A is column 2, so the
    // label covers columns 0 to 1.
    ASSERT_EQ(first.cells.size(), 2u);
    EXPECT_EQ(first.cells[0].firstColumn, 0);
    EXPECT_EQ(first.cells[0].lastColumn, 1);
    EXPECT_TRUE(first.cells[1].numeric);
    EXPECT_DOUBLE_EQ(first.cells[1].number, 8.5);
    EXPECT_EQ(first.cells[1].displayFormat, QStringLiteral("#,0.00;-#,0.00"));
}

TEST_F(ReportLayoutTest, AmountsThatCancelOutSumToZeroNotToANegativeHair)
{
    // -0.1 - 0.2 + 0.3 is -5.5e-17 in doubles: a spreadsheet would show the
    // total as "-0,00".
    rpt::Report r = twoLevels();
    add(r, "1.500", "301", "a", -0.1);
    add(r, "1.500", "301", "b", -0.2);
    add(r, "1.500", "301", "c", 0.3);
    add(r, "1.600", "302", "d", 1e9);
    // Near 1e9 neighbouring doubles lie about 1.2e-7 apart, so this group's sum can only be close
    // to 0.01. That is why it is checked with a tolerance of 1e-6, while the first group must give
    // exactly zero.
    add(r, "1.600", "302", "e", -1e9 + 0.01);
    for (const rpt::Band &band : rpt::buildBands(r)) {
        // Rows are not sums, and a band with a label alone has no cell 1 to read.
        if (band.kind == BandKind::Detail || band.cells.size() < 2)
            continue;
        const rpt::BandCell &sum = band.cells[1];
        // Picks out the bands of the second source by their labels: its header and footer have
        // 1.600, its inner header has 302. The summary is tested apart, because its label has
        // neither.
        const bool second = band.cells[0].text.contains(QStringLiteral("1.600")) ||
                            band.cells[0].text.contains(QStringLiteral("302"));
        if (band.kind == BandKind::Summary || second) {
            EXPECT_NEAR(sum.number, 0.01, 1e-6) << band.cells[0].text.toStdString();
            EXPECT_EQ(sum.text, QStringLiteral("0,01"));
        } else {
            EXPECT_EQ(sum.number, 0.0) << band.cells[0].text.toStdString();
            // Negative zero compares equal to 0.0, so the check above would let it pass; only the
            // sign bit tells them apart.
            EXPECT_FALSE(std::signbit(sum.number));
            EXPECT_EQ(sum.text, QStringLiteral("0,00"));
        }
    }
}

TEST_F(ReportLayoutTest, ReportWithoutRowsIsOnePageWithItsHeader)
{
    const rpt::ReportLayout layout(amostra::relatorio(false));
    ASSERT_EQ(layout.pageCount(), 1);
    EXPECT_TRUE(layout.bands().empty());
    EXPECT_TRUE(layout.page(0).bands.empty());
    // Without any texts the string stays empty and the checks for the header fail normally,
    // instead of asking for the text of an empty page.
    const QString text = layout.page(0).texts.empty() ? QString() : layout.pageText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Prefeitura Municipal de São José do Araguaia")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Despesas Empenhadas")));
    // With no rows there is no summary band either, not a total of zero.
    EXPECT_FALSE(text.contains(QStringLiteral("TOTAL GERAL")));
}

TEST_F(ReportLayoutTest, GroupHeadersStayWithTheirFirstRowAndPagesAreFilled)
{
    const rpt::ReportLayout layout(shortGroups());
    ASSERT_GT(layout.pageCount(), 5);
    const auto &bands = layout.bands();
    for (int p = 0; p < layout.pageCount(); ++p) {
        const auto &placed = layout.page(p).bands;
        ASSERT_FALSE(placed.empty());
        // The tolerance absorbs rounding from adding up many band heights.
        EXPECT_GE(placed.front().top, layout.bodyTop() - 1e-6);
        EXPECT_LE(placed.back().top + placed.back().height, layout.bodyBottom() + 1e-6);
        // Never a group header at the foot of a page.
        EXPECT_NE(bands[size_t(placed.back().band)].kind, BandKind::GroupHeader) << "page " << p;
        if (p + 1 == layout.pageCount())
            continue;
        // A page ends early only for what had to go together: the next
        // page's first band (with the group headers after it and their
        // first row) did not fit.
        const auto &next = layout.page(p + 1).bands;
        // Adds up the least that would have had to move back to page p. If page p + 1 opens with a
        // source header, a subfunction header and a row, all three heights count, as they may not
        // be parted. If it opens with a row, that height alone counts.
        double needed = 0;
        for (size_t i = 0; i < next.size(); ++i) {
            // Repeated headers exist only because of the page break; on the page before they would
            // have taken no room.
            if (next[i].repeated)
                continue;
            needed += next[i].height;
            if (bands[size_t(next[i].band)].kind != BandKind::GroupHeader)
                break;
        }
        const double left = layout.bodyBottom() - (placed.back().top + placed.back().height);
        EXPECT_LT(left, needed) << "page " << p;
    }
    // And every group header shares its page with the band after it.
    int keptTogether = 0;
    for (int p = 0; p < layout.pageCount(); ++p) {
        const auto &placed = layout.page(p).bands;
        // Stops one short of the last band, so a header at the foot of a page is not counted and
        // the totals below differ. Repeated copies are skipped, since each would count the same
        // header again.
        for (size_t i = 0; i + 1 < placed.size(); ++i)
            if (bands[size_t(placed[i].band)].kind == BandKind::GroupHeader && !placed[i].repeated)
                ++keptTogether;
    }
    int headers = 0;
    for (const rpt::Band &b : bands)
        headers += b.kind == BandKind::GroupHeader;
    EXPECT_EQ(keptTogether, headers);
}

TEST_F(ReportLayoutTest, GroupRunningOverAPageBreakRepeatsTheOpenHeadersOnTheNextPage)
{
    const rpt::Report r = longGroups();
    const rpt::ReportLayout layout(r);
    ASSERT_GT(layout.pageCount(), 4);
    const auto &bands = layout.bands();
    auto label = [&](const rpt::PlacedBand &placed) {
        return bands[size_t(placed.band)].cells.front().text;
    };
    // Counts the breaks that fall between rows of one subfunction. The check after the loop makes
    // sure the sample still produces them; otherwise this test could pass without meeting its main
    // case.
    int insideSubfunction = 0;
    for (int p = 1; p < layout.pageCount(); ++p) {
        const auto &placed = layout.page(p).bands;
        QStringList repeated;
        size_t first = 0;
        // Repeated headers come first on a page, so this loop leaves first at the page's own first
        // band. The assertion after it requires such a band, as a page of repeats alone would have
        // nothing to continue.
        while (first < placed.size() && placed[first].repeated)
            repeated << label(placed[first++]);
        ASSERT_LT(first, placed.size());
        EXPECT_DOUBLE_EQ(placed.front().top, layout.bodyTop());
        const rpt::Band &next = bands[size_t(placed[first].band)];
        // The row the page's first own band belongs to or leads to.
        size_t d = size_t(placed[first].band);
        while (d < bands.size() && bands[d].kind != BandKind::Detail)
            ++d;
        // After the last footer or at the summary no detail follows, so the last row stands in to
        // keep the lookups valid.
        const int row = d < bands.size() ? bands[d].row : r.rowCount() - 1;
        const QString fonte =
            QStringLiteral("Fonte: ") + r.value(row, QStringLiteral("FONTE")).toString();
        const QString sub = r.value(row, QStringLiteral("SUB")).toString();
        QStringList expected;
        // A row needs both open headers above it. A new subfunction prints its own header, so only
        // the source is repeated. A new source or the summary continues no group, and the list
        // stays empty.
        if (next.kind == BandKind::Detail) {
            expected = {fonte, QStringLiteral("Sub: %1 - Nome %1").arg(sub)};
            ++insideSubfunction;
        } else if (next.kind == BandKind::GroupHeader && next.level == 1) {
            expected = {fonte};
        } else if (next.kind == BandKind::GroupFooter) {
            // The row found above already belongs to the next source, so the footer's source is
            // read from the band before it. That band is a row, because the inner groups have no
            // footers.
            expected = {QStringLiteral("Fonte: ") +
                        r.value(bands[size_t(placed[first].band) - 1].row, QStringLiteral("FONTE"))
                            .toString()};
        }
        EXPECT_EQ(repeated, expected) << "page " << p + 1;
    }
    EXPECT_GE(insideSubfunction, 3);
    // The repeated headers print above the rows of the page.
    const QString second = layout.pageText(1);
    // A missing text gives -1, which would also satisfy the order check below; this line rules
    // that out.
    EXPECT_GE(second.indexOf(QStringLiteral("Fonte: 1.500")), 0);
    EXPECT_LT(second.indexOf(QStringLiteral("Fonte: 1.500")),
              second.indexOf(QStringLiteral("Sub: 301 - Nome 301")));
}

TEST_F(ReportLayoutTest, EveryPageHasTheHeaderAndItsNumberOfTheCount)
{
    const rpt::ReportLayout layout(amostra::relatorio());
    ASSERT_EQ(layout.pageCount(), 2);
    for (int p = 0; p < layout.pageCount(); ++p) {
        const QString text = layout.pageText(p);
        EXPECT_TRUE(text.contains(QStringLiteral("Prefeitura Municipal de São José do Araguaia")));
        EXPECT_TRUE(text.contains(QStringLiteral("Exercício: 2024")));
        EXPECT_TRUE(text.contains(QStringLiteral("Despesas de 01/01/2024 a 30/04/2024")));
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de 2").arg(p + 1)));
        EXPECT_FALSE(layout.page(p).logo.isEmpty());
    }
    // The logo is laid on white: no transparency is left for PDF/A.
    EXPECT_FALSE(layout.logo().hasAlphaChannel());
    EXPECT_EQ(layout.logo().pixelColor(0, 79), QColor(Qt::white));
}

TEST_F(ReportLayoutTest, LongTextWrapsAndColumnsNarrowToThePage)
{
    rpt::Report r = twoLevels();
    r.groups.clear();
    // The widths become 60, 120, 60 and 60 mm. Scaled by 190/300 they are 38, 76, 38 and 38 mm, so
    // the description stays twice as wide as the code and the table ends at the 10 mm margin.
    for (rpt::Column &c : r.columns)
        c.width *= 2; // 300 mm on a 190 mm wide table
    const QString longName = QStringLiteral(
        "Outros Serviços de Terceiros - Pessoa Jurídica - Manutenção e Conservação de "
        "Equipamentos Hospitalares");
    r.addRow({{QStringLiteral("COD"), QStringLiteral("1")},
              {QStringLiteral("NOME"), longName},
              {QStringLiteral("A"), 1.0}});
    r.addRow({{QStringLiteral("COD"), QStringLiteral("2")},
              {QStringLiteral("NOME"), QStringLiteral("Curto")},
              {QStringLiteral("A"), 2.0}});
    const rpt::ReportLayout layout(r);
    const double right = layout.columnLeft().back() + layout.columnWidth().back();
    EXPECT_NEAR(right, layout.paperSize().width() - 10 * rpt::ReportLayout::mm, 1e-6);
    EXPECT_NEAR(layout.columnWidth()[1], 2 * layout.columnWidth()[0], 1e-6);

    const auto &placed = layout.page(0).bands;
    ASSERT_GE(placed.size(), 2u);
    EXPECT_GT(placed[0].height, placed[1].height); // two or more lines against one
    EXPECT_EQ(placed[1].top, placed[0].top + placed[0].height);
    // No word is lost or cut in the wrapping, and each line fits its column.
    for (const rpt::TextItem &item : layout.page(0).texts) {
        if (item.lines.size() < 2)
            continue;
        // Joining the lines with one blank gives the name back only if the text was broken at its
        // blanks and nothing was dropped.
        EXPECT_EQ(item.lines.join(QLatin1Char(' ')), longName);
        EXPECT_LE(item.rect.width(), layout.columnWidth()[1]);
        // One wrapped text is enough. The failure below is reached only if no text on the page has
        // two lines.
        return;
    }
    ADD_FAILURE() << "no wrapped text";
}

TEST_F(ReportLayoutTest, BigAmountsAndLongEntityNamesStayInsideTheirSpace)
{
    // The widths of the portrait reports: a code, a description and five
    // amounts of 20 mm; a municipality's totals run to hundreds of millions.
    rpt::Report r;
    r.header.entity = QStringLiteral(
        "FUNDO MUNICIPAL DE SAÚDE DA PREFEITURA MUNICIPAL DE SÃO JOSÉ DO ARAGUAIA DO NORTE");
    r.header.exercise = QStringLiteral("2024");
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    // 22 + 68 + 5 * 20 = 190 mm, the full table width, so these columns are not narrowed and the
    // amounts have to fit in 20 mm.
    r.columns = {
        {QStringLiteral("COD"), QStringLiteral("Código"), 22, rpt::Alignment::Left, {}, false},
        {QStringLiteral("NOME"), QStringLiteral("Descrição"), 68, rpt::Alignment::Left, {}, false}};
    const QStringList amounts = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                 QStringLiteral("D"), QStringLiteral("E")};
    for (const QString &a : amounts)
        r.columns.push_back({a, a, 20, rpt::Alignment::Right, money, true});
    // The four amounts add up to 358,024,679.14, which is looked for below: the total must print
    // whole, like the rows.
    for (double v : {-12345678.12, 123456789.12, -987654321.98, 1234567890.12}) {
        QHash<QString, plat::Variant> row{{QStringLiteral("COD"), QStringLiteral("1.1")}};
        for (const QString &a : amounts)
            row.insert(a, v);
        r.addRow(row);
    }
    const rpt::ReportLayout layout(r);
    // The image is never drawn on; it only gives the font metrics a resolution of 1200 dpi. Qt
    // wants dots per metre: 1200 / 0.0254, rounded, is 47244.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(1200 / 0.0254 + 0.5));
    device.setDotsPerMeterY(int(1200 / 0.0254 + 0.5));
    QStringList printed;
    for (const rpt::TextItem &item : layout.page(0).texts) {
        const QFontMetricsF metrics(layout.font(item.role, item.fontScale), &device);
        for (const QString &line : item.lines) {
            printed << line;
            // The advance comes in dots of 1/1200 inch; times 72 / 1200 it is in points, the unit
            // of the item's rectangle. The font is asked for with the item's own scale, so the
            // text is measured at the size it was given.
            EXPECT_LE(metrics.horizontalAdvance(line) * 72 / 1200, item.rect.width() + 0.01)
                << line.toStdString();
        }
    }
    // Whole, not cut.
    for (const char *text : {"-12.345.678,12", "-987.654.321,98", "1.234.567.890,12",
                             "358.024.679,14", "SÃO JOSÉ DO ARAGUAIA DO NORTE"}) {
        const QString wanted = QString::fromUtf8(text);
        EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [&](const QString &l) {
            // Compares line ends, because a wrapped entity name or a label may put other words
            // before the wanted text.
            return l.endsWith(wanted);
        })) << text;
    }
}

TEST_F(ReportLayoutTest, FindsTextFromAPageOnwardsWithoutRegardToCaseOrAccents)
{
    const rpt::ReportLayout layout(amostra::relatorio());
    ASSERT_EQ(layout.pageCount(), 2);
    // "Vigilância Epidemiológica" is on the second page only.
    EXPECT_EQ(layout.findText(QStringLiteral("vigilancia epidemiologica"), 0), 1);
    // The headers of the group that runs over the break are on both pages.
    EXPECT_EQ(layout.findText(QStringLiteral("ATENÇÃO BÁSICA"), 1), 1);
    // Going round from the last page to the first.
    EXPECT_EQ(layout.findText(QStringLiteral("Subfunção: 302"), 1), 1);
    EXPECT_EQ(layout.findText(QStringLiteral("Impostos - Saúde"), 1), 0);
    EXPECT_EQ(layout.findText(QStringLiteral("TOTAL GERAL"), 0), 1);
    // Page numbers count as page text, so they can be searched for like the rows.
    EXPECT_EQ(layout.findText(QStringLiteral("Página 2 de 2"), 0), 1);
    EXPECT_EQ(layout.findText(QStringLiteral("não existe"), 0), -1);
    // Blanks alone find nothing, although the pages do contain blanks.
    EXPECT_EQ(layout.findText(QStringLiteral("   "), 0), -1);
}

TEST_F(ReportLayoutTest, RowsComeFromADataSet)
{
    plat::ClientDataSet ds;
    plat::FieldDef cod;
    cod.name = QStringLiteral("COD");
    cod.size = 10;
    plat::FieldDef amount;
    amount.name = QStringLiteral("A");
    amount.type = plat::FieldType::Float;
    // The field definitions must be in place before the data set is created, and each row is
    // stored by its post.
    ds.fieldDefs() = {cod, amount};
    ds.createDataSet();
    for (int i = 1; i <= 3; ++i) {
        ds.append();
        ds.fieldByName(QStringLiteral("COD"))->setAsString(QStringLiteral("c%1").arg(i));
        ds.fieldByName(QStringLiteral("A"))->setAsFloat(i * 1.25);
        ds.post();
    }
    rpt::Report r;
    // The column names are in lower case and the fields in upper case; values must be found all
    // the same.
    r.columns = {
        {QStringLiteral("cod"), QStringLiteral("Código"), 30, rpt::Alignment::Left, {}, false},
        {QStringLiteral("a"), QStringLiteral("A"), 30, rpt::Alignment::Right,
         QStringLiteral("#,0.00;-#,0.00"), true}};
    r.addRows(ds);
    ASSERT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.value(2, QStringLiteral("COD")).toString(), QStringLiteral("c3"));
    // An unknown field reads as null and does not fail.
    EXPECT_TRUE(r.value(0, QStringLiteral("missing")).isNull());
    const auto bands = rpt::buildBands(r);
    // Three rows and the summary, whose last cell is 1.25 + 2.5 + 3.75 = 7.50.
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands.back().cells.back().text, QStringLiteral("7,50"));
}

// Everything a laid-out page shows, one line an item.
QString pageDump(const rpt::ReportLayout &layout, int p)
{
    const rpt::LaidOutPage &page = layout.page(p);
    QStringList out;
    auto rect = [](const QRectF &r) {
        // QString writes a double with six significant digits by default, so smaller differences
        // do not show in the dump.
        return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    out << QStringLiteral("logo ") + rect(page.logo);
    for (const rpt::FillItem &f : page.fills)
        out << QStringLiteral("fill %1 %2").arg(rect(f.rect)).arg(f.gray);
    for (const rpt::RuleItem &r : page.rules)
        out << QStringLiteral("rule %1,%2,%3,%4 %5")
                   .arg(r.line.x1())
                   .arg(r.line.y1())
                   .arg(r.line.x2())
                   .arg(r.line.y2())
                   .arg(r.width);
    for (const rpt::TextItem &t : page.texts)
        out << QStringLiteral("text %1 %2 %3 %4 %5 [%6]")
                   .arg(rect(t.rect))
                   .arg(t.lineHeight)
                   .arg(int(t.role))
                   .arg(int(t.alignment))
                   .arg(t.fontScale)
                   .arg(t.lines.join(QLatin1Char('|')));
    for (const rpt::PlacedBand &b : page.bands)
        out << QStringLiteral("band %1 %2 %3 %4")
                   .arg(b.band)
                   .arg(b.top)
                   .arg(b.height)
                   .arg(b.repeated);
    return out.join(QLatin1Char('\n'));
}

// The reference for the pages a layout fills: every band laid out on the
// pages at once, as the layout did before it could go page by page, with
// each band as high as the layout made it.
std::vector<std::vector<rpt::PlacedBand>> referencePages(const rpt::ReportLayout &layout)
{
    const std::vector<rpt::Band> &bands = layout.bands();
    // Heights are read back from the placed bands, so this function checks only where the breaks
    // fall and not how text is measured. A repeated header just writes its height again.
    std::vector<double> height(bands.size(), -1);
    for (int p = 0; p < layout.pageCount(); ++p)
        for (const rpt::PlacedBand &placed : layout.page(p).bands)
            height[size_t(placed.band)] = placed.height;
    // Starts with one empty page, so a report without bands still has a page, as in the layout.
    std::vector<std::vector<rpt::PlacedBand>> pages(1);
    // Band indexes of the headers whose groups are open, outermost first; a header's place in the
    // list is its group level.
    std::vector<int> open;
    double y = layout.bodyTop();
    for (size_t i = 0; i < bands.size(); ++i) {
        const rpt::Band &band = bands[i];
        // How many open headers still apply to this band. A header of level 1 keeps one, the
        // source above it. A footer of level 0 also keeps one, its own group's header, so that a
        // footer alone on a new page shows what it totals. A row keeps all, the summary none.
        size_t stillOpen = open.size();
        if (band.kind == BandKind::GroupHeader)
            stillOpen = std::min(stillOpen, size_t(band.level));
        else if (band.kind == BandKind::GroupFooter)
            stillOpen = std::min(stillOpen, size_t(band.level) + 1);
        else if (band.kind == BandKind::Summary)
            stillOpen = 0;
        // Must come before the break test, or a new page would repeat headers of groups that have
        // ended.
        open.resize(stillOpen);
        double needed = height[i];
        if (band.kind == BandKind::GroupHeader) {
            // A header needs room for the headers right after it and their first row as well;
            // otherwise it could be left at the foot of a page.
            size_t j = i + 1;
            while (j < bands.size() && bands[j].kind == BandKind::GroupHeader)
                needed += height[j++];
            if (j < bands.size() && bands[j].kind == BandKind::Detail)
                needed += height[j];
        }
        // An empty page takes the band whatever its height, so a band higher than the page does
        // not start one blank page after another.
        if (y + needed > layout.bodyBottom() + 1e-6 && !pages.back().empty()) {
            pages.emplace_back();
            y = layout.bodyTop();
            for (int header : open) {
                pages.back().push_back({header, y, height[size_t(header)], true});
                y += height[size_t(header)];
            }
        }
        pages.back().push_back({int(i), y, height[i], false});
        y += height[i];
        // The header joins the list only once it is placed, so a break before it does not repeat
        // it above itself. A footer closes its group after printing; the minimum keeps resize from
        // adding entries.
        if (band.kind == BandKind::GroupHeader)
            open.push_back(int(i));
        else if (band.kind == BandKind::GroupFooter)
            open.resize(std::min(open.size(), size_t(band.level)));
    }
    return pages;
}

// A layout made a few pages at a time is the layout made at once: the same
// pages, the same bands on them, the same page count on every page; and its
// pages are filled as the reference fills them.
TEST_F(ReportLayoutTest, LayoutPageByPageGivesThePagesOfTheWholeLayout)
{
    rpt::Report semTotal = amostra::relatorio();
    semTotal.summaryCaption.clear();
    semTotal.groups[0].footer = false;
    rpt::Report paisagem = amostra::relatorio();
    paisagem.orientation = rpt::Orientation::Landscape;
    paisagem.header.pageNumbers = false;
    rpt::Report semGrupos = longGroups();
    semGrupos.groups.clear();
    const struct
    {
        const char *name;
        rpt::Report report;
    } cases[] = {
        // clang-format off
        {"amostra", amostra::relatorio()},
        {"sem linhas", amostra::relatorio(false)},
        {"sem total nem rodapé", semTotal},
        {"paisagem sem números de página", paisagem},
        {"grupos longos", longGroups()},
        {"sem grupos", semGrupos},
        {"grupos curtos", shortGroups()},
        {"grande", amostra::grande(1500)},
        // clang-format on
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const rpt::ReportLayout whole(c.report);
        ASSERT_TRUE(whole.complete());
        // Steps of one and three pages end at different places, so the state kept between calls is
        // tried at different breaks.
        for (int step : {1, 3}) {
            rpt::ReportLayout paced(c.report, rpt::Pace::PageByPage);
            EXPECT_EQ(paced.pageCount(), 0);
            while (!paced.complete()) {
                const int before = paced.pageCount();
                const int after = paced.layOutPages(step);
                // The call returns the total number of pages so far. It has to grow each time, or
                // this loop would never end.
                ASSERT_GT(after, before);
                ASSERT_LE(after, before + step);
                ASSERT_LE(after, whole.pageCount());
                // Until the last page is there, the count is not known.
                if (!paced.complete() && c.report.header.pageNumbers) {
                    EXPECT_TRUE(paced.pageText(after - 1).contains(
                        QStringLiteral("Página %1 de ...").arg(after)));
                }
            }
            ASSERT_EQ(paced.pageCount(), whole.pageCount());
            // Compared only when the layout is complete: by then the earlier pages, too, must show
            // the final count in place of the dots.
            for (int p = 0; p < whole.pageCount(); ++p)
                ASSERT_EQ(pageDump(paced, p), pageDump(whole, p)) << "page " << p + 1;
            ASSERT_EQ(paced.bands().size(), whole.bands().size());
        }
        EXPECT_EQ(whole.bands().size(), rpt::buildBands(c.report).size());
        const auto reference = referencePages(whole);
        ASSERT_EQ(int(reference.size()), whole.pageCount());
        for (int p = 0; p < whole.pageCount(); ++p) {
            const auto &placed = whole.page(p).bands;
            ASSERT_EQ(placed.size(), reference[size_t(p)].size()) << "page " << p + 1;
            for (size_t b = 0; b < placed.size(); ++b) {
                const rpt::PlacedBand &want = reference[size_t(p)][b];
                EXPECT_EQ(placed[b].band, want.band) << "page " << p + 1;
                // Tops are compared exactly. Adding doubles in another order can change the last
                // bits, so the reference adds the heights one by one from the top of the body.
                EXPECT_EQ(placed[b].top, want.top) << "page " << p + 1;
                EXPECT_EQ(placed[b].repeated, want.repeated) << "page " << p + 1;
            }
        }
    }
}

// The first page of a large report needs only the rows on it: it is laid out
// without the others being made into bands.
TEST_F(ReportLayoutTest, FirstPageOfALargeReportIsLaidOutAlone)
{
    const rpt::Report r = amostra::grande(6000);
    rpt::ReportLayout layout(r, rpt::Pace::PageByPage);
    EXPECT_EQ(layout.layOutPages(1), 1);
    EXPECT_FALSE(layout.complete());
    // Far fewer than the 6000 rows: bands are made only as the pages need them.
    EXPECT_LT(layout.bands().size(), 100u);
    EXPECT_TRUE(layout.pageText(0).contains(QStringLiteral("Página 1 de ...")));
    // The search over the pages laid out so far.
    EXPECT_EQ(layout.findText(QStringLiteral("Fonte: 1.000"), 0, layout.pageCount()), 0);
    EXPECT_EQ(layout.findText(QStringLiteral("Fonte: 1.001"), 0, layout.pageCount()), -1);
    layout.finish();
    ASSERT_TRUE(layout.complete());
    const int count = layout.pageCount();
    EXPECT_GT(count, 100);
    // Finishing also renews the text of a page that was laid out earlier.
    EXPECT_TRUE(layout.pageText(0).contains(QStringLiteral("Página 1 de %1").arg(count)));
    EXPECT_TRUE(layout.pageText(count - 1).contains(QStringLiteral("Página %1 de %1").arg(count)));
    const int hit = layout.findText(QStringLiteral("Fonte: 1.001"), 0, count);
    EXPECT_GT(hit, 0);
    EXPECT_EQ(layout.findText(QStringLiteral("Fonte: 1.001"), 0), hit);
    // The limit itself is not searched: ending at the page of the hit finds nothing, which also
    // shows that no earlier page has the text.
    EXPECT_EQ(layout.findText(QStringLiteral("Fonte: 1.001"), 0, hit), -1);
}

} // namespace
