/*
 * Builds the main window and runs one task at a time inside its MDI area. Every button and menu
 * entry goes through a handler wrapped in plat::Application::guarded; the handler checks that the
 * open task is not busy, and then either opens a task with ABRE or calls a function held in
 * m_servicos. ABRE first closes the open task through FechaFilhaAtiva, the same gate that "Sair"
 * and closeEvent use, so unsaved edits are asked about in one place. Texts and menu entries that
 * depend on the database are filled in by FormShow, after the constructor has made the widgets.
 */
#include "UPrincipalSIOPS.h"

#include "Application.h"
#include "BaseDados.h"
#include "Configuracao.h"
#include "EGrad.h"
#include "EsperaBanco.h"
#include "FormatSettings.h"
#include "Messages.h"
#include "TrataErros.h"
#include "UAguardeVista.h"
#include "UGeraBimestral.h"
#include "UJanelaFilha.h"
#include "UVerificacoes.h"
#include "UdmPrincipalSIOPS.h"
#include "UdmSIOPS.h"
#include "UnitDMPCASP.h"
#include "funcoes.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Stands at global scope because Q_INIT_RESOURCE cannot be used inside a namespace. The
// constructor calls it before it loads the banner from ":/imagens".
static void iniciaRecursosSIOPSUI()
{
    Q_INIT_RESOURCE(siopsui);
}

// The constructor does not set this pointer; whoever creates the window does. The destructor
// clears it, and FECHA_FORM copes with null.
TfrmPrincipalSIOPS2022 *frmPrincipalSIOPS2022 = nullptr;

namespace {

// Task windows are dialogs, which close on Esc; a task inside the frame
// leaves only through "Sair".
class SemEscape : public QObject
{
public:
    using QObject::QObject;

protected:
    // ABRE installs this on the task widget itself, so it sees Esc typed there or passed up by a
    // control that did not use it; an editor that handles Esc on its own still gets it. Accepting
    // the event and returning true stops it from climbing to the main window, whose keyPressEvent
    // would close the program.
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(obj, event);
    }
};

// Draws the button's picture in code, so it needs no image file: a page with three text lines (y =
// 9, 14 and 19) and, over its lower right corner, a green disc with an arrow pointing down.
QIcon iconeGeracao()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2F, 0x6A, 0x8A), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(6, 3, 18, 24), 2, 2);
    p.setPen(QPen(QColor(0x9C, 0xB4, 0xC4), 1.5));
    for (int y = 9; y <= 19; y += 5)
        p.drawLine(QPointF(10, y), QPointF(20, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x9E, 0x5A));
    p.drawEllipse(QRectF(16, 16, 14, 14));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(23, 19), QPointF(23, 27));
    p.drawLine(QPointF(19.5, 23.5), QPointF(23, 27));
    p.drawLine(QPointF(26.5, 23.5), QPointF(23, 27));
    return QIcon(pm);
}

} // namespace

// The fixed part of the title. FormShow starts from it again at each show, so the date and version
// are not appended twice.
QString TfrmPrincipalSIOPS2022::CaptionDesign()
{
    return QStringLiteral(
        "Gerador de Arquivos - SIOPS - Sistema de Informações sobre Orçamentos Públicos e Saúde");
}

