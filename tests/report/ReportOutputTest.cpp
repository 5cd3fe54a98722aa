/*
 * Saves a sample report as PDF, through a printer and as a spreadsheet, then reads the files back
 * and compares them with expected data. Tests take the report from amostra::relatorio, pass it to
 * the rpt functions with a path, mostly in m_dir, and inspect the result through the saida helpers
 * and tools such as pdfinfo. Further tests make a save fail and check both the plat::Exception and
 * what is left on disk. The fixture's m_opened lists the files opened after export. Locale and
 * umask belong to the whole process, so tests that change them put them back.
 */
#include "Amostra.h"
#include "DbFixture.h"
#include "DiscoPequeno.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "OutputFiles.h"
#include "RelatorioTeste.h"
#include "ReportFiles.h"
#include "ReportLayout.h"
#include "ReportPreview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>

#include <sys/stat.h>

namespace {

// The expected files in data/ were derived by hand from data/amostra.csv and
// the layout's stated measures (A4, 10 mm margins, an 18 mm logo, band
// heights of 12, 13 and 16 points), not copied from the program's output.
class ReportOutputTest : public testsupport::RelatorioTeste
{
protected:
    // Takes a file name relative to the sample's data directory. The body needs the saida::
    // qualifier: without it the call would find this member and recurse without end.
    static void expectText(const QString &expectedFile, const QString &actual)
    {
        saida::expectText(amostra::dataDir() + expectedFile, actual);
    }

