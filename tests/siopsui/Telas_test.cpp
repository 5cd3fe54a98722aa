// The windows on small and scaled screens: each opens inside the available
// area and can be made as small as it; the generation window uses the width
// its frame gives it. The test programs run on the offscreen platform's
// screen (800 x 600); CTest runs these again on a 1024 x 700 screen and on a
// 1600 x 1000 screen at scale 1.5 (QT_SCALE_FACTOR), and the editing windows
// also on a 1024 x 700 screen at scale 1.5.
//
// DISABLED_Capturas writes pictures of the main, generation, report,
// relationship and funding-source windows for a person to look at;
// scripts/capturas-janelas.sh runs it under a virtual X display (1600 x 1000
// at scales 1 and 1.5, and 1024 x 700 at scale 1.5).

#include "JanelasFixture.h"
#include "QuandoAbrir.h"

#include "AjusteTela.h"
#include "BaseDados.h"
#include "CatalogoSIOPS.h"
#include "EGauge.h"
#include "JanelasSIOPS.h"
#include "LocalizaEmpresa.h"
#include "UAguardeVista.h"
#include "UGeraBimestral.h"
#include "ULista.h"
#include "UPrincipalSIOPS.h"
#include "URelacionar.h"
#include "URelacionarFONTESTN.h"
#include "URelatorio.h"
#include "UVerificacoes.h"
#include "UdmRelatorios.h"
#include "UnitDMPCASP.h"
#include "Verificacoes_Cadastro.h"
#include "paramSIOPS.h"
#include "paramSIOPSArquivos.h"
#include "uFonteSTN.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QRect areaDisponivel(const QWidget &w)
{
    const QScreen *tela = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return tela->availableGeometry();
}

// The window's frame lies inside the screen's available area, and its
// smallest size fits there too.
void cabeNaTela(const QWidget &w, const char *nome)
{
    const QRect area = areaDisponivel(w);
    EXPECT_TRUE(area.contains(w.frameGeometry()))
        << nome << ": " << w.frameGeometry().width() << "x" << w.frameGeometry().height() << "+"
        << w.frameGeometry().x() << "+" << w.frameGeometry().y() << " in " << area.width() << "x"
        << area.height();
    const QSize minimo = w.minimumSizeHint().expandedTo(w.minimumSize());
    EXPECT_LE(minimo.width(), area.width()) << nome;
    EXPECT_LE(minimo.height(), area.height()) << nome;
}

struct Telas : JanelasFixture
{
    void preparaTudo(bool seguinte = false)
    {
        prepara("MG", seguinte);
        sql("UPDATE PARAMSIOPS SET USA_FUNDO = 'S'");
        testsupport::exec(
            inst.caminhoExercicio(2025),
            testsupport::textoDe(testsupport::pastaTestes() + "data/relatorio_2025.sql"));
        plat::formatSettings().decimalSeparator = QLatin1Char(',');
        plat::formatSettings().thousandSeparator = QLatin1Char('.');
    }

    // The engine, the consistency checks and the funding-source and
    // parameter windows, as the program registers them at start-up.
    void registraJanelas()
    {
        inst.criaPcasp();
        RegistraPCASP(servicosDados);
        RegistraVerificacoesCadastro(servicosDados);
        RegistraJanelasFonteSTNParametros(servicos);
    }

    // As the program does: every window fitted to the screen as it shows.
    void SetUp() override
    {
        JanelasFixture::SetUp();
        ui::AjustaJanelasNaTela(*qApp);
        RegistraImpressaoRelatorios();
    }

    void TearDown() override
    {
        ui::DesligaAjusteNaTela(*qApp);
        TdmRelatorio::saida = nullptr;
        frmPrincipalSIOPS2022 = nullptr;
        JanelasFixture::TearDown();
    }
};

} // namespace