// Only builds and connects; dm is not read here, so the window can be made without it. m_mdi is
// created without a parent and gets one when its layout is put in place.
TfrmPrincipalSIOPS2022::TfrmPrincipalSIOPS2022(ServicosSiops servicos, QWidget *parent)
    : QMainWindow(parent)
    , m_mdi(new QMdiArea)
    , m_servicos(std::move(servicos))
{
    iniciaRecursosSIOPSUI();
    setObjectName(QStringLiteral("frmPrincipalSIOPS2022"));
    // Closed while a call waits, it ends the program.
    EsperaBanco::marcaJanelaPrincipal(this);
    setWindowTitle(CaptionDesign());
    // As large as a small screen at most (the status bar and the side bar
    // must stay on it when no window manager maximises the window).
    QSize tamanho(1024, 700);
    // boundedTo takes the smaller value of each dimension: an available area of 1366 x 680 gives
    // 1024 x 680. Without a primary screen the size stays 1024 x 700.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        tamanho = tamanho.boundedTo(tela->availableGeometry().size());
    resize(tamanho);

    // FormCreate: the window's own context refreshes the exercise values.
    FDmSIOPS = std::make_unique<TdmSIOPS>();

    auto *central = new QWidget;
    auto *vbox = new QVBoxLayout(central);
    vbox->setContentsMargins(0, 0, 0, 0);
    vbox->setSpacing(0);

    // Top panel: the banner, the hidden entity label and "Sair".
    auto *topo = new QWidget;
    topo->setObjectName(QStringLiteral("PanelTopo"));
    topo->setAutoFillBackground(true);
    QPalette pt = topo->palette();
    pt.setColor(QPalette::Window, QColor(0xE8, 0xF1, 0xF2));
    topo->setPalette(pt);
    auto *htopo = new QHBoxLayout(topo);
    htopo->setContentsMargins(0, 0, 8, 0);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/imagens/banner.jpg")));
    // On a narrow screen the banner's right end goes, not the window's.
    Image1->setMinimumWidth(1);
    // Ignored makes the layout disregard the picture's width, so the label simply takes the space
    // the other widgets of the row leave.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    htopo->addWidget(Image1, 1);
    LBLENTIDADE = new QLabel;
    LBLENTIDADE->setObjectName(QStringLiteral("LBLENTIDADE"));
    LBLENTIDADE->hide();
    htopo->addWidget(LBLENTIDADE);
    btnFechar = new QToolButton;
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setText(QStringLiteral("Sair"));
    btnFechar->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    btnFechar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnFechar->setAutoRaise(true);
    btnFechar->setMinimumSize(80, 40);
    QFont negrito = btnFechar->font();
    negrito.setBold(true);
    btnFechar->setFont(negrito);
    htopo->addWidget(btnFechar);
    vbox->addWidget(topo);

    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);

    // Side bar with the group "BIMESTRAL".
    Panel2 = new QWidget;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(128);
    Panel2->setAutoFillBackground(true);
    QPalette pl = Panel2->palette();
    pl.setColor(QPalette::Window, QColor(0xDD, 0xE7, 0xEE));
    Panel2->setPalette(pl);
    auto *vlat = new QVBoxLayout(Panel2);
    vlat->setContentsMargins(4, 6, 4, 6);
    vlat->setSpacing(6);
    RzGroup1 = new QLabel(QStringLiteral("BIMESTRAL"));
    RzGroup1->setObjectName(QStringLiteral("RzGroup1"));
    RzGroup1->setAlignment(Qt::AlignCenter);
    RzGroup1->setMinimumHeight(24);
    RzGroup1->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-weight: bold; border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3C7FA3, stop:1 #2F6A8A); }"));
    vlat->addWidget(RzGroup1);
    spGeraBim = new QToolButton;
    spGeraBim->setObjectName(QStringLiteral("spGeraBim"));
    // A first text only; FormShow replaces the year with ANO_EXERCICIO when dm exists.
    spGeraBim->setText(QStringLiteral("SIOPS BASE 2023"));
    spGeraBim->setIcon(iconeGeracao());
    spGeraBim->setIconSize(QSize(32, 32));
    spGeraBim->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    spGeraBim->setAutoRaise(true);
    spGeraBim->setFont(negrito);
    spGeraBim->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    vlat->addWidget(spGeraBim);
    vlat->addStretch(1);
    corpo->addWidget(Panel2);

    // The MDI area, covered by the centre panel until the first task opens.
    auto *area = new QWidget;
    auto *grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(QColor(0xC8, 0xD3, 0xDB));
    grade->addWidget(m_mdi, 0, 0);
    auto *centro = new TQxGradient;
    centro->setBeginColor(QColor(0xF4, 0xF8, 0xFB));
    centro->setEndColor(QColor(0xC9, 0xDA, 0xE6));
    PCenter = centro;
    PCenter->setObjectName(QStringLiteral("PCenter"));
    // Shares cell (0, 0) with the MDI area, so both fill the same space, and raise() decides which
    // one is seen. ABRE hides this panel when it places a task.
    grade->addWidget(PCenter, 0, 0);
    PCenter->raise();
    corpo->addWidget(area, 1);
    vbox->addLayout(corpo, 1);
    setCentralWidget(central);

    // Status bar: exercise, entity, version, user.
    const int larguras[4] = {139, 260, 110, 20};
    for (int i = 0; i < 4; ++i) {
        StatusBar1[i] = new QLabel;
        StatusBar1[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        StatusBar1[i]->setAlignment(Qt::AlignCenter);
        StatusBar1[i]->setMinimumWidth(larguras[i]);
        // Stretch 1 on the last label gives it the width left over; the other three keep to what
        // they need, never less than their minimum.
        statusBar()->addWidget(StatusBar1[i], i == 3 ? 1 : 0);
    }
    // Stays on view only while FormShow has not run with a dm; after that this label shows the
    // user's name.
    StatusBar1[3]->setText(Configuracao::valor(QStringLiteral("Creditos")));
    statusBar()->setSizeGripEnabled(false);

    // Menu.
    RelacionamentodasTabelas1 = menuBar()->addMenu(QStringLiteral("Relacionamento das Tabelas"));
    RelacionamentodasTabelas1->setObjectName(QStringLiteral("RelacionamentodasTabelas1"));
    Relacionamentoda1 = RelacionamentodasTabelas1->addAction(
        QStringLiteral("Relacionamento da Receita Adm Direta"));
    Relacionamentoda1->setObjectName(QStringLiteral("Relacionamentoda1"));
    RelacionamentodaReceitadeDeduoAdmDireta1 = RelacionamentodasTabelas1->addAction(
        QStringLiteral("Relacionamento da Receita de Dedução Adm Direta"));
    RelacionamentodaReceitadeDeduoAdmDireta1->setObjectName(
        QStringLiteral("RelacionamentodaReceitadeDeduoAdmDireta1"));
    // Hidden, yet created and connected like the others, so AtualizaMenu and the handlers can
    // treat it as an ordinary entry.
    RelacionamentodaReceitadeDeduoAdmDireta1->setVisible(false);
    RelacionamentodasTabelas1->addSeparator();
    RelacionamentodaDespesaAdmDireta1 = RelacionamentodasTabelas1->addAction(
        QStringLiteral("Relacionamento da Despesa Adm Direta"));
    RelacionamentodaDespesaAdmDireta1->setObjectName(
        QStringLiteral("RelacionamentodaDespesaAdmDireta1"));
    RelacionamentodaFONTSTN1 =
        RelacionamentodasTabelas1->addAction(QStringLiteral("Relacionamento da FONTE STN"));
    RelacionamentodaFONTSTN1->setObjectName(QStringLiteral("RelacionamentodaFONTSTN1"));
    RelacionamentodasTabelas1->addSeparator();
    AtualizarFontes1 =
        RelacionamentodasTabelas1->addAction(QStringLiteral("Atualizar Tabelas de Fontes"));
    AtualizarFontes1->setObjectName(QStringLiteral("AtualizarFontes1"));
    Relatrios1 = menuBar()->addAction(QStringLiteral("Relatório"));
    Relatrios1->setObjectName(QStringLiteral("Relatrios1"));
    VerificacoesConsistencia1 =
        menuBar()->addAction(QStringLiteral("Verificações de consistência"));
    VerificacoesConsistencia1->setObjectName(QStringLiteral("VerificacoesConsistencia1"));
    parametros = menuBar()->addMenu(QStringLiteral("Configurações"));
    parametros->setObjectName(QStringLiteral("parametros"));
    // The menu and its two entries start hidden, and FormShow reveals them according to the kind
    // of installation. The menu's own action has to be shown as well, since a visible entry inside
    // a hidden menu cannot be reached.
    parametros->menuAction()->setVisible(false);
    ConfiguraesdosArquivos1 = parametros->addAction(QStringLiteral("Configurações dos Arquivos"));
    ConfiguraesdosArquivos1->setObjectName(QStringLiteral("ConfiguraesdosArquivos1"));
    ConfiguraesdosArquivos1->setVisible(false);
    ParmetroFONTESTN1 = parametros->addAction(QStringLiteral("Parâmetros  Módulo"));
    ParmetroFONTESTN1->setObjectName(QStringLiteral("ParmetroFONTESTN1"));
    ParmetroFONTESTN1->setVisible(false);
    // Must come after the last action is created, because it uses their pointers without testing
    // them.
    AtualizaMenu();

    // Connects a signal to a handler without parameters. The inner lambda takes no arguments, so
    // Qt drops the bool that clicked and triggered carry. It copies h, because liga's own
    // parameters are gone by the time the signal fires, and `this` as context ends the connection
    // with the window.
    const auto liga = [this](auto *emissor, auto sinal, void (TfrmPrincipalSIOPS2022::*h)()) {
        connect(emissor, sinal, this,
                [this, h] { plat::Application::guarded([this, h] { (this->*h)(); }); });
    };
    liga(btnFechar, &QToolButton::clicked, &TfrmPrincipalSIOPS2022::btnFecharClick);
    liga(spGeraBim, &QToolButton::clicked, &TfrmPrincipalSIOPS2022::spGeraBimClick);
    liga(Relatrios1, &QAction::triggered, &TfrmPrincipalSIOPS2022::Relatrios1Click);
    liga(RelacionamentodaFONTSTN1, &QAction::triggered,
         &TfrmPrincipalSIOPS2022::RelacionamentodaFONTSTN1Click);
    liga(Relacionamentoda1, &QAction::triggered, &TfrmPrincipalSIOPS2022::Relacionamentoda1Click);
    liga(RelacionamentodaReceitadeDeduoAdmDireta1, &QAction::triggered,
         &TfrmPrincipalSIOPS2022::RelacionamentodaReceitadeDeduoAdmDireta1Click);
    liga(RelacionamentodaDespesaAdmDireta1, &QAction::triggered,
         &TfrmPrincipalSIOPS2022::RelacionamentodaDespesaAdmDireta1Click);
    liga(ConfiguraesdosArquivos1, &QAction::triggered,
         &TfrmPrincipalSIOPS2022::ConfiguraesdosArquivos1Click);
    liga(ParmetroFONTESTN1, &QAction::triggered, &TfrmPrincipalSIOPS2022::ParmetroFONTESTN1Click);
    liga(AtualizarFontes1, &QAction::triggered, &TfrmPrincipalSIOPS2022::AtualizarFontes1Click);
    liga(VerificacoesConsistencia1, &QAction::triggered,
         &TfrmPrincipalSIOPS2022::VerificacoesConsistencia1Click);
}

