/*
 * Runs a modal editor that relates budget rows to SIOPS codes, on three pages with one tab per
 * exercise. The window owns the datasets through `dados` and keeps the grid over each of them in
 * m_grades, indexed by page and tab. Prepara chooses the page before the window is shown; the
 * first show then sets up the tabs and loads the active one. Handlers that change one row call
 * Posiciona first, to put the dataset on the grid's row, and MostraLinha afterwards. Grava writes
 * a tab's pending changes, also when the user accepts the question asked on leaving the tab or
 * closing.
 */
#include "URelacionar.h"

#include "Application.h"
#include "BaseDados.h"
#include "CatalogoSIOPS.h"
#include "ConfiguracaoSIOPS.h"
#include "DataSetModel.h"
#include "ElementosJanela.h"
#include "Field.h"
#include "GravaPendentes.h"
#include "ImprimeRelatorio.h"
#include "Messages.h"
#include "TrataErros.h"
#include "UAguardeVista.h"
#include "ULista.h"
#include "URelacionarAutomatico.h"
#include "funcoes.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

std::function<void(rpt::Report &)> TFRelacionar::saida;
std::function<int(TFLista &)> TFRelacionar::exibeLista;

namespace {

using Pagina = TdmRelacionar::Pagina;
using Aba = TdmRelacionar::Aba;

const QString kPendente =
    QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");

// A plain message, as the family shows its notices.
void aviso(const QString &texto)
{
    MensagemOK(texto, plat::MsgDlgType::Custom);
}

// An information box captioned "Atenção".
void atencao(const QString &texto)
{
    plat::showMessage(QStringLiteral("Atenção"), texto, plat::MsgIcon::Information);
}

// The wait window while a long step runs, with the grid's painting held
// until it is done; both come back however the step ends.
class Espera
{
public:
    explicit Espera(QWidget *grade = nullptr)
        : m_grade(grade)
    {
        if (m_grade)
            m_grade->setUpdatesEnabled(false);
    }
    ~Espera()
    {
        if (m_grade)
            m_grade->setUpdatesEnabled(true);
    }

private:
    // Initialised before the constructor body runs, so the wait window is already made when the
    // grid stops painting. On the way out the destructor body turns painting on again first, and
    // the window goes with the members afterwards.
    std::unique_ptr<TfrmAguardeVista> m_janela = MostraAguarde();
    QWidget *m_grade;
};

// The page's numeric value serves both as the tab index in RzPageControlTipo and as the first
// index of m_grades, so the three pages must keep the values 0, 1 and 2.
int indice(Pagina p)
{
    return int(p);
}

} // namespace

