/*
 * Runs the PCASP data module together with the main data module over a local installation, from
 * start-up to account filters and version checks. The two databases live for the whole suite,
 * while each test writes the entity row it needs and makes the modules again through inicia(). A
 * row or table changed by one test stays changed for the next unless it is put back. Messages go
 * to a scripted service, so tests can read what the user would have seen. The last test leaves the
 * modules aside and checks the demo reference database with engines alone.
 */
#include "BasesPCASP.h"
#include "Instalacao.h"

#include "Application.h"
#include "BaseDados.h"
#include "Exceptions.h"
#include "Messages.h"
#include "UnitDMPCASP.h"
#include "classe.cadcli.h"
#include "funcoes.h"

#include <gtest/gtest.h>

using testsupport::exec;

namespace {

// The codes are stored as the lookups build them, without dots and cut or filled to the length for
// the state: 8 digits for MG revenue, 10 for MG expense, 12 for the RS row. The blank and NULL
// filters are deliberate, since they make the lookup fall back to the account column. The 2022 row
// has another filter, so a wrong year is visible in the result.
const char *const kPcasp =
    "INSERT INTO VERSAO (VERSAO, NROVERSAO, NROVERSAOEVENTO) VALUES (1, 2650, 2650);"
    "INSERT INTO ESTADOS_PCASP VALUES ('MG', 'Minas Gerais', 'N', 'N', 'N', '2014');"
    "INSERT INTO TABRECEITA (CODRE, UF, ANO, FILTRO_VARIACAO, CONTA_VARIACAO, FILTRO_COMPETEN, "
    "CONTA_COMPETEN) VALUES ('13210401', 'MG', '2023', '/*CONTA*/ LIKE ''4451%''', '445110100', "
    "NULL, '112110101');"
    "INSERT INTO TABRECEITA (CODRE, UF, ANO, FILTRO_VARIACAO, CONTA_VARIACAO) VALUES "
    "('13210401', 'MG', '2022', '/*CONTA*/ LIKE ''4452%''', '445110100');"
    "INSERT INTO TABRECEITA (CODRE, UF, ANO, FILTRO_VARIACAO, CONTA_VARIACAO) VALUES "
    "('11125001', 'MG', '2023', '  ', '411210100');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO, EMPENHO_CREDITO, CONTA_VARIACAO, "
    "CONTA_COMPETEN) VALUES ('3390300100', 'MG', '2023', '/*CONTA*/ LIKE ''62211%''', "
    "'/*CONTA*/ LIKE ''6221301%''', '331110100', '213110400');"
    "INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO) VALUES ('339030010203', 'RS', "
    "'2023', '/*CONTA*/ LIKE ''6221%''');";

// One local installation for the suite: the exercise database of 2025 (one
// MG entity) and the PCASP database; each test sets the entity row it needs
// and makes the data modules again, in the order of the program's start-up.
class ModuloPCASP : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The installation object comes first because it creates both databases and knows their
        // paths, which exercicio() and pcasp() ask it for later.
        inst = new testsupport::Instalacao(2025);
        inst->criaExercicio(2025);
        inst->criaPcasp({kPcasp});
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    void TearDown() override
    {
        // The main module goes first, the reverse of the order in which inicia() makes them.
        mod.reset();
        dmp.reset();
        // These settings are global, not members of the fixture, so they would carry over into
        // later tests if they were not cleared here.
        PerguntaNovaEstruturaReceita = nullptr;
        plat::Application::setExceptionHandler(nullptr);
        plat::Application::resetTerminated();
    }

    static QString exercicio() { return inst->caminhoExercicio(2025); }
    static QString pcasp() { return inst->pastaTabdef() + "TCE_PCASP.FDB"; }

    // The entity row, then the data modules as the program makes them.
    void inicia(const QString &est, const QString &mexer, const QString &usaPcasp = "S")
    {
        // The old modules are dropped before the row changes, so nothing read from the previous
        // row can survive into the new start-up.
        mod.reset();
        dmp.reset();
        // There is no WHERE, so every entity row is changed. The suite normally holds just one.
        exec(exercicio(), QString("UPDATE CADCLI SET EST = '%1', MEXER = '%2', PCASP = '%3';")
                              .arg(est, mexer, usaPcasp));
        // The services start empty and are filled by RegistraPCASP before Tdm receives them. The
        // PCASP module must also exist before Tdm, because making Tdm is what gives both modules
        // their engines.
        servicos = {};
        RegistraPCASP(servicos);
        dmp = std::make_unique<TdmPCASP>();
        mod = std::make_unique<Tdm>(servicos);
        // A fatal failure only leaves this helper; the calling test goes on. The check means each
        // test starts with no messages, so later counts of msgs.shown belong to the test itself.
        ASSERT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    }

