#include "Instalacao.h"

#include "Application.h"
#include "BaseDados.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "Messages.h"
#include "classe.cadcli.h"

#include <gtest/gtest.h>

using testsupport::Instalacao;

TEST(BaseDados, UltimoDiaMes)
{
    EXPECT_EQ(UltimoDiaMes(2, 2024), 29);
    EXPECT_EQ(UltimoDiaMes(2, 2023), 28);
    EXPECT_EQ(UltimoDiaMes(12, 2023), 31);
    EXPECT_EQ(UltimoDiaMes(4, 2025), 30);
}

TEST(BaseDados, ArredondaTakesHalvesAwayFromZeroOnTheStoredValue)
{
    const plat::FormatSettings antes = plat::formatSettings();
    for (QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
        plat::formatSettings().decimalSeparator = sep;
        struct Caso
        {
            double valor;
            int casas;
            double esperado;
        } casos[] = {
            {1.5, 0, 2},        {-2.5, 0, -3},        {2.5, 0, 3},
            {1.115, 2, 1.11},   // stored just below the half
            {1.125, 2, 1.13},   // exactly representable half
            {0.285, 2, 0.28},   {1234567.005, 2, 1234567.00}, {2.675, 2, 2.67},
            {-0.004, 2, 0},     {99.995, 2, 100.0}, // stored above the half
            {10, 2, 10},
        };
        for (const auto &c : casos)
            EXPECT_DOUBLE_EQ(Arredonda(c.valor, c.casas), c.esperado) << c.valor;
    }
    plat::formatSettings() = antes;
}

TEST(BaseDados, TiraPonto)
{
    EXPECT_EQ(Tdm::tiraponto("1.2.3"), "123");
    EXPECT_EQ(Tdm::tiraponto(""), "");
    EXPECT_EQ(VersaoExe().split('.').size(), 4);
}

namespace {

struct StartupFixture : ::testing::Test
{
    Instalacao inst{2025};
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard{&msgs};
    std::unique_ptr<Tdm> mod;

    void TearDown() override
    {
        mod.reset();
        Tdm::fabricaVerificacoes = nullptr;
        plat::Application::setExceptionHandler(nullptr);
    }
};

} // namespace

TEST_F(StartupFixture, ConnectsFindsTheEntityAndAnswersParameters)
{
    inst.criaExercicio(2025);
    inst.criaPcasp();
    testsupport::exec(inst.caminhoExercicio(2025),
                      "INSERT INTO CONFIG_ZELT (MODULO, PARAMETRO, VALOR) VALUES ('SIOPS', "
                      "'ENTIDADE', ' 123 ')");
    mod = std::make_unique<Tdm>();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_FALSE(plat::Application::terminated());
    EXPECT_EQ(dm, mod.get());
    EXPECT_TRUE(mod->Conexao.connected());
    ASSERT_TRUE(mod->Cadcli);
    EXPECT_EQ(mod->Cadcli->Exercicio(), "2025");
    EXPECT_EQ(mod->Cadcli->Estado(), "MG");
    EXPECT_EQ(mod->Cadcli->DB(), -1);
    EXPECT_EQ(mod->RETORNA_PARAMETRO("SIOPS", "ENTIDADE"), "123");
    EXPECT_EQ(mod->RETORNA_PARAMETRO("SIOPS", "NADA"), "");
    // The PCASP database connects on first use, with its own character set.
    EXPECT_FALSE(mod->ConexaoPCASP.connected());
    mod->ConexaoPCASP.open();
    EXPECT_EQ(mod->ConexaoPCASP.param("ServerCharSet"), "WIN1252");
}

TEST_F(StartupFixture, MissingExerciseDatabaseEndsTheProgramWithItsMessage)
{
    inst.criaPcasp();
    mod = std::make_unique<Tdm>();
    ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(msgs.shown[0].caption, "Erro na Base de Dados");
    EXPECT_EQ(msgs.shown[0].text,
              "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
    EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Error);
    EXPECT_TRUE(plat::Application::terminated());
    EXPECT_FALSE(mod->Cadcli);
}

TEST_F(StartupFixture, IniWithoutYearLooksForZeltFdb)
{
    inst.criaExercicio(2025);
    inst.escreveZeltIni({"ano="});
    mod = std::make_unique<Tdm>();
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_TRUE(plat::Application::terminated());
}

TEST_F(StartupFixture, MissingPcaspDatabaseShowsItsMessageOnFirstUse)
{
    inst.criaExercicio(2025);
    mod = std::make_unique<Tdm>();
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_THROW(mod->ConexaoPCASP.open(), plat::EAbort);
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, "Base de Dados do PCASP (TCE_PCASP.FDB) não encontrada na pasta "
                                  "TABDEF!!! O Sistema será finalizado.");
    EXPECT_TRUE(plat::Application::terminated());
}

TEST_F(StartupFixture, NextExerciseIsOptionalAndSilent)
{
    inst.criaExercicio(2025);
    mod = std::make_unique<Tdm>();
    EXPECT_THROW(mod->ConexaoSeg.open(), plat::EAbort);
    EXPECT_TRUE(msgs.shown.empty());
    inst.criaExercicio(2026);
    mod->ConexaoSeg.open();
    EXPECT_TRUE(mod->ConexaoSeg.databaseName().endsWith("ARQ2026/ZELT2026.FDB"));
}

TEST_F(StartupFixture, RegistrationObjectIsMadeOnceAndRetriedAfterAFailure)
{
    inst.criaExercicio(2025);
    mod = std::make_unique<Tdm>();
    int chamadas = 0;
    Tdm::fabricaVerificacoes = [&](Tdm *, const QString &, const QString &strConn,
                                   const QString &, bool, int db) -> std::shared_ptr<TVerificacoesCadastro> {
        ++chamadas;
        EXPECT_EQ(db, -1);
        EXPECT_TRUE(strConn.endsWith("ZELT2025.FDB"));
        if (chamadas == 1)
            throw plat::Exception("falhou");
        return std::shared_ptr<TVerificacoesCadastro>(reinterpret_cast<TVerificacoesCadastro *>(&chamadas),
                                                      [](TVerificacoesCadastro *) {});
    };
    EXPECT_THROW(mod->clVerificacoesCadastro(), plat::Exception);
    TVerificacoesCadastro *a = &mod->clVerificacoesCadastro();
    TVerificacoesCadastro *b = &mod->clVerificacoesCadastro();
    EXPECT_EQ(a, b);
    EXPECT_EQ(chamadas, 2);
}