TFRelacionar::TFRelacionar(QWidget *parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("FRelacionar"));
    setWindowTitle(QStringLiteral("(ZELT - SIOPS)"));
    setModal(true);
    resize(980, 640);

    QWidget *faixa = FaixaTitulo(QString(), this, 34, 3, &lblTitulo);

    RzPageControlTipo = new QTabWidget(this);
    RzPageControlTipo->setObjectName(QStringLiteral("RzPageControlTipo"));
    auto folha = [this](const char *nome, const QString &titulo) {
        auto *w = new QWidget;
        w->setObjectName(QString::fromLatin1(nome));
        RzPageControlTipo->addTab(w, titulo);
        return w;
    };
    // The order of these calls fixes the tab indexes, and PaginaAtiva casts the current index
    // straight back to a Pagina. A sheet added out of the enum's order would open the wrong page.
    TabSheetReceita = folha("TabSheetReceita", QStringLiteral("Receita"));
    TabSheetDespesa = folha("TabSheetDespesa", QStringLiteral("Despesa"));
    TabSheetDeduz = folha("TabSheetDeduz", QStringLiteral("Deduções"));

    // Names a widget and returns it with its own type. The widgets made this way have no parent
    // yet; MontaPagina puts them in tabs and layouts, which take ownership, so each one has to be
    // handed to it.
    auto nova = [](const char *nome, auto *w) {
        w->setObjectName(QString::fromLatin1(nome));
        return w;
    };
    RzPageControlR = nova("RzPageControlR", new TAbasConfirmadas);
    RzPageControlD = nova("RzPageControlD", new TAbasConfirmadas);
    RzPageControlA = nova("RzPageControlA", new TAbasConfirmadas);
    TabSheetR_BIM = nova("TabSheetR_BIM", new QWidget);
    TabSheetR_ANU = nova("TabSheetR_ANU", new QWidget);
    TabSheetD_BIM = nova("TabSheetD_BIM", new QWidget);
    TabSheetD_ANU = nova("TabSheetD_ANU", new QWidget);
    TabSheetA_BIM = nova("TabSheetA_BIM", new QWidget);
    TabSheetA_ANU = nova("TabSheetA_ANU", new QWidget);
    DBGridR_BIM = nova("DBGridR_BIM", new QTableView);
    DBGrid1 = nova("DBGrid1", new QTableView);
    DBGridD_BIM = nova("DBGridD_BIM", new QTableView);
    DBGridD_ANU = nova("DBGridD_ANU", new QTableView);
    DBGridDEDUZ = nova("DBGridDEDUZ", new QTableView);
    DBGridDEDUZ_ANU = nova("DBGridDEDUZ_ANU", new QTableView);

    PopLimpar = new QMenu(this);
    PopLimpar->setObjectName(QStringLiteral("PopLimpar"));
    LimparaCampo1 = PopLimpar->addAction(QStringLiteral("Limpar Campo [SIOPS]"));
    LimparaCampo1->setObjectName(QStringLiteral("LimparaCampo1"));
    LimparTodosSIOPS1 = PopLimpar->addAction(QStringLiteral("Limpar Todos [SIOPS]"));
    LimparTodosSIOPS1->setObjectName(QStringLiteral("LimparTodosSIOPS1"));

    MontaPagina(Pagina::Receita, TabSheetReceita, RzPageControlR, TabSheetR_BIM, TabSheetR_ANU,
                DBGridR_BIM, DBGrid1);
    MontaPagina(Pagina::Despesa, TabSheetDespesa, RzPageControlD, TabSheetD_BIM, TabSheetD_ANU,
                DBGridD_BIM, DBGridD_ANU);
    MontaPagina(Pagina::Deducao, TabSheetDeduz, RzPageControlA, TabSheetA_BIM, TabSheetA_ANU,
                DBGridDEDUZ, DBGridDEDUZ_ANU);

    lblF2 = new QLabel(QStringLiteral("F2 - Localizar a Conta do SIOPS"), this);
    lblF2->setObjectName(QStringLiteral("lblF2"));
    QFont negrito = lblF2->font();
    negrito.setBold(true);
    lblF2->setFont(negrito);

    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        return b;
    };
    BitRelacionar = botao("BitRelacionar", QStringLiteral("Executar o Relacionamento Automático"));
    BntExportar = botao("BntExportar", QStringLiteral("Exportar Relacionamento"));
    BntImportar = botao("BntImportar", QStringLiteral("Importar Relacionamento"));
    BntImprimir = botao("BntImprimir", QStringLiteral("Imprimir\nRelacionamento"));
    btnOK = botao("btnOK", QStringLiteral("&Salvar"));
    btncancelar = botao("btncancelar", QStringLiteral("&Fechar"));
    // Two rows, so that the window fits a small or scaled screen: the
    // automatic relationship and the exchange file, then the F2 hint with
    // the buttons of the tab.
    auto *troca = new QHBoxLayout;
    for (QPushButton *b : {BitRelacionar, BntExportar, BntImportar})
        troca->addWidget(b);
    troca->addStretch(1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(lblF2);
    botoes->addStretch(1);
    for (QPushButton *b : {BntImprimir, btnOK, btncancelar})
        botoes->addWidget(b);

    auto *barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    StatusBar1 = new QLabel(barra);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    barra->addWidget(StatusBar1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(faixa);
    layout->addWidget(RzPageControlTipo, 1);
    layout->addLayout(troca);
    layout->addLayout(botoes);
    layout->addWidget(barra);

    // Turns a member function into a slot that runs inside plat::Application::guarded. The slot
    // takes no arguments, so the checked flag sent by clicked and triggered is dropped.
    const auto guardado = [this](void (TFRelacionar::*h)()) {
        return [this, h] { plat::Application::guarded([this, h] { (this->*h)(); }); };
    };
    connect(btnOK, &QPushButton::clicked, this, guardado(&TFRelacionar::btnOKClick));
    connect(BntImprimir, &QPushButton::clicked, this, guardado(&TFRelacionar::BntImprimirClick));
    connect(BitRelacionar, &QPushButton::clicked, this,
            guardado(&TFRelacionar::BitRelacionarClick));
    connect(BntExportar, &QPushButton::clicked, this, guardado(&TFRelacionar::BntExportarClick));
    connect(BntImportar, &QPushButton::clicked, this, guardado(&TFRelacionar::BntImportarClick));
    connect(LimparaCampo1, &QAction::triggered, this, guardado(&TFRelacionar::LimparaCampo1Click));
    connect(LimparTodosSIOPS1, &QAction::triggered, this,
            guardado(&TFRelacionar::LimparTodosSIOPS1Click));
    // Closing a visible QDialog ends in reject(), so this button meets the same question about
    // unsaved edits as Escape or the title bar.
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::close);
}