    // A new entity row without making the modules again (the tests read it
    // each time; the entity record keeps what it read at creation).
    void linha(const QString &est, const QString &mexer, const QString &usaPcasp = "S")
    {
        // This goes through the main module's own connection, not a separate one as in inicia(),
        // so the modules must already exist.
        dm->Conexao.executeDirect(QString("UPDATE CADCLI SET EST = '%1', MEXER = '%2', PCASP = "
                                          "'%3'")
                                      .arg(est, mexer, usaPcasp));
        // Both datasets may still hold the old row. Closing them forces the next reader to fetch
        // it again.
        dm->qrCliente.close();
        dm->cdsCliente.close();
    }

    static testsupport::Instalacao *inst;
    // The order of these members matters. They are destroyed from last to first, so the main
    // module goes before the PCASP module, and the message service outlives both and the guard
    // that points to it.
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard{&msgs};
    ServicosDados servicos;
    std::unique_ptr<TdmPCASP> dmp;
    std::unique_ptr<Tdm> mod;
};

testsupport::Instalacao *ModuloPCASP::inst = nullptr;

using Teste = bool (*)();
// Pairs each court system test with its name, so a case can say by name which one should answer
// true and a failure can print it.
struct Rotina
{
    const char *nome;
    Teste teste;
};
const Rotina kRotinas[] = {
    {"EhECONTAS", EhECONTAS},   {"EhSIMAM", EhSIMAM},       {"EhAUDESP", EhAUDESP},
    {"EhSICAP", EhSICAP},       {"EhSICAPAL", EhSICAPAL},   {"EhSAGRESPE", EhSAGRESPE},
    {"EhSAGRESPI", EhSAGRESPI}, {"EhSAGRESSE", EhSAGRESSE}, {"EhSAEPC", EhSAEPC},
    {"EhSICOM", EhSICOM},       {"EhAPLIC", EhAPLIC},       {"EhSIAPC", EhSIAPC},
    {"EhSIGAP", EhSIGAP},       {"EhSIM", EhSIM},
};

} // namespace

// --- start-up ----------------------------------------------------------------

TEST_F(ModuloPCASP, TheMainDataModuleMakesBothEnginesAtStartUp)
{
    inicia("MG", "2025");
    EXPECT_EQ(dmPCASP, dmp.get());
    ASSERT_TRUE(dm->PCASP_OBJ);
    ASSERT_TRUE(dmp->PCASP_OBJ);
    // Each module has an engine of its own, not a shared one, although the entity record checked
    // below is shared.
    EXPECT_NE(dm->PCASP_OBJ.get(), dmp->PCASP_OBJ.get());
    EXPECT_EQ(dm->PCASP_OBJ->Get_UF_PLANO(), "MG");
    EXPECT_EQ(dmp->PCASP_OBJ->Get_UF_RECEITA(), "MG");
    EXPECT_EQ(dmp->_CadCli(), dm->Cadcli.get());
    // Their data access runs over the main data module's two connections.
    EXPECT_EQ(dm->PCASP_OBJ->VersaoEventos(), 2650);
    // Reading the events version through the engine leaves the PCASP connection open, unlike
    // TABDEF_OK_PCASP and RETORNA_FILTRO_PCASP, which are checked below to close it.
    EXPECT_TRUE(dm->ConexaoPCASP.connected());
    EXPECT_TRUE(PCASPNovaEstruturaReceita());

    // The registration-rules object gets the PCASP data module's answer.
    bool padrao = true;
    // The factory is replaced by one that only records the flag it is given. The variable starts
    // as true, so the false expected later has to come from the call.
    dm->servicos.fabricaVerificacoes = [&](Tdm *, const QString &, const QString &, const QString &,
                                           bool utiliza,
                                           int) -> std::shared_ptr<TVerificacoesCadastro> {
        padrao = utiliza;
        // No such object exists: the pointer is the address of a local variable, used only because
        // a non-null result is wanted. It must not be dereferenced, and the empty deleter keeps
        // the shared pointer from freeing the local.
        return std::shared_ptr<TVerificacoesCadastro>(
            reinterpret_cast<TVerificacoesCadastro *>(&padrao), [](TVerificacoesCadastro *) {});
    };
    dm->clVerificacoesCadastro();
    EXPECT_FALSE(padrao);

    // The engines settle their table owners when they are made, so the modules must be made again
    // before the new value counts. The last line puts 'N' back for the tests that follow.
    exec(pcasp(), "UPDATE ESTADOS_PCASP SET UTILIZA_PLANO_PADRAO = 'S' WHERE UF = 'MG';");
    inicia("MG", "2025");
    EXPECT_TRUE(servicos.utilizaPlanoPadrao());
    EXPECT_EQ(dm->PCASP_OBJ->Get_UF_PLANO(), "SP");
    exec(pcasp(), "UPDATE ESTADOS_PCASP SET UTILIZA_PLANO_PADRAO = 'N' WHERE UF = 'MG';");
}

