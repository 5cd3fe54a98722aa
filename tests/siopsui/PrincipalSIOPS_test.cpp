// The main window: what it shows, its menu by court system, the checks
// before a generation, and the single task window it holds.

#include "JanelasFixture.h"

#include "BaseDados.h"
#include "UGeraBimestral.h"
#include "UJanelaFilha.h"
#include "UPrincipalSIOPS.h"
#include "UdmPrincipalSIOPS.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A task window with edits that the user may keep or drop.
class JanelaEditavel : public TForm, public IJanelaFilha
{
    Q_OBJECT
public:
    bool pendente = false;
    bool gravaConsegue = true;
    int gravacoes = 0;

    bool AlteracoesPendentes() const override { return pendente; }
    bool GravaAlteracoes() override
    {
        ++gravacoes;
        if (gravaConsegue)
            pendente = false;
        return gravaConsegue;
    }
};

const QString perguntaPendente =
    QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");
const QString semFonteGeracao = QStringLiteral(
    "Existem Fichas de Despesa que não possuem a Fonte STN. Relacione primeiro para continuar.");
const QString semFonteRelatorio =
    QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte STN, por favor relacione.");

struct Principal : JanelasFixture
{
    std::unique_ptr<TfrmPrincipalSIOPS2022> janela;

    void abre()
    {
        janela = std::make_unique<TfrmPrincipalSIOPS2022>(servicos);
        janela->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        janela.reset();
        frmPrincipalSIOPS2022 = nullptr;
        JanelasFixture::TearDown();
    }

    int filhasVisiveis() const
    {
        int n = 0;
        for (QMdiSubWindow *s : janela->mdiArea()->subWindowList())
            n += !s->isHidden();
        return n;
    }
};

} // namespace

TEST_F(Principal, ShowsTheExerciseAndOffersTheMenuOfTheCourtSystem)
{
    prepara("MG", false);
    abre();
    EXPECT_EQ(janela->windowTitle(), TfrmPrincipalSIOPS2022::CaptionDesign())
        << "without the program file beside it the design caption stays";
    EXPECT_EQ(janela->StatusBar1[0]->text(), "2025");
    EXPECT_EQ(janela->StatusBar1[1]->text(), "PREFEITURA MUNICIPAL DE TESTE");
    EXPECT_EQ(janela->StatusBar1[2]->text(), "Versão : " + VersaoExe());
    EXPECT_EQ(janela->StatusBar1[3]->text(), "Usuário: ");
    EXPECT_EQ(janela->spGeraBim->text(), "SIOPS BASE 2025");
    EXPECT_EQ(janela->Panel2->width(), 129);
    EXPECT_FALSE(janela->Image1->pixmap().isNull()) << "the banner is a JPEG of the resources";
    EXPECT_TRUE(paginas.isEmpty()) << "the main window is no page of its own";

    // The windows of the menu entries belong to other units: until the
    // program gives them, their entries stay disabled.
    EXPECT_FALSE(janela->Relatrios1->isEnabled());
    EXPECT_FALSE(janela->Relacionamentoda1->isEnabled());
    EXPECT_FALSE(janela->RelacionamentodaFONTSTN1->isEnabled());
    EXPECT_FALSE(janela->RelacionamentodaReceitadeDeduoAdmDireta1->isVisible());
    EXPECT_TRUE(janela->RelacionamentodaDespesaAdmDireta1->isVisible());
    EXPECT_EQ(janela->ParmetroFONTESTN1->text(), "Parâmetros  Módulo");

    struct Caso
    {
        const char *uf;
        bool parametros, arquivos, modulo;
    } casos[] = {
        {"SP", false, false, false}, // AUDESP
        {"GO", true, true, true},    // SAEPC
        {"MG", true, true, false},
        {"BA", true, true, false},
    };
    for (const Caso &c : casos) {
        sql(QStringLiteral("UPDATE CADCLI SET EST = '%1'").arg(QLatin1String(c.uf)));
        TfrmPrincipalSIOPS2022 w;
        w.show();
        EXPECT_EQ(w.parametros->menuAction()->isVisible(), c.parametros) << c.uf;
        EXPECT_EQ(w.ConfiguraesdosArquivos1->isVisible(), c.arquivos) << c.uf;
        EXPECT_EQ(w.ParmetroFONTESTN1->isVisible(), c.modulo) << c.uf;
    }

    // With the program's file beside it, the caption tells its date and version.
    QFile programa(inst.pastaExe() + "siops");
    ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
    programa.close();
    TfrmPrincipalSIOPS2022 w;
    w.show();
    EXPECT_TRUE(
        w.windowTitle().startsWith(TfrmPrincipalSIOPS2022::CaptionDesign() + " - Atualizado dia "))
        << w.windowTitle().toStdString();
    EXPECT_TRUE(w.windowTitle().endsWith("   Versão : " + VersaoExe()));
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
}