TFRelacionar::~TFRelacionar() = default;

void TFRelacionar::MontaPagina(Pagina pagina, QWidget *folha, TAbasConfirmadas *abas,
                               QWidget *atual, QWidget *seguinte, QTableView *gradeAtual,
                               QTableView *gradeSeguinte)
{
    auto *l = new QVBoxLayout(folha);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(abas);
    abas->addTab(atual, QStringLiteral("Bimestral - Exercicio Atual"));
    abas->addTab(seguinte, QStringLiteral("Bimestral - Exercicio Seguinte (Valores Orçados)"));
    // The three arrays run in parallel. The loop stores its result under i while Grade and Modelo
    // look it up by Aba, so position i must hold the tab whose enum value is i.
    const Aba qual[2] = {TdmRelacionar::Atual, TdmRelacionar::Seguinte};
    QWidget *folhas[2] = {atual, seguinte};
    QTableView *grades[2] = {gradeAtual, gradeSeguinte};
    for (int i = 0; i < 2; ++i) {
        const Aba aba = qual[i];
        QTableView *g = grades[i];
        auto *la = new QVBoxLayout(folhas[i]);
        la->setContentsMargins(0, 0, 0, 0);
        la->addWidget(g);
        auto *modelo = new plat::DataSetModel(&dados.Dados(pagina, aba), this);
        g->setModel(modelo);
        ConfiguraGrade(g);
        g->horizontalHeader()->setStretchLastSection(true);
        // The first callback gives the colours and the second the text. Rows come from zero while
        // CorCelula counts records from one, hence linha + 1; the && keeps the catalogue lookup to
        // column 0, the code column.
        g->setItemDelegate(new DelegadoCores(
            modelo,
            [this, pagina, aba](const plat::ClientDataSet &, int linha, int coluna,
                                bool selecionada) {
                const bool codigo = coluna == 0;
                return CoresCelula{CorCelula(linha + 1, codigo,
                                             codigo && CodigoValido(pagina, aba, linha),
                                             selecionada),
                                   Qt::black, selecionada};
            },
            g,
            [pagina, aba](int coluna, const QString &texto) {
                return coluna == 0 ? TdmRelacionar::CodigoExibido(pagina, aba, texto) : texto;
            }));
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint &pos) {
            // The clicked row becomes current before the menu opens, because clearing a field acts
            // on the current row. A click below the last row has no valid index and leaves the
            // current row as it was.
            const QModelIndex i = g->indexAt(pos);
            if (i.isValid())
                g->setCurrentIndex(i);
            PopLimpar->exec(g->viewport()->mapToGlobal(pos));
        });
        g->installEventFilter(this);
        m_grades[indice(pagina)][i] = {g, modelo};
    }
    // `de` is the index of the tab being left. The answer starts as false, so a question or save
    // that ends in an exception inside guarded keeps the user where the edits are.
    abas->podeTrocar = [this, pagina](int de, int) {
        bool pode = false;
        plat::Application::guarded([&] { pode = PodeSairDaAba(pagina, Aba(de == 1 ? 1 : 0)); });
        return pode;
    };
    connect(abas, &QTabWidget::currentChanged, this, [this, pagina](int nova) {
        // While Abertura sets up the tabs, selecting and hiding them can emit this signal;
        // ignoring it there avoids loading a tab before the setup is done. A negative index means
        // no tab is current.
        if (m_montando || nova < 0)
            return;
        plat::Application::guarded([&] { CarregaAba(pagina, Aba(nova == 1 ? 1 : 0)); });
    });
}

