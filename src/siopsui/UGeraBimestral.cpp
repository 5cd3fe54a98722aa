/*
 * Runs the bimonthly file generation from its window. A click on the generate button clears the
 * old results, saves the settings, checks folder, file names and next year's database, and packs
 * everything into a request for the engine. During the run the engine reports back through the
 * window's screen methods, which move the gauges, the status list and the wait notices. The result
 * then leads to a message and, if ticked, to the reports. A flag held for the whole run blocks a
 * second start and the closing of the window.
 */
#include "UGeraBimestral.h"
#include "JanelasSIOPS.h"

#include "Application.h"
#include "BaseDados.h"
#include "ConfiguracaoSIOPS.h"
#include "EGauge.h"
#include "EGrad.h"
#include "ElementosJanela.h"
#include "Exceptions.h"
#include "ExecucaoGeracao.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "LocalizaEmpresa.h"
#include "Messages.h"
#include "TrataErros.h"
#include "UAguardeVista.h"
#include "UdmGeraBimestral.h"
#include "UdmSIOPS.h"
#include "WholeFile.h"
#include "funcoes.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

// Shared by all error windows and empty until someone assigns it; while empty, their print button
// is disabled.
std::function<void(const QString &)> TFrmErros::imprime;

namespace {

// FormShow reads and GeraArquivos writes under this one section name, so the two cannot drift
// apart.
const QString secao()
{
    return QStringLiteral("SIOPS");
}

QWidget *rotuloLegenda(const QString &texto, int imagem, QWidget *pai)
{
    auto *w = new QWidget(pai);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto *img = new QLabel(w);
    // Takes the picture from the same function as the status list, so legend and list stay alike.
    img->setPixmap(TfrmGerarBimestral::imagemStatus(imagem).pixmap(16, 16));
    h->addWidget(img);
    h->addWidget(new QLabel(texto, w));
    return w;
}

// Runs a handler of the window; whatever it throws goes to the program's
// exception handler, never through Qt.
template <class F> auto guardado(F f)
{
    // The returned closure keeps its own copy of the handler, so passing a temporary lambda is
    // fine.
    return [f] { plat::Application::guarded(f); };
}

} // namespace

