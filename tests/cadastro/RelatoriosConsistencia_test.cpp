// The two consistency reports against databases that hold each
// inconsistency they look for, the reconciliation of the carried
// commitments across two exercise databases, and their failure paths.

#include "DbFixture.h"
#include "OrdensPagas.h"

#include "FormatSettings.h"
#include "Intercept.Tclientdataset.h"
#include "OrdensPagasSemEmpenho.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "Verificacoes_Cadastro.h"
#include "classe.cadcli.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace testsupport;

// GoogleTest finds this overload by argument-dependent lookup, so it has to be declared in the
// namespace of QString and not in the unnamed one below. With it a failed comparison shows quoted
// text, also for the elements of a QStringList.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Exercise databases named by their year in one folder, as the family keeps
// them, and the rules object over one of them.
struct Exercicios : ::testing::Test
{
    // GoogleTest builds a new fixture object for each test, so each test has its own folder. That
    // is why several tests can create the same ZELT2025.FDB without meeting each other's data.
    TempDir dir;
    // Copied while the fixture is constructed, before SetUp changes the global settings. Taken any
    // later, it would hold the test's own separators and TearDown would restore nothing.
    plat::FormatSettings antes = plat::formatSettings();

    // The expected lines hold amounts such as -1.234,50 and dates such as 31/12/2024, so
    // separators and date format are fixed here and do not depend on the machine's locale.
    void SetUp() override
    {
        plat::formatSettings().decimalSeparator = QLatin1Char(',');
        plat::formatSettings().thousandSeparator = QLatin1Char('.');
        plat::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    }
    // Runs also after an ASSERT has ended the test early, so the changed global settings do not
    // leak into tests that run later in the same process.
    void TearDown() override { plat::formatSettings() = antes; }

    // Creates a database in the test's folder from the common schema script, followed by the given
    // SQL when there is some. The schema must come first because the data inserts into, alters or
    // drops its tables. The result is the name that the other helpers take to open the database.
    QString base(const QString &nome, const QString &dados = {})
    {
        QStringList scripts{"exercicio.sql"};
        if (!dados.isEmpty())
            scripts << dados;
        return createDatabase(dir.file(nome), scripts);
    }
    // The year in the file name matters: the reconciliation looks for the previous exercise under
    // the same name with the year before, so ZELT2025.FDB leads to ZELT2024.FDB in the same
    // folder.
    QString exercicio(int ano, const QString &dados = {})
    {
        return base(QStringLiteral("ZELT%1.FDB").arg(ano), dados);
    }
    // Each call makes a new rules object. Tests that change CADCLI between runs rely on this,
    // because an object reads the reconciliation mark once and keeps it. With the default of -1
    // the reports cover the rows of all entities, including those whose DB is null.
    static std::unique_ptr<TVerificacoesCadastro> objeto(const QString &db, int entidade = -1)
    {
        return std::make_unique<TVerificacoesCadastro>(nullptr, QString(), db, QString(), false,
                                                       entidade);
    }
    // Gives one string per record, with the columns joined by a bar and a null written as the word
    // null. PKEMP 200 on form 600 therefore reads "200|600".
    static QStringList linhas(const QString &db, const QString &consulta)
    {
        return rows(db, consulta);
    }
};

// Builds the CADCLI row for entity 1, from which the reports take exercise, state and
// reconciliation mark. The mark goes into the statement as raw SQL, so callers pass NULL or a
// literal with its own quotes, such as "'C'"; the other values are quoted here.
QString entidade(const QString &ano, const QString &uf, const QString &corrExtra = "NULL",
                 const QString &pcasp = "N")
{
    return QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CGC, PCASP, CORR_EXTRA, DB) VALUES "
                          "('%1', '%2', '11.111.111/0001-11', '%3', %4, 1);")
        .arg(ano, uf, pcasp, corrExtra);
}

// The previous exercise: an extra-budget commitment still open on the
// expense form 500, whose extra-budget form 900 this exercise continues.
const char *const anterior2024 = R"(
INSERT INTO EXTRA (EXTRA, EMPRESA, DB) VALUES (900, 1, 1);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA, DB) VALUES (500, 1, 'S', '2188101', 900, 1);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA, DB) VALUES (501, 1, 'S', '3211101', 900, 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, VADEM, VAPAG, ANULA, DATAE, DB) VALUES (7000, 1, 'EX', 500, 100, 0, 0, '2024-05-01', 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, VADEM, VAPAG, ANULA, DATAE, DB) VALUES (7001, 2, 'EX', 500, 100, 100, 0, '2024-05-01', 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, VADEM, VAPAG, ANULA, DATAE, DB) VALUES (7002, 3, 'EX', 501, 100, 0, 0, '2024-05-01', 1);
)";

// This exercise: the continuing extra form 950 and its expense form 600;
// commitment 200 carries 7000 but sits on form 11, 201 carries the paid
// 7001 and 202 the 3211 one: only 200 is corrected.
const char *const reconciliacao2025 = R"(
INSERT INTO EXTRA (EXTRA, EMPRESA, EXTRA_ANT, DB) VALUES (950, 1, 900, 1);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA, DB) VALUES (600, 1, 'S', '2188101', 950, 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, PKEMPE, VADEM, DATAE, DB) VALUES (200, 20, 'RP', 11, 7000, 100, '2025-01-02', 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, PKEMPE, VADEM, DATAE, DB) VALUES (201, 21, 'RP', 11, 7001, 100, '2025-01-02', 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, PKEMPE, VADEM, DATAE, DB) VALUES (202, 22, 'RP', 11, 7002, 100, '2025-01-02', 1);
)";