QColor TFRelacionar::CorCelula(int recno, bool colunaCodigo, bool codigoValido, bool selecionada)
{
    // The order of the tests is the priority: a bad code stays red even in the selected row. A
    // valid code in selected record 3 fails both tests and takes the odd stripe, since 3 % 2 is 1,
    // while its neighbours turn orange.
    if (colunaCodigo && !codigoValido)
        return QColor(255, 128, 128);
    if (selecionada && !colunaCodigo)
        return QColor(255, 177, 100);
    return recno % 2 ? QColor(223, 223, 206) : QColor(249, 249, 247);
}

bool TFRelacionar::CodigoValido(Pagina pagina, Aba aba, int linha) const
{
    const plat::ClientDataSet &cds = dados.Dados(pagina, aba);
    if (!cds.active())
        return true;
    const plat::Field *f = cds.findField(TdmRelacionar::CampoRelacao(pagina));
    // A missing field yields an empty code, which counts as invalid. The row is read by index
    // through a const reference, so painting doesn't move the current record.
    const QString codigo = f ? cds.valueAt(linha, f->index()).toString() : QString();
    return !codigo.isEmpty() && dados.CodigoValido(codigo);
}

// Has to run before the window is shown, because Abertura takes the page to load from the tab
// index set here.
void TFRelacionar::Prepara(const QString &titulo, Pagina pagina, bool botoes)
{
    lblTitulo->setText(titulo);
    RzPageControlTipo->tabBar()->hide();
    RzPageControlTipo->setCurrentIndex(indice(pagina));
    BitRelacionar->setVisible(botoes);
    BntExportar->setVisible(botoes);
    BntImportar->setVisible(botoes);
}

TFRelacionar::Pagina TFRelacionar::PaginaAtiva() const
{
    return Pagina(RzPageControlTipo->currentIndex());
}

TFRelacionar::Aba TFRelacionar::AbaAtiva() const
{
    return Aba(Abas(PaginaAtiva())->currentIndex() == 1 ? 1 : 0);
}

QTabWidget *TFRelacionar::Abas(Pagina pagina) const
{
    switch (pagina) {
    case Pagina::Receita:
        return RzPageControlR;
    case Pagina::Despesa:
        return RzPageControlD;
    case Pagina::Deducao:
        break;
    }
    return RzPageControlA;
}

QTableView *TFRelacionar::Grade(Pagina pagina, Aba aba) const
{
    return m_grades[indice(pagina)][aba].grade;
}

plat::DataSetModel *TFRelacionar::Modelo(Pagina pagina, Aba aba) const
{
    return m_grades[indice(pagina)][aba].modelo;
}

