#include "BasesPCASP.h"

#include "ClientDataSet.h"
#include "Exceptions.h"
#include "uTPCASP.h"

#include <gtest/gtest.h>

#include <set>

using testsupport::exec;

// --- compiled state tables ----------------------------------------------------

TEST(TabelasEstado, RetornaUFFollowsTheEnumerationWithoutRegardToCase)
{
    // The loop ties RetornaUF to the order of the enumeration: the number it returns has to be the
    // enumerator's own value. A state added to the enumeration but not to the lookup, or added in
    // another place, fails here.
    for (int i = 0; i < kQuantidadeUF; ++i) {
        const QString sigla = SiglaUF(TPCASPUF(i));
        EXPECT_EQ(RetornaUF(sigla), i);
        EXPECT_EQ(RetornaUF(sigla.toLower()), i);
    }
    EXPECT_EQ(RetornaUF("AC"), UfAC);
    EXPECT_EQ(RetornaUF("mg"), UfMG);
    EXPECT_EQ(RetornaUF("TO"), UfTO);
    // The whole text has to match. "MGX" begins with a valid abbreviation and still gives -1, as
    // do an unknown pair and an empty text.
    EXPECT_EQ(RetornaUF("ZZ"), -1);
    EXPECT_EQ(RetornaUF(""), -1);
    EXPECT_EQ(RetornaUF("MGX"), -1);
}

TEST(TabelasEstado, ZerosOfAnEmptySubBreakdown)
{
    // Only the exceptions are listed. A state in none of these sets is expected to have two zeros.
    const std::set<TPCASPUF> oito{UfAL, UfTO}, seis{UfRO, UfRS}, quatro{UfMT, UfPA, UfPR};
    for (int i = 0; i < kQuantidadeUF; ++i) {
        const TPCASPUF uf = TPCASPUF(i);
        const QString z = ZerosDetalhamentoDespesa(uf);
        // The sets do not overlap, so the order of the conditions does not change the result: AL
        // gives 8, RS gives 6, PA gives 4, and MG falls through to 2.
        const int esperado = oito.count(uf) ? 8 : seis.count(uf) ? 6 : quatro.count(uf) ? 4 : 2;
        // QString(n, '0') is a text of n zeros, so this compares both the length and the
        // characters.
        EXPECT_EQ(z, QString(esperado, '0')) << SiglaUF(uf).toStdString();
    }
}

TEST(TabelasEstado, RevenueCodeDigitsByYearBand)
{
    // Several cases sit on both sides of a band edge. MT goes from 10 to 14 digits in 2018, SP
    // from 8 to 10 in 2019, and MA from 8 to 10 only in 2021. The count can also fall: AL has 16
    // digits in 2017 and 14 in 2018.
    struct Caso
    {
        TPCASPUF uf;
        int ano;
        int digitos;
    } casos[] = {
        {UfMT, 2017, 10}, {UfMT, 2018, 14}, {UfMT, 2020, 14}, {UfMT, 2021, 14}, {UfSP, 2018, 8},
        {UfSP, 2019, 10}, {UfSP, 2020, 10}, {UfMA, 2020, 8},  {UfMA, 2021, 10}, {UfMS, 2021, 12},
        {UfRJ, 2030, 10}, {UfAL, 2017, 16}, {UfAL, 2018, 14}, {UfTO, 1999, 16}, {UfPR, 2017, 12},
        {UfBA, 2018, 12}, {UfPA, 2010, 10}, {UfRO, 2025, 14}, {UfMG, 2025, 8},  {UfAC, 2017, 8},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DigitosCodigoReceita(c.uf, c.ano), c.digitos)
            << SiglaUF(c.uf).toStdString() << " " << c.ano;
    // Every state keys on an even count of 8 to 16 digits in every band.
    for (int i = 0; i < kQuantidadeUF; ++i)
        for (int ano : {2017, 2018, 2019, 2020, 2021}) {
            const int d = DigitosCodigoReceita(TPCASPUF(i), ano);
            EXPECT_TRUE(d >= 8 && d <= 16 && d % 2 == 0);
        }
}