// One finding for each check of the accounting report (exercise 2025).
const char *const contabil2025 = R"(
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, SATUA, DB) VALUES (10, 1, 'N', -1234.50, 1);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, SATUA, DB) VALUES (11, 1, 'N', 0, 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, VADEM, DATAE, DB) VALUES (100, 7, 'OR', 11, 1000, '2025-03-01', 1);
INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR, DB) VALUES (1, 100, '2025-03-02', 1500, 1);
INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, VALOR, DTLAN, DB) VALUES (1, 100, 200, '2025-03-03', 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, VADEM, DATAE, DB) VALUES (101, 8, 'OR', 11, 50, '2025-03-01', 1);
INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR, DB) VALUES (2, 101, '2025-03-02', 10, 1);
INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, VALOR, DTLAN, DB) VALUES (2, 101, 30, '2025-03-03', 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, VADEM, DATAE, DB) VALUES (102, 9, 'OR', 11, 1234.56, '2026-01-05', 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, VADEM, DATAE, DB) VALUES (103, 10, 'EX', 11, 5, '2025-02-01', 1);
INSERT INTO RECEIT (PK_RECEIT, NLANC, FICHA, DTLAN, VAREC, DB) VALUES (1, 55, 1, '2024-12-31', 10, 1);
INSERT INTO RECEIT (PK_RECEIT, NLANC, FICHA, DTLAN, VAREC, DB) VALUES (2, 56, 1, '2025-12-31', 10, 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (1, 77, 1, 'S', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (2, 78, 1, 'S', 1);
INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (2, 100, 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (3, 79, 1, 'N', 1);
INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, CONTR_VARIACAO, DB) VALUES (1, '1.1', 'N', 1, 'S', 1);
INSERT INTO RECORC (FICHA, CODRE, CONTR_VARIACAO, DB) VALUES (1, '1.1.0', NULL, 1);
INSERT INTO RECTAB (CODRE, NOMRE, DB) VALUES ('1.1', 'RECEITA', 1);
)";

// The fixed banner that precedes the forms with a negative balance. It is returned as a new list
// on each call, so a test can append its own expected lines to the result.
QStringList negativos()
{
    return {
        "  ********************    URGENTE ***************************",
        "  As seguintes fichas de despesa estão com SALDOS DE DOTAÇÃO NEGATIVOS!!!",
        "  Providencie a correção da dotação através de decretos de suplementação ou com anulação "
        "de empenhos!!!",
        "  Esse erro só ocorre em casos que o banco de dados esta com problemas estruturais e com "
        "triggers de verificação de saldos desligadas ou com mal funcionamento!!!",
        "  O banco deve ser enviado ao suporte técnico ou Representação para correção e inspeção "
        "para verificar possível correção do problema!!!",
        "  Após corrigir os saldos o script 8943 deve ser executado novamente até que o banco "
        "possa ser enviado para correção !!!",
        "  ********************    URGENTE ***************************",
    };
}

// This heading and its solution line are constants because the first test expects them twice: the
// commitment dated outside the exercise is reported in two places of the same report.
const QString erroData = "ERRO:EXISTEM EMPENHOS COM DATA FORA DO EXERCÍCIO!";
const QString solucaoData =
    "SOLUÇÃO: Altere a data dos empenhos abaixo para o data correta ou zere o valor do empenho!";
// Compared as a whole line, which works because this message carries no text from the database
// engine, unlike the messages for a previous database that cannot be opened.
const QString erroConferencia = "*** ERRO ao efetuar a conferência dos empenhos extras ***";

} // namespace

TEST_F(Exercicios, AccountingReportFindsEveryInconsistencyInOrder)
{
    // The returned name is not needed, since the report finds this database by itself through the
    // name of the 2025 one. It must exist before the report runs, or the list would hold the
    // message about the missing previous exercise.
    exercicio(2024, entidade("2024", "MG") + anterior2024);
    // The mark is passed as NULL so that the reconciliation runs; a mark of C or V would skip it
    // and leave commitment 200 on form 11. The state is MG, so the comparisons made for RR and the
    // category check made for SP add no lines.
    const QString db =
        exercicio(2025, entidade("2025", "MG", "NULL", "S") + contabil2025 + reconciliacao2025);
    const QStringList l = objeto(db)->VERIFICACOES_COM_ERRO();

    // The amounts follow from the inserted rows. Commitment 7 has 1000 committed, 1500 liquidated
    // and 200 paid: 1000 - 200 = 800 to pay, 1500 - 200 = 1300 processed, 1000 - 1500 = -500 not
    // processed. Commitment 8 has 50, 10 and 30, which gives 20, -20 and 40. Receipt 56, dated 31
    // December 2025, is absent because the last day still belongs to the exercise.
    QStringList esperado = negativos();
    esperado << "Ficha n.º 10 --- Entidade: 1 --SALDO DE DOTAÇÃO -1.234,50"
             << "Inconsistência encontrada com o valor a pagar dos seguintes empenhos! Tire a "
                "situação do empenho e verifique a possível solução!"
             << "EMPENHO:7 A PAGAR:800,00 A PAGAR PROCESSADO:1.300,00 A PAGAR NÃO PROCESSADO: "
                "-500,00"
             << "EMPENHO:8 A PAGAR:20,00 A PAGAR PROCESSADO:-20,00 A PAGAR NÃO PROCESSADO: 40,00"
             << "Inconsistência encontrada com o valor a pagar processado dos seguintes empenhos! "
                "Tire a situação do empenho e verifique a possível solução!"
             << "ENTIDADE:1->   EMPENHO:8     VALOR A PAGAR PROCESSADO ESTÁ NEGATIVO:-20,00"
             << "Inconsistência encontrada com o valor Liquidado maior que o empenhado dos "
                "seguintes empenhos! Tire a situação do empenho e verifique a possível solução!"
             << "ENTIDADE:1->   EMPENHO:000007/OR\r     EMPENHADO:1.000,00\r     "
                "LIQUIDADO:1.500,00\r\r"
             << "Receita Numero 55 no dia 31/12/2024! Não podem haver receitas efetuadas fora do "
                "exercício! Altere a data ou zere a receita!"
             << "" << erroData << solucaoData << "Empenho Numero 9-OR no valor de 1.234,56 !"
             << ""
             << ""
             << ""
             << ""
             << "Os seguintes empenhos estão classificadas com fichas Orçamentárias e com o Tipo "
                "do Empenho Extra-Orçamentário!!! "
             << "Entre na tela de empenho e efetue a alteração ou reincorpore!!! "
             << "Empenho n.º 10 - Entidade: 1"
             << "" << erroData << solucaoData << "Empenho Numero 9-OR no valor de 1.234,56 !"
             << ""
             << ""
             << ""
             << "As seguintes Ordens de Pagamento estão pagas e não constam os empenhos!!! "
             << "Entre na Ordem de Pagamento (tecla F10) e efetue a correção!!! "
             << "Ordem de Pagamento n.º 77 - Entidade: 1"
             << "As seguintes Fichas de Receita estão com o Controle de Variação divergente do "
                "Orçamento com o Contas!!! "
             << "Ficha n.º 1-1.1.0 --- Entidade: 1";
    // The whole list is compared, so the order of the sections, the blank lines between them and
    // the carriage returns inside a line are all part of what this test fixes. A new check or a
    // moved one changes the expected list above.
    EXPECT_EQ(l, esperado);

    // The reconciliation moved commitment 200 to the form that continues its
    // previous-exercise extra form, and marked the work done.
    EXPECT_EQ(linhas(db, "SELECT PKEMP, FICHA FROM DESPES WHERE PKEMP >= 200 ORDER BY PKEMP"),
              QStringList({"200|600", "201|11", "202|11"}));
    // C is the mark left when the run corrected something. A run that finds nothing to correct
    // leaves null instead, as the next test shows.
    EXPECT_EQ(linhas(db, "SELECT CORR_EXTRA FROM CADCLI"), QStringList{"C"});
}