TEST_F(ModuloPCASP, AMultiEntityDatabaseStopsTheEngineCreationButNotTheProgram)
{
    exec(exercicio(), "INSERT INTO CADCLI (CGC, MEXER, EST, PCASP) VALUES ('2', '2025', 'MG', "
                      "'S');");
    // The start-up is written out here because inicia() would stop at the very message this test
    // expects.
    RegistraPCASP(servicos);
    dmp = std::make_unique<TdmPCASP>();
    mod = std::make_unique<Tdm>(servicos);
    // The extra entity is removed as soon as the modules exist, before the checks, so that it
    // cannot reach the next test.
    exec(exercicio(), "DELETE FROM CADCLI WHERE CGC = '2';");
    EXPECT_TRUE(msgs.texts().join("\n").contains(
        "Necessário informar o DB no construtor da classe “TPCASP” do Projeto!"))
        << msgs.texts().join("\n").toStdString();
    // The error is reported but the program goes on without engines or entity record. Code that
    // uses these pointers must allow for null, as the service does by answering false.
    EXPECT_FALSE(plat::Application::terminated());
    EXPECT_FALSE(dm->PCASP_OBJ);
    EXPECT_FALSE(dmp->PCASP_OBJ);
    EXPECT_FALSE(dm->Cadcli);
    EXPECT_FALSE(servicos.utilizaPlanoPadrao());
}

TEST_F(ModuloPCASP, DataAccessFallsBackToTheMainDataModulesConnections)
{
    inicia("MG", "2025");
    // Its own "exercise" connection points at the PCASP database: the
    // statement finds VERSAO.NROVERSAO only there.
    auto propria = testsupport::connectTo(pcasp());
    // The first connection is given and the second is null, so only the PCASP side falls back to
    // the main module. Each side is resolved separately.
    TPCASPDataZELT acesso(propria.get(), nullptr);
    plat::ClientDataSet cds;
    cds.loadFromXml(acesso.ExecutaSQLPrincipal("select NROVERSAO from VERSAO"));
    EXPECT_EQ(cds.fieldByName("NROVERSAO")->asInteger(), 2650);
    // The condition matches nothing, yet the packet still carries the field definitions, so
    // callers can look fields up in an empty result.
    cds.loadFromXml(acesso.ExecutaSQLPCASP("select NROVERSAO from VERSAO where 1 = 0"));
    EXPECT_TRUE(cds.isEmpty());
    EXPECT_TRUE(cds.findField("NROVERSAO"));

    // With no arguments both sides fall back. A bad column still raises the database's own error,
    // so the fallback does not hide SQL mistakes.
    TPCASPDataZELT padrao;
    cds.loadFromXml(padrao.ExecutaSQLPrincipal("select MEXER, EST from CADCLI"));
    EXPECT_EQ(cds.fieldByName("EST")->asString(), "MG");
    EXPECT_THROW(padrao.ExecutaSQLPrincipal("select NADA from CADCLI"), plat::EFirebirdError);
    cds.loadFromXml(padrao.ExecutaSQLPCASP("select UF from ESTADOS_PCASP"));
    EXPECT_EQ(cds.recordCount(), 1);

    // Without the main module there is nothing to fall back to. The kind is checked so that a
    // missing connection can be told from a failing statement.
    mod.reset();
    try {
        padrao.ExecutaSQLPCASP("select UF from ESTADOS_PCASP");
        FAIL() << "no connection at all";
    } catch (const plat::EDatabaseError &e) {
        EXPECT_EQ(e.kind(), plat::DbErrorKind::Connection);
    }
}