TEST_F(Telas, EveryWindowOpensInsideTheAvailableArea)
{
    preparaTudo();
    // Shown as without a window manager, which would maximise it.
    TfrmPrincipalSIOPS2022 principal(servicos);
    principal.show();
    QCoreApplication::processEvents();
    const QRect area = areaDisponivel(principal);
    std::printf("tela disponível: %d x %d\n", area.width(), area.height());
    cabeNaTela(principal, "main window");

    principal.spGeraBim->click();
    auto *w = qobject_cast<TfrmGerarBimestral *>(principal.filhaAtiva());
    ASSERT_NE(w, nullptr) << msgs.texts().join("\n").toStdString();
    QCoreApplication::processEvents();
    const QSize mdi = principal.mdiArea()->viewport()->size();
    const QSize minimo = w->minimumSizeHint();
    EXPECT_LE(minimo.width(), mdi.width());
    EXPECT_LE(minimo.height(), mdi.height());
    // The width the frame gives: the list and the gauges take all of it.
    EXPECT_GE(w->lstStatus->width(), mdi.width() - 40);
    EXPECT_GE(w->GTodos->width(), mdi.width() - 40);
    EXPECT_TRUE(principal.isVisible());

    // The name of the file being written goes on to a second line rather
    // than past the edge.
    const QString longo = QStringLiteral(
        "Previsão e Execução das Despesas Orçamentárias_Fonte - Outras Fontes_Subfunção - 302 "
        "Assistência Hospitalar e Ambulatorial - Previsão e Execução das Despesas");
    w->defineTextoGerando(longo + longo);
    QCoreApplication::processEvents();
    const QRect ocupado = w->lblStatus->fontMetrics().boundingRect(
        QRect(0, 0, w->lblStatus->width(), 0), Qt::TextWordWrap, longo + longo);
    EXPECT_LE(ocupado.width(), w->lblStatus->width());
    EXPECT_GE(w->lblStatus->height(), ocupado.height());
    EXPECT_LE(w->lblStatus->geometry().right(), w->width());

    // The wait window of a run sits in the middle of the generation window.
    w->mostraAguarde();
    TfrmAguardeVista *espera = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *a = qobject_cast<TfrmAguardeVista *>(t); a && a->isVisible())
            espera = a;
    ASSERT_NE(espera, nullptr);
    const QPoint centro = w->mapToGlobal(w->rect().center());
    EXPECT_LE((espera->frameGeometry().center() - centro).manhattanLength(), 2);
    EXPECT_TRUE(espera->Lmens1->text().contains("2º Bimestre") ||
                espera->Lmens1->text().contains("Carregando"))
        << espera->Lmens1->text().toStdString();
    w->fechaAguarde();

    TfrmRelatorio relatorio(&principal);
    relatorio.show();
    QCoreApplication::processEvents();
    cabeNaTela(relatorio, "report window");

    // The preview of a report.
    bool vista = false;
    const auto olha =
        testsupport::quandoAbrir<QPrintPreviewDialog>([&](QPrintPreviewDialog &previa) {
            vista = true;
            cabeNaTela(previa, "report preview");
            previa.reject();
        });
    relatorio.cboReferencia->setCurrentIndex(1);
    relatorio.BtnImprimir->click();
    EXPECT_TRUE(vista) << msgs.texts().join("\n").toStdString();
}

// Every button of a window lies inside it: none is pushed past its edge.
void botoesDentro(const QWidget &w, const char *nome)
{
    for (const QPushButton *b : w.findChildren<QPushButton *>()) {
        if (!b->isVisibleTo(&w))
            continue;
        const QRect r(b->mapTo(&w, QPoint(0, 0)), b->size());
        EXPECT_TRUE(w.rect().contains(r))
            << nome << ": " << b->text().toStdString() << " at " << r.x() << "," << r.y() << " "
            << r.width() << "x" << r.height() << " in " << w.width() << "x" << w.height();
    }
}

// A task window in the main window's frame: it can be made as small as the
// frame's area, so the frame shows all of it.
void cabeNaMoldura(TfrmPrincipalSIOPS2022 &principal, QWidget *filha, const char *nome)
{
    ASSERT_NE(filha, nullptr) << nome;
    QCoreApplication::processEvents();
    const QSize mdi = principal.mdiArea()->viewport()->size();
    const QSize minimo = filha->minimumSizeHint().expandedTo(filha->minimumSize());
    EXPECT_LE(minimo.width(), mdi.width()) << nome;
    EXPECT_LE(minimo.height(), mdi.height()) << nome;
    botoesDentro(*filha, nome);
}