TEST_F(Exercicios, ConsistentDatabaseGivesAnEmptyList)
{
    // The previous database holds no commitments but has to be there: without it the report would
    // have one line saying that it could not be opened, and the list would not be empty.
    exercicio(2024, entidade("2024", "RR"));
    // The mark is created as something other than null, so reading null after the report proves
    // that the run wrote it back. A run that skipped the reconciliation would have left the column
    // as it was.
    const QString db = exercicio(2025, entidade("2025", "RR", "''", "S"));
    EXPECT_EQ(objeto(db)->VERIFICACOES_COM_ERRO(), QStringList());
    EXPECT_EQ(linhas(db, "SELECT CORR_EXTRA FROM CADCLI"), QStringList{"null"})
        << "nothing to correct: the mark goes back to null";
    EXPECT_EQ(objeto(db)->VERIFICACOES_DESCON_DETALHE(), QStringList());
}

TEST_F(Exercicios, OnlyNegativeBalancesStillEndTheDateSectionWithBlankLines)
{
    // Each row pairs a decimal and a thousands separator with the text they must give for the same
    // stored balance of -1234.50, so the amount is shown to follow the current settings and not a
    // fixed format.
    struct Caso
    {
        QChar decimal, milhar;
        const char *valor;
    } casos[] = {{',', '.', "-1.234,50"}, {'.', ',', "-1,234.50"}};
    // The mark C makes the report skip the reconciliation, so no 2024 database is needed and its
    // absence adds no line.
    const QString db = exercicio(
        2025, entidade("2025", "BA", "'C'") +
                  "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, SATUA, DB) VALUES (10, 1, 'N', "
                  "-1234.50, 1);");
    for (const Caso &c : casos) {
        plat::formatSettings().decimalSeparator = c.decimal;
        plat::formatSettings().thousandSeparator = c.milhar;
        // A negative balance alone brings the banner, the form's line and three closing blank
        // lines, whereas a database with no finding gives an empty list without blank lines. Code
        // that shows this list must cope with both.
        QStringList esperado = negativos();
        esperado << QStringLiteral("Ficha n.º 10 --- Entidade: 1 --SALDO DE DOTAÇÃO ") +
                        QLatin1String(c.valor)
                 << ""
                 << ""
                 << "";
        EXPECT_EQ(objeto(db)->VERIFICACOES_COM_ERRO(), esperado) << c.valor;
    }
}

TEST_F(Exercicios, ReconciliationFailurePathsLeaveNoStartedMark)
{
    // The previous exercise's database is missing: said so, nothing changed.
    {
        // Only the 2025 database is created here, with a null mark, so the reconciliation is
        // attempted and stops when it looks for ZELT2024.FDB.
        const QString db = exercicio(2025, entidade("2025", "BA") + reconciliacao2025);
        const QStringList l = objeto(db)->VERIFICACOES_COM_ERRO();
        // An ASSERT rather than an EXPECT, because the next lines read l[0], which is out of range
        // when the list is empty.
        ASSERT_EQ(l.size(), 1) << l.join("\n").toStdString();
        // Only the start of the line and the file name are compared. The part in parentheses
        // depends on the machine, as it names the path in the temporary folder.
        EXPECT_TRUE(l[0].startsWith("*** Conferência dos empenhos extras não efetuada: o banco de "
                                    "dados do exercício anterior não pôde ser aberto ("))
            << l[0].toStdString();
        EXPECT_TRUE(l[0].contains("ZELT2024.FDB"));
        EXPECT_EQ(linhas(db, "SELECT CORR_EXTRA FROM CADCLI"), QStringList{"null"});
        EXPECT_EQ(linhas(db, "SELECT FICHA FROM DESPES WHERE PKEMP = 200"), QStringList{"11"});
        // The third block creates ZELT2025.FDB again in the same folder, so this copy has to go
        // first.
        QFile::remove(db);
    }
    // A name without the year can never make this database its own previous.
    {
        // The mark starts as N, which unlike C and V does not skip the reconciliation. Finding N
        // again below shows that a failed attempt leaves the stored mark untouched and does not
        // reset it to null.
        const QString db = base("ZELT.FDB", entidade("2025", "BA", "'N'") + reconciliacao2025);
        const QStringList l = objeto(db)->VERIFICACOES_COM_ERRO();
        EXPECT_EQ(l, QStringList{"*** Conferência dos empenhos extras não efetuada: o nome do "
                                 "banco de dados não traz o exercício 2025, e o banco do exercício "
                                 "anterior não pode ser localizado ***"});
        EXPECT_EQ(linhas(db, "SELECT CORR_EXTRA FROM CADCLI"), QStringList{"N"});
    }
    // The previous database lacks a column the step reads: the step fails as
    // a whole, says so, and the started mark was never stored.
    {
        // The column is dropped at the end of the script because the inserts before it still fill
        // ANULA. The previous database therefore opens normally and the failure comes later, when
        // the step queries it.
        exercicio(2024, entidade("2024", "BA") + anterior2024 + "ALTER TABLE DESPES DROP ANULA;");
        const QString db = exercicio(2025, entidade("2025", "BA") + reconciliacao2025);
        // This is the only line of the report. The checks that follow the failed reconciliation
        // still run and find nothing wrong in these rows.
        EXPECT_EQ(objeto(db)->VERIFICACOES_COM_ERRO(), QStringList{erroConferencia});
        EXPECT_EQ(linhas(db, "SELECT CORR_EXTRA FROM CADCLI"), QStringList{"null"});
        EXPECT_EQ(linhas(db, "SELECT FICHA FROM DESPES WHERE PKEMP = 200"), QStringList{"11"});
    }
}