TfrmGerarBimestral::TfrmGerarBimestral(FabricaRelatorioGeracao fabricaRelatorio, QWidget *parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("frmGerarBimestral"));
    setWindowTitle(QStringLiteral("SIOPS - BIMESTRAL"));

    // FormCreate: the window's context, its report module (a missing
    // catalogue makes no window), then its generation engine.
    FDmSIOPS = std::make_unique<TdmSIOPS>();
    // Without a factory m_relatorios stays null, which disables the print option below and ends
    // MostraResultado at its success message.
    if (fabricaRelatorio)
        m_relatorios = fabricaRelatorio();
    _dmGera = std::make_unique<TdmGeraBimestral>();

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto *titulo = FaixaTitulo(QStringLiteral("SIOPS - BIMESTRAL"), this, 34, 3);
    raiz->addWidget(titulo);

    // The content takes the whole width the frame gives: long file names
    // need it.
    auto *conteudo = new QWidget(this);
    auto *lay = new QVBoxLayout(conteudo);
    lay->setContentsMargins(12, 10, 12, 12);
    lay->setSpacing(8);
    raiz->addWidget(conteudo, 1);

    // Bimester and print option.
    auto *grpRef = new QGroupBox(QStringLiteral(" Selecione o Bimestre"), conteudo);
    auto *hRef = new QHBoxLayout(grpRef);
    cboReferencia = new QComboBox(grpRef);
    cboReferencia->setObjectName(QStringLiteral("cboReferencia"));
    cboReferencia->addItems(ListaBimestres());
    cboReferencia->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    // Filling an empty box selects its first entry. Going back to -1 shows the placeholder and
    // lets GeraArquivos tell that nothing was chosen.
    cboReferencia->setCurrentIndex(-1);
    cboReferencia->setMaxVisibleItems(12);
    cboReferencia->setMinimumWidth(240);
    // The open list is a widget of its own and gets its own key events, so both it and the box
    // need the filter.
    cboReferencia->installEventFilter(this);
    cboReferencia->view()->installEventFilter(this);
    hRef->addWidget(cboReferencia, 1);
    CheckRel = new QCheckBox(QStringLiteral("Imprimir Relatórios"), grpRef);
    CheckRel->setObjectName(QStringLiteral("CheckRel"));
    CheckRel->setEnabled(bool(m_relatorios));
    hRef->addWidget(CheckRel);
    chReceitas = new QCheckBox(QStringLiteral("Exportar Receitas"), grpRef);
    chReceitas->setObjectName(QStringLiteral("chReceitas"));
    // Hidden but ticked from the start; CheckRelClick is what changes and locks these two boxes.
    chReceitas->setChecked(true);
    chReceitas->hide();
    chDespesas = new QCheckBox(QStringLiteral("Exportar Despesas"), grpRef);
    chDespesas->setObjectName(QStringLiteral("chDespesas"));
    chDespesas->setChecked(true);
    chDespesas->hide();
    lay->addWidget(grpRef);

    // Output folder.
    auto *grpCaminho = new QGroupBox(QStringLiteral(" Salvo Arquivos em: "), conteudo);
    auto *hCam = new QHBoxLayout(grpCaminho);
    edCaminho = new QLineEdit(grpCaminho);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    hCam->addWidget(edCaminho, 1);
    btnAbrir = new QPushButton(grpCaminho);
    btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
    btnAbrir->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btnAbrir->setToolTip(QStringLiteral("Selecione o Diretório"));
    hCam->addWidget(btnAbrir);
    lay->addWidget(grpCaminho);

    // Entity (hidden).
    grpEntidade = new QGroupBox(QStringLiteral(" Entidade Contábil: "), conteudo);
    grpEntidade->setObjectName(QStringLiteral("grpEntidade"));
    auto *hEnt = new QHBoxLayout(grpEntidade);
    edEmpresa = new QLineEdit(grpEntidade);
    edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
    edEmpresa->setMaximumWidth(80);
    hEnt->addWidget(edEmpresa);
    btnEntidade = new QPushButton(grpEntidade);
    btnEntidade->setObjectName(QStringLiteral("btnEntidade"));
    btnEntidade->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    hEnt->addWidget(btnEntidade);
    lblNome = new QLabel(QStringLiteral("..."), grpEntidade);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    hEnt->addWidget(lblNome, 1);
    grpEntidade->hide();
    lay->addWidget(grpEntidade);

    // Progress.
    lblStatus = new QLabel(QStringLiteral("..."), conteudo);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setStyleSheet(QStringLiteral("color: #6E6E6E; font-weight: bold;"));
    // A long name goes on to a second line rather than past the edge.
    lblStatus->setWordWrap(true);
    // With a minimum of one pixel, the label's text cannot force the window wider; the wrapping
    // takes up the rest.
    lblStatus->setMinimumWidth(1);
    lay->addWidget(lblStatus);
    lstStatus = new QTreeWidget(conteudo);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    lstStatus->setColumnCount(2);
    lstStatus->setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Data")});
    lstStatus->setRootIsDecorated(false);
    lstStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstStatus->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstStatus->setAllColumnsShowFocus(true);
    lstStatus->header()->setStretchLastSection(false);
    lstStatus->header()->resizeSection(0, 440);
    lstStatus->header()->resizeSection(1, 80);
    // The name column absorbs whatever width is left, while the date column keeps its 80 pixels.
    lstStatus->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstStatus->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    lstStatus->setMinimumHeight(100);
    lay->addWidget(lstStatus, 1);

    GTodos = new TQxGauge(conteudo);
    GParte = new TQxGauge(conteudo);
    GTodos->setObjectName(QStringLiteral("GTodos"));
    GParte->setObjectName(QStringLiteral("GParte"));
    // Both bars start at 0 and get their range later, when the engine calls defineMaximo.
    for (TQxGauge *g : {GTodos, GParte}) {
        g->setGaugeStyle(TQxGauge::gsBar);
        g->setShowPercent(true);
        g->setBoxColor(QColor(0x00, 0x80, 0x80));
        g->setProgress(0);
        g->setMinimumHeight(18);
        g->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        lay->addWidget(g);
    }

    // Said only while a run waits on the database server.
    pnlEsperaServidor = new QWidget(conteudo);
    pnlEsperaServidor->setObjectName(QStringLiteral("pnlEsperaServidor"));
    auto *hEspera = new QHBoxLayout(pnlEsperaServidor);
    hEspera->setContentsMargins(0, 0, 0, 0);
    lblEsperaServidor = new QLabel(pnlEsperaServidor);
    lblEsperaServidor->setObjectName(QStringLiteral("lblEsperaServidor"));
    lblEsperaServidor->setWordWrap(true);
    lblEsperaServidor->setStyleSheet(QStringLiteral("color: #9C4A00; font-weight: bold;"));
    hEspera->addWidget(lblEsperaServidor, 1);
    btnDesistir = new QPushButton(QStringLiteral("Desistir da Geração"), pnlEsperaServidor);
    btnDesistir->setObjectName(QStringLiteral("btnDesistir"));
    btnDesistir->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    hEspera->addWidget(btnDesistir);
    // Shown by aguardandoServidor and hidden again by servidorRespondeu.
    pnlEsperaServidor->hide();
    lay->addWidget(pnlEsperaServidor);

    auto *botoes = new QHBoxLayout;
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar Erros"), conteudo);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->hide();
    botoes->addWidget(btnVisualizar);
    botoes->addStretch(1);
    btnGeraArq = new QPushButton(QStringLiteral("Gerar Arquivos"), conteudo);
    btnGeraArq->setObjectName(QStringLiteral("btnGeraArq"));
    btnGeraArq->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btnGeraArq->setMinimumSize(150, 32);
    botoes->addWidget(btnGeraArq);
    lay->addLayout(botoes);

    // Hidden parts of the family's window.
    Memo1 = new QPlainTextEdit(conteudo);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();
    lstContador = new QListWidget(conteudo);
    lstContador->setObjectName(QStringLiteral("lstContador"));
    lstContador->hide();
    painelLegenda = new QWidget(conteudo);
    painelLegenda->setObjectName(QStringLiteral("painelLegenda"));
    auto *hLeg = new QHBoxLayout(painelLegenda);
    hLeg->addWidget(rotuloLegenda(QStringLiteral("Gerado com Sucesso"), 1, painelLegenda));
    hLeg->addWidget(rotuloLegenda(QStringLiteral("Dados incorretos no arquivo"), 3, painelLegenda));
    hLeg->addWidget(rotuloLegenda(QStringLiteral("Sendo Preenchido"), 2, painelLegenda));
    hLeg->addWidget(
        rotuloLegenda(QStringLiteral("Nenhuma Informação Encontrada"), 4, painelLegenda));
    painelLegenda->hide();

    // Enter in a box must not press a button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // Handlers wrapped in guardado may throw; the ones connected directly below must not, as
    // nothing stands between them and Qt.
    connect(btnGeraArq, &QPushButton::clicked, this, guardado([this] { btnGeraArqClick(); }));
    connect(btnAbrir, &QPushButton::clicked, this, guardado([this] { btnAbrirClick(); }));
    connect(btnEntidade, &QPushButton::clicked, this, guardado([this] { btnEntidadeClick(); }));
    connect(edEmpresa, &QLineEdit::editingFinished, this, [this] { edEmpresaExit(); });
    connect(CheckRel, &QCheckBox::clicked, this, [this] { CheckRelClick(); });
    connect(btnVisualizar, &QPushButton::clicked, this, guardado([this] { btnVisualizarClick(); }));
    connect(btnDesistir, &QPushButton::clicked, this, [this] { btnDesistirClick(); });
    // The run's own "Desistir" stays clickable while the run waits.
    m_execucao = std::make_unique<ExecucaoGeracao>(*_dmGera, this, btnDesistir);
}