    static void expectCells(const QString &expectedFile, const QString &xlsx)
    {
        saida::expectCells(amostra::dataDir() + expectedFile, xlsx);
    }
};

TEST_F(ReportOutputTest, PdfTextMatchesTheExpectedPages)
{
    const QString pdf = m_dir.file(QStringLiteral("amostra.pdf"));
    rpt::savePdf(amostra::relatorio(), pdf);
    EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    // Compared by prefix, as pdfinfo follows the numbers with a unit. A4 is 210 x 297 mm, or
    // 595.28 x 841.89 points, rounded to 595 x 842.
    EXPECT_TRUE(
        saida::pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842")));
    expectText(QStringLiteral("amostra.txt"), saida::pdfText(pdf));
}

TEST_F(ReportOutputTest, ReportWithoutRowsPrintsItsHeaderOnABlankPage)
{
    const QString pdf = m_dir.file(QStringLiteral("vazio.pdf"));
    rpt::savePdf(amostra::relatorio(false), pdf);
    EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    expectText(QStringLiteral("vazio.txt"), saida::pdfText(pdf));

    const QString xlsx = m_dir.file(QStringLiteral("vazio.xlsx"));
    rpt::saveXlsx(amostra::relatorio(false), xlsx);
    expectCells(QStringLiteral("vazio-celulas.txt"), xlsx);
}

TEST_F(ReportOutputTest, PrinterOutputIsTheSamePages)
{
    // Printing runs headless through Qt's PDF printer.
    const QString pdf = m_dir.file(QStringLiteral("impresso.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // Format and file name are set before the call because printing starts there. The same
    // amostra.txt serves savePdf, so both ways out must give the same text.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    rpt::printReport(amostra::relatorio(), printer);
    EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    expectText(QStringLiteral("amostra.txt"), saida::pdfText(pdf));
}

TEST_F(ReportOutputTest, LandscapeTurnsThePageAndHoldsFewerRows)
{
    rpt::Report report = amostra::relatorio();
    // Turned, the page is 595.28 points high. Two margins take 56.69, the logo box 51.02 and the
    // lines down to the body 44, which leaves about 443.6. At 12 points, the lowest band height,
    // 37 bands would need 444, so 36 is the most a page can hold.
    report.orientation = rpt::Orientation::Landscape;
    const QString pdf = m_dir.file(QStringLiteral("paisagem.pdf"));
    rpt::savePdf(report, pdf);
    EXPECT_TRUE(
        saida::pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")));
    // 443.6 points of body a page: 36 bands, 36 bands, the last 15.
    EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    const QString text = saida::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Página 3 de 3")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("TOTAL GERAL 427.017,93 431.908,26 224.564,76 107.645,43 54.368,38")));
}

TEST_F(ReportOutputTest, PdfIsPdfAWithTitleCreatorAndAuthor)
{
    const QString pdf = m_dir.file(QStringLiteral("amostra.pdf"));
    rpt::savePdf(amostra::relatorio(), pdf);
    EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Title")),
              QStringLiteral("Despesas de 01/01/2024 a 30/04/2024"));
    EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Creator")), QStringLiteral("ZELT 8.0"));
    // Prints the XMP metadata embedded in the file, which is where a PDF/A file declares its part
    // and conformance level.
    const saida::ToolResult meta =
        saida::run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
    ASSERT_TRUE(meta.ok) << meta.error.toStdString();
    const QString xmp = QString::fromUtf8(meta.out);
    EXPECT_TRUE(xmp.contains(QStringLiteral("<rdf:li>Secretaria de Finanças</rdf:li>")))
        << xmp.toStdString();
    EXPECT_TRUE(xmp.contains(QStringLiteral("pdfaid:part=\"1\" pdfaid:conformance=\"B\"")));
    // PDF/A wants the metadata's dates to be the document information's.
    const saida::ToolResult iso =
        saida::run(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), pdf});
    QString created;
    // With -isodates the date comes in ISO 8601, the form XMP uses, so both compare as text.
    // "CreationDate:" has 13 characters; mid(13) leaves the padding and the date, and trimmed
    // drops the padding.
    for (const QString &line : QString::fromUtf8(iso.out).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("CreationDate:")))
            created = line.mid(13).trimmed();
    ASSERT_FALSE(created.isEmpty());
    EXPECT_TRUE(xmp.contains(QStringLiteral("xmp:CreateDate=\"%1\"").arg(created)))
        << created.toStdString();

    // Without PDF/A the file says nothing of it.
    rpt::Report plain = amostra::relatorio();
    plain.output.pdfA = false;
    rpt::savePdf(plain, pdf);
    const saida::ToolResult meta2 =
        saida::run(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
    EXPECT_FALSE(QString::fromUtf8(meta2.out).contains(QStringLiteral("pdfaid")));
    EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
}

TEST_F(ReportOutputTest, RenderedPageShowsTheLogoOnWhite)
{
    const QString pdf = m_dir.file(QStringLiteral("amostra.pdf"));
    rpt::savePdf(amostra::relatorio(), pdf);
    const saida::ToolResult r =
        saida::run(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                    QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                    QStringLiteral("1"), pdf, m_dir.file(QStringLiteral("pagina"))});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // pdftoppm adds the page number to the prefix, padded to the width of the last page's number.
    // Two pages give one digit; ten or more would give pagina-01.png.
    const QImage page(m_dir.file(QStringLiteral("pagina-1.png")));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(double(page.width()) / page.height(), 210.0 / 297.0, 0.01);
    const double px = 50 / 25.4; // pixels a millimetre
    // Takes millimetres from the page's top left corner and cuts down to a whole pixel: 13 mm is
    // 13 * 1.97 = 25.6, so pixel 25.
    auto at = [&](double xmm, double ymm) { return page.pixelColor(int(xmm * px), int(ymm * px)); };
    // The logo (120 x 80, the upper half blue) fills an 18 mm box from the
    // margin's corner, 18 x 12 mm; its transparent corners are white.
    const QColor blue = at(10 + 3, 10 + 3);
    // The point lies 3 mm into the logo, and the blue half reaches down to 6 mm. Limits instead of
    // an exact colour allow for scaling and rendering.
    EXPECT_LT(blue.red(), 40);
    EXPECT_GT(blue.blue(), 120);
    // Still inside the 12 mm high logo, near its lower left corner. Testing the smallest channel
    // makes transparency rendered as black, or as a tint, fail.
    const QColor corner = at(10 + 1, 10 + 11);
    EXPECT_GE(std::min({corner.red(), corner.green(), corner.blue()}), 250)
        << corner.name().toStdString();
    // The first group's header, the first band under the headings, is
    // shaded grey (away from its texts).
    const double bodyTop = 10 + 18 + (4 + 14 + 4 + 22) / (72 / 25.4);
    // bodyTop is 28 mm plus 44 points (15.5 mm), so 43.5 mm. Another 0.7 mm is about 2 points,
    // well within a band of at least 12. The range shuts out both white paper and dark text.
    const QColor grey = at(85, bodyTop + 0.7);
    EXPECT_TRUE(grey.red() == grey.blue() && grey.red() > 200 && grey.red() < 240)
        << grey.name().toStdString();
}

TEST_F(ReportOutputTest, SpreadsheetCellsMatchTheExpectedOnes)
{
    const QString xlsx = m_dir.file(QStringLiteral("amostra.xlsx"));
    rpt::saveXlsx(amostra::relatorio(), xlsx);
    expectCells(QStringLiteral("amostra-celulas.txt"), xlsx);
    // Opened once written.
    EXPECT_EQ(m_opened, QStringList{xlsx});
}

TEST_F(ReportOutputTest, SpreadsheetCarriesTitleAuthorAndApplication)
{
    const QString xlsx = m_dir.file(QStringLiteral("amostra.xlsx"));
    rpt::Report report = amostra::relatorio();
    // Switched off because the sample leaves it on: in the test above the same save adds its path
    // to m_opened.
    report.output.openAfterExport = false;
    rpt::saveXlsx(report, xlsx);
    EXPECT_TRUE(m_opened.isEmpty());
    const QString core = saida::xlsxPart(xlsx, QStringLiteral("docProps/core.xml"));
    EXPECT_TRUE(core.contains(QStringLiteral("<dc:creator>Secretaria de Finanças</dc:creator>")))
        << core.toStdString();
    EXPECT_TRUE(
        core.contains(QStringLiteral("<dc:title>Despesas de 01/01/2024 a 30/04/2024</dc:title>")));
    const QString custom = saida::xlsxPart(xlsx, QStringLiteral("docProps/custom.xml"));
    EXPECT_TRUE(custom.contains(QStringLiteral("name=\"Application\"")));
    EXPECT_TRUE(custom.contains(QStringLiteral("ZELT 8.0")));
}

TEST_F(ReportOutputTest, FilesReplaceOlderOnesAndFailuresLeaveThemAlone)
{
    const QString xlsx = m_dir.file(QStringLiteral("r.xlsx"));
    const QString pdf = m_dir.file(QStringLiteral("r.pdf"));
    // The report without rows is written first and the full one over it, so a cell count equal to
    // the full report's shows that the older file was replaced.
    rpt::saveXlsx(amostra::relatorio(false), xlsx);
    rpt::saveXlsx(amostra::relatorio(), xlsx);
    EXPECT_EQ(
        saida::xlsxCells(xlsx).size(),
        saida::expectedCells(amostra::dataDir() + QStringLiteral("amostra-celulas.txt")).size());
    EXPECT_FALSE(QFile::exists(xlsx + QStringLiteral(".tmp")));

    // The folder is never made, so neither writer can create its file. The accent and the space in
    // its name also check that the path reaches the message intact.
    const QString missing = m_dir.file(QStringLiteral("não existe/r"));
    for (const QString &suffix : {QStringLiteral(".pdf"), QStringLiteral(".xlsx")}) {
        try {
            if (suffix == QLatin1String(".pdf"))
                rpt::savePdf(amostra::relatorio(), missing + suffix);
            else
                rpt::saveXlsx(amostra::relatorio(), missing + suffix);
            ADD_FAILURE() << "no error for " << suffix.toStdString();
        } catch (const plat::Exception &e) {
            EXPECT_TRUE(
                e.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo \"")))
                << e.what();
            EXPECT_TRUE(e.message().contains(missing + suffix));
        }
    }
    EXPECT_EQ(m_opened.size(), 2); // the two good spreadsheets only
}