TEST_F(Exercicios, ReconciliationRunsOncePerDatabaseAndPerEntity)
{
    exercicio(2024, entidade("2024", "BA") + anterior2024);
    // The second CADCLI row belongs to entity 2 of the same database, so that a mark written
    // without a filter on DB would show up on it.
    const QString db = exercicio(
        2025, entidade("2025", "BA") + reconciliacao2025 +
                  "INSERT INTO CADCLI (MEXER, EST, CGC, CORR_EXTRA, DB) VALUES ('2025', 'BA', "
                  "'22.222.222/0001-22', NULL, 2);");
    // The object is kept in a variable because the second run below must come from the same one:
    // it read the null mark before C was stored and goes on using it.
    auto v = objeto(db, 1);
    EXPECT_EQ(v->VERIFICACOES_COM_ERRO(), QStringList());
    EXPECT_EQ(linhas(db, "SELECT DB, CORR_EXTRA FROM CADCLI ORDER BY DB"),
              QStringList({"1|C", "2|null"}))
        << "only the entity's own row is marked";
    EXPECT_EQ(linhas(db, "SELECT FICHA FROM DESPES WHERE PKEMP = 200"), QStringList{"600"});

    // The same object runs it again (its own mark is read once) and finds
    // nothing more to correct; an object made now skips it.
    EXPECT_EQ(v->VERIFICACOES_COM_ERRO(), QStringList());
    // The mark of entity 1 goes from C to null because the second run found commitment 200 already
    // on form 600 and so had nothing to correct. This is also what tells a second run apart from a
    // skipped one, which would have left C.
    EXPECT_EQ(linhas(db, "SELECT DB, CORR_EXTRA FROM CADCLI ORDER BY DB"),
              QStringList({"1|null", "2|null"}));

    // Three situations in which the reconciliation must not start: exercise 2011 although the mark
    // is null, and exercise 2025 with a mark of C or of V.
    struct Caso
    {
        const char *ano, *marca;
    } semConferencia[] = {{"2011", "NULL"}, {"2025", "'C'"}, {"2025", "'V'"}};
    for (const Caso &c : semConferencia) {
        // Commitment 200 is put back on form 11 before each case. The earlier run left it on 600,
        // and without this reset a reconciliation that wrongly ran could not be seen in the form
        // number.
        exec(db, QStringLiteral("UPDATE CADCLI SET MEXER = '%1', CORR_EXTRA = %2 WHERE DB = 1; "
                                "UPDATE DESPES SET FICHA = 11 WHERE PKEMP = 200")
                     .arg(QLatin1String(c.ano), QLatin1String(c.marca)));
        // Only lines about the reconciliation are looked for, because other checks may have
        // findings here: in exercise 2011 the commitments dated 2025 lie outside the exercise.
        // Ignoring case catches both the messages that begin with the word and the one that has it
        // in the middle.
        EXPECT_TRUE(objeto(db, 1)
                        ->VERIFICACOES_COM_ERRO()
                        .filter("conferência", Qt::CaseInsensitive)
                        .isEmpty());
        EXPECT_EQ(linhas(db, "SELECT FICHA FROM DESPES WHERE PKEMP = 200"), QStringList{"11"})
            << c.ano << " " << c.marca;
    }
}

TEST_F(Exercicios, AccountingChecksByStateAndExercise)
{
    // Form 11 has group 1 in one table and 2 in the other but the same VINGRUPO, so only the group
    // is named; form 12 agrees and is not listed. Revenue form 1 differs in two parts, which share
    // one line. Revenue form 2 has FONRO 3 against null, so a null must count as a difference,
    // which a plain SQL inequality would not give.
    const char *const rr = R"(
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONGRUPO, VINGRUPO, DB) VALUES (11, 1, 'N', '1', '01', 1);
INSERT INTO DESORC (FICHA, FONGRUPO, VINGRUPO, DB) VALUES (11, '2', '01', 1);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONGRUPO, DB) VALUES (12, 1, 'N', '1', 1);
INSERT INTO DESORC (FICHA, FONGRUPO, DB) VALUES (12, '1', 1);
INSERT INTO RECDIS (FICHA, CODRE, EXTRA, FONINDUSO, VINCODIGO, DB) VALUES (1, '1', 'N', 1, '0001', 1);
INSERT INTO RECORC (FICHA, FONINDUSO, VINCODIGO, DB) VALUES (1, 2, '0002', 1);
INSERT INTO RECDIS (FICHA, CODRE, EXTRA, FONRO, DB) VALUES (2, '2', 'N', 3, 1);
INSERT INTO RECORC (FICHA, FONRO, DB) VALUES (2, NULL, 1);
)";
    const QString db = exercicio(2025, entidade("2025", "RR", "'C'") + rr);
    EXPECT_EQ(objeto(db)->VERIFICACOES_COM_ERRO(),
              QStringList({"As seguintes Fichas da Despesa estão com informações divergentes no "
                           "módulo contas e no módulo orçamento:",
                           "Ficha 11: \"Grupo\" da Fonte de Recurso.", "",
                           "As seguintes Fichas da Receita estão com informações divergentes no "
                           "módulo contas e no módulo orçamento:",
                           "Ficha 1: \"Identificador de Uso\" da Fonte de Recurso (IDUSO), "
                           "\"Código\" do Código de Aplicação.",
                           "Ficha 2: \"Detalhamento\" da Fonte de Recurso (FONRO)."}));
    // The differing rows stay in place and only the exercise changes, so the empty list shows that
    // the comparison depends on the exercise as well as on the state.
    exec(db, "UPDATE CADCLI SET MEXER = '2017'");
    EXPECT_EQ(objeto(db)->VERIFICACOES_COM_ERRO(), QStringList());

    // The AUDESP category check: SP in 2020 only.
    const char *const sp = R"(