// Resets the parts by hand so that the order does not depend on how the members are declared: the
// wait window first, the program's context last.
TfrmGerarBimestral::~TfrmGerarBimestral()
{
    m_aguarde.reset();
    // The engine before its executor: its datasets name the executor's
    // connections.
    _dmGera.reset();
    m_execucao.reset();
    m_relatorios.reset();
    FDmSIOPS.reset();
}

QString TfrmGerarBimestral::ArquivoIni()
{
    return Configuracao::ArquivoSIOPS();
}

// Adds the closing slash only when the typed text names an existing folder: "/dados/siops" becomes
// "/dados/siops/" if that folder is there. Empty text, text already ending in a slash and text
// naming no folder come back unchanged.
QString TfrmGerarBimestral::CaminhoArquivos(const QString &digitado)
{
    if (!digitado.isEmpty() && !digitado.endsWith(QLatin1Char('/')) &&
        QFileInfo(ResolveCaminhoLocal(digitado)).isDir())
        return digitado + QLatin1Char('/');
    return digitado;
}

// Draws the 16 by 16 status pictures in two steps, first a coloured disc and then a white sign on
// it. Codes 1 to 4 have a picture.
QIcon TfrmGerarBimestral::imagemStatus(int imagem)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor cor;
    switch (imagem) {
    case 1:
        cor = QColor(0x2E, 0x9E, 0x4F);
        break;
    case 2:
        cor = QColor(0xE8, 0xA3, 0x17);
        break;
    case 3:
        cor = QColor(0xC9, 0x2A, 0x2A);
        break;
    case 4:
        cor = QColor(0x9A, 0x9A, 0x9A);
        break;
    default:
        // Any other code gives a fully transparent icon, which keeps the text aligned with rows
        // that have a picture.
        return QIcon(pm);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Other codes have already returned above, so the default branch here stands for 4 alone.
    switch (imagem) {
    case 1: // written
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)}));
        break;
    case 2: // being written
        p.drawLine(QPointF(8, 4.5), QPointF(8, 8.5));
        p.drawLine(QPointF(8, 8.5), QPointF(11, 10));
        break;
    case 3: // wrong data
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    default: // nothing found
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        break;
    }
    return QIcon(pm);
}

