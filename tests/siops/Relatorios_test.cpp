/*
 * Prints the revenue and expense reports over fixture databases and compares what comes out with
 * expected files, hand-worked totals and a slower reference statement. The fixture first fills the
 * exercises, then a TdmRelatorio is given a report name and a bimester and IMPRIMIR hands the
 * finished report to a static hook, which collects it in impressos. From there the tests read its
 * columns and rows, rebuild its bands or save it as PDF and spreadsheet. Messages gather in msgs,
 * so a test can also tell why nothing was printed. The databases must be prepared before a
 * TdmRelatorio is constructed, because the constructor already needs the installation's catalogue.
 */
#include "GeracaoFixture.h"

#include "Exceptions.h"
#include "OutputFiles.h"
#include "ReportFiles.h"
#include "ReportLayout.h"
#include "SqlQuery.h"
#include "UdmRelatorios.h"
#include "UdmSIOPS.h"
#include "UnitDMPCASP.h"
#include "uIPCASP.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using testsupport::exec;
using testsupport::GeracaoFixture;

// Gives the tests the expense report's source condition on its own, without printing a report.
struct TdmRelatorioTeste
{
    static QString filtroFonte(TdmRelatorio &r)
    {
        // The builder leaves its result in a member instead of returning it, so it has to run
        // before the member is read.
        r.MONTA_FILTRO_FONTE_TOTAL();
        return r.PARAMETRO_FONTE_TOTAL;
    }
};

namespace {

// Ends with a slash, so that file names can be appended directly.
QString esperados()
{
    return testsupport::pastaTestes() + QStringLiteral("expected/relatorios/");
}

// The generation fixture with what the reports need (relatorio_2025.sql,
// relatorio_2026.sql); the reports are captured instead of previewed.
struct Relatorios : GeracaoFixture
{
    // Copies of the reports in the order they were printed. They add up until a test or imprime
    // clears the list, which is what lets a test count several printings.
    std::vector<rpt::Report> impressos;

    void SetUp() override
    {
        // The hook is static and captures this fixture, so it must not outlive the test; TearDown
        // resets it.
        TdmRelatorio::saida = [this](rpt::Report &r) { impressos.push_back(r); };
        // A hook that does nothing, so that a saved report is not opened on the machine running
        // the tests.
        rpt::setOpenFileHook([](const QString &) {});
    }
    void TearDown() override
    {
        // Both hooks are shared by the whole process. They are reset before the base class tears
        // down, or a later report would be pushed into the list of a destroyed fixture.
        TdmRelatorio::saida = nullptr;
        rpt::setOpenFileHook({});
        GeracaoFixture::TearDown();
    }

    // The exercise 2025 (and 2026) of the generation tests; `completa` adds
    // the report tests' rows, else only the revenue codes.
    void preparaRelatorios(bool seguinte, const QString &uf = QStringLiteral("MG"),
                           const QString &siopsFonte = QStringLiteral("N"), bool completa = true)
    {
        // After this preparation dm->PCASP_OBJ is expected to exist:
        // SourceConditionComesFromTheEngine relies on it, and
        // SourceConditionFollowsExerciseStateAndParameter drops it on purpose.
        inst.criaPcasp();
        RegistraPCASP(servicosDados);
        prepara(uf, seguinte, siopsFonte);
        if (completa) {
            exec(inst.caminhoExercicio(2025),
                 testsupport::textoDe(testsupport::pastaTestes() +
                                      QStringLiteral("data/relatorio_2025.sql")));
            // The 2026 rows are loaded only when the test asked for a next exercise; without one
            // the 6th bimester has to cope with a missing base.
            if (seguinte)
                exec(inst.caminhoExercicio(2026),
                     testsupport::textoDe(testsupport::pastaTestes() +
                                          QStringLiteral("data/relatorio_2026.sql")));
        } else {
            // Several records may share a revenue code, so the grouping gives RECTAB one row per
            // CODRE, with the alphabetically first name. The relationships stay missing, which is
            // what MissingRelationshipsPrintNothing needs.
            exec(inst.caminhoExercicio(2025),
                 QStringLiteral("INSERT INTO RECTAB (CODRE, NOME) SELECT CODRE, MIN(NOME) FROM "
                                "RECDIS GROUP BY CODRE"));
        }
        // The settings are global and decide how the amounts are written; the expected totals,
        // such as 21.100,00, depend on both separators.
        plat::formatSettings().decimalSeparator = QLatin1Char(',');
        plat::formatSettings().thousandSeparator = QLatin1Char('.');
    }