TEST_F(Principal, GenerationOpensOnlyAfterItsChecks)
{
    prepara("MG", false);
    sql("INSERT INTO DESDIS (FICHA, EMPRESA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, EXTRA, DOTAC) "
        "VALUES (990, 2, '339039', NULL, '10', '301', 'N', 10)");
    abre();

    // A health record without its national source: the warning, the filter
    // for the funding-source window, and no generation window.
    janela->spGeraBim->click();
    ASSERT_EQ(msgs.texts(), QStringList{semFonteGeracao});
    EXPECT_EQ(msgs.shown[0].caption, "Warning");
    EXPECT_EQ(dm->FILTRO_TELA_STN, TdmPrincipalSIOPS::FILTRO_SEM_FONTE());
    EXPECT_EQ(janela->filhaAtiva(), nullptr);

    // Once that window exists it opens, listing the records without source.
    int criadas = 0;
    janela->servicos().criaRelacionarFONTESTN = [&] {
        ++criadas;
        return new JanelaEditavel;
    };
    msgs.clear();
    janela->spGeraBim->click();
    EXPECT_EQ(criadas, 1);
    EXPECT_NE(dynamic_cast<JanelaEditavel *>(janela->filhaAtiva()), nullptr);
    EXPECT_EQ(msgs.texts(), QStringList{semFonteGeracao});
    // Extra-budget records and other functions do not count.
    sql("UPDATE DESDIS SET EXTRA = 'S' WHERE FICHA = 990");

    // Outside São Paulo the health-entity parameter must be chosen first.
    msgs.clear();
    janela->spGeraBim->click();
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text,
              "Para a geração do arquivo de disponibilidade, escolha se possui entidade de saúde "
              "ou não! \rMenu -> Configurações -> Configurações de Arquivos ");
    EXPECT_EQ(msgs.shown[0].caption, "Warning");
    EXPECT_NE(dynamic_cast<JanelaEditavel *>(janela->filhaAtiva()), nullptr)
        << "nothing opened in its place";

    sql("UPDATE PARAMSIOPS SET USA_FUNDO = 'N'");
    msgs.clear();
    janela->spGeraBim->click();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_NE(dynamic_cast<TfrmGerarBimestral *>(janela->filhaAtiva()), nullptr);
    EXPECT_EQ(janela->frmGerarBimestral.data(), janela->filhaAtiva());
    EXPECT_EQ(paginas.count("TfrmGerarBimestral"), 1);

    // São Paulo's court system needs no such parameter.
    sql("UPDATE PARAMSIOPS SET USA_FUNDO = NULL; UPDATE CADCLI SET EST = 'SP'");
    dm->qrCliente.close(); // the court tests keep the entity row they read
    janela->btnFechar->click();
    liberaFechadas();
    EXPECT_EQ(janela->frmGerarBimestral.data(), nullptr);
    janela->spGeraBim->click();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_NE(janela->frmGerarBimestral.data(), nullptr);
}

TEST_F(Principal, ReportMenuChecksTheSourcesFirst)
{
    prepara("MG", false);
    int relatorios = 0;
    QWidget *pai = nullptr;
    servicos.abreRelatorio = [&](QWidget *p) {
        ++relatorios;
        pai = p;
    };
    abre();
    EXPECT_TRUE(janela->Relatrios1->isEnabled());
    janela->Relatrios1->trigger();
    EXPECT_EQ(relatorios, 1);
    EXPECT_EQ(pai, janela.get());
    EXPECT_TRUE(msgs.shown.empty());

    sql("UPDATE DESDIS SET FONTE_STN = NULL WHERE FICHA = 201");
    dm->FILTRO_TELA_STN.clear();
    janela->Relatrios1->trigger();
    EXPECT_EQ(relatorios, 1);
    EXPECT_EQ(msgs.texts(), QStringList{semFonteRelatorio});
    EXPECT_EQ(dm->FILTRO_TELA_STN, TdmPrincipalSIOPS::FILTRO_SEM_FONTE());
}