// --- the state-court system tests ------------------------------------------------

TEST_F(ModuloPCASP, CourtSystemTestsByStateAndYear)
{
    inicia("MG", "2025");
    // Years are given in pairs around a threshold: PR starts in 2012 and SP in 2006. AL is true in
    // both years, but its system name changes from SICAP to SIAP in 2022. Letter case is not
    // treated alike: "sp", "al" and "go" are accepted, while "mg" is not.
    struct Caso
    {
        const char *est;
        const char *mexer;
        const char *rotina; // nullptr: every test answers False
        const char *sistema;
    } casos[] = {
        {"PA", "2025", "EhECONTAS", "ECONTAS"}, {"PR", "2011", nullptr, nullptr},
        {"PR", "2012", "EhSIMAM", "SIMAM"},     {"SP", "2005", nullptr, nullptr},
        {"SP", "2006", "EhAUDESP", "AUDESP"},   {"sp", "2024", "EhAUDESP", "AUDESP"},
        {"TO", "2010", "EhSICAP", "SICAP"},     {"AL", "2021", "EhSICAPAL", "SICAP"},
        {"AL", "2022", "EhSICAPAL", "SIAP"},    {"al", "2025", "EhSICAPAL", "SIAP"},
        {"PE", "2025", "EhSAGRESPE", "SAGRES"}, {"PI", "2025", "EhSAGRESPI", "SAGRES"},
        {"SE", "2025", "EhSAGRESSE", "SAGRES"}, {"GO", "2025", "EhSAEPC", "SAEPC"},
        {"go", "2025", "EhSAEPC", "SAEPC"},     {"MG", "2025", "EhSICOM", "SICOM"},
        {"mg", "2025", nullptr, nullptr},       {"MT", "2025", "EhAPLIC", "APLIC"},
        {"RS", "2025", "EhSIAPC", "SIAPC"},     {"RO", "2025", "EhSIGAP", "SIGAP"},
        {"CE", "2025", "EhSIM", "SIM"},         {"BA", "2025", nullptr, nullptr},
        {"AC", "2025", nullptr, nullptr},       {"AM", "2025", nullptr, nullptr},
        {"AP", "2025", nullptr, nullptr},       {"DF", "2025", nullptr, nullptr},
        {"ES", "2025", nullptr, nullptr},       {"MA", "2025", nullptr, nullptr},
        {"MS", "2025", nullptr, nullptr},       {"PB", "2025", nullptr, nullptr},
        {"RJ", "2025", nullptr, nullptr},       {"RN", "2025", nullptr, nullptr},
        {"RR", "2025", nullptr, nullptr},       {"SC", "2025", nullptr, nullptr},
    };
    for (const Caso &c : casos) {
        linha(c.est, c.mexer);
        SCOPED_TRACE(std::string(c.est) + " " + c.mexer);
        for (const Rotina &r : kRotinas) {
            // The value is reset before each call because a test function writes SistemaTCE only
            // when it answers true. If "ANTES" is still there, a false answer left the global
            // alone.
            SistemaTCE = "ANTES";
            // A null name ends the condition early, so no function is expected to be true for that
            // row.
            const bool esperado = c.rotina && QString(c.rotina) == r.nome;
            EXPECT_EQ(r.teste(), esperado) << r.nome;
            EXPECT_EQ(SistemaTCE, esperado ? QString(c.sistema) : QString("ANTES")) << r.nome;
        }
    }
    // The row is read on each call, not kept.
    linha("SP", "2024");
    // The first call leaves qrCliente open on SP's row. After the direct update the query is
    // closed, the next call opens it again and finds MG, and it is left open once more.
    EXPECT_TRUE(EhAUDESP());
    dm->Conexao.executeDirect("UPDATE CADCLI SET EST = 'MG'");
    dm->qrCliente.close();
    EXPECT_FALSE(EhAUDESP());
    EXPECT_TRUE(dm->qrCliente.active());
}