void TfrmGerarBimestral::FormShow()
{
    plat::Application::guarded([this] {
        // ESCREVE_ESTATUS formats its date with this setting.
        plat::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
        const plat::IniFile ini(ArquivoIni());
        edEmpresa->setText(ini.readString(secao(), QStringLiteral("EMPRESA")));
        lblNome->setText(ini.readString(secao(), QStringLiteral("NOME")));
        edCaminho->setText(ini.readString(secao(), QStringLiteral("CAMINHO")));
    });
}

void TfrmGerarBimestral::closeEvent(QCloseEvent *event)
{
    // The engine and the controls it writes to must outlive a run.
    if (m_executando) {
        // An ignored close event keeps the window open; the flag falls again once the run and its
        // reports are over.
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}

void TfrmGerarBimestral::keyPressEvent(QKeyEvent *event)
{
    // A dialog answers Escape with reject(), which would hide the window without passing through
    // closeEvent and its check for a run.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TForm::keyPressEvent(event);
}

bool TfrmGerarBimestral::eventFilter(QObject *obj, QEvent *event)
{
    // The bimester is chosen with the mouse: the list takes no key at all.
    if ((obj == cboReferencia || obj == cboReferencia->view()) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride ||
         event->type() == QEvent::InputMethod)) {
        // Returning true ends the event here. The shortcut override is taken too, so that the key
        // is not offered as a shortcut first, and so is text from an input method.
        event->accept();
        return true;
    }
    return TForm::eventFilter(obj, event);
}

void TfrmGerarBimestral::btnGeraArqClick()
{
    // The event loop keeps running during a run: clicks come through.
    if (m_executando)
        return;
    GeraArquivos();
}

