/*
 * Checks the lookups and SQL fragments of the PCASP engine against databases filled with a small
 * set of rows. The fixture loads the two seed scripts once for the whole suite, a test asks for an
 * engine by state and year, and the answers are compared with texts worked out from those rows.
 * Returned WHERE fragments are also run on the exercise connection, so a text that looks right but
 * does not parse fails too. Two tests build their own engine over a wrapper that counts statements
 * and can be told to fail. As the databases are shared, a test that adds a row has to delete it
 * again.
 */
#include "BasesPCASP.h"

#include "Exceptions.h"
#include "SqlQuery.h"

#include <gtest/gtest.h>

#include <map>

// Expected texts and answers are derived by hand from the lookup rules and
// the rows below.

namespace {

using testsupport::exec;

// Rows that differ only in state or year carry different texts, so a lookup with the wrong key
// shows up in the answer: 3390300100 of MG gives 331110100 for 2025 but "DE 2024" for 2024. Key
// lengths matter as well, since the code 3.3.90.30.01 is stored as 3390300100 for MG and as
// 33903001000000 for RS. The SP rows of GRUPO are inserted with number 2 before number 1, so
// reading them in insertion order would give a wrong counterpart. Doubled quotes stand for single
// ones inside the stored filters.
const char *const kPCASP =
    // AM uses the standard model for everything.
    "INSERT INTO ESTADOS_PCASP VALUES ('AM', 'Amazonas', 'S', 'S', 'S', '2015');"
    // Expense natures of the courts' tables.
    "INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO, EMPENHO_CREDITO, CONTA_VARIACAO, "
    "CONTA_COMPETEN) VALUES ('3390300100', 'MG', '2025', '(/*CONTA*/ LIKE ''3311%'' OR "
    "/*CONTA*/ LIKE ''3312%'')', '/*CONTA*/ = ''622130100''', '331110100', '631100000');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO, CONTA_VARIACAO) VALUES "
    "('3390300100', 'MG', '2024', '/*CONTA*/ LIKE ''9%''', 'DE 2024');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO, CONTA_VARIACAO) VALUES "
    "('3390300100', 'SP', '2025', '/*conta*/ LIKE ''3%''', 'DO MODELO');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO, CONTA_VARIACAO) VALUES "
    "('33903001000000', 'RS', '2025', '/*CONTA*/ LIKE ''33%''', 'RS CINCO NIVEIS');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO, CONTA_VARIACAO) VALUES "
    "('3390300101', 'RS', '2025', '/*CONTA*/ LIKE ''34%''', 'RS SEIS NIVEIS');"
    // Revenue codes.
    "INSERT INTO TABRECEITA (CODRE, UF, ANO, FILTRO_VARIACAO, CONTA_VARIACAO, FILTRO_COMPETEN, "
    "CONTA_COMPETEN) VALUES ('11125001', 'SP', '2018', '/*CONTA*/ LIKE ''4112%''', '411200000', "
    "'/*CONTA*/ = ''1121'' OR /*CONTA*/ = ''1122''', '112100000');"
    "INSERT INTO TABRECEITA (CODRE, UF, ANO, FILTRO_VARIACAO, CONTA_VARIACAO) VALUES "
    "('1112500100', 'SP', '2019', '/*CONTA*/ LIKE ''4113%''', '411300000');"
    // The federal expense-nature list of 2025 (and a bit of 2020).
    "INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "VALUES ('33903000', 'ZZ', '2025', 'S', '3', '3', '90', '30', '00');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "VALUES ('33903001', 'ZZ', '2025', 'A', '3', '3', '90', '30', '01');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "VALUES ('33903002', 'ZZ', '2025', 'S', '3', '3', '90', '30', '02');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "VALUES ('33903400', 'ZZ', '2025', 'S', '3', '3', '90', '34', '00');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "VALUES ('33910000', 'ZZ', '2025', 'S', '3', '3', '91', '00', '00');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "VALUES ('31909400', 'ZZ', '2025', 'S', '3', '1', '90', '94', '00');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "VALUES ('99999999', 'ZZ', '2025', 'A', '9', '9', '99', '99', '99');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "VALUES ('33000000', 'ZZ', '2020', 'S', '3', '3', '00', '00', '00');"
    // The counterpart accounts of event 8.13-22.
    "INSERT INTO GRUPO VALUES (1, '8.13-22', '211110101', 'D', '2024', 'MG');"
    "INSERT INTO GRUPO VALUES (2, '8.13-22', '218810101', 'C', '2024', 'MG');"
    "INSERT INTO GRUPO VALUES (3, '8.13-22', '221110101', 'D', '2024', 'MG');"
    "INSERT INTO GRUPO VALUES (4, '8.13-22', '111110101', 'C', '2024', 'MG');"
    "INSERT INTO GRUPO VALUES (5, '8.13-22', '229910101', 'D', '2024', 'MG');"
    "INSERT INTO GRUPO VALUES (1, '8.13-22', '211110101', 'D', '2025', 'MG');"
    "INSERT INTO GRUPO VALUES (2, '8.13-22', '299999999', 'C', '2025', 'MG');"
    "INSERT INTO GRUPO VALUES (1, '8.12-01', '211110101', 'D', '2024', 'MG');"
    "INSERT INTO GRUPO VALUES (2, '8.12-01', '288888888', 'C', '2024', 'MG');"
    "INSERT INTO GRUPO VALUES (2, '8.13-22', '211200000', 'C', '2024', 'SP');"
    "INSERT INTO GRUPO VALUES (1, '8.13-22', '211100000', 'D', '2024', 'SP');"
    // Auxiliary files.
    "INSERT INTO ARQ_AUX VALUES (1, 'LAYOUT.TXT', x'0102FF');"
    "INSERT INTO ARQ_AUX VALUES (2, 'O''BRIEN.TXT', x'41');";

// Each movement unit gets its entries in months of its own, so a true answer can be traced to one
// kind of entry: in August only the expense-balance row of unit 13 exists. A new dated row can
// turn a false case of the blank unit into a true one, because that question looks at all units;
// October and December have to stay empty. The records for the source predicates are numbered
// above 200, and the queries that check selected rows use that bound to leave out the records of
// the movement units.
const char *const kExercicio =
    "INSERT INTO CADCLI (CGC, MEXER, EST, PCASP) VALUES ('1', '2025', 'MG', 'S');"
    // The entity's own sub-breakdowns of RS.
    "INSERT INTO TABCATEC_SUB (CATECSUB, VALIDO, IMPORTADO, EMPENHO_DEBITO, EMPENHO_CREDITO, "
    "CONTA_VARIACAO, CONTA_COMPETEN) VALUES ('3.3.90.30.02', 'S', 'N', '/*CONTA*/ LIKE ''35%''', "
    "'/*CONTA*/ LIKE ''36%''', 'PROPRIA', 'PROPRIA C');"
    "INSERT INTO TABCATEC_SUB (CATECSUB, VALIDO, IMPORTADO, CONTA_VARIACAO) VALUES "
    "('3.3.90.30.03', 'N', 'N', 'INVALIDA');"
    "INSERT INTO TABCATEC_SUB (CATECSUB, VALIDO, IMPORTADO, CONTA_VARIACAO) VALUES "
    "('3.3.90.30.04', 'S', 'S', 'IMPORTADA');"
    // Units: open; journal not opened; extinct before the exercise; started
    // after its first day; extinct on its first day.
    "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'ABERTA');"
    "INSERT INTO TABEMPRESA (EMPRESA, ABERTURA_DIARIO) VALUES (2, 'N');"
    "INSERT INTO TABEMPRESA (EMPRESA, DATA_EXT) VALUES (3, '2024-12-31');"
    "INSERT INTO TABEMPRESA (EMPRESA, DATA_INICIO) VALUES (4, '2025-06-01');"
    "INSERT INTO TABEMPRESA (EMPRESA, DATA_EXT, DATA_INICIO) VALUES (5, '2025-01-01', "
    "'2020-01-01');"
    // Unit 10: cash entries in February (and the opening on 1 January).
    "INSERT INTO DESCON (CONTA, EMPRESA) VALUES (100, 10);"
    "INSERT INTO DESCON_DETALHE (CONTA, CONTAD) VALUES (100, 1);"
    "INSERT INTO ORDCAI (PK_ORDCAI, REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES "
    "(1, 1, 100, 1, '2025-02-05', 5, 0);"
    "INSERT INTO ORDCAI (PK_ORDCAI, REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES "
    "(2, 2, 100, 1, '2025-01-01', 9, 0);"
    "INSERT INTO ORDCAI (PK_ORDCAI, REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES "
    "(3, 3, 100, 1, '2025-09-05', 0, 0);"
    // Unit 11: a commitment in April, an empty one in May, an extra-budget
    // one in June.
    "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (110, 11, 'N');"
    "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (111, 11, 'S');"
    "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (110, 110, 50, '2025-04-02');"
    "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (111, 110, 0, '2025-05-02');"
    "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (112, 111, 70, '2025-06-02');"
    // Unit 12: committed in January, liquidated in July.
    "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (120, 12, 'N');"
    "INSERT INTO DESPES (PKEMP, FICHA, VADEM, DATAE) VALUES (120, 120, 20, '2025-01-15');"
    "INSERT INTO LIQUIDACAO (PK_LIQUIDACAO, PKEMP, DATA, VALOR) VALUES (1, 120, '2025-07-03', "
    "20);"
    // Unit 13: an expense-balance entry in August.
    "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (130, 13, 'N');"
    "INSERT INTO DESALD (NLANC, FICHA, DTLAN, VALOR) VALUES (1, 130, '2025-08-09', 3);"
    // Unit 7: only a revenue entry, in March.
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA) VALUES (70, '1112', 'N', 7);"
    "INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (1, 70, '2025-03-10', 10);"
    // Expense records for the ordinary-source predicates.
    "INSERT INTO DESDIS (FICHA, FONCODIGO, FONGRUPO, VINGRUPO) VALUES (201, '0', '1', '024');"
    "INSERT INTO DESDIS (FICHA, FONCODIGO, FONGRUPO, VINGRUPO) VALUES (202, '90', '4', '024');"
    "INSERT INTO DESDIS (FICHA, FONCODIGO, FONGRUPO, VINGRUPO) VALUES (203, '90', '91', '001');"
    "INSERT INTO DESDIS (FICHA, FONCODIGO, FONGRUPO, VINGRUPO) VALUES (204, '11', '901', '000');"
    "INSERT INTO DESDIS (FICHA, FONCODIGO, FONGRUPO, VINGRUPO) VALUES (205, '20', '3', '002');";