void TFRelacionar::FormShow()
{
    if (m_mostrada)
        return;
    // Set before the work starts, so a failed opening isn't repeated if the window gets another
    // show event.
    m_mostrada = true;
    plat::Application::guarded([this] { Abertura(); });
}

void TFRelacionar::Abertura()
{
    QString exercicio;
    if (dm) {
        plat::ClientDataSet &cliente = dm->cdsCliente;
        cliente.close();
        cliente.open();
        cliente.first();
        exercicio = cliente.fieldByName(QStringLiteral("MEXER"))->asString().trimmed();
        cliente.close();
    }
    // For MEXER "2022" the next exercise is "2023" and the database looked for is ZELT2023.FDB.
    // Text that isn't a number converts to 0, which gives "1".
    const QString seguinte = QString::number(exercicio.toInt() + 1);
    const bool existeSeguinte = TestaConexaoBanco(
        QStringLiteral("ZELT") + seguinte + QStringLiteral(".FDB"), QStringLiteral("DS"));
    // Held until the right tabs are selected, so the currentChanged handler stays quiet and the
    // single CarregaAba call below does the loading. Clearing it earlier would load tabs during
    // the setup.
    m_montando = true;
    for (QTabWidget *abas : {RzPageControlR, RzPageControlD, RzPageControlA}) {
        abas->setTabText(0, QStringLiteral("Bimestral - Exercicio Atual - ") + exercicio);
        abas->setTabText(1, QStringLiteral("Bimestral - Exercicio Seguinte (Valores Orçados) - ") +
                                seguinte);
        abas->setTabVisible(1, existeSeguinte);
        abas->setCurrentIndex(0);
    }
    // The deductions of the current exercise are not related here.
    RzPageControlA->setTabVisible(0, false);
    if (existeSeguinte)
        RzPageControlA->setCurrentIndex(1);
    m_montando = false;

    const Pagina pagina = PaginaAtiva();
    if (pagina == Pagina::Deducao && !existeSeguinte) {
        StatusBar1->setText(QStringLiteral("0 Registro Encontrados..."));
        return;
    }
    CarregaAba(pagina, AbaAtiva());
    if (!dados.CarregaCatalogo(pagina))
        aviso(MensagemCatalogoAusente());
}

void TFRelacionar::CarregaAba(Pagina pagina, Aba aba)
{
    int linhas = 0;
    {
        Espera espera;
        linhas = dados.Abre(pagina, aba);
    }
    StatusBar1->setText(QString::number(linhas) + QStringLiteral(" Registro Encontrados..."));
    QTableView *g = Grade(pagina, aba);
    g->resizeColumnsToContents();
    // Column 0 holds the code and keeps at least 140 pixels: a content width of 90 becomes 140,
    // one of 200 stays 200.
    g->setColumnWidth(0, qMax(g->columnWidth(0), 140));
    MostraLinha(pagina, aba);
}

bool TFRelacionar::PodeSairDaAba(Pagina pagina, Aba aba)
{
    RegPendenteSalvar = dados.TemAlteracoes(pagina, aba);
    if (!RegPendenteSalvar)
        return true;
    // Asked before the other tab is loaded or shown. Cancel keeps the user
    // on the tab with the edits; so do edits that could not be saved, which
    // coming back to the tab would reload without.
    const plat::MsgResult resposta =
        plat::showMessage(QStringLiteral("Atenção"), kPendente, plat::MsgIcon::Question,
                          plat::MsgButtons::YesNoCancel);
    // The success notice is left out here, since the user has answered a question and is already
    // moving on.
    if (resposta == plat::MsgResult::Yes)
        return Grava(pagina, aba, false);
    RegPendenteSalvar = false;
    // No and Cancel both clear the flag, but just No lets the tab change. The edits themselves are
    // not undone here.
    return resposta == plat::MsgResult::No;
}