// Each step may end the click: no bimester, no valid folder, a refused or failed check. Only when
// all have passed is the run flag raised and the engine called with m_pedido, which
// VerificaAntesDeGerar has filled in.
void TfrmGerarBimestral::GeraArquivos()
{
    // The files of an earlier run go from the list first: a run that its
    // checks refuse must not leave them there as if it had just written them.
    lblStatus->clear();
    lstStatus->clear();
    // Clearing the list deletes its rows, so the pointer to the latest one would dangle. The
    // status methods test it for null.
    ilst = nullptr;

    if (cboReferencia->currentIndex() < 0) {
        plat::showMessage(QStringLiteral("Atenção"),
                          QStringLiteral("Escolha o Bimestre de Referência !"),
                          plat::MsgIcon::Information);
        cboReferencia->setFocus();
        return;
    }

    // The settings only spare the user typing: a file that cannot be written
    // is reported and the generation goes on.
    try {
        plat::IniFile ini(ArquivoIni());
        ini.writeString(secao(), QStringLiteral("EMPRESA"), edEmpresa->text());
        ini.writeString(secao(), QStringLiteral("NOME"), lblNome->text());
        ini.writeString(secao(), QStringLiteral("CAMINHO"), edCaminho->text());
    } catch (const plat::Exception &e) {
        // Caught here rather than by the click's outer guard, which would end the whole
        // generation.
        plat::Application::handleException(e);
    }

    const QString caminho = edCaminho->text();
    const qsizetype barra = caminho.lastIndexOf(QLatin1Char('/'));
    // Keeps everything up to the last slash: "/dados/siops/x" has it at position 12, so the folder
    // is the first 13 characters, "/dados/siops/". Text without a slash gives an empty folder and
    // is refused below.
    const QString pasta = barra < 0 ? QString() : caminho.left(barra + 1);
    // Looked up as the engine writes there: without regard to letter case.
    if (pasta.isEmpty() || !QFileInfo(ResolveCaminhoLocal(pasta)).isDir()) {
        Mensagem(QStringLiteral("Escolha um Diretório Válido para Salvar o Arquivo !"),
                 plat::MsgDlgType::Information, plat::MsgButtons::Ok);
        edCaminho->setFocus();
        return;
    }

    // The checks read the databases on this thread: a server that stops
    // answering here gets the same notice and "Desistir" as during the run
    // (the program's waiter), and giving up ends the click as a run given up.
    try {
        if (!VerificaAntesDeGerar(pasta))
            return;
    } catch (const plat::EAbort &) {
        // Giving up has its own handler ahead of the general one, so it ends in a status line and
        // not in an error message.
        MostraFalha({FalhaGeracao::Interrompida, {}});
        return;
    } catch (const std::exception &e) {
        // The engine sorts the exception into a kind of failure, so a lost connection found by a
        // check is told like one found during the run.
        MostraFalha(_dmGera->falhaDe(e));
        return;
    }

    // Raised only after the checks, so a refused click leaves the window free to be corrected or
    // closed.
    m_executando = true;
    btnGeraArq->setEnabled(false);
    // The destructor lowers the flag and frees the button on every way out, an exception included.
    // Without it, one failure would leave a window that can neither generate nor close.
    struct Fim
    {
        TfrmGerarBimestral *w;
        ~Fim()
        {
            w->m_executando = false;
            w->btnGeraArq->setEnabled(true);
        }
    } fimExecucao{this};
    m_resultado = _dmGera->CALCULA_ARQUIVO(m_pedido);
    // Still under the flag: closing and a second start stay blocked while the messages and reports
    // are handled.
    MostraResultado();
}

// True means that m_pedido is ready for the run. False stops it after the user has been told why.
// Database failures may also leave as exceptions, which GeraArquivos catches.
bool TfrmGerarBimestral::VerificaAntesDeGerar(const QString &pasta)
{
    const QString caminho = edCaminho->text();
    const Bimestre bimestre = Bimestre::DaLista(cboReferencia->currentIndex(), AnoExercicio());
    if (!PastaAceitaArquivos(pasta, bimestre, CaminhoArquivos(caminho))) {
        edCaminho->setFocus();
        return false;
    }
    // Only the sixth bimester looks at the following exercise: for 2021 the database tried is
    // ZELT2022.FDB.
    if (bimestre.sexto()) {
        const QString seguinte = QString::number(bimestre.ano() + 1);
        // Only a database that is not there means a file without the
        // forecast; one that cannot be reached now must not.
        const FalhaConexao falha = DiagnosticaConexaoBanco(
            QStringLiteral("ZELT") + seguinte + QStringLiteral(".FDB"), QStringLiteral("DS"));
        // Three outcomes: a missing database is announced and the run goes on without the
        // forecast, any other failure stops it, and a successful connection passes silently.
        if (falha.causa == FalhaConexao::BaseAusente) {
            Mensagem(QStringLiteral("Base de ") + seguinte +
                         QStringLiteral(" não encontrada. Arquivo será gerado sem a parte de "
                                        "previsão."),
                     plat::MsgDlgType::Information, plat::MsgButtons::Ok);
        } else if (falha.causa != FalhaConexao::Nenhuma) {
            plat::showMessage(QStringLiteral("Atenção"),
                              TextoFalhaConexao(falha,
                                                QStringLiteral("Base de Dados de ") + seguinte,
                                                QString(), false),
                              plat::MsgIcon::Warning);
            return false;
        }
        // Replaces the value found when the window was created, since the database may have
        // appeared or gone since then. It is set before the request is built below. Other
        // bimesters leave it untouched.
        EXISTE_BASE_SEGUINTE = falha.causa == FalhaConexao::Nenhuma;
        // True would mean a problem and stop the run; the current check always answers false.
        if (FDmSIOPS->VERIFICA_RELACIONAMENTOS(seguinte))
            return false;
    }

    // Gives the engine its way back to this window, through which it reports progress.
    _dmGera->tela = this;
    // Everything the run needs of the program, copied now: the run reads
    // nothing else.
    m_pedido = PedidoGeracao::DoPrograma(bimestre, CaminhoArquivos(caminho));
    return true;
}