TEST_F(ModuloPCASP, UsaPCASPAndTheExerciseThatIsNotANumber)
{
    inicia("MG", "2025");
    linha("MG", "2025", "S");
    EXPECT_TRUE(UsaPCASP());
    // Only an upper-case 'S' counts here.
    linha("MG", "2025", "s");
    EXPECT_FALSE(UsaPCASP());
    linha("MG", "2025", "N");
    EXPECT_FALSE(UsaPCASP());

    // A year that is not a number raises an error only in the functions that compare it. EhSAEPC
    // has no year rule and simply answers false for SP.
    linha("SP", "20X5");
    EXPECT_THROW(EhAUDESP(), plat::EConvertError);
    EXPECT_THROW(EhSIMAM(), plat::EConvertError) << "the threshold is read before the state";
    EXPECT_FALSE(EhSAEPC());
    linha("AL", "20X5");
    EXPECT_THROW(EhSICAPAL(), plat::EConvertError);
}

// --- the data module's services -------------------------------------------------

TEST_F(ModuloPCASP, UsaFonroByStateAndExercise)
{
    // PI starts in 2020, PE in 2021, AL in 2022 and MG in 2023, each tested with the year before.
    // MT is false only when the year is 2014 and the entity does not use the PCASP: either 2013 or
    // 'S' makes it true. BA is true only through the HABIL_FONRO setting.
    struct Caso
    {
        const char *est, *mexer, *pcasp;
        bool habil;
        bool esperado;
    } casos[] = {
        {"MT", "2014", "N", false, false}, {"MT", "2013", "N", false, true},
        {"MT", "2014", "S", false, true},  {"PI", "2019", "S", false, false},
        {"PI", "2020", "S", false, true},  {"PE", "2020", "S", false, false},
        {"PE", "2021", "S", false, true},  {"MG", "2022", "S", false, false},
        {"MG", "2023", "S", false, true},  {"AL", "2021", "S", false, false},
        {"AL", "2022", "S", false, true},  {"RO", "2010", "S", false, true},
        {"PA", "2025", "S", false, true},  {"RS", "2025", "S", false, true},
        {"SE", "2025", "S", false, true},  {"CE", "2025", "S", false, true},
        {"BA", "2025", "S", false, false}, {"BA", "2025", "S", true, true},
    };
    for (const Caso &c : casos) {
        // The setting is written before the modules are made, and cases without it clear the
        // table, so no earlier value can decide the answer.
        exec(exercicio(), c.habil ? "INSERT INTO CONFIG_ZELT (MODULO, PARAMETRO, VALOR) VALUES "
                                    "('CONTAS', 'HABIL_FONRO', 'S');"
                                  : "DELETE FROM CONFIG_ZELT;");
        inicia(c.est, c.mexer, c.pcasp);
        EXPECT_EQ(dmp->Usa_Fonro(), c.esperado) << c.est << " " << c.mexer;
        // Usa_Fonro leaves the entity dataset open, which callers may notice if they expect it
        // closed.
        EXPECT_TRUE(dm->cdsCliente.active());
    }
    exec(exercicio(), "DELETE FROM CONFIG_ZELT;");
}