// Writes a tab's pending changes and returns true when none failed. The callers that ask a
// question use the result to decide whether the user may leave; `avisa` controls the success
// notice alone, as failures are reported in either case.
bool TFRelacionar::Grava(Pagina pagina, Aba aba, bool avisa)
{
    std::vector<FalhaGravacao> falhas;
    {
        Espera espera;
        // Clears RegPendenteSalvar on every way out of the block: the normal end, the return after
        // EAbort, or another exception passing through to the caller.
        struct Limpa
        {
            bool &flag;
            ~Limpa() { flag = false; }
        } limpa{RegPendenteSalvar};
        try {
            falhas = dados.Grava(pagina, aba);
        } catch (const plat::EAbort &e) {
            Mensagem(MensagemGravacaoInterrompida(e), plat::MsgDlgType::Warning,
                     plat::MsgButtons::Ok);
            return false;
        }
    }
    MostraLinha(pagina, aba);
    if (!falhas.empty()) {
        Mensagem(MensagemFalhas(falhas, TdmRelacionar::RotuloChave(pagina)),
                 plat::MsgDlgType::Error, plat::MsgButtons::Ok);
        return false;
    }
    if (avisa)
        atencao(
            aba == TdmRelacionar::Atual
                ? QStringLiteral("Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]")
                : QStringLiteral("Alteração Salva Com Sucesso [Anual - Exercicio Seguinte]"));
    return true;
}

void TFRelacionar::btnOKClick()
{
    // The save and the pending-edits questions leave the flag false, so a plain click on the
    // button gets the success notice.
    Grava(PaginaAtiva(), AbaAtiva(), !RegPendenteSalvar);
}

// Checks the active tab alone, which is enough because leaving the other one has already asked.
// Declining the save lets the window close, and the edits go with `dados`, a member of the window.
bool TFRelacionar::PodeFechar()
{
    RegPendenteSalvar = dados.TemAlteracoes(PaginaAtiva(), AbaAtiva());
    if (RegPendenteSalvar && plat::askYesNo(kPendente))
        return Grava(PaginaAtiva(), AbaAtiva(), false);
    RegPendenteSalvar = false;
    return true;
}

void TFRelacionar::reject()
{
    // A save that fails keeps the window open with the edits still pending.
    bool fecha = false;
    plat::Application::guarded([this, &fecha] { fecha = PodeFechar(); });
    if (fecha)
        TForm::reject();
}

// Carries the grid's row to the dataset, the opposite direction of MostraLinha. Grid rows start at
// 0 and records at 1, so row 4 becomes record 5; with no current row the index is -1 and the
// dataset stays put.
void TFRelacionar::Posiciona(Pagina pagina, Aba aba)
{
    plat::ClientDataSet &cds = dados.Dados(pagina, aba);
    const int linha = Grade(pagina, aba)->currentIndex().row();
    if (cds.active() && linha >= 0 && linha < cds.recordCount())
        cds.setRecNo(linha + 1);
}

void TFRelacionar::MostraLinha(Pagina pagina, Aba aba)
{
    plat::ClientDataSet &cds = dados.Dados(pagina, aba);
    QTableView *g = Grade(pagina, aba);
    if (cds.active() && cds.recNo() > 0)
        g->selectRow(cds.recNo() - 1);
}