// Left to the base class, the task windows would be deleted only after this class's members,
// m_servicos among them, were gone. subWindowList returns a copy, so deleting while walking
// through it is sound. The global pointer is cleared only when it refers to this very window.
TfrmPrincipalSIOPS2022::~TfrmPrincipalSIOPS2022()
{
    // The task windows go first: they may still use the context below.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        delete sub;
    FDmSIOPS.reset();
    if (frmPrincipalSIOPS2022 == this)
        frmPrincipalSIOPS2022 = nullptr;
}

// Enables each entry whose service was given and greys out the rest; the three SIOPS code entries
// share abreRelacionar. "Verificações de consistência" is left alone because it depends on no
// service. Since FormShow calls this again, a service set through servicos() takes effect at the
// next show.
void TfrmPrincipalSIOPS2022::AtualizaMenu()
{
    const ServicosSiops &s = m_servicos;
    Relacionamentoda1->setEnabled(bool(s.abreRelacionar));
    RelacionamentodaReceitadeDeduoAdmDireta1->setEnabled(bool(s.abreRelacionar));
    RelacionamentodaDespesaAdmDireta1->setEnabled(bool(s.abreRelacionar));
    RelacionamentodaFONTSTN1->setEnabled(bool(s.criaRelacionarFONTESTN));
    Relatrios1->setEnabled(bool(s.abreRelatorio));
    ConfiguraesdosArquivos1->setEnabled(bool(s.abreConfiguracoesArquivos));
    ParmetroFONTESTN1->setEnabled(bool(s.abreParametrosModulo));
    AtualizarFontes1->setEnabled(bool(s.atualizaFontes));
}