// A data access that fails while it is told to, and counts the statements.
struct AcessoInstavel : IPCASPDataAccess
{
    // Shares ownership of the wrapped access, so the databases' own access can be passed in and
    // outlives whichever holder goes first.
    explicit AcessoInstavel(std::shared_ptr<IPCASPDataAccess> base)
        : base(std::move(base))
    {}
    DataPacket ExecutaSQLPCASP(const QString &sql) override
    {
        // Counted before the failure check, so an attempt that throws is counted too. A test that
        // expects zero therefore also catches a statement whose error was swallowed.
        ++consultas;
        if (falha)
            throw plat::EDatabaseError("banco fora do ar");
        return base->ExecutaSQLPCASP(sql);
    }
    DataPacket ExecutaSQLPrincipal(const QString &sql) override
    {
        // Shares the counter with the other method, so the total covers both databases.
        ++consultas;
        if (falha)
            throw plat::EDatabaseError("banco fora do ar");
        return base->ExecutaSQLPrincipal(sql);
    }
    std::shared_ptr<IPCASPDataAccess> base;
    // Starts false, so an engine can be built over a working access and lose it afterwards.
    bool falha = false;
    int consultas = 0;
};

// Holds the databases in a static pointer because googletest creates a new fixture object for each
// test; a normal member would load all the seeds again every time.
class Consultas : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. Changes a test makes to the data stay visible
    // to the tests after it.
    static void SetUpTestSuite() { bases = new BasesPCASP({kPCASP}, {kExercicio}); }
    static void TearDownTestSuite()
    {
        delete bases;
        // Cleared so that no dangling pointer is left, should the suite be set up again in the
        // same process.
        bases = nullptr;
    }
    // Returns a reference, so the caller does not own the engine. Tests that need an engine with
    // its own state, such as one whose access fails, build a TPCASP themselves instead.
    static IPCASP &motor(const QString &uf, const QString &ano)
    {
        return bases->motorGuardado(uf, ano);
    }
    // Runs a statement with the fragment as its WHERE clause and gives the
    // first column of its rows.
    static QStringList seleciona(const QString &sql)
    {
        // Uses the exercise connection, where DESDIS lives and where the fragments on TABCATEC
        // must also run. Values come back as text, so numbers are compared as "201" and not 201.
        plat::SqlQuery q(bases->conExercicio.get());
        q.setSql(sql);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next())
            r << q.field(0)->asString();
        return r;
    }
    static BasesPCASP *bases;
};