// The relationship, source, parameter and consistency windows and the pick
// lists, each as the program opens it, with the rows and both exercises'
// tabs that make them widest.
TEST_F(Telas, EditingWindowsOpenInsideTheAvailableArea)
{
    preparaTudo(true);
    registraJanelas();
    TfrmPrincipalSIOPS2022 principal(servicos);
    frmPrincipalSIOPS2022 = &principal;
    principal.show();
    QCoreApplication::processEvents();

    for (auto pagina : {TdmRelacionar::Pagina::Receita, TdmRelacionar::Pagina::Despesa}) {
        TFRelacionar editor(&principal);
        editor.Prepara(pagina == TdmRelacionar::Pagina::Receita
                           ? QStringLiteral("Relacionamento dos Códigos SIOPS [RECEITA]")
                           : QStringLiteral("Relacionamento dos Códigos SIOPS [DESPESA]"),
                       pagina, true);
        editor.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(editor.Abas(pagina)->isTabVisible(1)) << "both exercises";
        cabeNaTela(editor, "relationship editor");
        botoesDentro(editor, "relationship editor");

        TFLista lista(&editor);
        lista.Arquivo = CaminhoCatalogo(TdmRelacionar::Catalogo(pagina));
        lista.pNome->setText(QStringLiteral("Lista de Códigos da Receita do SIOPS"));
        lista.show();
        QCoreApplication::processEvents();
        cabeNaTela(lista, "pick list");
        botoesDentro(lista, "pick list");
    }

    TFrmFonteSTN busca(&principal);
    busca.show();
    QCoreApplication::processEvents();
    cabeNaTela(busca, "source search");
    botoesDentro(busca, "source search");

    TFrmPesquisaEmpresa entidades(&principal);
    entidades.show();
    QCoreApplication::processEvents();
    cabeNaTela(entidades, "entity search");

    TFrmParamSIOPS modulo(&principal);
    modulo.show();
    QCoreApplication::processEvents();
    cabeNaTela(modulo, "module parameters");
    botoesDentro(modulo, "module parameters");

    TFrmParamSIOPSArquivos arquivos(&principal);
    arquivos.show();
    QCoreApplication::processEvents();
    cabeNaTela(arquivos, "file settings");
    botoesDentro(arquivos, "file settings");

    principal.RelacionamentodaFONTSTN1->trigger();
    cabeNaMoldura(principal, qobject_cast<TfrmRelacionarFONTESTN *>(principal.filhaAtiva()),
                  "source relationship");
    principal.ABRE([] {
        return new TfrmVerificacoes(
            {QStringLiteral(
                 "As seguintes Fichas Extras de Despesas estão com a Fonte STN vazia!!! "),
             QStringLiteral("Ficha n.º 301 --- Entidade: 1")});
    });
    cabeNaMoldura(principal, qobject_cast<TfrmVerificacoes *>(principal.filhaAtiva()),
                  "consistency checks");
}

TEST_F(Telas, DISABLED_Capturas)
{
    preparaTudo(true);
    registraJanelas();
    const QString pasta = QDir::currentPath() + "/capturas/" +
                          qEnvironmentVariable("SIOPS_CAPTURAS", QStringLiteral("offscreen")) + "/";
    QDir().mkpath(pasta);
    // The whole screen where there is one (X), else the window itself.
    const auto captura = [&](QWidget &janela, const QString &nome) {
        QCoreApplication::processEvents();
        QPixmap p = janela.screen()->grabWindow(0);
        if (p.isNull() || p.width() <= 1)
            p = janela.window()->grab();
        p.save(pasta + nome + ".png");
        std::printf("%s%s.png\n", qPrintable(pasta), qPrintable(nome));
    };

    // Until the window system has shown and painted a new window.
    const auto assenta = [] {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };

    TfrmPrincipalSIOPS2022 principal(servicos);
    frmPrincipalSIOPS2022 = &principal;
    principal.showMaximized();
    assenta();
    captura(principal, "1-principal");

    principal.spGeraBim->click();
    auto *w = qobject_cast<TfrmGerarBimestral *>(principal.filhaAtiva());
    ASSERT_NE(w, nullptr) << msgs.texts().join("\n").toStdString();
    w->cboReferencia->setCurrentIndex(1);
    w->edCaminho->setText(saida.path());
    captura(principal, "2-geracao");
    bool aguardeCapturado = false;
    QTimer relogio;
    relogio.setInterval(5);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (aguardeCapturado || !w->EmExecucao())
            return;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmAguardeVista *>(t) && t->isVisible()) {
                aguardeCapturado = true;
                captura(principal, "3-geracao-carregando");
            }
    });
    relogio.start();
    w->btnGeraArq->click();
    relogio.stop();
    captura(principal, "4-geracao-concluida");

    TfrmRelatorio relatorio(&principal);
    relatorio.cboReferencia->setCurrentIndex(1);
    relatorio.show();
    captura(relatorio, "5-relatorio");
    QTimer::singleShot(200, [&] {
        if (auto *previa = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
            captura(*previa, "6-relatorio-previa");
            previa->reject();
        }
    });
    relatorio.BtnImprimir->click();
    relatorio.close();

    // The relationship editor with both exercises' tabs, a row selected.
    {
        TFRelacionar editor(&principal);
        editor.Prepara(QStringLiteral("Relacionamento dos Códigos SIOPS [RECEITA]"),
                       TdmRelacionar::Pagina::Receita, true);
        editor.show();
        assenta();
        editor.DBGridR_BIM->selectRow(1);
        captura(editor, "7-relacionar-receita");
    }

    // The funding-source window with a record whose source is blank, and the
    // search over it.
    sql("UPDATE DESDIS SET FONTE_STN = '' WHERE FICHA = 212");
    principal.RelacionamentodaFONTSTN1->trigger();
    auto *fontes = qobject_cast<TfrmRelacionarFONTESTN *>(principal.filhaAtiva());
    ASSERT_NE(fontes, nullptr) << msgs.texts().join("\n").toStdString();
    assenta();
    fontes->DBGrid1->selectRow(2);
    captura(principal, "8-fonte-stn");
    TFrmFonteSTN busca(&principal);
    busca.show();
    assenta();
    captura(busca, "9-pesquisa-fonte-stn");
}