INSERT INTO TABCATEC (CATEC, NOME, EXCLUIDO, DB) VALUES ('33903900', 'EXCLUIDA', 'S', 1);
INSERT INTO TABCATEC (CATEC, NOME, EXCLUIDO, DB) VALUES ('33903000', 'VALIDA', NULL, 1);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CATEC, DB) VALUES (21, 1, 'N', '33903900', 1);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CATEC, DB) VALUES (22, 1, 'N', '33903000', 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, VADEM, DATAE, DB) VALUES (1, 31, 'OR', 21, 1, '2020-02-01', 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, VADEM, DATAE, DB) VALUES (2, 30, 'OR', 21, 1, '2020-02-01', 1);
INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, VADEM, DATAE, DB) VALUES (3, 29, 'OR', 22, 1, '2020-02-01', 1);
)";
    // Form 21 uses the category marked as excluded, so commitments 31 and 30 are listed; they are
    // inserted in that order and must come out by number, 30 first. Commitment 29 is on form 22,
    // whose category has a null EXCLUIDO, and is left out. The dates lie in 2020 so that the date
    // check adds nothing.
    const QString dbSp = exercicio(2020, entidade("2020", "SP", "'C'") + sp);
    EXPECT_EQ(objeto(dbSp)->VERIFICACOES_COM_ERRO(),
              QStringList({"Os Empenhos abaixo estão com Categoria Econômica inválida para o "
                           "AUDESP!!! ",
                           "Empenho n.º 30- Ficha: 21 --- Categoria: 33903900",
                           "Empenho n.º 31- Ficha: 21 --- Categoria: 33903900"}));
    exec(dbSp, "UPDATE CADCLI SET MEXER = '2021'");
    // With the exercise moved to 2021 the commitments of 2020 fall outside it and may be reported
    // for their dates, so the test looks just for AUDESP and does not expect an empty list.
    const QStringList l2021 = objeto(dbSp)->VERIFICACOES_COM_ERRO();
    EXPECT_TRUE(l2021.filter("AUDESP").isEmpty()) << l2021.join("\n").toStdString();
}

TEST_F(Exercicios, AFailingCheckIsReportedAndTheOthersRun)
{
    // Without SUBORD the check of paid orders cannot run its statement. Commitment 103, of type EX
    // on a form that is not an extra one, gives another check something to find, so the test can
    // tell that one failure does not end the report.
    const QString db = exercicio(
        2025, entidade("2025", "BA", "'C'") +
                  "DROP TABLE SUBORD; INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, VADEM, DATAE, "
                  "DB) VALUES (103, 10, 'EX', 11, 5, '2025-02-01', 1); INSERT INTO DESDIS (FICHA, "
                  "EMPRESA, EXTRA, DB) VALUES (11, 1, 'N', 1);");
    const QStringList l = objeto(db)->VERIFICACOES_COM_ERRO();
    // Four lines: two of heading, the commitment found, and the error of the failed check. The
    // size is asserted because the lines below index up to l[3].
    ASSERT_EQ(l.size(), 4) << l.join("\n").toStdString();
    EXPECT_EQ(l[0], "Os seguintes empenhos estão classificadas com fichas Orçamentárias e com o "
                    "Tipo do Empenho Extra-Orçamentário!!! ");
    EXPECT_EQ(l[2], "Empenho n.º 10 - Entidade: 1");
    // What follows the colon is the database engine's own message, so only the fixed beginning is
    // compared.
    EXPECT_TRUE(l[3].startsWith("*** ERRO na verificação de ordens de pagamento sem empenhos: "))
        << l[3].toStdString();

    // An exercise that is no number fails every check that needs it, each
    // with its line.
    exec(db, "UPDATE CADCLI SET MEXER = '20X5'");
    const QStringList x = objeto(db)->VERIFICACOES_COM_ERRO();
    // The count fixes how many checks turn the exercise into a number and report their own
    // failure. A new check that needs the exercise, or one that stops needing it, changes this
    // number.
    EXPECT_EQ(x.filter("*** ERRO na verificação de").size(), 6) << x.join("\n").toStdString();
    // The second report converts the exercise too. It must also survive the failure and put the
    // conversion message into its list instead of letting the exception out.
    EXPECT_TRUE(objeto(db)->VERIFICACOES_DESCON_DETALHE().contains(
        "*** ERRO na verificação de exercício: '20X5' is not a valid integer value ***"));
}

namespace {

// The heading belongs to the expected list only when at least one order is found; for an entity
// without such orders the section writes nothing at all.
const QStringList cabecalhoOrdens = {
    "As seguintes Ordens de Pagamento estão pagas e não constam os empenhos!!! ",
    "Entre na Ordem de Pagamento (tecla F10) e efetue a correção!!! "};

// The check's section by the reference statement, on its own connection.
QStringList ordensPelaReferencia(const QString &db, int entidade)
{
    // Declared before the data set, which receives a bare pointer to it. Locals are destroyed in
    // reverse order, so the connection outlives the data set that uses it.
    auto con = connectTo(db);
    TClientDataSet cds;
    cds.setConnection(con.get());
    // Only the statement is taken from the reference. The lines are written by the consistencia
    // function, so a difference from the expected list points to the rows or their order and not
    // to the wording.
    QStringList l;
    consistencia::secaoOrdensPagasSemEmpenhos(
        l, cds, referencia::OrdensPagasSemEmpenhos(MontaFiltroDB("a", "AND", entidade)));
    return l;
}

} // namespace