// --- the engine over real databases -------------------------------------------

namespace {

// The state rows name no columns, so their values must follow the column order of ESTADOS_PCASP.
// The last value is the state's first exercise, and the first 'S' or 'N' is the one that moves
// only PE's revenue to SP. RJ and PR have no row on purpose, since tests rely on that. Of the four
// TABCATEC rows, two belong to 'ZZ' in 2025; the others repeat a code under another year or state,
// to catch a query that filters too little.
const char *const kEstados =
    "INSERT INTO VERSAO (VERSAO, NROVERSAO, NROVERSAOEVENTO) VALUES (1, 2650, 2650);"
    "INSERT INTO ESTADOS_PCASP VALUES ('MA', 'Maranhão', 'S', 'S', 'S', '2015');"
    "INSERT INTO ESTADOS_PCASP VALUES ('PE', 'Pernambuco', 'S', 'N', 'N', '2015');"
    "INSERT INTO ESTADOS_PCASP VALUES ('RR', 'Roraima', 'N', 'N', 'N', '2015');"
    "INSERT INTO ESTADOS_PCASP VALUES ('PI', 'Piauí', 'N', 'N', 'N', '2015');"
    "INSERT INTO ESTADOS_PCASP VALUES ('PB', 'Paraíba', 'N', 'N', 'N', '2015');"
    "INSERT INTO ESTADOS_PCASP VALUES ('AM', 'Amazonas', 'S', 'S', 'S', '2015');"
    "INSERT INTO ESTADOS_PCASP VALUES ('SP', 'São Paulo', 'N', 'N', 'N', '2014');"
    "INSERT INTO ESTADOS_PCASP VALUES ('MG', 'Minas Gerais', 'N', 'N', 'N', '2014');"
    "INSERT INTO ESTADOS_PCASP VALUES ('PA', 'Pará', 'N', 'N', 'N', '2015');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, DESCRICAO, TIPO) VALUES ('3390300000', 'ZZ', '2025', "
    "'MATERIAL DE CONSUMO', 'S');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, DESCRICAO, TIPO) VALUES ('3390300900', 'ZZ', '2025', "
    "'MATERIAL FARMACOLÓGICO', 'A');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, DESCRICAO, TIPO) VALUES ('3390300900', 'ZZ', '2024', "
    "'MATERIAL FARMACOLÓGICO', 'A');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, DESCRICAO, TIPO) VALUES ('3390300900', 'MG', '2025', "
    "'MATERIAL FARMACOLÓGICO', 'A');";

// One entity only, so an engine can be made without an entity number. Its PCASP value 'S' is what
// lets PA use the PCASP in 2014, a year before the first exercise in its row.
const char *const kUmaEntidade =
    "INSERT INTO CADCLI (CGC, MEXER, EST, PCASP) VALUES ('18.457.218/0001-35', '2025', 'MG', 'S');";

class Motor : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the cost of creating the databases is paid
    // once. A test that wrote to them would change what the later tests read.
    static void SetUpTestSuite() { bases = new BasesPCASP({kEstados}, {kUmaEntidade}); }
    static void TearDownTestSuite()
    {
        delete bases;
        bases = nullptr;
    }
    static std::shared_ptr<TPCASP> motor(const QString &uf, const QString &ano)
    {
        return bases->motor(uf, ano);
    }
    static BasesPCASP *bases;
};

BasesPCASP *Motor::bases = nullptr;

} // namespace