    // What the report window hands over for bimester b of 2025.
    static void preencha(TdmRelatorio &r, const QString &relatorio, int b)
    {
        // This function hides the fixture's own preencha for the generation, which therefore has
        // to be called with its class name, as GenerationPrintsBothReportsAfterTheFiles does.
        r.relatorio = relatorio;
        r.bimestre = Bimestre(b, 2025);
    }

    // Prints one report with a module of its own and returns the captured copy. Anything but
    // exactly one report throws, with the messages shown so far as the text, so a refused report
    // fails the test with its reason. The messages are not cleared, and callers can still check
    // them afterwards.
    rpt::Report imprime(const QString &relatorio, int b)
    {
        TdmRelatorio r;
        preencha(r, relatorio, b);
        impressos.clear();
        r.IMPRIMIR();
        if (impressos.size() != 1)
            throw std::runtime_error("nenhum relatório impresso: " +
                                     msgs.texts().join(" | ").toStdString());
        return impressos.front();
    }

    // The grand total is the last band of the built report. Its cells are joined by spaces, label
    // first, giving a line such as "TOTAL GERAL 21.100,00 21.100,00 4.090,75 12,30 800,00".
    static QString somas(const rpt::Report &r)
    {
        const auto bandas = rpt::buildBands(r);
        QStringList s;
        for (const rpt::BandCell &c : bandas.back().cells)
            s << c.text;
        return s.join(QLatin1Char(' '));
    }
};

// The PDF's text; "fi" and "fl" come back as the font's ligatures.
void comparaTexto(const QString &arquivo, QString obtido)
{
    obtido.replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"));
    saida::expectText(esperados() + arquivo, obtido);
}

void comparaCelulas(const QString &arquivo, const QString &xlsx)
{
    saida::expectCells(esperados() + arquivo, xlsx);
}

// ------------------------------------------------------------ golden files

struct Caso
{
    // Names the test and is the stem of both expected files: receita_2bim stands for
    // receita_2bim.txt and receita_2bim-celulas.txt.
    const char *nome;
    const char *relatorio;
    int bimestre;
    // Whether the 2026 base exists; it changes the outcome in the 6th bimester.
    bool seguinte;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Caso.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

class RelatorioCompleto : public Relatorios, public ::testing::WithParamInterface<Caso>
{
};

} // namespace

// Each report as PDF (its text) and as spreadsheet (its cells), against the
// files worked out by hand from the fixture.
TEST_P(RelatorioCompleto, PdfAndSpreadsheetMatchTheExpectedFiles)
{
    const Caso c = GetParam();
    preparaRelatorios(c.seguinte);
    const rpt::Report r = imprime(QString::fromLatin1(c.relatorio), c.bimestre);
    // The 6th bimester has more columns than the others, and it is the one printed on landscape
    // pages.
    EXPECT_EQ(r.orientation,
              c.bimestre == 6 ? rpt::Orientation::Landscape : rpt::Orientation::Portrait);

    const QString pdf = saida.file(QStringLiteral("r.pdf"));
    const QString xlsx = saida.file(QStringLiteral("r.xlsx"));
    rpt::savePdf(r, pdf);
    rpt::saveXlsx(r, xlsx);
    comparaTexto(QString::fromLatin1(c.nome) + QStringLiteral(".txt"), saida::pdfText(pdf));
    comparaCelulas(QString::fromLatin1(c.nome) + QStringLiteral("-celulas.txt"), xlsx);
    // The expected text marks its pages with "[página ", so counting the marks gives the number of
    // pages the PDF must have, and a shifted page break shows up here too.
    const QString esperado = saida::readText(esperados() + QString::fromLatin1(c.nome) + ".txt");
    EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Pages")).toInt(),
              esperado.count(QStringLiteral("[página ")));