TEST_F(ReportOutputTest, SpreadsheetLeavesOtherFilesOfTheFolderAlone)
{
    // A file of the user's that happens to bear the name the workbook is
    // first written under.
    const QString xlsx = m_dir.file(QStringLiteral("r.xlsx"));
    {
        QFile own(xlsx + QStringLiteral(".tmp"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("do usuário");
    }
    rpt::saveXlsx(amostra::relatorio(), xlsx);
    QFile own(xlsx + QStringLiteral(".tmp"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("do usuário"));
    // Lists the whole folder, hidden files too, so a temporary file left under any other name
    // would show up as well.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("r.xlsx"), QStringLiteral("r.xlsx.tmp")}));
    EXPECT_FALSE(saida::xlsxCells(xlsx).empty());
}

// The program runs under the users' pt_BR: the C library then writes decimal
// commas, which have no place in the sheet's XML. Read by a real spreadsheet
// reader (Python's openpyxl, from Debian's packages).
TEST_F(ReportOutputTest, SpreadsheetWrittenUnderTheBrazilianLocaleIsValid)
{
    // Puts the locale back when the test ends, also when an ASSERT returns early; otherwise later
    // tests in this process would run with decimal commas.
    struct Locale
    {
        // With nullptr setlocale only reports the current locale. The text is copied because a
        // later setlocale call may overwrite it, and it is taken before the switch below.
        std::string was = std::setlocale(LC_ALL, nullptr);
        ~Locale() { std::setlocale(LC_ALL, was.c_str()); }
    } restore;
    ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr)
        << "locale pt_BR.UTF-8 ausente (scripts/install-deps.sh o gera)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const QString xlsx = m_dir.file(QStringLiteral("amostra.xlsx"));
    rpt::saveXlsx(amostra::relatorio(), xlsx);
    EXPECT_STREQ(std::localeconv()->decimal_point, ",") << "the user's locale is given back";

    const QString sheet = saida::xlsxPart(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Accepts a dot as the only decimal mark: 209881.83 matches, 209881,83 does not.
    static const QRegularExpression number(
        QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    static const QRegularExpression value(QStringLiteral("<v>([^<]*)</v>"));
    static const QRegularExpression width(QStringLiteral("width=\"([^\"]*)\""));
    // Whole numbers look the same in both locales, so matching the pattern is not enough: at least
    // one value with a dot must turn up among the cells and column widths.
    int fractions = 0;
    for (const QRegularExpression *re : {&value, &width}) {
        int seen = 0;
        for (auto it = re->globalMatch(sheet); it.hasNext();) {
            const QString v = it.next().captured(1);
            ++seen;
            fractions += v.contains(QLatin1Char('.'));
            EXPECT_TRUE(number.match(v).hasMatch())
                << re->pattern().toStdString() << ": " << v.toStdString();
        }
        EXPECT_GT(seen, 0) << re->pattern().toStdString();
    }
    EXPECT_GT(fractions, 0);

    const saida::ToolResult read =
        saida::run(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import sys, openpyxl\n"
                                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                   "print(repr(ws['C7'].value), repr(ws['A6'].value), ws.max_row)\n"
                                   "print(ws.column_dimensions['C'].width > 4)\n"),
                    xlsx});
    ASSERT_TRUE(read.ok) << read.error.toStdString()
                         << " (python3-openpyxl: scripts/install-deps.sh)";
    // The last row is taken from the last expected cell: mid(1) drops the column letter, so a ref
    // such as E50 gives 50. This needs one-letter columns and an expected file that ends on the
    // bottom row.
    EXPECT_EQ(
        QString::fromUtf8(read.out),
        QStringLiteral("209881.83 'Código - Catec' %1\nTrue\n")
            .arg(saida::expectedCells(amostra::dataDir() + QStringLiteral("amostra-celulas.txt"))
                     .back()
                     .ref.mid(1)));
}

TEST_F(ReportOutputTest, SpreadsheetGetsTheSamePermissionsAsThePdf)
{
    // With the mask fixed at 022, a file created with mode 0666 ends up as 0644 whatever mask the
    // tests were started under.
    const mode_t before = ::umask(022);
    const QString xlsx = m_dir.file(QStringLiteral("r.xlsx"));
    const QString pdf = m_dir.file(QStringLiteral("r.pdf"));
    rpt::saveXlsx(amostra::relatorio(false), xlsx);
    rpt::savePdf(amostra::relatorio(false), pdf);
    ::umask(before);
    EXPECT_EQ(QFileInfo(xlsx).permissions(), QFileInfo(pdf).permissions());
    // This is 0644 in Qt's terms. Qt reports the current user's rights apart from the owner's, so
    // a file of one's own carries both the Owner and the User flags.
    EXPECT_EQ(QFileInfo(xlsx).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ReadUser | QFile::WriteUser |
                                                 QFile::ReadGroup | QFile::ReadOther);
}

TEST_F(ReportOutputTest, AFullDiskLeavesTheOlderFilesAndSaysWhy)
{
    testsupport::DiscoPequeno disco;
    // Mounting the small disk takes root, so an ordinary run skips the test instead of failing.
    if (!disco.montado())
        GTEST_SKIP() << "tmpfs não pôde ser montado (precisa de root)";
    for (const QString &nome : {QStringLiteral("r.pdf"), QStringLiteral("r.xlsx")}) {
        SCOPED_TRACE(nome.toStdString());
        const QString alvo = disco.file(nome);
        {
            QFile f(alvo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        // Filled only once the older file is written and closed, as that write needs room itself.
        disco.enche(4096);
        try {
            if (nome.endsWith(QLatin1String(".pdf")))
                rpt::savePdf(amostra::relatorio(), alvo);
            else
                rpt::saveXlsx(amostra::relatorio(), alvo);
            ADD_FAILURE() << "gravado num disco cheio";
        } catch (const plat::Exception &e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Não foi possível gravar o arquivo \"%1\".\nNão há espaço livre "
                               "no disco.")
                    .arg(alvo)))
                << e.what();
        }
        // Emptied before the checks: the listing below expects the older file alone, with neither
        // filler nor a half-written file beside it.
        disco.esvazia();
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("antigo"));
        EXPECT_EQ(QDir(disco.path()).entryList(QDir::Files | QDir::Hidden), QStringList{nome});
        // The next round lists the same folder and must find only its own file.
        QFile::remove(alvo);
    }
    EXPECT_TRUE(m_opened.isEmpty());
}

} // namespace