BasesPCASP *Consultas::bases = nullptr;

} // namespace

// --- expense and revenue lookups --------------------------------------------------

TEST_F(Consultas, ExpenseNatureLookupByStateKeyAndExpenseOwner)
{
    // The last four fields are the expected answers, in the order of the getters below. For MG the
    // dots go and two zeros are added: 3.3.90.30.01 becomes 3390300100. For RS the same code gets
    // six zeros, 33903001000000, while 3.3.90.30.01.01 becomes 3390300101 with no padding. The
    // fallback of RS is keyed by the dotted code, as in 3.3.90.30.02, and its row must have VALIDO
    // 'S' and IMPORTADO 'N'.
    struct Caso
    {
        const char *uf, *ano, *codigo;
        const char *contaDebito, *filtroDebito, *contaCredito, *filtroCredito;
    } casos[] = {
        // Every marker becomes the chart column.
        {"MG", "2025", "3.3.90.30.01", "331110100", "(BALCO LIKE '3311%' OR BALCO LIKE '3312%')",
         "631100000", "BALCO = '622130100'"},
        {"MG", "2024", "3.3.90.30.01", "DE 2024", "BALCO LIKE '9%'", "", ""},
        // The standard model's table, keyed by the entity's own state; the
        // marker is replaced only in its exact case.
        {"AM", "2025", "3.3.90.30.01", "DO MODELO", "/*conta*/ LIKE '3%'", "", ""},
        // RS: six zeros after five levels; a sixth level instead of them.
        {"RS", "2025", "3.3.90.30.01", "RS CINCO NIVEIS", "BALCO LIKE '33%'", "", ""},
        {"RS", "2025", "3.3.90.30.01.01", "RS SEIS NIVEIS", "BALCO LIKE '34%'", "", ""},
        // RS falls back to the entity's own valid, not imported breakdowns.
        {"RS", "2025", "3.3.90.30.02", "PROPRIA", "BALCO LIKE '35%'", "PROPRIA C",
         "BALCO LIKE '36%'"},
        {"RS", "2025", "3.3.90.30.03", "", "", "", ""},
        {"RS", "2025", "3.3.90.30.04", "", "", "", ""},
        // Only RS has the fallback; a quote is only a character of the code.
        {"MG", "2025", "3.3.90.30.02", "", "", "", ""},
        {"MG", "2025", "3.3.90.30.0'1", "", "", "", ""},
    };
    for (const Caso &c : casos) {
        // Names the case in the output, as the checks below would otherwise not tell which row of
        // the table failed.
        SCOPED_TRACE(std::string(c.uf) + " " + c.ano + " " + c.codigo);
        const auto r = motor(c.uf, c.ano).RetornaDespesa(QString::fromUtf8(c.codigo));
        // A code that is not found still gives an object, with four empty texts, so callers need
        // not test for null. The assertion ends the test at once because the next lines
        // dereference the result.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->GetContaDebito(), c.contaDebito);
        EXPECT_EQ(r->GetFiltroDebito(), c.filtroDebito);
        EXPECT_EQ(r->GetContaCredito(), c.contaCredito);
        EXPECT_EQ(r->GetFiltroCredito(), c.filtroCredito);
    }
}