TEST_F(Exercicios, PaidOrdersWithoutCommitmentsByKindOfOrder)
{
    // Inserted out of number order; nothing deleted, so stored as inserted.
    const char *const ordens = R"(
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (30, 301, 1, 'S', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (10, 101, 1, 'S', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (20, 201, 1, 'S', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (NULL, 401, 1, 'S', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (50, 501, 1, 'S', NULL);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (60, 601, 1, 'N', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (70, 701, 1, NULL, 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (20, 202, 2, 'S', 2);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (80, 801, 2, 'S', 2);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (30, 302, 1, 'S', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DB) VALUES (10, 102, 1, 'S', 1);
INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (10, 1, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (10, 2, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (20, 3, 2);
INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (NULL, 4, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (50, 5, NULL);
INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (80, 6, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (NULL, 7, NULL);
INSERT INTO SUBORD (ORDPG, PKEMP, DB) VALUES (60, 8, 1);
)";
    const QString db = exercicio(2025, entidade("2025", "BA", "'C'") + ordens);
    // 30 (twice) has no commitment; 20 of entity 1 only one of entity 2; a
    // null number or entity matches nothing; 80 of entity 2 only one of
    // entity 1. Unpaid orders are never listed; 10 has two.
    struct Caso
    {
        // The filter works on the DB column, while the number printed after Entidade is EMPRESA.
        // Order 501 shows the difference: its DB is null, so it appears with -1 and not with 1,
        // although it prints entity 1.
        int entidade;
        QStringList ordens;
    } casos[] = {
        {-1,
         {"301 - Entidade: 1", "201 - Entidade: 1", "401 - Entidade: 1", "501 - Entidade: 1",
          "801 - Entidade: 2", "302 - Entidade: 1"}},
        {1, {"301 - Entidade: 1", "201 - Entidade: 1", "401 - Entidade: 1", "302 - Entidade: 1"}},
        {2, {"801 - Entidade: 2"}},
        {3, {}},
    };
    for (const Caso &c : casos) {
        // The one entity row is the entity's, when there is one.
        exec(db, QStringLiteral("UPDATE CADCLI SET DB = %1").arg(std::max(c.entidade, 1)));
        // Stays empty for entity 3, which has no orders. The heading is added only when the case
        // lists an order.
        QStringList esperado;
        if (!c.ordens.isEmpty())
            esperado = cabecalhoOrdens;
        for (const QString &o : c.ordens)
            esperado << "Ordem de Pagamento n.º " + o;
        EXPECT_EQ(objeto(db, c.entidade)->VERIFICACOES_COM_ERRO(), esperado) << c.entidade;
        // The reference statement is held to the same handwritten list as the program. This is
        // what allows the next test, whose data is too large to write out, to take the reference's
        // result as its expectation.
        EXPECT_EQ(ordensPelaReferencia(db, c.entidade), esperado) << c.entidade;
    }
}

TEST_F(Exercicios, PaidOrdersWithoutCommitmentsComeInTheOrderTheyAreStored)
{
    // Orders over several pages, then a third of them deleted and others
    // stored in the room they left.
    const QString db =
        exercicio(2025, entidade("2025", "BA", "'C'") + testsupport::ordensGeradas(1500, 1));
    // Removes the orders whose number divides by three, leaving gaps spread over the pages instead
    // of one free block at the end.
    exec(db, "DELETE FROM ORDPAG WHERE MOD(ORDPGSEQ, 3) = 0");
    // Firebird keeps deleted records on their pages until a later transaction visits them.
    // Counting reads each record of the table and so frees the room; without it the next inserts
    // could be stored after the old ones and the stored order would match the numbers.
    linhas(db, "SELECT COUNT(*) FROM ORDPAG"); // the deleted records are cleared away
    exec(db, testsupport::ordensGeradas(600, 5001));

    // The fixture shows the orders a statement could wrongly give: the
    // stored order is neither that of insertion nor that of RDB$DB_KEY's
    // bytes (the record number low byte first), nor the numbers' order.
    const QStringList armazenada = linhas(db, "SELECT ORDPGSEQ FROM ORDPAG");
    // These are conditions on the data, not on the program. If the stored order happened to equal
    // one of the sorted ones, a statement that sorts that way would pass the comparison below, so
    // the test stops here instead.
    ASSERT_NE(armazenada, linhas(db, "SELECT ORDPGSEQ FROM ORDPAG ORDER BY ORDPGSEQ"));
    ASSERT_NE(armazenada, linhas(db, "SELECT ORDPGSEQ FROM ORDPAG ORDER BY RDB$DB_KEY"));
    ASSERT_NE(armazenada, linhas(db, "SELECT ORDPGSEQ FROM ORDPAG ORDER BY ORDPG, DB"));

    // The single CADCLI row is moved to the entity under test before each run, as the rules object
    // needs the row of its own entity; -1 becomes 1 through the maximum.
    for (const int entidade : {-1, 1, 2}) {
        exec(db, QStringLiteral("UPDATE CADCLI SET DB = %1").arg(std::max(entidade, 1)));
        const QStringList referencia = ordensPelaReferencia(db, entidade);
        // More than five lines means the two of the heading and at least four orders. Otherwise
        // two empty or very short lists could be equal without saying anything about the order.
        ASSERT_GT(referencia.size(), 5) << entidade;
        EXPECT_EQ(objeto(db, entidade)->VERIFICACOES_COM_ERRO(), referencia) << entidade;
    }
}

namespace {

// Why a statement's plan would read SUBORD more than once: as a sub-query
// run for each row, more than one scan, or a scan on the inner side of a
// nested loop join (run again for each outer row). Empty when it reads
// SUBORD once.
QString subordMaisDeUmaVez(const QString &plano)
{
    // The plan is text with one node per line, in which deeper indentation means a child of the
    // nearest line above that is indented less. The function works on that layout alone, so a
    // change in how the plan is printed affects it.
    const QStringList l = plano.split('\n');
    // Counts the leading blanks of line i, which stand for the node's depth in the tree.
    const auto recuo = [&](qsizetype i) {
        qsizetype n = 0;
        while (n < l[i].size() && l[i][n] == ' ')
            ++n;
        return n;
    };
    // The main query is printed last, so anything above its heading belongs to a sub-query. The
    // list search compares whole lines, so a line that merely contains these words does not count.
    // If there is no such line the result is -1 and all lines are treated as the main query.
    const qsizetype principal = l.lastIndexOf("Select Expression");
    int leituras = 0;
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (!l[i].contains("Table \"SUBORD\""))
            continue;
        ++leituras;
        if (i < principal)
            return "sub-consulta: " + l[i].trimmed();
        // Up the tree: at each nested loop join, the branch taken must be its
        // first (outer) one.
        qsizetype filho = i;
        for (qsizetype j = i - 1; j > principal; --j) {
            // Lines at the same depth or deeper are siblings of the current node or lie below
            // them, not ancestors, and are passed over.
            if (recuo(j) >= recuo(filho))
                continue;
            // A node's first child is printed on the very next line, so filho equals j + 1 exactly
            // when the walk came up through the outer branch.
            if (l[j].contains("Nested Loop Join") && filho != j + 1)
                return "lado interno de uma junção: " + l[j].trimmed();
            filho = j;
        }
    }
    // No reading at all also gives a text, "0 leituras". A plan in which the table is not
    // recognised is therefore not mistaken for one that reads it once.
    return leituras == 1 ? QString() : QStringLiteral("%1 leituras").arg(leituras);
}

} // namespace

TEST_F(Exercicios, PaidOrdersWithoutCommitmentsReadSubordOnce)
{
    // No orders are inserted, since the statements are not run for their rows; only their plans
    // are asked for.
    const QString db = exercicio(2025, entidade("2025", "BA", "'C'"));
    auto con = connectTo(db);
    // The alias a is the one that the handwritten statement below gives to ORDPAG; the filter text
    // is inserted into that statement and must name the same alias.
    const QString filtro = MontaFiltroDB("a", "AND", 1);
    // The first two rows are the requirement on the program's statement, with and without an
    // entity filter. The last two are known to read SUBORD repeatedly and keep the plan reader
    // honest: if it stopped recognising such plans, these rows would fail.
    struct Caso
    {
        const char *nome;
        QString sql;
        bool umaVez;
    } casos[] = {
        {"programa", consistencia::ordensPagasSemEmpenhos(filtro), true},
        {"programa sem entidade", consistencia::ordensPagasSemEmpenhos(QString()), true},
        {"referência", referencia::OrdensPagasSemEmpenhos(filtro), false},
        {"junção ao SUBORD agrupado",
         "select a.* from ordpag a left join (select b.ordpg, b.db from subord b group by "
         "b.ordpg, b.db) s on s.ordpg = a.ordpg and s.db = a.db where a.comp = 'S' " +
             filtro + "and s.ordpg is null",
         false},
    };
    for (const Caso &c : casos) {
        const QString plano = con->plan(c.sql);
        EXPECT_EQ(subordMaisDeUmaVez(plano).isEmpty(), c.umaVez)
            << c.nome << ": " << subordMaisDeUmaVez(plano).toStdString() << "\n"
            << plano.toStdString();
    }
}

namespace {

// The funding-source tables, and forms whose parts are all filled and
// known to them, except where a row says otherwise.
const char *const fontesRO2025 = R"(
INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME, DB) VALUES ('01', 'V', 1);
INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, DB) VALUES ('01', '0001', 'C', 1);
INSERT INTO FONINDUSO (FONINDUSO, DB) VALUES (1, 1);
INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC, DB) VALUES ('8', 'G', 1);
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC, DB) VALUES ('0001', 'C', 1);
INSERT INTO FONTE_STN (FONTE_STN, NOME, DB) VALUES ('1.500', 'N', 1);
INSERT INTO FONRO (FONRO, NOME, DB) VALUES (5, 'R', 1);
INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, FICHA_EXTRA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN, DB) VALUES (1, '1.1', 'N', 1, 900, 1, '8', '0001', 5, '01', '0001', '1.500', 1);
INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, FICHA_EXTRA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN, DB) VALUES (2, '1.2', 'N', 1, NULL, 1, NULL, '0001', 5, '01', '0001', '1.500', 1);
INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, FICHA_EXTRA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN, DB) VALUES (3, '1.3', 'N', 1, 902, 1, '8', '0001', NULL, '01', '0001', '1.500', 1);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN, DB) VALUES (11, 1, 'N', NULL, NULL, 1, '8', '0001', NULL, '01', '0001', '1.500', 1);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN, DB) VALUES (13, 1, 'N', NULL, 905, 1, '8', '0001', 5, '01', '0001', '1.500', 1);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN, DB) VALUES (9001, 1, 'S', '2188', 903, 1, '7', '0001', 5, '01', '0001', '1.500', 1);
INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN, DB) VALUES (900, 1, '2188', 1, NULL, '0001', 5, '01', '0001', '1.500', 1);
INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN, DB) VALUES (902, 1, '2188', 1, '8', '0001', 5, '01', '0001', '1.500', 1);
INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN, DB) VALUES (903, 1, '2188', 1, '8', '0001', 5, '01', '0001', '1.500', 1);
INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN, DB) VALUES (904, 1, '2188', 1, '8', '0001', 5, '01', '0001', NULL, 1);
INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN, DB) VALUES (905, 1, '2188', 1, NULL, '0001', 5, '01', '0001', '1.500', 1);
INSERT INTO DESCON (CONTA, NOME, EMPRESA, PK_DESCON, DB) VALUES (5, 'BANCO', 1, 50, 1);
INSERT INTO DESCON_DETALHE (CONTA, CONTAD, FONTE_STN, FK_DESCON, CONTADNUM, ISF, BALCO_ZELT, BALCO_TCE, DB) VALUES (5, 1, NULL, 50, 3, 'P', '311410100', '1111', 1);
INSERT INTO CONPLA_TCE (BALCO, IDENTIFICADOR_SUP_FINAN, DB) VALUES ('1111', 'N', 1);
)";

} // namespace