    const QStringList avisos = msgs.texts();
    // Just the 6th bimester reads the next exercise. When that base is missing the report is still
    // printed, after one warning; in the other cases here no message may appear.
    if (c.bimestre == 6 && !c.seguinte)
        EXPECT_EQ(avisos, QStringList{"Base de 2026 não encontrada. As informações de previsão "
                                      "ficarão sem preencher."});
    else
        EXPECT_TRUE(avisos.isEmpty()) << avisos.join("\n").toStdString();
}

// The 6th bimester appears with and without the 2026 base, since the forecast columns are filled
// in one case and empty in the other.
INSTANTIATE_TEST_SUITE_P(Relatorios, RelatorioCompleto,
                         ::testing::Values(Caso{"receita_2bim", "Receita", 2, true},
                                           Caso{"despesa_2bim", "Despesa", 2, true},
                                           Caso{"receita_6bim", "Receita", 6, true},
                                           Caso{"receita_6bim_sem_seguinte", "Receita", 6, false},
                                           Caso{"despesa_6bim", "Despesa", 6, true},
                                           Caso{"despesa_6bim_sem_seguinte", "Despesa", 6, false}),
                         [](const auto &info) { return std::string(info.param.nome); });

// The other bimesters: the period in the title and the totals, worked out by
// hand (see gera_relatorios.py for the rows).
TEST_F(Relatorios, EveryBimesterHasItsPeriodAndTotals)
{
    // No 2026 base is needed: the 1st, 3rd, 4th and 5th bimesters do not read it, and the check
    // for no messages at the end confirms that its absence goes unnoticed.
    preparaRelatorios(false);
    struct Linha
    {
        const char *relatorio;
        int bimestre;
        const char *titulo;
        const char *totais;
    };
    // Each period starts on 1 January, so the amounts accumulate. The third revenue figure goes
    // from 4.090,75 to 8.470,75 and 10.870,75, then stays there in the 5th bimester. In the
    // expense report the second figure falls from 69.450,00 to 67.950,00 by the 3rd bimester while
    // the first keeps its value.
    const Linha casos[] = {
        {"Receita", 1, "Receitas de 01/01/2025 a 28/02/2025",
         "TOTAL GERAL 21.100,00 21.100,00 4.090,75 12,30 800,00"},
        {"Receita", 3, "Receitas de 01/01/2025 a 30/06/2025",
         "TOTAL GERAL 21.100,00 21.300,00 8.470,75 117,30 1.300,00"},
        {"Receita", 4, "Receitas de 01/01/2025 a 31/08/2025",
         "TOTAL GERAL 21.100,00 21.300,00 10.870,75 117,30 1.900,00"},
        {"Receita", 5, "Receitas de 01/01/2025 a 31/10/2025",
         "TOTAL GERAL 21.100,00 21.300,00 10.870,75 117,30 1.900,00"},
        {"Despesa", 1, "Despesas de 01/01/2025 a 28/02/2025",
         "TOTAL GERAL 69.450,00 69.450,00 5.500,00 5.500,00 5.300,00"},
        {"Despesa", 3, "Despesas de 01/01/2025 a 30/06/2025",
         "TOTAL GERAL 69.450,00 67.950,00 23.700,00 11.900,00 9.600,00"},
        {"Despesa", 4, "Despesas de 01/01/2025 a 31/08/2025",
         "TOTAL GERAL 69.450,00 67.950,00 25.100,00 13.800,00 11.000,00"},
        {"Despesa", 5, "Despesas de 01/01/2025 a 31/10/2025",
         "TOTAL GERAL 69.450,00 67.950,00 29.100,00 17.800,00 15.000,00"},
    };
    for (const Linha &c : casos) {
        const rpt::Report r = imprime(QString::fromLatin1(c.relatorio), c.bimestre);
        EXPECT_EQ(r.title, QString::fromUtf8(c.titulo));
        EXPECT_EQ(somas(r), QString::fromUtf8(c.totais)) << c.relatorio << " " << c.bimestre;
        EXPECT_EQ(r.columns.size(), 7u);
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

// The revenue report reads the postings once for every line; the statement
// with sub-selects per line and column is the reference. Every value of
// every row alike, in states whose deduction codes differ, with budgeted
// deductions of each kind (one under a code two records share, one of a
// record without a line), a deduction of a line without revenue, one of a
// record without a line, one outside the period and one of an extra record.
// The deduction records have lines of their own, so that they are revenue
// lines where the state does not leave their codes out.
TEST_F(Relatorios, RevenueReadOnceEqualsTheStatementPerLine)
{
    // The 6th bimester is among those compared below and would warn about a missing 2026 base,
    // while this test expects no message at all.
    preparaRelatorios(true);
    // Record 110 repeats the code 1118011100 for the shared-code case. The postings 90 to 93 are,
    // in order, the deduction of the line without revenue (111), of the record without a line
    // (112), the one dated 2026 and the one of the extra record 157. The six budgeted deductions
    // have different amounts, so that a value in the wrong column or row can be recognised.
    exec(inst.caminhoExercicio(2025),
         QStringLiteral(
             "INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (110, "
             "'1118011100', 'IPTU OUTRA FICHA', 'S', '11180111');"
             "INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (111, "
             "'1718015100', 'SEM RECEITA', 'N', '17180151');"
             "INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (112, "
             "'1999999999', 'SEM LINHA', 'N', NULL);"
             "INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (157, "
             "'9510000001', 'DEDUCAO EXTRA', 'S', NULL);"
             "UPDATE RECDIS SET CONTA_SIOPS_2016 = '99000001' WHERE FICHA IN (151, 153, 154);"
             "INSERT INTO RECEIT (PK_RECEIT, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES (90, 152, "
             "111, '10.01.2025', -70.00);"
             "INSERT INTO RECEIT (PK_RECEIT, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES (91, 154, "
             "112, '10.01.2025', -8.00);"
             "INSERT INTO RECEIT (PK_RECEIT, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES (92, 151, "
             "102, '10.01.2026', -9.00);"
             "INSERT INTO RECEIT (PK_RECEIT, FICHA, FICHADEDUZ, DTLAN, VAREC) VALUES (93, 157, "
             "102, '10.01.2025', -11.00);"
             "INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, FICHA, CODRE, CODRE_REF, VALOR) "
             "VALUES (1, 101, '1118011100', '9510000000', 10.00);"
             "INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, FICHA, CODRE, CODRE_REF, VALOR) "
             "VALUES (2, 101, '1118011100', '9110000000', 20.00);"
             "INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, FICHA, CODRE, CODRE_REF, VALOR) "
             "VALUES (3, 102, '1718012100', '9210000000', 30.00);"
             "INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, FICHA, CODRE, CODRE_REF, VALOR) "
             "VALUES (4, 104, '1728011100', '9710000000', 40.00);"
             "INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, FICHA, CODRE, CODRE_REF, VALOR) "
             "VALUES (5, 105, '1999999999', '9310000000', 50.00);"
             "INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, FICHA, CODRE, CODRE_REF, VALOR) "
             "VALUES (6, 104, '1728011100', '9910000000', 60.00);"));
    // Prints the revenue report with the given way of loading and returns its rows as text. The
    // count is checked with EXPECT because ASSERT needs a function returning void; when nothing
    // was printed an empty list is returned, so front() is not called on an empty vector.
    const auto linhas = [this](int b, TdmRelatorio::Carga carga) {
        TdmRelatorio r;
        r.carga = carga;
        preencha(r, QStringLiteral("Receita"), b);
        impressos.clear();
        r.IMPRIMIR();
        EXPECT_EQ(impressos.size(), 1u) << msgs.texts().join(" | ").toStdString();
        return impressos.empty() ? std::vector<QStringList>{}
                                 : testsupport::linhasDe(impressos.front());
    };
    for (const char *uf : {"MG", "RS", "BA", "GO", "CE", "AC"}) {
        exec(inst.caminhoExercicio(2025),
             QStringLiteral("UPDATE CADCLI SET EST = '%1'").arg(QLatin1String(uf)));
        // Constructed after the state is changed in CADCLI and kept for the whole pass, so that
        // the reports below work with this state's deduction codes and not with those of the
        // previous one.
        const TdmSIOPS contexto; // the state's fragments
        for (int b : {1, 3, 6}) {
            const auto referencia = linhas(b, TdmRelatorio::Carga::SubconsultaPorLinha);
            const auto umaPassagem = linhas(b, TdmRelatorio::Carga::UmaPassagem);
            // Two empty results would compare equal, so the reference must have a real number of
            // rows before the comparison means anything.
            ASSERT_GT(referencia.size(), 4u) << uf << b;
            EXPECT_EQ(umaPassagem, referencia) << uf << " " << b;
            if (QLatin1String(uf) == QLatin1String("MG") && b == 6) {
                // The budgeted deductions reach the rows: IPTU's waiver,
                // twice (two records have its code), and FPM's other
                // deduction.
                const QString todas = [&] {
                    QStringList t;
                    for (const QStringList &l : umaPassagem)
                        t << l.join(QLatin1Char(' '));
                    return t.join(QLatin1Char('\n'));
                }();
                // The 20.00 budgeted under 9110000000 counts for both records with IPTU's code: 2
                // x 20.00, shown as a negative amount, is -40.00.
                EXPECT_TRUE(todas.contains(QLatin1String("RENUNCIAINICIAL=dec -40.00")))
                    << todas.toStdString();
                // The 30.00 budgeted under 9210000000 for record 102 counts once and also appears
                // with its sign turned.
                EXPECT_TRUE(todas.contains(QLatin1String("OUTRASORCINICIAL=dec -30.00")))
                    << todas.toStdString();
            }
        }
    }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

// The header of every page: logo, entity, address, CNPJ, exercise; a page
// a person looks at (written to the build folder as relatorio-despesa-6.png).
TEST_F(Relatorios, LandscapePagesCarryTheLogoAndTheHeader)
{
    preparaRelatorios(true);
    QImage logo(120, 120, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter p(&logo);
        p.setBrush(QColor(0, 110, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(5, 5, 110, 110);
    }
    QByteArray png;
    // The PNG is written to memory, and its bytes go into the statement as a hexadecimal literal,
    // which Firebird stores as binary data.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    exec(inst.caminhoExercicio(2025),
         QStringLiteral("INSERT INTO LOGO (LOGO, MOSTRA) VALUES (x'%1', 'S')")
             .arg(QString::fromLatin1(png.toHex())));
    const rpt::Report r = imprime(QStringLiteral("Despesa"), 6);
    ASSERT_FALSE(r.header.logo.isNull());
    EXPECT_EQ(r.header.entity, "PREFEITURA MUNICIPAL DE TESTE");
    EXPECT_EQ(r.header.lines,
              QStringList({"RUA DAS FLORES, 10 - CENTRO", "CNPJ: 12.345.678/0001-90"}));
    EXPECT_EQ(r.header.exercise, "2025");

    const QString pdf = saida.file(QStringLiteral("d6.pdf"));
    rpt::savePdf(r, pdf);
    // 22 rows and 29 group bands under a taller header (the logo's 18 mm):
    // two landscape pages.
    EXPECT_EQ(saida::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    // 842 x 595 points is an A4 page on its side.
    EXPECT_TRUE(
        saida::pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")))
        << saida::pdfInfo(pdf, QStringLiteral("Page size")).toStdString();
    // Given without a suffix, because pdftoppm appends .png itself; the image is loaded below with
    // the suffix added.
    const QString png1 = saida.file(QStringLiteral("relatorio-despesa-6"));
    const saida::ToolResult t =
        saida::run(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                    QStringLiteral("-singlefile"), pdf, png1});
    // (-singlefile: the first page only)
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    const QImage pagina(png1 + QStringLiteral(".png"));
    ASSERT_FALSE(pagina.isNull());
    EXPECT_GT(pagina.width(), pagina.height());
    // The logo's green in the top left corner.
    int verdes = 0;
    // At 60 dots per inch the page is about 702 x 496 pixels, so this searches a corner of roughly
    // 87 x 82. The logo's 18 mm come to about 42 pixels and fit inside it.
    for (int y = 0; y < pagina.height() / 6; ++y)
        for (int x = 0; x < pagina.width() / 8; ++x) {
            const QColor cor = pagina.pixelColor(x, y);
            // The limits leave room around the drawn colour (0, 110, 60) for scaling and smoothed
            // edges, while white paper and black text fall outside them. The comparison adds 1 or
            // 0.
            verdes += cor.green() > 90 && cor.red() < 40 && cor.blue() < 90;
        }
    // A circle some 39 pixels wide covers over a thousand pixels, so 100 is a low threshold that
    // still rules out stray ones.
    EXPECT_GT(verdes, 100);
}

// ------------------------------------------------------ checks and filters

TEST_F(Relatorios, MissingRelationshipsPrintNothing)
{
    // Loads the revenue codes without the rows that relate the records, so both reports have
    // something to refuse.
    preparaRelatorios(false, QStringLiteral("MG"), QStringLiteral("N"), false);
    TdmRelatorio r;
    preencha(r, QStringLiteral("Receita"), 2);
    r.IMPRIMIR();
    preencha(r, QStringLiteral("Despesa"), 2);
    r.IMPRIMIR();
    // Any other report name does nothing.
    preencha(r, QStringLiteral("Balanço"), 2);
    // Three calls, but two messages below: the unknown name neither prints nor complains.
    r.IMPRIMIR();
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(msgs.texts(),
              QStringList({"Existem Contas de Receita do Ano 2025 sem Relacionamento! Acesse o "
                           "Menu Relacionamento das Tabelas!",
                           "Existem Contas de Despesa do Ano 2025 sem Relacionamento! Acesse o "
                           "Menu Relacionamento das Tabelas!"}));
    for (const auto &m : msgs.shown)
        EXPECT_EQ(m.icon, plat::MsgIcon::Information);
}

// The 6th bimester requires the relationships of 2026 as well; the 5th, tried right after it with
// the same module, prints despite the gap.
TEST_F(Relatorios, NextExerciseWithoutRelationshipStopsThe6thBimester)
{
    preparaRelatorios(true);
    // One unrelated revenue record and one unrelated expense category are enough to stop their
    // reports.
    exec(inst.caminhoExercicio(2026),
         QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = NULL WHERE FICHA = 104;"
                        "UPDATE TABCATEC SET CONTA_SIOPS_2016 = NULL WHERE CATEC = '339030';"));
    TdmRelatorio r;
    for (const char *nome : {"Receita", "Despesa"}) {
        preencha(r, QString::fromLatin1(nome), 6);
        r.IMPRIMIR();
        preencha(r, QString::fromLatin1(nome), 5); // the next exercise is not read
        r.IMPRIMIR();
    }
    // The two printed reports are those of the 5th bimester. IMPRIMIR is called directly here, so
    // the list was not cleared in between.
    EXPECT_EQ(impressos.size(), 2u);
    EXPECT_EQ(msgs.texts(),
              QStringList({"Existem Contas de Receita do Ano 2026 sem Relacionamento! Acesse o "
                           "Menu Relacionamento das Tabelas!",
                           "Existem Contas de Despesa do Ano 2026 sem Relacionamento! Acesse o "
                           "Menu Relacionamento das Tabelas!"}));
}

// The expense report's source condition by exercise, state and the entity's
// SIOPS_FONTE, run on Firebird over the fixture's health records.
TEST_F(Relatorios, SourceConditionFollowsExerciseStateAndParameter)
{
    preparaRelatorios(false);
    struct Linha
    {
        const char *uf;
        const char *mexer;
        const char *siopsFonte;
        // A piece the condition must contain, and below it one it must not; together they tell a
        // wildcard first digit from a fixed one.
        const char *contem;
        const char *naoContem;
        int fichas; // health records of the fixture that it selects
    };
    // In LIKE an underscore matches exactly one character, so '_.605%' takes 1.605 and 2.605
    // alike, whereas '1.605%' takes the first alone. That is why Goiás with S selects one record
    // fewer, 20 - 1 = 19.
    const Linha casos[] = {
        // Everything but record 250 (source 1.700).
        {"MG", "2025", "N", "D.fonte_stn like '_.600%'", "'1.600%'", 20},
        {"MG", "2025", "S", "(D.FONTE_STN LIKE '_.605%')", "'1.605%'", 20},
        // Goiás keeping the exercise's own sources: 212 (2.600) goes too.
        {"GO", "2025", "S", "(D.FONTE_STN LIKE '1.605%')", "_.", 19},
        {"GO", "2025", "N", "'_.605%'", "'1.605%'", 20},
        // Up to 2021: the old source codes; none in this fixture.
        {"MG", "2021", "S", "D.FONTE_STN LIKE '1.001%'", "_.", 0},
        {"MG", "2021", "N", "D.FONTE_STN LIKE '_.290%'", "'1.", 0},
    };
    for (const Linha &c : casos) {
        exec(inst.caminhoExercicio(2025),
             QStringLiteral("UPDATE CADCLI SET EST = '%1', MEXER = '%2', SIOPS_FONTE = '%3'")
                 .arg(QLatin1String(c.uf), QLatin1String(c.mexer), QLatin1String(c.siopsFonte)));
        // The open query still holds the previous state and parameter. Closing it after the update
        // makes the next module read the changed row of CADCLI.
        dm->qrCliente.close();
        dm->PCASP_OBJ.reset(); // the engine is the entity's; here the filters alone
        TdmRelatorio r;
        const QString filtro = TdmRelatorioTeste::filtroFonte(r);
        EXPECT_TRUE(filtro.contains(QLatin1String(c.contem))) << c.uf << c.mexer << c.siopsFonte;
        EXPECT_FALSE(filtro.contains(QLatin1String(c.naoContem)))
            << c.uf << c.mexer << c.siopsFonte;
        plat::SqlQuery q(&dm->Conexao);
        // The condition names its columns through D, so the table needs that alias. Running it
        // also proves that Firebird accepts the generated text.
        q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM DESDIS D WHERE (D.EXTRA = 'N') AND "
                                "(D.FUNCAO LIKE '10%') AND ") +
                 filtro);
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("N"))->asInteger(), c.fichas)
            << c.uf << c.mexer << c.siopsFonte;
    }
}