TEST_F(Motor, OwnersOfTheTablesByStateYearAndStateRow)
{
    struct Caso
    {
        const char *uf, *ano, *receita, *despesa, *plano;
        // The flag follows the owner of the chart, not of the revenue table. PE in 2014 still
        // takes SP's revenue but has its own chart, so it is false. SP itself is false too,
        // because SP's chart is its own.
        bool padrao;
    } casos[] = {
        // MA: its own tables from 2020 whatever its row says; SP's before.
        {"MA", "2020", "MA", "MA", "MA", false},
        {"MA", "2025", "MA", "MA", "MA", false},
        {"MA", "2019", "SP", "SP", "SP", true},
        // RR, PI and PB take SP's for all three before 2014.
        {"RR", "2013", "SP", "SP", "SP", true},
        {"PI", "2013", "SP", "SP", "SP", true},
        {"PB", "2013", "SP", "SP", "SP", true},
        {"RR", "2014", "RR", "RR", "RR", false},
        // PE before 2014: SP's chart, revenue and expense by its row.
        {"PE", "2013", "SP", "PE", "SP", true},
        {"PE", "2014", "SP", "PE", "PE", false},
        // By the row: the standard model, or the state's own.
        {"AM", "2025", "SP", "SP", "SP", true},
        {"SP", "2025", "SP", "SP", "SP", false},
        {"MG", "2025", "MG", "MG", "MG", false},
        // No row: the state's own tables.
        {"RJ", "2025", "RJ", "RJ", "RJ", false},
    };
    for (const Caso &c : casos) {
        auto m = motor(c.uf, c.ano);
        // Names the state and year in any failure below, since the five checks are the same for
        // every row.
        SCOPED_TRACE(std::string(c.uf) + " " + c.ano);
        EXPECT_EQ(m->Get_UF_RECEITA(), c.receita);
        EXPECT_EQ(m->Get_UF_DESPESA(), c.despesa);
        EXPECT_EQ(m->Get_UF_PLANO(), c.plano);
        EXPECT_EQ(m->UtilizaPlanoPadrao(), c.padrao);
    }
}

TEST_F(Motor, AStateStoredInLowerCaseKeepsItsRules)
{
    // CADCLI may hold the state as typed ("am"); the engine's rules and the
    // ESTADOS_PCASP row are keyed by the upper-case abbreviation.
    auto am = motor("am", "2025");
    // SP's chart can only come from AM's row. If "am" were looked up as typed, no row would match
    // and the engine would fall back to the state's own tables.
    EXPECT_EQ(am->Get_UF_PLANO(), "SP");
    EXPECT_TRUE(am->UtilizaPlanoPadrao());
    auto ma = motor("ma", "2020");
    EXPECT_EQ(ma->Get_UF_RECEITA(), "MA");
    EXPECT_FALSE(ma->UtilizaPlanoPadrao());
    // TO still has the old structure in 2018, while SP already has the new one. PR has 11 levels
    // where MG has 8. Both answers would differ if the lower-case state missed its rule.
    EXPECT_FALSE(motor("to", "2018")->NovaEstruturaReceita());
    EXPECT_EQ(motor("pr", "2025")->NivelReceita(), 11);
}

TEST_F(Motor, TheYearIsReadOnlyWhereARuleNamesIt)
{
    // For these two states the year is converted while the engine is being made, so the exception
    // comes out of motor() itself.
    EXPECT_THROW(motor("MA", "20X5"), plat::EConvertError);
    EXPECT_THROW(motor("MG", "20X5"), plat::EConvertError);
    // AM's tables are settled by its row without converting the year, so the engine exists and the
    // error waits for the first method that compares years. DigitosDetalhamentoDespesa depends
    // only on the state it is given and still answers.
    auto am = motor("AM", "20X5");
    EXPECT_EQ(am->Get_UF_PLANO(), "SP");
    EXPECT_EQ(am->DigitosDetalhamentoDespesa("AM"), 2);
    EXPECT_THROW(am->MascaraFonte(), plat::EConvertError);
    EXPECT_THROW(am->NovaEstruturaReceita(), plat::EConvertError);
    EXPECT_THROW(am->UtilizaTabelaFonteEstadual(), plat::EConvertError);
}

TEST_F(Motor, AStateAbbreviationEntersTheQueryAsAQuotedLiteral)
{
    // The quote would end the SQL literal early if it were pasted in as it is. Quoted properly,
    // the text is just a state without a row, so it comes back as the owner of its own tables.
    auto m = motor("X'Y", "2025");
    EXPECT_EQ(m->Get_UF_PLANO(), "X'Y");
    EXPECT_TRUE(m->UtilizaPcasp());
}