TEST_F(Exercicios, FundingSourceReportCompletesExtraFormsAndListsTheRest)
{
    const QString db = exercicio(2025, entidade("2025", "RO") + fontesRO2025);
    // Collects the UPDATE statements that the report sends, so that the test can count what was
    // written and not just compare the final values.
    QStringList escritos;
    // The handler is static, shared by the connections, and holds a reference to the local list.
    // It is set after the database has been created, so the statements of the scripts are not
    // counted.
    plat::SqlConnection::setTraceHandler([&](const QString &sql) {
        if (sql.trimmed().startsWith("UPDATE", Qt::CaseInsensitive))
            escritos << sql;
    });
    const QStringList l = objeto(db)->VERIFICACOES_DESCON_DETALHE();
    // Taken out before the queries below and before the list goes out of scope; a later statement
    // would otherwise call a handler that writes to a destroyed list.
    plat::SqlConnection::setTraceHandler(nullptr);

    // Each finding has its cause in the inserted rows. Revenue form 2 has no group and no extra
    // form to take one from, and expense form 11 likewise lacks its detail. Form 9001 has group 7,
    // while FONGRUPO and its extra form 903 have 8. Extra form 904 and the detail of account 5
    // have a null FONTE_STN, and that detail also carries ISF P.
    EXPECT_EQ(l, QStringList({
                     "As seguintes fichas de receita estão com a fonte grupo vazio !!!",
                     "Ficha n.º 2 --- Entidade: 1",
                     "As seguintes fichas de despesa estão com a fonte detalhada vazia !!!",
                     "Ficha n.º 11 --- Entidade: 1",
                     "Existe(m) divergência(s) entre vínculo ou fonte de recurso para as seguintes "
                     "fichas de despesa !!!",
                     "Ficha Desp. n.º 9001 --- Ficha Extra: 903 --- Entidade: 1  \r\nSolução Ficha "
                     "Desp. n° 9001 - O FONGRUPO informado nas Ficha não existe em: menu Cadastros "
                     "Auxiliares -> 6 - Vínculos (Código de Aplicação)\r\n",
                     "As seguintes Fichas Extras estão com a Fonte STN vazia!!! ",
                     "Extra n.º 904 --- Entidade: 1",
                     "Detalhamentos de Contas Bancárias estão com a Fonte STN vazia!!! ",
                     "Solução: Informe a Fonte STN para o Detalhamento da Conta através do "
                     "cadastro de Conta Bancária.",
                     "Conta n.º 5 --- Entidade: 1",
                     "ERRO: Existe Detalhamento de Aplicação Financeira (Conta Bancária) ou sua "
                     "Conta Contábil com \"Identificador Superávit Financeiro\" igual a \"P\" ",
                     "A partir de 2023 não é mais permitido!",
                     "Conta Bancária n.º 5 --- Detalhamento Número: 3",
                 }));
    // Extra form 900 took its group from revenue form 1 and 905 from expense
    // form 13; revenue form 3 took its detail from extra form 902.
    EXPECT_EQ(rows(db, "SELECT EXTRA, FONGRUPO FROM EXTRA WHERE EXTRA IN (900, 905) ORDER BY 1"),
              QStringList({"900|8", "905|8"}));
    EXPECT_EQ(rows(db, "SELECT FONRO FROM RECDIS WHERE FICHA = 3"), QStringList{"5"});
    // One statement for each of the three completed forms. The exact count also shows that forms
    // already filled are not written again and that nothing else is updated on the way.
    EXPECT_EQ(escritos.size(), 3) << escritos.join("\n").toStdString();
}