TEST_F(Consultas, RevenueCodeLookupCutsTheCodeByYearBand)
{
    // Without dots this is 11125001000000, fourteen digits. The stored keys are shorter: 2018
    // matches the first eight, 11125001, and 2019 the first ten, 1112500100. A cut at the wrong
    // length finds no row and gives empty texts.
    const QString codigo = "1.1.1.2.50.0.1.00.00.00";
    const auto r2018 = motor("SP", "2018").RetornaReceita(codigo);
    // The V getters answer from the CONTA_VARIACAO and FILTRO_VARIACAO columns, the C getters from
    // CONTA_COMPETEN and FILTRO_COMPETEN.
    EXPECT_EQ(r2018->GetCONTA_BALCO_PATRIM_V(), "411200000");
    EXPECT_EQ(r2018->GetFILTRO_BALCO_PATRIM_V(), "BALCO LIKE '4112%'");
    EXPECT_EQ(r2018->GetCONTA_BALCO_PATRIM_C(), "112100000");
    // Both markers in the stored filter are replaced, not just the first one.
    EXPECT_EQ(r2018->GetFILTRO_BALCO_PATRIM_C(), "BALCO = '1121' OR BALCO = '1122'");
    const auto r2019 = motor("SP", "2019").RetornaReceita(codigo);
    EXPECT_EQ(r2019->GetCONTA_BALCO_PATRIM_V(), "411300000");
    EXPECT_EQ(r2019->GetFILTRO_BALCO_PATRIM_V(), "BALCO LIKE '4113%'");
    // The 2019 row leaves its competence columns null, and a null comes back as an empty text.
    EXPECT_EQ(r2019->GetCONTA_BALCO_PATRIM_C(), "");
    // The quote must not break the statement. Joining the four texts checks in one comparison that
    // all of them are empty.
    const auto nada = motor("SP", "2019").RetornaReceita("9.9'9");
    EXPECT_EQ(nada->GetCONTA_BALCO_PATRIM_V() + nada->GetFILTRO_BALCO_PATRIM_V() +
                  nada->GetCONTA_BALCO_PATRIM_C() + nada->GetFILTRO_BALCO_PATRIM_C(),
              "");
    // The result objects take what they are given.
    r2019->SetCONTA_BALCO_PATRIM_C("X");
    EXPECT_EQ(r2019->GetCONTA_BALCO_PATRIM_C(), "X");
}

TEST_F(Consultas, AnUnknownStateIsAClearErrorNotALookup)
{
    // Building the engine for an unknown state succeeds; the error comes with the first lookup.
    IPCASP &m = motor("XX", "2025");
    // Both lookups have to fail with the same message, so they go through one loop as callables.
    for (const auto &chamada : std::initializer_list<std::function<void()>>{
             [&] { m.RetornaDespesa("3.3.90.30.01"); }, [&] { m.RetornaReceita("1.1.1.2"); }}) {
        try {
            chamada();
            ADD_FAILURE() << "no state, no lookup";
        } catch (const plat::Exception &e) {
            // Compares the full message, so a database error raised by a statement that ran anyway
            // would not pass as the expected refusal.
            EXPECT_EQ(e.message(), "Estado “XX” desconhecido: o PCASP não tem tabelas para ele.");
        }
    }
    // The exercise of a revenue lookup must be a number.
    EXPECT_THROW(bases->motor("SP", "20X9")->RetornaReceita("1.1.1.2"), plat::EConvertError);
}

// --- other queries ----------------------------------------------------------------