// With the engine of the entity the kinds 11 and 12 come from it.
TEST_F(Relatorios, SourceConditionComesFromTheEngine)
{
    preparaRelatorios(false);
    // The pointer is used in the comparison below, so the test stops here if the engine was not
    // created.
    ASSERT_TRUE(dm->PCASP_OBJ);
    TdmRelatorio r;
    const QString filtro = TdmRelatorioTeste::filtroFonte(r);
    // The engine's own condition for taSaude15 must come first, inside its brackets, with the
    // remaining conditions joined to it by OR.
    EXPECT_TRUE(filtro.startsWith(
        QStringLiteral("((") +
        dm->PCASP_OBJ->FiltroFonteAplicacaoDetalhada(QStringLiteral("D"), QString(), taSaude15) +
        QStringLiteral(") OR (")));
}

// ----------------------------------------------------- module and callers

TEST_F(Relatorios, MissingCatalogueMakesNoModule)
{
    preparaRelatorios(false);
    // The catalogue is read while the module is being constructed, so its absence surfaces as an
    // exception there and not at the first printing.
    QFile::remove(inst.pastaTabdef() + QStringLiteral("SIOPS_DESPESA_2018.XML"));
    EXPECT_THROW(TdmRelatorio(), plat::Exception);
}

// The generation's print option: both reports after the files, revenue
// first, in the bimester's form.
TEST_F(Relatorios, GenerationPrintsBothReportsAfterTheFiles)
{
    preparaRelatorios(true);
    // The generation gets its report module through this factory, so it has to be registered
    // before gera runs.
    RegistraRelatorios(fabricaRelatorio);
    {
        TdmGeraBimestral g;
        const PedidoGeracao p = GeracaoFixture::preencha(g, 6);
        // The option has to be set before gera, which prints at the end of its work.
        imprimirRelatorios = true;
        gera(g, p);
    }
    EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_EQ(impressos[0].title, "Receitas de 01/01/2025 a 31/12/2025");
    EXPECT_EQ(impressos[0].orientation, rpt::Orientation::Landscape);
    // The usual 7 columns and one more for the next exercise; the expense report below gains two,
    // making 9.
    EXPECT_EQ(impressos[0].columns.size(), 8u);
    EXPECT_EQ(impressos[1].title, "Despesas de 01/01/2025 a 31/12/2025");
    EXPECT_EQ(impressos[1].columns.size(), 9u);
    // Five figures follow the label in the other bimesters; here a sixth, 21.700,00, comes from
    // the added column.
    EXPECT_EQ(somas(impressos[0]),
              "TOTAL GERAL 21.100,00 21.300,00 11.870,75 117,30 2.100,00 21.700,00");
}