TEST_F(ModuloPCASP, AtivaNivelDetalhaForMatoGrosso)
{
    // The three records separate the conditions: 10 has no allotment, 11 has one with credit 'OR',
    // and 12 has one with credit 'SU'. Only the last combination gives false. Number 13 has no
    // record and gives false too.
    exec(exercicio(), "UPDATE CADCLI SET TCEMT_NIVELDETALHA = 'M';"
                      "INSERT INTO DESDIS (FICHA, DOTAC, CREDITO) VALUES (10, 0, 'SU');"
                      "INSERT INTO DESDIS (FICHA, DOTAC, CREDITO) VALUES (11, 100, 'OR');"
                      "INSERT INTO DESDIS (FICHA, DOTAC, CREDITO) VALUES (12, 100, 'SU');");
    inicia("MT", "2025");
    EXPECT_TRUE(dmp->AtivaNivelDetalha("10"));
    EXPECT_TRUE(dmp->AtivaNivelDetalha("11"));
    EXPECT_FALSE(dmp->AtivaNivelDetalha("12"));
    EXPECT_FALSE(dmp->AtivaNivelDetalha("13"));
    EXPECT_TRUE(dm->cdsAux.active()) << "left open on its last query";
    // The record number enters as a quoted literal: a quote in it reaches the
    // database as text (which is no record number), never as SQL.
    try {
        dmp->AtivaNivelDetalha("1' or '1' = '1");
        FAIL() << "no record has that number";
    } catch (const plat::EFirebirdError &e) {
        EXPECT_TRUE(e.message().contains("conversion error")) << e.what();
    }
    // Both conditions are needed, the level 'M' and the state MT. Record 10 passed above, so each
    // false here comes from the one value that was changed. The method sees the update without new
    // modules.
    dm->Conexao.executeDirect("UPDATE CADCLI SET TCEMT_NIVELDETALHA = 'N'");
    EXPECT_FALSE(dmp->AtivaNivelDetalha("10"));
    dm->Conexao.executeDirect("UPDATE CADCLI SET TCEMT_NIVELDETALHA = 'M'");
    linha("MG", "2025");
    EXPECT_FALSE(dmp->AtivaNivelDetalha("10"));
    dm->Conexao.executeDirect("DELETE FROM DESDIS");
}

TEST_F(ModuloPCASP, TabdefVersionChecks)
{
    // The entity starts without the PCASP chart, so the first part tests only the script number in
    // the exercise database.
    inicia("MG", "2025", "N");
    // One below the minimum of 18618, so the edge itself is tested. The argument decides only
    // whether the user is told; the answer is false both times.
    dm->Conexao.executeDirect("UPDATE VERSAO SET NROSCRIPT = 18617");
    EXPECT_FALSE(dmp->TABDEF_OK_PCASP(false));
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_FALSE(dmp->TABDEF_OK_PCASP(true));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text,
              "Para utilizar essa versão do contas será necessário ATUALIZAR O TABDEF no mínimo "
              "para o script 18618 !\rO script atual do seu banco de dados é 18617.\rO módulo "
              "será finalizado.");
    EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Warning);
    // The helper dataset is closed again even when the check fails.
    EXPECT_FALSE(dm->cdsAux.active());
    msgs.clear();

    // Without the PCASP chart the events version is not asked.
    dm->Conexao.executeDirect("UPDATE VERSAO SET NROSCRIPT = 18618");
    // Far below the required events version, so the true result that follows shows that this
    // number was not looked at.
    exec(pcasp(), "UPDATE VERSAO SET NROVERSAO = 2000;");
    EXPECT_TRUE(dmp->TABDEF_OK_PCASP(true));
    EXPECT_TRUE(msgs.shown.empty());

    // With 'S' the same 2000 now counts and the check fails, silently because the argument is
    // false.
    linha("MG", "2025", "S");
    EXPECT_FALSE(dmp->TABDEF_OK_PCASP(false));
    EXPECT_TRUE(msgs.shown.empty());
    // Again one below the minimum: 2622 is refused and 2623 accepted. The message adds the number
    // to a fixed "8.21.0." prefix.
    exec(pcasp(), "UPDATE VERSAO SET NROVERSAO = 2622;");
    EXPECT_FALSE(dmp->TABDEF_OK_PCASP(true));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text,
              "Para utilizar esse módulo! É necessário ATUALIZAR OS \"Eventos Contábeis\" no "
              "mínimo para a Versão 8.21.0.2623 !\rA versão atual é 8.21.0.2622.\rO módulo será "
              "finalizado!");
    EXPECT_FALSE(dm->ConexaoPCASP.connected());
    msgs.clear();
    exec(pcasp(), "UPDATE VERSAO SET NROVERSAO = 2623;");
    EXPECT_TRUE(dmp->TABDEF_OK_PCASP(true));
    EXPECT_TRUE(msgs.shown.empty());
    // The PCASP connection is closed after a success as well as after a failure, so a caller
    // cannot count on it being open.
    EXPECT_FALSE(dm->ConexaoPCASP.connected());

    // A PCASP database that cannot answer: the information, whatever MSG says.
    exec(pcasp(), "DROP TABLE VERSAO;");
    // The argument is false and a message still appears, because a version that cannot be read is
    // handled apart from one that is too old. The icon differs as well.
    EXPECT_FALSE(dmp->TABDEF_OK_PCASP(false));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text,
              "Para utilizar a versão desse módulo! É necessário ATUALIZAR O \"Eventos "
              "Contábeis\" no mínimo para a Versão 8.21.0. 2623 !\rO módulo será finalizado!");
    EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Information);
    EXPECT_FALSE(dm->ConexaoPCASP.connected());
    // Later tests share this database, so the table is created again with its row, and the script
    // number is set back too.
    exec(pcasp(),
         "CREATE TABLE VERSAO (VERSAO INTEGER NOT NULL, DATA DATE, NROVERSAO INTEGER, "
         "NROVERSAOEVENTO INTEGER);"
         "INSERT INTO VERSAO (VERSAO, NROVERSAO, NROVERSAOEVENTO) VALUES (1, 2650, 2650);");
    dm->Conexao.executeDirect("UPDATE VERSAO SET NROSCRIPT = 15000");
}