void TfrmPrincipalSIOPS2022::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they do not reload the data.
    if (!event->spontaneous())
        plat::Application::guarded([this] { FormShow(); });
}

// Runs at every show made by the program, so each step must bear repeating: texts are set whole,
// not extended, and the query is opened and closed within the call.
void TfrmPrincipalSIOPS2022::FormShow()
{
    AtualizaMenu();
    Panel2->setFixedWidth(129);

    const QFileInfo programa(
        ResolveCaminhoLocal(plat::Application::exeDir() + QStringLiteral("siops")));
    // With no file of that name, or with a directory in its place, the title keeps its previous
    // text.
    if (programa.isFile()) {
        const plat::FormatSettings &fs = plat::formatSettings();
        setWindowTitle(CaptionDesign() + QStringLiteral(" - Atualizado dia ") +
                       programa.lastModified().toString(fs.shortDateFormat + QLatin1Char(' ') +
                                                        fs.longTimeFormat) +
                       QStringLiteral("   Versão : ") + VersaoExe());
    }
    // Without dm the status bar, the button's year and EXISTE_BASE_SEGUINTE stay as they were, and
    // the "Configurações" menu is not revealed.
    if (!dm)
        return;

    // The fields are read between open and close, and the labels keep their own text, so the query
    // need not stay open while the window is in use.
    dm->qrCliente.open();
    dm->qrCliente.first();
    StatusBar1[0]->setText(dm->qrCliente.fieldByName(QStringLiteral("MEXER"))->asString());
    StatusBar1[1]->setText(dm->qrCliente.fieldByName(QStringLiteral("CLNT1"))->asString());
    StatusBar1[2]->setText(QStringLiteral("Versão : ") + VersaoExe());
    StatusBar1[3]->setText(QStringLiteral("Usuário: ") + UsuarioNome);
    spGeraBim->setText(QStringLiteral("SIOPS BASE ") + QString::number(ANO_EXERCICIO));
    dm->qrCliente.close();

    EXISTE_BASE_SEGUINTE = TestaBaseSeguinte(ANO_EXERCICIO);

    // These two tests only reveal, never hide. EhSAEPC true shows both entries; EhSAEPC and
    // EhAUDESP both false shows only "Configurações dos Arquivos"; EhAUDESP true with EhSAEPC
    // false leaves the menu hidden.
    if (EhSAEPC()) {
        ConfiguraesdosArquivos1->setVisible(true);
        parametros->menuAction()->setVisible(true);
        ParmetroFONTESTN1->setVisible(true);
    }
    if (!EhAUDESP()) {
        parametros->menuAction()->setVisible(true);
        ConfiguraesdosArquivos1->setVisible(true);
    }
}