// Tests two things without loading any figures: that the folder accepts files, and that the engine
// accepts the names it would give them. Each refusal shows its own message; the caller only moves
// the focus.
bool TfrmGerarBimestral::PastaAceitaArquivos(const QString &pasta, const Bimestre &bimestre,
                                             const QString &caminho)
{
    // A folder that is there may still take no file (no permission, a disk
    // that only reads, a special folder such as /proc): told before the
    // figures are loaded, not by the first file.
    const QString problema = plat::folderWriteProblem(ResolveCaminhoLocal(pasta));
    if (!problema.isEmpty()) {
        // Both values go in with one arg() call, so a folder name that happens to contain "%2" is
        // not taken for the second placeholder.
        Mensagem(QStringLiteral("Não é possível gravar arquivos na pasta \"%1\". %2\rEscolha "
                                "outra pasta para salvar os arquivos.")
                     .arg(pasta, problema),
                 plat::MsgDlgType::Warning, plat::MsgButtons::Ok);
        return false;
    }
    // Nor may a run stop halfway on a name too long for the folder.
    PedidoGeracao nomes;
    // A throwaway request with just the bimester and the path; m_pedido is not touched until all
    // checks have passed.
    nomes.bimestre = bimestre;
    nomes.caminho = caminho;
    try {
        _dmGera->VerificaNomesArquivos(nomes);
    } catch (const plat::Exception &e) {
        Mensagem(e.message(), plat::MsgDlgType::Warning, plat::MsgButtons::Ok);
        return false;
    }
    return true;
}

// A failed run goes to MostraFalha and prints nothing. After a good one, the reports need both the
// tick and a report module.
void TfrmGerarBimestral::MostraResultado()
{
    if (!m_resultado.ok()) {
        MostraFalha(m_resultado.falha);
        return;
    }
    MensagemOK(QStringLiteral("Arquivos Gerados Com Sucesso!"), plat::MsgDlgType::Information);
    if (!CheckRel->isChecked() || !m_relatorios)
        return;
    // The wait window while each report's figures are read; the report
    // closes it before it shows. A report given up is told in the status
    // line; one that fails is told as a failed run is.
    const auto aguarde = [this]() -> std::function<void()> {
        // A std::function must be copyable and a unique_ptr is not, so the window sits in a shared
        // holder. Any copy of the returned function closes the same window, and if none is called
        // it closes when the last copy goes, also when an exception passes.
        auto janela = std::make_shared<std::unique_ptr<TfrmAguardeVista>>(
            MostraAguarde(this, QStringLiteral("Lendo os valores do relatório...")));
        return [janela] { janela->reset(); };
    };
    try {
        // Uses the bimester of the finished run, not the one the box shows now.
        ImprimeRelatoriosGeracao(*m_relatorios, m_pedido.bimestre, aguarde);
    } catch (const plat::EAbort &) {
        lblStatus->setText(QStringLiteral("Impressão dos relatórios interrompida."));
        lblStatus->show();
    } catch (const std::exception &e) {
        MostraFalha(_dmGera->falhaDe(e));
    }
}

// Picks the channel by the kind of failure: the status line for a run given up, a warning for a
// connection, the error routine for the rest.
void TfrmGerarBimestral::MostraFalha(const FalhaGeracao &falha)
{
    switch (falha.tipo) {
    case FalhaGeracao::Nenhuma:
        break;
    case FalhaGeracao::Interrompida:
        lblStatus->setText(QStringLiteral("Geração interrompida. Os arquivos que não chegaram a "
                                          "ser gravados ficaram como estavam."));
        // The label may have been hidden through mostraTextoGerando, so setting the text alone
        // might not be seen.
        lblStatus->show();
        break;
    case FalhaGeracao::Conexao:
        plat::showMessage(QStringLiteral("Atenção"), falha.texto, plat::MsgIcon::Warning);
        break;
    case FalhaGeracao::Outra:
        TrataErro(falha.texto);
        break;
    }
}