TEST_F(ModuloPCASP, RevenueAndExpenseAccountFilters)
{
    inicia("MG", "2023");
    // The codes lose their dots before the lookup. "1321.04.0.1.01" becomes 1321040101, and its
    // first 8 digits, 13210401, are the key. "3.3.90.30.01.99" keeps 33903001 and is filled with
    // "00" to 3390300100. A blank or NULL filter is replaced by a LIKE on the account column,
    // which leaves a trailing blank. Record "9910.01" with filter "V" skips the table and gets a
    // fixed filter, while "9911" does not.
    struct Caso
    {
        const char *tipo, *filtro, *codigo, *ficha, *esperado;
    } casos[] = {
        {"R", "V", "1321.04.0.1.01", "9910.01", " /*CONTA*/ LIKE '46511%' "},
        {"R", "V", "1321.04.0.1.01", "", "/*CONTA*/ LIKE '4451%'"},
        {"R", "V", "1321.04.0.1.01", "9911", "/*CONTA*/ LIKE '4451%'"},
        {"R", "C", "1321.04.0.1.01", "9910.01", "/*CONTA*/ LIKE '112110101' "},
        {"R", "V", "1.1.1.2.50.0.1", "", "/*CONTA*/ LIKE '411210100' "},
        {"R", "C", "1.1.1.2.50.0.1", "", ""},
        {"R", "V", "9.9.9.9", "", ""},
        {"R", "X", "1321.04.0.1.01", "", ""},
        {"D", "ED", "3.3.90.30.01.99", "", "/*CONTA*/ LIKE '62211%'"},
        {"D", "EC", "3.3.90.30.01", "", "/*CONTA*/ LIKE '6221301%'"},
        {"D", "DD", "3.3.90.30.01", "", "331110100"},
        {"D", "CD", "3.3.90.30.01", "", "213110400"},
        {"D", "XX", "3.3.90.30.01", "", ""},
        {"D", "ED", "  ", "", ""},
        {"X", "ED", "3.3.90.30.01", "", ""},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(dmp->RETORNA_FILTRO_PCASP(c.tipo, c.filtro, c.codigo, c.ficha), c.esperado)
            << c.tipo << " " << c.filtro << " " << c.codigo;
        // The connection and the dataset are closed after every call, including the calls that
        // find nothing.
        EXPECT_FALSE(dm->ConexaoPCASP.connected());
        EXPECT_FALSE(dm->CdsPCasp.active());
    }
    // Unknown types, unknown filters and codes without a row give an empty text without a message.
    // Only a failing query is reported, so an empty result alone does not mean an error.
    EXPECT_TRUE(msgs.shown.empty());

    // Before 2023 the deduction case reads the table like any other code.
    inicia("MG", "2022");
    // The text holds 4452, from the 2022 row, which shows that neither the fixed filter nor the
    // 2023 row was used.
    EXPECT_EQ(dmp->RETORNA_FILTRO_PCASP("R", "V", "1321.04.0.1.01", "9910.01"),
              "/*CONTA*/ LIKE '4452%'");

    // RS keeps every digit of the expense nature.
    inicia("RS", "2023");
    // The twelve digits 339030010203 are used as the key. Cut and filled as for MG, the code would
    // become 3390300100, which has no RS row.
    EXPECT_EQ(dmp->RETORNA_FILTRO_PCASP("D", "ED", "3.3.90.30.01.02.03", ""),
              "/*CONTA*/ LIKE '6221%'");

    // A failing query is reported and gives an empty filter.
    inicia("MG", "2023");
    exec(pcasp(), "DROP TABLE TABRECEITA;");
    EXPECT_EQ(dmp->RETORNA_FILTRO_PCASP("R", "V", "1321.04.0.1.01", ""), "");
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, "Não foi possível retornar o filtro do PCASP.");
    EXPECT_FALSE(dm->ConexaoPCASP.connected());
}