TEST_F(Consultas, CounterpartIsTheNextAccountOfTheEventGroupOfThePreviousYear)
{
    // For 2025 the rows of 2024 are read, in the order of their number. From 211110101 (number 1)
    // the next is 218810101 (number 2). From 221110101 (number 3) the answer is 229910101 (number
    // 5), because number 4, 111110101, is outside class 2 and is skipped. The starting account
    // must be a debit one, but the answer may be of either kind. 299999999 exists only in the rows
    // of 2025, and 2111101 is just a prefix, so neither finds anything.
    struct Caso
    {
        const char *uf, *ano, *conta, *contrapartida;
    } casos[] = {
        {"MG", "2025", "211110101", "218810101"},
        // A credit account has none.
        {"MG", "2025", "218810101", ""},
        // Accounts outside class 2 are not in the group.
        {"MG", "2025", "221110101", "229910101"},
        {"MG", "2025", "111110101", ""},
        // The last account of the group has nothing after it.
        {"MG", "2025", "229910101", ""},
        {"MG", "2025", "299999999", ""},
        {"MG", "2025", "2111101", ""},
        // 2024 reads the rows of 2023, which has none.
        {"MG", "2024", "211110101", ""},
        // The chart's owner: AM follows the standard model's rows.
        {"AM", "2025", "211100000", "211200000"},
        {"AM", "2025", "211110101", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(motor(c.uf, c.ano).ContaContrapartidaEvento(c.conta), c.contrapartida)
            << c.uf << " " << c.ano << " " << c.conta;
    // The previous year is computed from the exercise, so a text that is no number raises a
    // conversion error and not an empty answer.
    EXPECT_THROW(bases->motor("MG", "20X5")->ContaContrapartidaEvento("211110101"),
                 plat::EConvertError);
}

TEST_F(Consultas, AuxiliaryFileByItsUpperCaseName)
{
    IPCASP &m = motor("MG", "2025");
    // The stored names are upper case and the argument is converted before the comparison, so all
    // three spellings find the same row.
    for (const char *nome : {"layout.txt", "Layout.Txt", "LAYOUT.TXT"}) {
        const plat::Variant dados = m.RetornaArquivoAuxiliar(nome);
        // The byte 0xFF is never valid in UTF-8, so content that passed through a text conversion
        // on its way would not compare equal.
        EXPECT_EQ(dados.toBytes(), QByteArray("\x01\x02\xff", 3)) << nome;
    }
    EXPECT_EQ(m.RetornaArquivoAuxiliar("o'brien.txt").toBytes(), QByteArray("A"));
    // A missing file is a null variant, which a caller can tell apart from a file with no content.
    EXPECT_TRUE(m.RetornaArquivoAuxiliar("falta.txt").isNull());
    EXPECT_TRUE(m.RetornaArquivoAuxiliar("' or '1' = '1").isNull());
}

TEST_F(Consultas, UnitOpenInTheExerciseAndMovementByMonth)
{
    IPCASP &m = motor("MG", "2025");
    // Month 0 asks whether the unit is open, months 1 to 12 whether it has entries in that month.
    // The limits are taken on 1 January: unit 3, extinct on 2024-12-31, is closed, while unit 5,
    // extinct on 2025-01-01, still counts as open. Unit 12 answers for two months, January by its
    // commitment and July by its liquidation, which shows that the two are looked for separately.
    struct Caso
    {
        int mes;
        const char *empresa;
        bool movimento;
    } casos[] = {
        // Month 0: open in the exercise.
        {0, "1", true},
        {0, "2", false},
        {0, "3", false},
        {0, "4", false},
        {0, "5", true},
        {0, "", true},
        {0, "99", false},
        // Each probe on its own unit.
        {2, "10", true},
        {1, "10", false}, // entries on the first day are not movement
        {9, "10", false}, // nor entries without amounts
        {4, "11", true},
        {5, "11", false},
        {6, "11", false}, // extra-budget
        {1, "12", true},
        {7, "12", true},
        {8, "13", true},
        {3, "7", true},
        {4, "7", false},
        {3, "10", false},
        // A blank unit looks at all of them.
        {3, "", true},
        {10, "", false},
        {12, "", false},
        // The closing periods and what lies beyond have no month.
        {13, "", false},
        {14, "", false},
        {15, "", false},
    };
    // The table keeps the month as an int and the cast narrows it to the parameter's type; the
    // values go up to 15, so nothing is lost.
    for (const Caso &c : casos)
        EXPECT_EQ(m.EmpresaPossuiMovimento(std::uint8_t(c.mes), c.empresa), c.movimento)
            << c.mes << " " << c.empresa;
    // The unit enters as a quoted literal: a text with quotes is a unit
    // number the database cannot read, not a condition.
    EXPECT_THROW(m.EmpresaPossuiMovimento(2, "1' or '1' = '1"), plat::EDatabaseError);
}

TEST_F(Consultas, TheClosingPeriodsTouchNoDatabase)
{
    auto acesso = std::make_shared<AcessoInstavel>(bases->acesso);
    // An engine of its own, so the simulated failure cannot reach the engines that other tests
    // use.
    TPCASP m("MG", "2025", acesso, -1);
    // Switched on after construction, and the counter is cleared next, so whatever the constructor
    // may read neither fails nor counts.
    acesso->falha = true;
    acesso->consultas = 0;
    EXPECT_FALSE(m.EmpresaPossuiMovimento(13, ""));
    EXPECT_FALSE(m.EmpresaPossuiMovimento(14, "1"));
    // The two false answers alone would not prove the point, as an engine could catch the error
    // and answer false. The counter shows that no statement was tried.
    EXPECT_EQ(acesso->consultas, 0);
    // The control case: an ordinary month does reach the database, so the failing access is really
    // the one in use.
    EXPECT_THROW(m.EmpresaPossuiMovimento(3, ""), plat::EDatabaseError);
}

// --- ordinary sources ---------------------------------------------------------------

TEST_F(Consultas, OrdinarySourcesByState)
{
    // Holds the complete predicates, spaces included, as callers paste them into larger
    // statements. A state that is not listed here must answer with an empty text, so giving a
    // state a predicate also needs an entry in this map.
    const std::map<QString, QString> esperados = {
        {"BA", " ( CAST(D.FONCODIGO AS INTEGER) IN (0,01) ) "},
        {"CE", " ( CAST(D.FONCODIGO AS INTEGER) IN (1) ) "},
        {"GO", " ((CAST(D.FONCODIGO AS INTEGER) IN (0,5,16,17,89)) OR  (CAST(D.FONCODIGO AS "
               "INTEGER) IN (90,91,92,93) AND D.VINGRUPO IN ('024','028','032'))) "},
        {"MT", " ( CAST(D.FONCODIGO AS INTEGER) IN (0,1) ) "},
        {"MS", " ( CAST(D.FONCODIGO AS INTEGER) IN (0,1) ) "},
        {"PA", " ( CAST(D.FONGRUPO AS INTEGER) IN (1,3) ) "},
        {"PI", " ( CAST(D.FONGRUPO AS INTEGER) IN (1,901) ) "},
        {"RR", " ( CAST(D.FONGRUPO AS INTEGER) IN (1,901) ) "},
        {"SP", " ( CAST(D.FONGRUPO AS INTEGER) IN (1,4,91,94) ) "},
        {"RS", " ( CAST(D.FONCODIGO AS INTEGER) IN (0001,0020) ) "},
        {"MG", " ( CAST(D.VINGRUPO AS INTEGER) IN (000,001) ) "},
        {"AM", " ( CAST(D.FONCODIGO AS INTEGER) IN (010) ) "},
        {"AP", " ( CAST(D.FONCODIGO AS INTEGER) IN (00,01) ) "},
        {"MA", " ( CAST(D.FONCODIGO AS INTEGER) IN (00,01) ) "},
        {"RO", " ( CAST(D.FONCODIGO AS INTEGER) IN (00,01) ) "},
        {"RN", " ( CAST(D.FONCODIGO AS INTEGER) IN (00,000) ) "},
        {"PB", " ( CAST(D.FONCODIGO AS INTEGER) IN (00,001,111) ) "},
        {"RJ", " ( CAST(D.FONCODIGO AS INTEGER) IN (0,00,11) ) "},
        {"TO", " ( CAST(D.FONCODIGO AS INTEGER) IN (00) ) "},
    };
    // Walks the states by index, so one added within kQuantidadeUF is tested without a change
    // here.
    for (int i = 0; i < kQuantidadeUF; ++i) {
        const QString uf = SiglaUF(TPCASPUF(i));
        const auto it = esperados.find(uf);
        IPCASP &m = motor(uf, "2025");
        const QString filtro = m.FiltroRecursoOrdinario("D");
        EXPECT_EQ(filtro, it == esperados.end() ? QString() : it->second) << uf.toStdString();
        // An empty predicate would leave a WHERE with nothing after it, so there is nothing to
        // run.
        if (filtro.isEmpty())
            continue;
        // Every predicate prepares and runs, on the alias and unqualified.
        EXPECT_NO_THROW(seleciona("SELECT D.FICHA FROM DESDIS D WHERE " + filtro))
            << uf.toStdString();
        const QString semAlias = m.FiltroRecursoOrdinario("");
        // Without an alias the dot must go too. Removing "D." from the qualified text gives the
        // expected one, as these predicates contain it only as the qualifier. The replacement
        // works on a copy because it changes the string in place.
        EXPECT_EQ(semAlias, QString(filtro).replace("D.", "")) << uf.toStdString();
        EXPECT_NO_THROW(seleciona("SELECT FICHA FROM DESDIS WHERE FICHA > 200 AND " + semAlias))
            << uf.toStdString();
    }
    // The GO predicate selects what it means.
    EXPECT_EQ(seleciona("SELECT D.FICHA FROM DESDIS D WHERE D.FICHA > 200 AND " +
                        motor("GO", "2025").FiltroRecursoOrdinario("D") + " ORDER BY 1"),
              (QStringList{"201", "202"}));
    // The cast makes the comparison numeric, so the literal 0020 matches the stored '20' of record
    // 205 even though the texts differ.
    EXPECT_EQ(seleciona("SELECT D.FICHA FROM DESDIS D WHERE D.FICHA > 200 AND " +
                        motor("RS", "2025").FiltroRecursoOrdinario("D") + " ORDER BY 1"),
              (QStringList{"205"}));
}

TEST_F(Consultas, AnAliasMustBeAnIdentifier)
{
    IPCASP &m = motor("SP", "2025");
    // Spaces around the alias are trimmed and its case is kept.
    EXPECT_EQ(m.FiltroRecursoOrdinario(" d "), " ( CAST(d.FONGRUPO AS INTEGER) IN (1,4,91,94) ) ");
    EXPECT_EQ(m.FiltroRecursoOrdinario("DESDIS_2$"),
              " ( CAST(DESDIS_2$.FONGRUPO AS INTEGER) IN (1,4,91,94) ) ");
    // The alias goes into the SQL as it is, so it is checked and not quoted. The first character
    // must be an unaccented letter: a digit, an underscore and Ç are refused there, although
    // digits, underscore and $ are accepted later in the name.
    for (const char *alias :
         {"1D", "D.E", "D E", "D;DELETE FROM DESDIS", "D)", "\"D\"", "_D", "ÇA"}) {
        try {
            m.FiltroRecursoOrdinario(QString::fromUtf8(alias));
            ADD_FAILURE() << alias;
        } catch (const plat::Exception &e) {
            // The message repeats the alias unchanged, so the caller can see what was passed.
            EXPECT_EQ(e.message(),
                      QString("Apelido de tabela inválido para o filtro do PCASP: “%1”.")
                          .arg(QString::fromUtf8(alias)));
        }
    }
    // A state without a predicate answers nothing, whatever the alias.
    EXPECT_EQ(motor("PE", "2025").FiltroRecursoOrdinario("D"), "");
}

// --- expense natures ----------------------------------------------------------------

TEST_F(Consultas, FederalListHoldsTheCodeAsSyntheticOrAnalytic)
{
    IPCASP &m = motor("MG", "2025");
    struct Caso
    {
        const char *codigo;
        bool qualquer, analitica;
    } casos[] = {
        {"3.3.90.30.01", true, true},   {"3.3.90.30.02", true, false},
        {"3.3.90.30.00", true, false},  {"3390.3000", true, false},
        {"3.3.90.30.09", false, false}, {"3.3.90.30", false, false},
        {"9.9.99.99.99", true, true},   {"", false, false},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(m.ListaNaturezaDespesa(c.codigo, false), c.qualquer) << c.codigo;
        EXPECT_EQ(m.ListaNaturezaDespesa(c.codigo, true), c.analitica) << c.codigo;
    }
    // An exercise without a list holds nothing.
    EXPECT_FALSE(motor("MG", "2019").ListaNaturezaDespesa("3.3.90.30.01", false));
}

TEST_F(Consultas, ExpenseNatureFilterAtTheDeepestLevelTheListKnows)
{
    // Builds the plain pattern condition with its outer spaces, which are part of the expected
    // text.
    const auto like = [](const char *p) { return QString(" TABCATEC.CATEC LIKE '%1' ").arg(p); };
    // The widened form for RS, AL and RR, which adds element 98 under modalities 90 and 91. The SP
    // and AM cases add only 339098, so they are written out in the table.
    const auto amplia = [](const QString &r) {
        return " ((" + r +
               ") OR (TABCATEC.CATEC LIKE '339098%') OR (TABCATEC.CATEC LIKE '339198%')) ";
    };
    struct Caso
    {
        const char *uf, *ano, *codigo, *detalhe;
        QString filtro;
    } casos[] = {
        {"MG", "2025", "3.3.90.30.01", "", like("339030%")},
        {"MG", "2025", "3.3.91.99", "", like("3391%")},
        {"MG", "2025", "3.3.95.01", "", like("33%")},
        {"MG", "2025", "3.2.10.01", "", like("3%")},
        {"MG", "2025", "5.1.00.00", "", like("-1%")},
        // Category 7 falls to the list's row of other natures.
        {"MG", "2025", "7.1.00.00", "", like("99999999%")},
        {"MG", "2020", "7.1.00.00", "", like("-1%")},
        // GO lists some natures under another group; the pattern follows.
        {"GO", "2025", "3.3.90.94", "", like("319094%")},
        {"MG", "2025", "3.3.90.94", "", like("3390%")},
        {"GO", "2025", "3.1.90.34", "", like("339034%")},
        {"MG", "2025", "3.1.90.34", "", like("3190%")},
        // From 2021, by the owner of the expense tables, the element 98 too.
        {"RS", "2025", "3.3.20.01.01", "", amplia(like("33%"))},
        {"RS", "2025", "3.3.20.01", "01", amplia(like("33%"))},
        {"RS", "2025", "3.3.20.01", "", like("33%")},
        {"RS", "2025", "3.3.20.03.01.77", "", amplia(like("33%"))},
        {"RS", "2020", "3.3.20.01.01", "", like("33%")},
        {"AL", "2025", "3.3.20.01", "", amplia(like("33%"))},
        {"AL", "2025", "3.3.20.03.99", "", amplia(like("33%"))},
        {"RR", "2025", "3.3.20.01.01", "", amplia(like("33%"))},
        {"RR", "2025", "3.3.20.03.01", "", like("33%")},
        {"SP", "2025", "3.3.90.93.98", "",
         " ((" + like("3390%") + ") OR (TABCATEC.CATEC LIKE '339098%')) "},
        {"SP", "2025", "3.3.90.93", "98",
         " ((" + like("3390%") + ") OR (TABCATEC.CATEC LIKE '339098%')) "},
        {"AM", "2025", "3.3.90.93.98", "",
         " ((" + like("3390%") + ") OR (TABCATEC.CATEC LIKE '339098%')) "},
        {"AM", "2025", "3.3.20.01.01", "", like("33%")},
        {"MG", "2025", "3.3.20.01.01", "", like("33%")},
        // An exercise without a list gives nothing.
        {"MG", "2019", "3.3.90.30.01", "", ""},
        // A quote in the code stays inside the literal.
        {"MG", "2025", "3'", "", like("3%")},
        {"MG", "2025", "'", "", like("-1%")},
    };
    for (const Caso &c : casos) {
        const QString filtro = motor(c.uf, c.ano).FiltroNaturezaDespesa(c.codigo, c.detalhe);
        EXPECT_EQ(filtro, c.filtro) << c.uf << " " << c.ano << " " << c.codigo << " " << c.detalhe;
        // Only a filter with text can follow a WHERE. The count is not checked; the query is there
        // to prove that the fragment parses and runs.
        if (!filtro.isEmpty()) {
            EXPECT_NO_THROW(seleciona("SELECT COUNT(*) FROM TABCATEC WHERE " + filtro)) << c.codigo;
        }
    }
    // The list is left unfiltered for the next question.
    EXPECT_TRUE(motor("GO", "2025").ListaNaturezaDespesa("3.3.90.30.01", true));
}

TEST_F(Consultas, EveryStatementAndFragmentOfEveryStateAndBandRuns)
{
    for (int i = 0; i < kQuantidadeUF; ++i)
        for (const char *ano : {"2017", "2018", "2019", "2020", "2021", "2025"}) {
            // The years lie on both sides of the changes tested above, such as the revenue cut
            // between 2018 and 2019 and the wider filter from 2021. Answers are mostly not
            // compared here; what matters is that no combination produces a statement the database
            // rejects.
            const QString uf = SiglaUF(TPCASPUF(i));
            SCOPED_TRACE(uf.toStdString() + " " + ano);
            IPCASP &m = motor(uf, ano);
            EXPECT_NO_THROW(m.RetornaDespesa("3.3.90.30.01.01"));
            // No seed row has this code, so for RS the fallback statement on the entity's own
            // breakdowns runs as well.
            EXPECT_NO_THROW(m.RetornaDespesa("3.3.90.30.09"));
            EXPECT_NO_THROW(m.RetornaReceita("1.1.1.2.50.0.1.00.00.00"));
            EXPECT_NO_THROW(m.ContaContrapartidaEvento("211110101"));
            EXPECT_NO_THROW(m.RetornaArquivoAuxiliar("layout.txt"));
            const QString ordinario = m.FiltroRecursoOrdinario("D");
            if (!ordinario.isEmpty()) {
                EXPECT_NO_THROW(seleciona("SELECT D.FICHA FROM DESDIS D WHERE " + ordinario));
            }
            // These codes reach the different branches of the filter: the widened forms, the
            // regrouping of GO, category 7 and the plain pattern.
            for (const char *codigo : {"3.3.20.01.01", "3.3.20.03.01", "3.3.90.93.98", "3.3.90.94",
                                       "7.1.00.00", "3.3.90.30.01"}) {
                const QString filtro = m.FiltroNaturezaDespesa(codigo, "");
                // The federal rows seeded above are of 2020 and 2025. An exercise without a list
                // gives an empty filter, which cannot be run.
                if (!filtro.isEmpty()) {
                    EXPECT_NO_THROW(seleciona("SELECT COUNT(*) FROM TABCATEC WHERE " + filtro))
                        << codigo;
                }
            }
        }
    // The movement probes depend on the exercise alone.
    for (const char *ano : {"2017", "2021", "2025"})
        for (int mes = 0; mes <= 14; ++mes) {
            // Called with a unit and with a blank one because the blank unit widens the question
            // to all units. Months 13 and 14 are included, though they answer without a statement.
            EXPECT_NO_THROW(motor("MG", ano).EmpresaPossuiMovimento(std::uint8_t(mes), "1"));
            EXPECT_NO_THROW(motor("MG", ano).EmpresaPossuiMovimento(std::uint8_t(mes), ""));
        }
}

TEST_F(Consultas, TheFederalListIsReadOnceAndAgainAfterAFailure)
{
    auto acesso = std::make_shared<AcessoInstavel>(bases->acesso);
    TPCASP m("MG", "2025", acesso, -1);
    acesso->falha = true;
    // The first read fails. The engine must not keep that as an empty list, or the same question
    // after the recovery would answer false.
    EXPECT_THROW(m.ListaNaturezaDespesa("3.3.90.30.01", false), plat::EDatabaseError);
    acesso->falha = false;
    // Cleared so that the failed attempt is left out of the count checked below.
    acesso->consultas = 0;
    EXPECT_TRUE(m.ListaNaturezaDespesa("3.3.90.30.01", false));
    EXPECT_EQ(m.FiltroNaturezaDespesa("3.3.90.30.01", ""), " TABCATEC.CATEC LIKE '339030%' ");
    EXPECT_FALSE(m.ListaNaturezaDespesa("3.3.90.39.01", false));
    // Two list questions that find or miss a code and one filter share a single statement, so a
    // miss does not cause another read.
    EXPECT_EQ(acesso->consultas, 1);

    // A row added later is not seen by this engine, only by a new one.
    exec(bases->pcasp,
         "INSERT INTO TABCATEC (CATEC, UF, ANO, TIPO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
         "DESDOBRO) VALUES ('33903901', 'ZZ', '2025', 'A', '3', '3', '90', '39', '01')");
    // The row is now in the database, but this engine still answers from the list it has loaded.
    EXPECT_FALSE(m.ListaNaturezaDespesa("3.3.90.39.01", false));
    // A new engine reads the list again. Asking for an analytic code also confirms that the TIPO
    // 'A' of the new row was read.
    EXPECT_TRUE(TPCASP("MG", "2025", bases->acesso, -1).ListaNaturezaDespesa("3.3.90.39.01", true));
    // The databases serve the whole suite, so the added row is removed. The code alone is enough
    // to identify it, as no seed row uses it.
    exec(bases->pcasp, "DELETE FROM TABCATEC WHERE CATEC = '33903901'");
}