TEST_F(Principal, OneTaskWindowAtATimeAndNoEditIsLostWhenItGoes)
{
    prepara("MG", false);
    abre();
    frmPrincipalSIOPS2022 = janela.get();
    EXPECT_TRUE(janela->PCenter->isVisible());

    QPointer<JanelaEditavel> a =
        static_cast<JanelaEditavel *>(janela->ABRE([] { return new JanelaEditavel; }));
    ASSERT_TRUE(a);
    EXPECT_EQ(janela->filhaAtiva(), a.data());
    EXPECT_FALSE(janela->PCenter->isVisible());
    EXPECT_TRUE(janela->mdiArea()->subWindowList().first()->isMaximized());

    // Replacing a window without edits asks nothing.
    QPointer<JanelaEditavel> b =
        static_cast<JanelaEditavel *>(janela->ABRE([] { return new JanelaEditavel; }));
    liberaFechadas();
    EXPECT_FALSE(a);
    EXPECT_EQ(janela->filhaAtiva(), b.data());
    EXPECT_EQ(filhasVisiveis(), 1);
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_FALSE(janela->PCenter->isVisible()) << "the centre panel stays hidden";

    // With edits: "No" drops them.
    b->pendente = true;
    msgs.answers = {plat::MsgResult::No};
    QPointer<JanelaEditavel> c =
        static_cast<JanelaEditavel *>(janela->ABRE([] { return new JanelaEditavel; }));
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, perguntaPendente);
    EXPECT_EQ(msgs.shown[0].caption, "Atenção");
    EXPECT_EQ(msgs.shown[0].buttons, plat::MsgButtons::YesNo);
    liberaFechadas();
    EXPECT_FALSE(b);
    EXPECT_EQ(janela->filhaAtiva(), c.data());

    // "Yes" saves; when saving fails the window and its edits stay.
    c->pendente = true;
    c->gravaConsegue = false;
    msgs.clear();
    msgs.answers = {plat::MsgResult::Yes};
    bool criou = false;
    EXPECT_EQ(janela->ABRE([&] {
        criou = true;
        return new JanelaEditavel;
    }),
              nullptr);
    EXPECT_FALSE(criou);
    EXPECT_EQ(c->gravacoes, 1);
    EXPECT_EQ(janela->filhaAtiva(), c.data());
    EXPECT_TRUE(c->pendente);

    // The same question when "Sair" or the main window would close it.
    msgs.answers = {plat::MsgResult::Yes};
    janela->btnFechar->click();
    EXPECT_EQ(janela->filhaAtiva(), c.data());
    msgs.answers = {plat::MsgResult::Yes};
    EXPECT_FALSE(janela->close());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(c->gravacoes, 3);

    c->gravaConsegue = true;
    msgs.answers = {plat::MsgResult::Yes};
    janela->btnFechar->click();
    liberaFechadas();
    EXPECT_FALSE(c);
    EXPECT_EQ(janela->filhaAtiva(), nullptr);
    EXPECT_TRUE(janela->isVisible()) << "Sair closed only the task";

    // A task window closes itself through "Sair"; Esc inside it does nothing.
    QPointer<JanelaEditavel> d =
        static_cast<JanelaEditavel *>(janela->ABRE([] { return new JanelaEditavel; }));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(d.data(), &esc);
    EXPECT_EQ(janela->filhaAtiva(), d.data());
    FECHA_FORM(d);
    liberaFechadas();
    EXPECT_FALSE(d);

    // With no task open, Esc on the main window and "Sair" end the program.
    QCoreApplication::sendEvent(janela.get(), &esc);
    EXPECT_FALSE(janela->isVisible());
    janela->show();
    janela->btnFechar->click();
    EXPECT_FALSE(janela->isVisible());
}

#include "PrincipalSIOPS_test.moc"