// The funding-source window edits FONTE_STN through cdsFichas; the changes
// are written by FICHA.
TEST_F(Relatorios, FichasWriteTheSourceByFicha)
{
    preparaRelatorios(false);
    // The three records receive the same group and application codes, so 216 is left out for not
    // being health and not for lacking a code.
    exec(inst.caminhoExercicio(2025),
         QStringLiteral(
             "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('01', 'Grupo 1');"
             "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('0002', 'Saúde');"
             "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('310', 'Saúde');"
             "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('310', '0000', "
             "'Geral');"
             "UPDATE DESDIS SET FONGRUPO = '01', FONCODIGO = '0002', VINGRUPO = '310', "
             "VINCODIGO = '0000', TIPO = 'OR' WHERE FICHA IN (202, 205, 216);"));
    TdmRelatorio r;
    r.cdsFichas.open();
    ASSERT_EQ(r.cdsFichas.recordCount(), 2); // 216 is not health
    ASSERT_TRUE(r.cdsFichas.locate(QStringLiteral("FICHA"), {205}));
    // The application code is put together from VINGRUPO and VINCODIGO with a hyphen: 310 and 0000
    // give 310-0000.
    EXPECT_EQ(r.cdsFichas.fieldByName(QStringLiteral("COD_APLICACAO"))->asString(), "310-0000");
    r.cdsFichas.edit();
    r.cdsFichas.fieldByName(QStringLiteral("FONTE_STN"))->setValue(QStringLiteral("1.601"));
    r.cdsFichas.post();
    // Posting leaves the change pending in the dataset; this call writes it to the database and
    // returns the number of errors, with none tolerated.
    EXPECT_EQ(r.cdsFichas.applyUpdates(0), 0);
    // A separate query reads what the database holds, not the dataset's own copy. Record 202 comes
    // first and must keep its 1.500, which shows that the update touched 205 alone.
    plat::SqlQuery q(&dm->Conexao);
    q.setSql(QStringLiteral("SELECT FICHA, FONTE_STN FROM DESDIS WHERE FICHA IN (202, 205) "
                            "ORDER BY FICHA"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("FONTE_STN"))->asString(), "1.500");
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("FONTE_STN"))->asString(), "1.601");
}

