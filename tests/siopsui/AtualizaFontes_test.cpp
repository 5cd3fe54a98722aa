/*
 * Triggers the AtualizarFontes1 menu entry of the main window and checks both the message shown
 * and the rows left in FONTE_STN. The entry works through the servicos.atualizaFontes function,
 * which abre sets before it builds the window; without that function the entry is disabled.
 */
#include "JanelasFixture.h"

#include "BaseDados.h"
#include "UPrincipalSIOPS.h"
#include "Verificacoes_Cadastro.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// The main window with its catalogue entry given as the program gives it.
struct AtualizaFontesMenu : JanelasFixture
{
    std::unique_ptr<TfrmPrincipalSIOPS2022> janela;

    void abre(bool comEntrada = true)
    {
        RegistraVerificacoesCadastro(servicosDados);
        prepara("SC", false);
        if (comEntrada)
            servicos.atualizaFontes = [] { return dm->clVerificacoesCadastro().ATUALIZA_FONTES(); };
        janela = std::make_unique<TfrmPrincipalSIOPS2022>(servicos);
        janela->show();
        // Lets the pending window events run first, so that messages from opening are cleared
        // below and not counted by the tests.
        QCoreApplication::processEvents();
        msgs.clear();
    }

    void TearDown() override
    {
        // The window is destroyed before the base fixture takes down what it uses, and the global
        // pointer is then cleared so that it does not dangle.
        janela.reset();
        frmPrincipalSIOPS2022 = nullptr;
        JanelasFixture::TearDown();
    }
};

} // namespace

TEST_F(AtualizaFontesMenu, WritesTheCataloguesAndSaysSo)
{
    abre();
    ASSERT_TRUE(janela->AtualizarFontes1->isEnabled());
    EXPECT_EQ(janela->AtualizarFontes1->text(), "Atualizar Tabelas de Fontes");
    janela->AtualizarFontes1->trigger();
    EXPECT_EQ(msgs.texts(), QStringList{"Tabelas de fontes atualizadas."});
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM FONTE_STN WHERE FONTE_STN IN ('1.500', '9.721')"),
              QStringList{"2"});
}

TEST_F(AtualizaFontesMenu, AFailureIsShownAndNotCalledASuccess)
{
    abre();
    // Makes the database refuse one catalogue row, so the update fails with a real error.
    sql("ALTER TABLE FONTE_STN ADD CONSTRAINT CK_TESTE CHECK (FONTE_STN <> '2.540');");
    janela->AtualizarFontes1->trigger();
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Error);
    EXPECT_TRUE(
        msgs.shown[0].text.startsWith(QString("Atualizando Fontes ") + QChar(13) + "Erro: "))
        << msgs.shown[0].text.toStdString();
    // The successful run writes 9.721; after the failure it must be absent.
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM FONTE_STN WHERE FONTE_STN = '9.721'"), QStringList{"0"});
}

TEST_F(AtualizaFontesMenu, WithoutTheEngineTheEntryIsDisabled)
{
    abre(false);
    EXPECT_FALSE(janela->AtualizarFontes1->isEnabled());
}