TEST_F(Motor, UtilizaPcaspComparesTheFirstExerciseAsText)
{
    // MG's first exercise is "2014": "2013" sorts before it and "2014" is equal to it, so the
    // first year itself counts. For four-digit years the order as text is also the order as
    // numbers.
    EXPECT_FALSE(motor("MG", "2013")->UtilizaPcasp());
    EXPECT_TRUE(motor("MG", "2014")->UtilizaPcasp());
    EXPECT_TRUE(motor("RJ", "2010")->UtilizaPcasp()) << "no row: an empty first exercise";
    // PA in 2014 uses it when the entity keeps the PCASP chart, before the
    // state's first exercise.
    EXPECT_TRUE(motor("PA", "2014")->UtilizaPcasp());
    EXPECT_FALSE(motor("PA", "2013")->UtilizaPcasp());
    // PR has a state breakdown and MG does not. PA in 2013 answers false in a year when
    // UtilizaPcasp is false as well.
    EXPECT_TRUE(motor("PR", "2025")->UtilizaDetalhamentoEstadual());
    EXPECT_FALSE(motor("MG", "2025")->UtilizaDetalhamentoEstadual());
    EXPECT_FALSE(motor("PA", "2013")->UtilizaDetalhamentoEstadual());
}

TEST_F(Motor, RevenueStructureLevelsAndMasks)
{
    // Each doubled backslash is one backslash in the string. The level count can be read off a
    // mask: the four digits of the first group are one level each, and every later group is one
    // more. The first mask has four later groups, giving 4 + 4 = 8, and the last has seven, giving
    // 4 + 7 = 11.
    const QString nova8 = "0000\\.00\\.0\\.0\\.00;1;_";
    const QString nova9 = "0000\\.00\\.0\\.0\\.00\\.00;1;_";
    const QString nova10 = "0000\\.00\\.0\\.0\\.00\\.00\\.00;1;_";
    const QString nova11 = "0000\\.00\\.0\\.0\\.00\\.00\\.00\\.00;1;_";
    // The same count holds for the old structure, whose later groups all have two digits: MG in
    // 2017 has three of them, so 4 + 3 = 7. TO stays at 11 levels when its structure changes in
    // 2019, so the number of levels alone cannot choose the mask.
    struct Caso
    {
        const char *uf, *ano;
        bool nova;
        int niveis;
        QString mascara;
    } casos[] = {
        {"SP", "2018", true, 8, nova8},
        {"SP", "2019", true, 9, nova9},
        {"AM", "2019", true, 9, nova9}, // standard model: SP's revenue table
        {"RJ", "2019", true, 8, nova8},
        {"MA", "2019", true, 9, nova9},
        {"MA", "2020", true, 9, nova9},
        {"TO", "2018", false, 11, "0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"TO", "2019", true, 11, nova11},
        {"AL", "2018", true, 11, nova11},
        {"BA", "2025", true, 10, nova10},
        {"MS", "2020", true, 8, nova8},
        {"MS", "2021", true, 10, nova10},
        {"AC", "2025", true, 9, nova9},
        {"MG", "2025", true, 8, nova8},
        {"RS", "2017", false, 10, "0000\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"PR", "2017", false, 9, "0000\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"MT", "2017", false, 8, "0000\\.00\\.00\\.00\\.00;1;_"},
        {"MG", "2017", false, 7, "0000\\.00\\.00\\.00;1;_"},
    };
    for (const Caso &c : casos) {
        auto m = motor(c.uf, c.ano);
        SCOPED_TRACE(std::string(c.uf) + " " + c.ano);
        EXPECT_EQ(m->NovaEstruturaReceita(), c.nova);
        EXPECT_EQ(m->NivelReceita(), c.niveis);
        EXPECT_EQ(m->MascaraReceita(), c.mascara);
    }
}

TEST_F(Motor, SimpleYearRules)
{
    // The longer mask holds only for 2019 to 2021, and both neighbours, 2018 and 2022, are checked
    // so that neither edge can move unnoticed.
    for (const char *ano : {"2018", "2022", "2025"})
        EXPECT_EQ(motor("MG", ano)->MascaraFonte(), "9.999;1;") << ano;
    for (const char *ano : {"2019", "2020", "2021"})
        EXPECT_EQ(motor("MG", ano)->MascaraFonte(), "9.999.9999;1;") << ano;

    auto mt2020 = motor("MT", "2020"), mt2019 = motor("MT", "2019"), mg = motor("MG", "2020");
    // Dots are ignored and digits after the sixth do not matter, so "3.3.90.30.01" and "339030"
    // are the same nature. With 71 in place of 90 the answer is false even when 30 follows.
    EXPECT_TRUE(mg->NaturezaDespesaMaterial("3.3.90.30.01"));
    EXPECT_TRUE(mg->NaturezaDespesaMaterial("339030"));
    EXPECT_FALSE(mg->NaturezaDespesaMaterial("3.3.71.30.01"));
    EXPECT_FALSE(mg->NaturezaDespesaMaterial("3.3.90.39.00"));
    // An ending of 32 counts as material only for MT, and only from 2020. The refusal of 71 still
    // holds there.
    EXPECT_FALSE(mg->NaturezaDespesaMaterial("3.3.90.32.00"));
    EXPECT_TRUE(mt2020->NaturezaDespesaMaterial("3.3.90.32.00"));
    EXPECT_FALSE(mt2020->NaturezaDespesaMaterial("3.3.71.32.00"));
    EXPECT_FALSE(mt2019->NaturezaDespesaMaterial("3.3.90.32.00"));

    // The rule starts in 2022 and depends on who owns the chart, not on the entity's state: AM
    // passes through SP's chart, while RJ with its own does not.
    EXPECT_FALSE(motor("MG", "2021")->UtilizaTabelaFonteEstadual());
    EXPECT_TRUE(motor("MG", "2022")->UtilizaTabelaFonteEstadual());
    EXPECT_TRUE(motor("AM", "2022")->UtilizaTabelaFonteEstadual()) << "chart of the standard model";
    EXPECT_FALSE(motor("RJ", "2022")->UtilizaTabelaFonteEstadual());

    // The argument decides, not the engine's own state: an MG engine gives 8 for "al". The counts
    // match the zeros tested above, except that an unknown state gives 0, which no real state has.
    EXPECT_EQ(mg->DigitosDetalhamentoDespesa("al"), 8);
    EXPECT_EQ(mg->DigitosDetalhamentoDespesa("RS"), 6);
    EXPECT_EQ(mg->DigitosDetalhamentoDespesa("pa"), 4);
    EXPECT_EQ(mg->DigitosDetalhamentoDespesa("MG"), 2);
    EXPECT_EQ(mg->DigitosDetalhamentoDespesa("XX"), 0);
}

TEST_F(Motor, EventsVersionAndFederalExpenseList)
{
    auto m = motor("MG", "2025");
    EXPECT_EQ(m->VersaoEventos(), 2650);
    // The minimum is inclusive: 2650 satisfies 2650 but not 2651.
    EXPECT_TRUE(m->VersaoEventosMinima(2650));
    EXPECT_FALSE(m->VersaoEventosMinima(2651));

    plat::ClientDataSet lista;
    lista.loadFromXml(m->ListaNaturezaDespesaFederal());
    // Two of the four TABCATEC rows match. The rows for 2024 and for MG share a code with one of
    // them and must stay out.
    ASSERT_EQ(lista.recordCount(), 2);
    // locate also moves to the row it finds, so the next check reads the description of that row.
    EXPECT_TRUE(lista.locate("CATEC;TIPO", {"3390300900", "A"}));
    EXPECT_EQ(lista.fieldByName("DESCRICAO")->asString(), "MATERIAL FARMACOLÓGICO");
    EXPECT_EQ(lista.fieldCount(), 3);

    // A year without a list gives the fields and no rows.
    lista.loadFromXml(motor("MG", "2030")->ListaNaturezaDespesaFederal());
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_TRUE(lista.findField("CATEC"));
}

namespace {

// A data access whose PCASP database has lost its VERSAO table.
struct SemVersao : IPCASPDataAccess
{
    // The working data access behind this one. It must be set before an engine is made, because
    // every statement goes through it.
    std::shared_ptr<IPCASPDataAccess> real;
    DataPacket ExecutaSQLPCASP(const QString &sql) override
    {
        // Any statement that mentions VERSAO is swapped for one on a table that does not exist, so
        // the error is a real one from the database. Other statements pass unchanged, which lets
        // the engine be created normally.
        if (sql.contains("VERSAO"))
            return real->ExecutaSQLPCASP("select NADA from VERSAO_INEXISTENTE");
        return real->ExecutaSQLPCASP(sql);
    }
    DataPacket ExecutaSQLPrincipal(const QString &sql) override
    {
        return real->ExecutaSQLPrincipal(sql);
    }
};

} // namespace

TEST_F(Motor, EventsVersionFailuresAnswerFalseOnlyInTheMinimumTest)
{
    auto acesso = std::make_shared<SemVersao>();
    acesso->real = bases->acesso;
    TPCASP m("MG", "2025", acesso, -1);
    // VersaoEventos lets the database error through, while VersaoEventosMinima turns it into
    // false. A caller of the second therefore cannot tell an old version from an unreadable one.
    EXPECT_THROW(m.VersaoEventos(), plat::EFirebirdError);
    EXPECT_FALSE(m.VersaoEventosMinima(1));
}

namespace {

// Another implementation of the interface, for the cast check of Assign.
struct OutroMotor : IPCASP
{
    // The returned values do not matter. The type only has to be a valid IPCASP that is not a
    // TPCASP.
    int VersaoEventos() override { return 0; }
    bool VersaoEventosMinima(int) override { return false; }
    bool UtilizaPcasp() override { return false; }
    bool UtilizaDetalhamentoEstadual() override { return false; }
    bool UtilizaPlanoPadrao() override { return false; }
    QString Get_UF_RECEITA() override { return {}; }
    QString Get_UF_DESPESA() override { return {}; }
    QString Get_UF_PLANO() override { return {}; }
    bool NovaEstruturaReceita() override { return false; }
    int NivelReceita() override { return 0; }
    QString MascaraReceita() override { return {}; }
    QString MascaraFonte() override { return {}; }
    int DigitosDetalhamentoDespesa(const QString &) override { return 0; }
    QString FiltroFonteTransferencia(const QString &, std::uint8_t, const ListaControle &) override
    {
        return {};
    }
    QString FiltroFonteAplicacao(const QString &, std::uint8_t, const ListaControle &) override
    {
        return {};
    }
    QString FiltroFonteAplicacaoDetalhada(const QString &, const QString &, TTipoAplicacao,
                                          const ListaControle &) override
    {
        return {};
    }
    std::shared_ptr<IPCASPDespesaResult> RetornaDespesa(const QString &) override { return {}; }
    std::shared_ptr<IPCASPReceitaResult> RetornaReceita(const QString &) override { return {}; }
    QString ContaContrapartidaEvento(const QString &) override { return {}; }
    plat::Variant RetornaArquivoAuxiliar(const QString &) override { return {}; }
    bool EmpresaPossuiMovimento(std::uint8_t, const QString &) override { return false; }
    QString FiltroRecursoOrdinario(const QString &) override { return {}; }
    bool ListaNaturezaDespesa(const QString &, bool) override { return false; }
    QString FiltroNaturezaDespesa(const QString &, const QString &) override { return {}; }
    bool ComplementosFonte(const DestinoComplementos &, const QString &, const QString &,
                           const QString &, const QString &, int) override
    {
        return false;
    }
    bool ComplementosFonteExercicio(const DestinoComplementos &, const QString &, int) override
    {
        return false;
    }

    void RetornaCamposContaCorrente(int, const QString &, VarianteTexto &) override {}
    void RetornaSQLInfoComplementar(int, const QString &, VarianteTexto &) override {}
    void RetornaSQLInfoComplementarMSC(int, const QString &, VarianteTexto &) override {}
    DataPacket ListaNaturezaDespesaFederal() override { return {}; }
    bool NaturezaDespesaMaterial(const QString &) override { return false; }
    bool UtilizaTabelaFonteEstadual() override { return false; }
    void Assign(std::shared_ptr<IPCASP> &) override {}
};

} // namespace

TEST_F(Motor, AssignCopiesTheSettingsIntoANewOrAnExistingEngine)
{
    // MA in 2019 differs from MG in 2025 in its owners, its chart flag and its source mask, so a
    // setting left over after the second Assign would show.
    auto ma = motor("MA", "2019");
    std::shared_ptr<IPCASP> alvo;
    // The pointer is passed by reference and is null here, so Assign has to create an engine and
    // store it. A pointer that is already set must hold a TPCASP, as the last check of this test
    // shows.
    ma->Assign(alvo);
    ASSERT_TRUE(alvo);
    EXPECT_NE(alvo.get(), ma.get());
    EXPECT_EQ(alvo->Get_UF_PLANO(), "SP");
    EXPECT_TRUE(alvo->UtilizaPlanoPadrao());
    EXPECT_EQ(alvo->MascaraFonte(), "9.999.9999;1;");
    // The copy shares the data access: its queries still reach the databases.
    EXPECT_EQ(alvo->VersaoEventos(), 2650);

    // A second Assign replaces every setting.
    motor("MG", "2025")->Assign(alvo);
    // The shared pointer to the source engine was a temporary and is released by now. These
    // answers come from the settings the target received.
    EXPECT_EQ(alvo->Get_UF_RECEITA(), "MG");
    EXPECT_FALSE(alvo->UtilizaPlanoPadrao());
    EXPECT_EQ(alvo->MascaraFonte(), "9.999;1;");
    plat::ClientDataSet lista;
    lista.loadFromXml(alvo->ListaNaturezaDespesaFederal());
    // The list depends on the year, so two rows show that 2025 replaced 2019; the databases hold
    // no rows for 2019.
    EXPECT_EQ(lista.recordCount(), 2);

    std::shared_ptr<IPCASP> outro = std::make_shared<OutroMotor>();
    EXPECT_THROW(ma->Assign(outro), plat::Exception);
}

TEST(MotorEntidades, AMultiEntityDatabaseNeedsTheEntityNumber)
{
    BasesPCASP b({"INSERT INTO ESTADOS_PCASP VALUES ('PA', 'Pará', 'N', 'N', 'N', '2015');"},
                 {"INSERT INTO CADCLI (CGC, MEXER, EST, PCASP, DB) VALUES ('1', '2014', 'PA', 'N', "
                  "1);"
                  "INSERT INTO CADCLI (CGC, MEXER, EST, PCASP, DB) VALUES ('2', '2014', 'PA', 'S', "
                  "2);"});
    // The message is compared too, which EXPECT_THROW alone would not do. FAIL marks the path
    // where nothing is thrown.
    try {
        b.motor("PA", "2014");
        FAIL() << "a database of two entities needs the entity number";
    } catch (const plat::Exception &e) {
        EXPECT_EQ(e.message(),
                  "Necessário informar o DB no construtor da classe “TPCASP” do Projeto!");
    }
    // The entity's own PCASP flag decides PA's first exercise.
    EXPECT_FALSE(b.motor("PA", "2014", 1)->UtilizaPcasp());
    // The year 2014 comes before PA's first exercise, 2015, so only the entity's flag can make the
    // answer true. Entity 1 holds 'N' and entity 2 holds 'S'.
    EXPECT_TRUE(b.motor("PA", "2014", 2)->UtilizaPcasp());
}