// The demo installation prints the four reports, without a message.
TEST_F(Relatorios, DemoPrintsTheFourReports)
{
    preparaDemo();
    // The codes the demo leaves for the relationship editor, related as the
    // user would relate them there.
    for (int ano : {2025, 2026})
        exec(inst.caminhoExercicio(ano),
             QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = '17180311' WHERE FICHA IN "
                            "(1301, 1302); UPDATE RECDIS SET CONTA_SIOPS_2016 = '17180151' WHERE "
                            "FICHA = 1303; UPDATE TABCATEC SET CONTA_SIOPS_2016 = '3390300000' "
                            "WHERE CATEC = '339014'"));
    for (const char *nome : {"Receita", "Despesa"})
        for (int b : {2, 6}) {
            // A report refused for a missing relationship makes imprime throw. The 6th bimester
            // also reads 2026, which is why both exercises were related above.
            const rpt::Report r = imprime(QString::fromLatin1(nome), b);
            EXPECT_GT(r.rowCount(), 5) << nome << b;
            EXPECT_EQ(r.header.entity, "PREFEITURA MUNICIPAL DE VALE DO SOL");
            // The first letter tells the two reports apart: in the 6th bimester revenue has 8
            // columns and expense 9, in the 2nd both have 7.
            EXPECT_EQ(r.columns.size(), b == 6 ? (nome[0] == 'R' ? 8u : 9u) : 7u);
        }
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}