TEST_F(ModuloPCASP, EntityDatasetsOfTheModule)
{
    // Each of the two rejected rows breaks one condition: the second is valid but marked as
    // excluded, and the third is not excluded but not valid.
    exec(exercicio(), "INSERT INTO TABCATEC (CATEC, NOME, TIPO_CAT, VALIDO, EXCLUIDO) VALUES "
                      "('3.3.90.30', 'MATERIAL DE CONSUMO', 'S', 'S', NULL);"
                      "INSERT INTO TABCATEC (CATEC, NOME, TIPO_CAT, VALIDO, EXCLUIDO) VALUES "
                      "('3.3.90.31', 'PREMIAÇÕES', 'A', 'S', 'S');"
                      "INSERT INTO TABCATEC (CATEC, NOME, TIPO_CAT, VALIDO, EXCLUIDO) VALUES "
                      "('3.3.90.32', 'DISTRIBUIÇÃO', 'A', 'N', NULL);"
                      "INSERT INTO CONPLA_TCE (BALCO, TITCO, D_C, SALDO) VALUES "
                      "('111110100', 'CAIXA', 'D', 10.5);");
    inicia("MG", "2025");
    dmp->CdsValidaCatec.open();
    // Only the valid row that is not excluded is left. The dataset offers three fields, fewer than
    // the table holds.
    EXPECT_EQ(dmp->CdsValidaCatec.recordCount(), 1);
    EXPECT_EQ(dmp->CdsValidaCatec.fieldByName("NOME")->asString(), "MATERIAL DE CONSUMO");
    EXPECT_EQ(dmp->CdsValidaCatec.fieldCount(), 3);
    dmp->CDSCONPLA_TCE.open();
    // 10.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(dmp->CDSCONPLA_TCE.fieldByName("SALDO")->asFloat(), 10.5);
    EXPECT_FALSE(dmp->CDSCONPLA_TCE.findField("DB"));
    exec(exercicio(), "DELETE FROM TABCATEC; DELETE FROM CONPLA_TCE;");
}

// --- the demo reference database ------------------------------------------------

TEST(DemoPCASP, TheDemoReferenceDatabaseServesTheDemoMunicipality)
{
    // The name of a script stands where the other tests pass SQL text, so the same helper builds
    // the demo database. The entity row is still given as SQL.
    BasesPCASP b({"demo/pcasp.sql"},
                 {"INSERT INTO CADCLI (CGC, MEXER, EST, PCASP) VALUES ('18.457.218/0001-35', "
                  "'2025', 'MG', 'S');"});
    auto mg = b.motor("MG", "2025");
    EXPECT_EQ(mg->Get_UF_PLANO(), "MG");
    EXPECT_FALSE(mg->UtilizaPlanoPadrao());
    EXPECT_TRUE(mg->UtilizaPcasp());
    // The same minimum that TABDEF_OK_PCASP asks for, so the demo data also passes the module's
    // version check.
    EXPECT_TRUE(mg->VersaoEventosMinima(2623));
    EXPECT_TRUE(mg->UtilizaTabelaFonteEstadual());
    plat::ClientDataSet lista;
    lista.loadFromXml(mg->ListaNaturezaDespesaFederal());
    // A lower bound, so natures can be added to the demo data without changing this test.
    EXPECT_GT(lista.recordCount(), 5);
    // Every state has its row.
    plat::ClientDataSet estados;
    estados.loadFromXml(b.acesso->ExecutaSQLPCASP("select UF from ESTADOS_PCASP"));
    // A state without a row would raise no error: the engine would quietly use that state's own
    // tables. Counting the rows against the enumeration catches one left out.
    EXPECT_EQ(estados.recordCount(), kQuantidadeUF);
    // The rows must also hold the right flags: AM has to be sent to SP's chart, not only be
    // present.
    EXPECT_EQ(b.motor("AM", "2025")->Get_UF_PLANO(), "SP");
}