// Lets the user pick a catalogue line for the current row and relates it through dados.Relaciona.
// The catalogue file is checked first, so a missing one ends here with a notice before the list is
// built.
void TFRelacionar::LocalizaConta(Pagina pagina, Aba aba)
{
    const QString arquivo = TdmRelacionar::Catalogo(pagina);
    if (!ExisteCatalogo(arquivo)) {
        aviso(MensagemCatalogoAusente());
        return;
    }
    // PrefixoLista, StatusLista and Relaciona get no row number, so the dataset has to be on the
    // user's row before they run.
    Posiciona(pagina, aba);
    TFLista lista(this);
    lista.Arquivo = CaminhoCatalogo(arquivo);
    lista.Carrega();
    lista.pNome->setText(pagina == Pagina::Despesa
                             ? QStringLiteral("Lista de Códigos da Despesa do SIOPS")
                             : QStringLiteral("Lista de Códigos da Receita do SIOPS"));
    const QString prefixo = dados.PrefixoLista(pagina, aba);
    if (!prefixo.isEmpty())
        lista.edCodigo->setText(prefixo);
    lista.lblStatus->setText(dados.StatusLista(pagina, aba));
    const int resultado = exibeLista ? exibeLista(lista) : lista.exec();
    plat::ClientDataSet &cds = dados.Dados(pagina, aba);
    if (resultado != QDialog::Accepted || !cds.active() || cds.isEmpty() ||
        lista.cdsDados.isEmpty())
        return;
    const QString codigo = lista.cdsDados.fieldByName(QStringLiteral("CODIGO"))->asString();
    const QString tag = lista.cdsDados.fieldByName(QStringLiteral("TAG"))->asString();
    TdmRelacionar::Escolha escolha;
    {
        QTableView *g = Grade(pagina, aba);
        g->setUpdatesEnabled(false);
        struct Retoma
        {
            QWidget *w;
            ~Retoma() { w->setUpdatesEnabled(true); }
        } retoma{g};
        escolha = dados.Relaciona(pagina, aba, codigo, tag);
    }
    MostraLinha(pagina, aba);
    if (escolha == TdmRelacionar::Escolha::Titulo)
        atencao(QStringLiteral("A Conta Relacionada Não Pode Ser Título!"));
    else if (escolha == TdmRelacionar::Escolha::NaoEhDeducao)
        atencao(QStringLiteral("A Conta Relacionada Não é um Conta de Dedução!"));
}

bool TFRelacionar::eventFilter(QObject *obj, QEvent *event)
{
    // Returning true consumes F2, so the table view doesn't take it as its own edit key. The key
    // is matched against the six grids; other keys and other objects go on to TForm.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        for (Pagina p : {Pagina::Receita, Pagina::Despesa, Pagina::Deducao})
            for (Aba a : {TdmRelacionar::Atual, TdmRelacionar::Seguinte})
                if (obj == Grade(p, a)) {
                    plat::Application::guarded([this, p, a] { LocalizaConta(p, a); });
                    return true;
                }
    }
    return TForm::eventFilter(obj, event);
}

void TFRelacionar::LimparaCampo1Click()
{
    const Pagina p = PaginaAtiva();
    const Aba a = AbaAtiva();
    // Without this the dataset could still be on an earlier row, and that one would be cleared
    // instead of the row the menu was opened on.
    Posiciona(p, a);
    dados.LimpaCampo(p, a);
    MostraLinha(p, a);
}

void TFRelacionar::LimparTodosSIOPS1Click()
{
    const Pagina p = PaginaAtiva();
    const Aba a = AbaAtiva();
    {
        Espera espera(Grade(p, a));
        dados.LimpaTodos(p, a);
    }
    MostraLinha(p, a);
}

void TFRelacionar::BntImprimirClick()
{
    const Pagina p = PaginaAtiva();
    if (p == Pagina::Deducao)
        return;
    rpt::Report listagem = dados.Listagem(p, AbaAtiva());
    if (saida)
        saida(listagem);
    else
        rpt::ImprimeRelatorio(listagem, this);
}