void TfrmGerarBimestral::btnDesistirClick()
{
    // The disabled button doubles as the mark that giving up was asked: aguardandoServidor then
    // leaves the text below alone. The button and text change before the request goes out, so the
    // user sees the click was taken.
    btnDesistir->setEnabled(false);
    lblEsperaServidor->setText(QStringLiteral("Desistindo da geração..."));
    m_execucao->desiste();
}

void TfrmGerarBimestral::btnAbrirClick()
{
    const std::optional<QString> pasta =
        plat::messages().chooseFolder(QStringLiteral("Selecione o Diretório"), edCaminho->text());
    // No value and an empty one both leave the current folder as it was.
    if (!pasta || pasta->isEmpty())
        return;
    QString p = *pasta;
    // With the slash in place GeraArquivos takes the whole path as the folder, not its last part
    // as something else.
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    edCaminho->setText(p);
}

void TfrmGerarBimestral::btnEntidadeClick()
{
    // Cancelling keeps the current entity; the focus returns to its number either way.
    if (const auto escolhida = TFrmPesquisaEmpresa::Escolhe(this)) {
        edEmpresa->setText(escolhida->empresa);
        lblNome->setText(escolhida->nome);
    }
    edEmpresa->setFocus();
}

void TfrmGerarBimestral::edEmpresaExit()
{
    // Blanks count as empty, so a number wiped out takes its name with it.
    if (edEmpresa->text().trimmed().isEmpty())
        lblNome->clear();
}

void TfrmGerarBimestral::CheckRelClick()
{
    // Printing needs both exports, so they are ticked and locked. Unticking unlocks them but does
    // not bring back what they were before.
    if (CheckRel->isChecked()) {
        chDespesas->setChecked(true);
        chReceitas->setChecked(true);
        chDespesas->setEnabled(false);
        chReceitas->setEnabled(false);
    } else {
        chDespesas->setEnabled(true);
        chReceitas->setEnabled(true);
    }
}

void TfrmGerarBimestral::btnVisualizarClick()
{
    // The window gets a copy of the text as it stands now; messages written later need a new
    // opening.
    TFrmErros erros(Memo1->toPlainText(), this);
    erros.exec();
}

// "P" opens a problem block and "S" closes it with the solution, so the two are meant to be called
// in that order. Any other type writes no text, yet still raises ERRO.
void TfrmGerarBimestral::ESCREVE_ERRO(const QString &MSG, const QString &TIPO)
{
    if (TIPO == QLatin1String("P")) {
        Memo1->appendPlainText(
            QStringLiteral("====================== PROBLEMA ==================================="));
        Memo1->appendPlainText(MSG);
    } else if (TIPO == QLatin1String("S")) {
        Memo1->appendPlainText(
            QStringLiteral("SOLUCAO: ----------------------------------------------------------"));
        Memo1->appendPlainText(MSG);
        Memo1->appendPlainText(
            QStringLiteral("-------------------------------------------------------------------"));
        Memo1->appendPlainText(QString());
    }
    ERRO = true;
}

void TfrmGerarBimestral::ESCREVE_ESTATUS(const QString &ARQ, const QString &CONDICAO,
                                         const QString &QuantasLin, const QString &Erros)
{
    // "2" starts a new row, which becomes the target of the calls that follow; the other
    // conditions only change the latest row and do nothing when there is none.
    if (CONDICAO == QLatin1String("2")) {
        adicionaStatus(ARQ, 2);
    } else if (CONDICAO == QLatin1String("3")) {
        if (!ilst)
            return;
        ilst->setText(1, QuantasLin);
        ilst->setText(2, QDate::currentDate().toString(plat::formatSettings().shortDateFormat));
        ilst->setText(3, Erros);
        ilst->setIcon(0, imagemStatus(3));
    } else if (ilst) {
        // Text that is not a number converts to 0, which gives the blank icon.
        ilst->setIcon(0, imagemStatus(CONDICAO.toInt()));
    }
}

// ---------------------------------------------------------------- ITelaGeracao

void TfrmGerarBimestral::defineTextoGerando(const QString &texto)
{
    lblStatus->setText(texto);
}

void TfrmGerarBimestral::mostraTextoGerando(bool visivel)
{
    lblStatus->setVisible(visivel);
}