TEST_F(Exercicios, FundingSourceChecksByStateParameterAndExercise)
{
    struct Caso
    {
        // A null habilFonro means that the database gets no HABIL_FONRO row, which is not the same
        // case as a row with the value N.
        const char *uf, *ano, *habilFonro;
        bool semLigacaoReceita; // no extra form completed from a revenue form
        // The rows show what each result depends on. Aligning FONRO needs state RO or the
        // parameter S, the empty detail is listed for RO alone, the empty STN source is not listed
        // in 2018, and the surplus message is missing in 2018 and for MG and MT.
        bool alinhaFonro, fonroVazio, stn, superavit;
        // The group of extra form 905 after the report. It stays null in the row that unlinks
        // revenue form 1, although expense form 13 still points to 905 with group 8: the
        // completion from expense forms does not happen there when no extra form was completed
        // from a revenue form.
        const char *grupo905;
    } casos[] = {
        {"RO", "2025", nullptr, false, true, true, true, true, "8"},
        {"BA", "2025", "S", false, true, false, true, true, "8"},
        {"BA", "2025", "N", false, false, false, true, true, "8"},
        {"BA", "2025", nullptr, true, false, false, true, true, "null"},
        {"BA", "2018", nullptr, false, false, false, false, false, "8"},
        {"MG", "2023", nullptr, false, false, false, true, false, "8"},
        {"MT", "2024", nullptr, false, false, false, true, false, "8"},
    };
    for (const Caso &c : casos) {
        // Three rows share state and exercise, so the parameter is part of the trace. A null
        // pointer becomes a null QString, which is inserted as nothing.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.uf, c.ano, c.habilFonro).toStdString());
        QString sql = entidade(c.ano, c.uf) + fontesRO2025;
        // The value is stored with a blank on each side, so the rows with S and N also require the
        // program to trim the parameter before comparing it.
        if (c.habilFonro)
            sql += QStringLiteral("INSERT INTO CONFIG_ZELT (MODULO, PARAMETRO, VALOR, DB) VALUES "
                                  "('CONTAS', 'HABIL_FONRO', ' %1 ', 1);")
                       .arg(c.habilFonro);
        // Has to come after the source data, which links revenue form 1 to extra form 900. Without
        // the link, 900 has no revenue form to take its group from.
        if (c.semLigacaoReceita)
            sql += "UPDATE RECDIS SET FICHA_EXTRA = NULL WHERE FICHA = 1;";
        // The name combines state, exercise and parameter, for example FBA2025S.FDB, so that the
        // cases do not collide in the folder they share.
        const QString db =
            base(QStringLiteral("F%1%2%3.FDB").arg(c.uf, c.ano).arg(c.habilFonro), sql);
        const QStringList l = objeto(db)->VERIFICACOES_DESCON_DETALHE();
        // Revenue form 3 starts with a null FONRO and is linked to extra form 902, which has 5, so
        // the value read here tells whether the alignment ran.
        EXPECT_EQ(rows(db, "SELECT FONRO FROM RECDIS WHERE FICHA = 3"),
                  QStringList{c.alinhaFonro ? "5" : "null"});
        EXPECT_EQ(
            l.contains("As seguintes fichas de despesa estão com a fonte detalhada vazia !!!"),
            c.fonroVazio);
        EXPECT_EQ(l.contains("As seguintes Fichas Extras estão com a Fonte STN vazia!!! "), c.stn);
        EXPECT_EQ(l.contains("A partir de 2023 não é mais permitido!"), c.superavit);
        EXPECT_EQ(rows(db, "SELECT FONGRUPO FROM EXTRA WHERE EXTRA = 905"),
                  QStringList{c.grupo905});
        // Outside the table of cases because it holds for all of them: revenue form 2 has neither
        // a group nor an extra form, whatever the state, exercise or parameter.
        EXPECT_TRUE(l.contains("As seguintes fichas de receita estão com a fonte grupo vazio !!!"));
    }

    // SP: the application code 001 001 is refused on forms of every kind;
    // the surplus mark is refused from 2023 outside MG and MT.
    const QString sp = base("FSP001.FDB", entidade("2023", "SP") + fontesRO2025 +
                                              "UPDATE VINGRUPO SET VINGRUPO = '001';"
                                              "UPDATE DESDIS SET VINGRUPO = '001 ', VINCODIGO = "
                                              "'001' WHERE FICHA IN (11, 9001);");
    // The group of forms 11 and 9001 is stored as 001 with a trailing blank, so the check has to
    // compare it trimmed. Form 11 is an ordinary form and 9001 an extra one, which covers both
    // kinds.
    const QStringList l = objeto(sp)->VERIFICACOES_DESCON_DETALHE();
    const qsizetype i = l.indexOf("As seguintes fichas de despesa estão com a vínculo 001 001. "
                                  "Este vínculo é inválido para o AUDESP !!!");
    // The position is used in the next check, and indexOf gives -1 when the heading is missing.
    // The following lines would then be taken from the start of the list and the failure would
    // mislead.
    ASSERT_GE(i, 0) << l.join("\n").toStdString();
    // Just the two lines right after the heading are compared, because the same data also brings
    // findings from other checks that do not matter here.
    EXPECT_EQ(l.mid(i + 1, 2),
              QStringList({"Ficha n.º 11 --- Entidade: 1", "Ficha n.º 9001 --- Entidade: 1"}));
    EXPECT_TRUE(l.contains("A partir de 2023 não é mais permitido!"));
}