void TFRelacionar::BitRelacionarClick()
{
    const Pagina p = PaginaAtiva();
    if (p == Pagina::Deducao)
        return;
    const Aba a = AbaAtiva();
    // The catalogue is loaded before any row is touched, so a missing file leaves the
    // relationships as they were.
    if (!dados.CarregaCatalogo(p)) {
        aviso(MensagemCatalogoAusente());
        return;
    }
    if (p == Pagina::Receita)
        aviso(QStringLiteral("Após o Relacionamento Automático ser feito,") + QuebraLinha() +
              QStringLiteral("favor verificar se o mesmo foi feito corretamente !") +
              QuebraLinha() +
              QStringLiteral("Utilize a impressão do Relacionamento para uma melhor visualização"));
    {
        Espera espera(Grade(p, a));
        dados.RelacionaAutomatico(p, a);
    }
    MostraLinha(p, a);
    aviso(QStringLiteral("Relacionamento Automático Executado com Sucesso!"));
}

namespace {

// The exchange file's dialogs start where the last one was exported or
// imported, else in the user's documents.
plat::FileDialogRequest dialogoTroca(const QString &titulo)
{
    plat::FileDialogRequest r;
    r.caption = titulo;
    r.filter = QStringLiteral("Arquivos de Exportação (*.xml)");
    r.directory = Configuracao::PastaRelacionamento();
    // The remembered folder may have been removed or sit on a drive that is gone, so it's tested
    // on disk. Documents gets the same test, and the home folder is the last resort.
    if (r.directory.isEmpty() || !QFileInfo(r.directory).isDir()) {
        r.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(r.directory).isDir())
            r.directory = QDir::homePath();
    }
    return r;
}

void guardaPastaTroca(const QString &arquivo)
{
    Configuracao::GuardaPastaRelacionamento(QFileInfo(arquivo).absolutePath());
}

} // namespace

void TFRelacionar::BntExportarClick()
{
    const Pagina p = PaginaAtiva();
    if (p == Pagina::Deducao)
        return;
    const std::optional<QString> escolhido = plat::messages().saveFile(
        dialogoTroca(QStringLiteral("Exportar Arquivos de Relacionamento")));
    if (!escolhido || escolhido->isEmpty())
        return;
    // Remembered before the export runs, so the folder is kept even when writing fails. The
    // success notice is reached just when Exporta returns without an exception.
    guardaPastaTroca(*escolhido);
    dados.Exporta(p, AbaAtiva(), relacionamento::NomeArquivoExportacao(*escolhido));
    MostraLinha(p, AbaAtiva());
    aviso(QStringLiteral("Exportado Com Sucesso!"));
}

void TFRelacionar::BntImportarClick()
{
    const Pagina p = PaginaAtiva();
    if (p == Pagina::Deducao)
        return;
    const Aba a = AbaAtiva();
    const std::optional<QString> arquivo = plat::messages().openFile(
        dialogoTroca(QStringLiteral("Importar Arquivos de Relacionamento")));
    // Covers both a cancelled dialog and a name that isn't an existing file; in either case the
    // relationships and the remembered folder stay unchanged.
    if (!arquivo || !QFileInfo(*arquivo).isFile())
        return;
    guardaPastaTroca(*arquivo);
    int linhas = 0;
    {
        Espera espera(Grade(p, a));
        linhas = dados.Importa(p, a, *arquivo);
    }
    MostraLinha(p, a);
    aviso(linhas == 0 ? QStringLiteral("Nenhuma Conta Encontrada para Relacionamento no Arquivo!")
                      : QStringLiteral("Arquivo Importado Com Sucesso!"));
}

// Translates the main window's page to the editor's own enum by name instead of casting, so the
// two enums need not share values; whatever is neither revenue nor expense becomes the deduction
// page.
void AbreTelaRelacionar(QWidget *parent, const QString &titulo,
                        TfrmPrincipalSIOPS2022::PaginaRelacionamento pagina, bool botoes)
{
    using P = TfrmPrincipalSIOPS2022::PaginaRelacionamento;
    const Pagina qual = pagina == P::Receita   ? Pagina::Receita
                        : pagina == P::Despesa ? Pagina::Despesa
                                               : Pagina::Deducao;
    plat::Application::guarded([&] {
        TFRelacionar janela(parent);
        janela.Prepara(titulo, qual, botoes);
        janela.exec();
    });
}