void TfrmGerarBimestral::adicionaStatus(const QString &arquivo, int imagem)
{
    // The list owns the row and deletes it on clear(); ilst merely remembers the latest one for
    // concluiStatus and ESCREVE_ESTATUS.
    ilst = new QTreeWidgetItem(lstStatus, {arquivo, QString()});
    // The column may cut a long name: the whole of it on hovering.
    ilst->setToolTip(0, arquivo);
    ilst->setIcon(0, imagemStatus(imagem));
    // Keeps the file being worked on in sight when the list is longer than its area.
    lstStatus->scrollToItem(ilst);
}

void TfrmGerarBimestral::concluiStatus(const QString &data, int imagem)
{
    // Nothing to finish when no row was added since the list was last cleared.
    if (!ilst)
        return;
    ilst->setText(1, data);
    ilst->setIcon(0, imagemStatus(imagem));
}

TQxGauge *TfrmGerarBimestral::medidor(Medidor m) const
{
    return m == Medidor::Todos ? GTodos : GParte;
}

int TfrmGerarBimestral::posicao(Medidor m) const
{
    return medidor(m)->Progress();
}

void TfrmGerarBimestral::definePosicao(Medidor m, int posicao)
{
    medidor(m)->setProgress(posicao);
}

void TfrmGerarBimestral::defineMaximo(Medidor m, int maximo)
{
    medidor(m)->setMaxValue(maximo);
}

void TfrmGerarBimestral::mostraAguarde()
{
    // Remembers the wish apart from the window itself, because a server notice may close the
    // window while the engine still wants it.
    m_aguardePedido = true;
    // isHidden() reflects the panel's own hide() and show(), whatever the state of the window
    // around it. While the notice is up, opening is left to servidorRespondeu.
    if (pnlEsperaServidor->isHidden())
        abreAguarde();
}

void TfrmGerarBimestral::abreAguarde()
{
    // Reads bimester and year from m_pedido, so it makes sense only once the request has been
    // built.
    m_aguarde = MostraAguarde(
        this, QStringLiteral("Carregando receitas, despesas, restos a pagar e caixa do %1º "
                             "Bimestre de %2...")
                  .arg(m_pedido.bimestre.numero())
                  .arg(m_pedido.ano()));
}

void TfrmGerarBimestral::fechaAguarde()
{
    // The wish is dropped along with the window, or the next answer from the server would open it
    // again.
    m_aguardePedido = false;
    m_aguarde.reset();
}

void TfrmGerarBimestral::aguardandoServidor(int segundos)
{
    // The wait window would cover the notice and its button.
    m_aguarde.reset();
    // Once the user has given up, the button is disabled and the text saying so must not be
    // overwritten by the next count of seconds.
    if (btnDesistir->isEnabled())
        lblEsperaServidor->setText(
            QStringLiteral("Aguardando resposta do servidor de banco de dados há %1. Se "
                           "desistir, os arquivos que ainda não foram gravados ficam como "
                           "estavam.")
                .arg(segundos == 1 ? QStringLiteral("1 segundo")
                                   : QStringLiteral("%1 segundos").arg(segundos)));
    pnlEsperaServidor->show();
}

void TfrmGerarBimestral::servidorRespondeu()
{
    pnlEsperaServidor->hide();
    // Makes the button usable for the next wait, also after a click on it.
    btnDesistir->setEnabled(true);
    // Reopens the wait window only if the engine still wants it, none is open, and a run is really
    // going on: a server wait during the checks before the run must not bring it up.
    if (m_aguardePedido && !m_aguarde && m_execucao->emExecucao())
        abreAguarde();
}

// ------------------------------------------------------------------- TFrmErros

TFrmErros::TFrmErros(const QString &texto, QWidget *parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("FrmErros"));
    setWindowTitle(QStringLiteral("Relatório de Inconsistência"));
    resize(640, 460);
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setPlainText(texto);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    // Decided once, when the window is built; a print function assigned later counts for the next
    // window.
    btnImprimir->setEnabled(bool(imprime));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnSair);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Memo, 1);
    lay->addLayout(botoes);
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        // Printing may throw, and this keeps the exception from passing through Qt.
        plat::Application::guarded([this] {
            // Tested again at the click, since calling an empty std::function throws.
            if (imprime)
                imprime(Memo->toPlainText());
        });
    });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
}