// Uses currentSubWindow, which still answers while another application has the focus, where
// activeSubWindow may give null. A closed frame is deleted later, not at once, so a hidden frame
// or widget counts as no task.
QMdiSubWindow *TfrmPrincipalSIOPS2022::subJanelaAtiva() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    if (!sub || sub->isHidden() || !sub->widget() || sub->widget()->isHidden())
        return nullptr;
    return sub;
}

QWidget *TfrmPrincipalSIOPS2022::filhaAtiva() const
{
    QMdiSubWindow *sub = subJanelaAtiva();
    return sub ? sub->widget() : nullptr;
}

// A task that does not implement IJanelaFilha is never busy; with no task the cast of null gives
// null and the answer is false.
bool TfrmPrincipalSIOPS2022::FilhaOcupada() const
{
    auto *filha = dynamic_cast<IJanelaFilha *>(filhaAtiva());
    return filha && filha->EmExecucao();
}

// True means the way is free, which includes having no task open. A task without IJanelaFilha
// skips the questions and is simply closed.
bool TfrmPrincipalSIOPS2022::FechaFilhaAtiva()
{
    QMdiSubWindow *sub = subJanelaAtiva();
    if (!sub)
        return true;
    if (auto *filha = dynamic_cast<IJanelaFilha *>(sub->widget())) {
        // Comes first and holds even while the program is closing: a running task is never
        // interrupted from here.
        if (filha->EmExecucao())
            return false;
        // m_encerrando, set by closeEvent, skips only this refusal; the busy test and the question
        // about edits still apply.
        if (!m_encerrando && !filha->PodeFechar())
            return false;
        // The order of the three conditions matters: the question appears only when there are
        // edits, and saving is tried only after a yes. Answering no closes and drops the edits;
        // answering yes with a failed save keeps the task open.
        if (filha->AlteracoesPendentes() &&
            plat::askYesNo(
                QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?")) &&
            !filha->GravaAlteracoes())
            return false;
    }
    // The widget's own closeEvent can still refuse, and close() then returns false.
    return sub->close();
}

// Puts the widget made by cria into a maximised frame. The previous task is closed before cria
// runs, so when cria gives null no task is left open.
QWidget *TfrmPrincipalSIOPS2022::ABRE(const std::function<QWidget *()> &cria)
{
    // The question about unsaved edits comes before the wait window, which
    // would cover it.
    if (!FechaFilhaAtiva())
        return nullptr;
    const auto espera = MostraAguarde(this);
    setUpdatesEnabled(false);
    // Turns painting back on at every way out, including the early return and an exception from
    // cria. Declared after espera, it is destroyed before it, so the window can paint again by the
    // time the wait window goes.
    struct Retoma
    {
        QWidget *w;
        ~Retoma() { w->setUpdatesEnabled(true); }
    } retoma{this};

    QWidget *filha = cria();
    if (!filha)
        return nullptr;
    // Maximising a shown frame hides and shows its window again: the task
    // is shown once, into the maximised frame, so it opens (and counts as a
    // page) once.
    filha->hide();
    // The frame becomes the widget's parent and owner. With WA_DeleteOnClose, closing the frame
    // deletes both, and a QPointer to the task turns null.
    auto *sub = m_mdi->addSubWindow(filha, Qt::SubWindow | Qt::CustomizeWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The frame owns the filter, so the two go together.
    filha->installEventFilter(new SemEscape(sub));
    PCenter->hide();
    sub->showMaximized();
    // The explicit hide() above keeps the frame's show from showing the widget, so this call is
    // needed; without it subJanelaAtiva would report no task.
    filha->show();
    m_mdi->setActiveSubWindow(sub);
    return filha;
}

// With a task open, one click closes the task and the next closes the program. If the task
// refuses, nothing else happens.
void TfrmPrincipalSIOPS2022::btnFecharClick()
{
    if (subJanelaAtiva())
        FechaFilhaAtiva();
    else
        close();
}

void TfrmPrincipalSIOPS2022::closeEvent(QCloseEvent *event)
{
    // Starts as true, so if the guarded call returns without assigning it the window still closes.
    bool fecha = true;
    m_encerrando = true;
    plat::Application::guarded([&] { fecha = FechaFilhaAtiva(); });
    // Reset at once: if the task stays open, a later "Sair" must respect PodeFechar again.
    m_encerrando = false;
    if (fecha)
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

// Reached when no focused widget used the key. close() goes through closeEvent, so Esc gets the
// same questions as the window's close button.
void TfrmPrincipalSIOPS2022::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TfrmPrincipalSIOPS2022::AbreRelacionarFONTESTN()
{
    if (m_servicos.criaRelacionarFONTESTN)
        ABRE(m_servicos.criaRelacionarFONTESTN);
}

// Opens the generation window once three checks pass, in this order: no expense record without its
// source, VERIFICA_RELACIONAMENTOS returning false, and the health entity choice made. The first
// failure ends the attempt, and for missing sources it leads straight to the screen that mends
// them.
void TfrmPrincipalSIOPS2022::spGeraBimClick()
{
    if (FilhaOcupada())
        return;
    auto espera = MostraAguarde(this);
    if (TdmPrincipalSIOPS::TOT_FONT() > 0) {
        Mensagem(QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte STN. Relacione "
                                "primeiro para continuar."),
                 plat::MsgDlgType::Warning, plat::MsgButtons::Ok);
        // Set before the screen opens, so that the filter is in place when the screen is created.
        dm->FILTRO_TELA_STN = TdmPrincipalSIOPS::FILTRO_SEM_FONTE();
        // Released before ABRE, which may ask about unsaved edits and puts up a wait window of its
        // own.
        espera.reset();
        AbreRelacionarFONTESTN();
        return;
    }
    // The shared context has priority; the window's own, made in the constructor, serves when
    // there is none.
    const TdmSIOPS *contexto = dmSIOPS ? dmSIOPS : FDmSIOPS.get();
    // True stops the generation, and no message is added here.
    if (contexto->VERIFICA_RELACIONAMENTOS(QString::number(ANO_EXERCICIO)))
        return;
    if (!EhAUDESP() && TdmPrincipalSIOPS::verificaEntidade()) {
        Mensagem(QStringLiteral("Para a geração do arquivo de disponibilidade, escolha se possui "
                                "entidade de saúde ou não! ") +
                     QuebraLinha() +
                     QStringLiteral("Menu -> Configurações -> Configurações de Arquivos "),
                 plat::MsgDlgType::Warning, plat::MsgButtons::Ok);
        return;
    }
    espera.reset();
    // ABRE gives null when the open task stays, and the cast keeps it null. Otherwise the QPointer
    // follows the window and empties itself when that is deleted.
    frmGerarBimestral = static_cast<TfrmGerarBimestral *>(
        ABRE([this] { return new TfrmGerarBimestral(m_servicos.fabricaRelatorio); }));
}

// The open task is closed before the count, so edits saved on the way out come before TOT_FONT is
// read. A count of 0 opens the report; 1 or more shows the warning and leads to the sources
// screen, filtered to the records without one.
void TfrmPrincipalSIOPS2022::Relatrios1Click()
{
    if (FilhaOcupada() || !FechaFilhaAtiva())
        return;
    if (TdmPrincipalSIOPS::TOT_FONT() <= 0) {
        if (m_servicos.abreRelatorio)
            m_servicos.abreRelatorio(this);
        return;
    }
    Mensagem(QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte STN, por favor "
                            "relacione."),
             plat::MsgDlgType::Warning, plat::MsgButtons::Ok);
    dm->FILTRO_TELA_STN = TdmPrincipalSIOPS::FILTRO_SEM_FONTE();
    AbreRelacionarFONTESTN();
}

void TfrmPrincipalSIOPS2022::RelacionamentodaFONTSTN1Click()
{
    if (FilhaOcupada())
        return;
    // Drops the filter that a warning from the generation or the report may have left, so from the
    // menu the screen opens without it.
    if (dm)
        dm->FILTRO_TELA_STN.clear();
    AbreRelacionarFONTESTN();
}

// Common path of the three SIOPS code entries. The service is called with this window and is not
// placed in the MDI area by ABRE, so the open task has to be closed here; if it stays, nothing
// opens.
void TfrmPrincipalSIOPS2022::AbreRelacionamento(const QString &titulo, PaginaRelacionamento pagina,
                                                bool botoes)
{
    if (FilhaOcupada() || !FechaFilhaAtiva())
        return;
    if (m_servicos.abreRelacionar)
        m_servicos.abreRelacionar(this, titulo, pagina, botoes);
}

void TfrmPrincipalSIOPS2022::Relacionamentoda1Click()
{
    AbreRelacionamento(QStringLiteral("Relacionamento dos Códigos SIOPS [RECEITA]"),
                       PaginaRelacionamento::Receita, true);
}

// The one caller that passes false for botoes.
void TfrmPrincipalSIOPS2022::RelacionamentodaReceitadeDeduoAdmDireta1Click()
{
    AbreRelacionamento(QStringLiteral("Relacionamento dos Códigos SIOPS [RECEITA DEDUÇÃO]"),
                       PaginaRelacionamento::Deducao, false);
}

void TfrmPrincipalSIOPS2022::RelacionamentodaDespesaAdmDireta1Click()
{
    AbreRelacionamento(QStringLiteral("Relacionamento dos Códigos SIOPS [DESPESA]"),
                       PaginaRelacionamento::Despesa, true);
}

// Requires only that the open task is not busy; unlike AbreRelacionamento it leaves that task
// open. ParmetroFONTESTN1Click works the same way.
void TfrmPrincipalSIOPS2022::ConfiguraesdosArquivos1Click()
{
    if (!FilhaOcupada() && m_servicos.abreConfiguracoesArquivos)
        m_servicos.abreConfiguracoesArquivos(this);
}

void TfrmPrincipalSIOPS2022::ParmetroFONTESTN1Click()
{
    if (!FilhaOcupada() && m_servicos.abreParametrosModulo)
        m_servicos.abreParametrosModulo(this);
}

void TfrmPrincipalSIOPS2022::AtualizarFontes1Click()
{
    if (FilhaOcupada() || !m_servicos.atualizaFontes)
        return;
    bool ok = false;
    {
        // The inner block ends the wait window before the success message appears, so it cannot
        // cover it.
        const auto espera = MostraAguarde();
        ok = m_servicos.atualizaFontes();
    }
    // A failure has shown its own box.
    if (ok)
        MensagemOK(QStringLiteral("Tabelas de fontes atualizadas."), plat::MsgDlgType::Information);
}

// Passes the creating function itself to ABRE, which calls it only after the previous task has
// closed.
void TfrmPrincipalSIOPS2022::VerificacoesConsistencia1Click()
{
    if (!FilhaOcupada())
        ABRE(CriaTelaVerificacoes);
}

// T must be the task widget, not its MDI frame, since filhaAtiva returns the widget. The click
// runs btnFecharClick and so the checks of FechaFilhaAtiva; any other window gets a plain close().
// A task may call this from its own code, because its frame is deleted later, from the event loop.
void FECHA_FORM(QWidget *T)
{
    if (!T)
        return;
    TfrmPrincipalSIOPS2022 *principal = frmPrincipalSIOPS2022;
    if (principal && principal->filhaAtiva() == T)
        principal->btnFechar->click();
    else
        T->close();
}

// Replaces the whole title, so anything the window had there is lost; null is ignored.
void CaptionForm(QWidget *NameForm)
{
    if (NameForm)
        NameForm->setWindowTitle(VersaoExe());
}
