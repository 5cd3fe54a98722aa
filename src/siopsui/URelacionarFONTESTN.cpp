/*
 * Lists expense records in one grid and gives an STN source to those without a valid one. The
 * first show opens cdsFichas with a filter taken from dm; F2 then leads to the search dialog, and
 * the chosen code is posted to the dataset's current record, where it stays pending until
 * btnOKClick hands the changes to GravaPendentes. LinhaAtual keeps that current record in step
 * with the grid, which the F2 path depends on. Closing is refused while a filter is set and a
 * listed record still lacks a source, unless the main window is shutting down.
 */
#include "URelacionarFONTESTN.h"

#include "Application.h"
#include "BaseDados.h"
#include "DataSetModel.h"
#include "ElementosJanela.h"
#include "Field.h"
#include "GravaPendentes.h"
#include "Messages.h"
#include "UAguardeVista.h"
#include "UPrincipalSIOPS.h"
#include "UdmGeraBimestral.h"
#include "UdmRelatorios.h"
#include "UdmSIOPS.h"
#include "funcoes.h"
#include "uFonteSTN.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString campoFonte()
{
    return QStringLiteral("FONTE_STN");
}

// A code that is not a source of the exercise is no source: its figures
// would fall out of every file, so it is listed, coloured and given like a
// missing one.
bool semFonte(const QString &fonte)
{
    return TdmGeraBimestral::SemFonteNaGeracao(fonte, ANO_EXERCICIO);
}

bool semFonte(const plat::ClientDataSet &cds, int linha)
{
    // Reads the row by index, so painting and the check on closing can test rows without moving
    // the current record.
    return semFonte(cds.valueAt(linha, cds.fieldByName(campoFonte())->index()).toString());
}

} // namespace

// The semFonte parameter hides the functions of that name in this body. Column 0 turns red without
// a source, selected or not; record 2 with a source and not selected gets the even stripe, since 2
// % 2 is 0.
QColor TfrmRelacionarFONTESTN::CorCelula(int recno, int coluna, bool semFonte, bool selecionada)
{
    if (coluna == 0 && semFonte)
        return QColor(255, 128, 128);
    if (selecionada && coluna != 0)
        return QColor(255, 177, 100);
    return recno % 2 ? QColor(223, 223, 206) : QColor(249, 249, 247);
}

TfrmRelacionarFONTESTN::TfrmRelacionarFONTESTN(QWidget *parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("frmRelacionarFONTESTN"));
    setWindowTitle(QStringLiteral("Relacionamento da Fonte STN"));

    // FormCreate: the window's context and the report module whose
    // expense-record dataset it shows.
    FDmSIOPS = std::make_unique<TdmSIOPS>();
    FDmRelatorio = std::make_unique<TdmRelatorio>();

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    QWidget *titulo =
        FaixaTitulo(QStringLiteral("Relacionamento da Fonte STN"), this, 34, 3, &lblTitulo);
    raiz->addWidget(titulo);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    dsFichas = new plat::DataSetModel(&cdsFichas(), this);
    DBGrid1->setModel(dsFichas);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setItemDelegate(new DelegadoCores(
        dsFichas,
        [](const plat::ClientDataSet &cds, int linha, int coluna, bool selecionada) {
            return CoresCelula{CorCelula(linha + 1, coluna, semFonte(cds, linha), selecionada),
                               Qt::black, selecionada};
        },
        DBGrid1));
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->verticalHeader()->hide();
    raiz->addWidget(DBGrid1, 1);

    auto *rodape = new QHBoxLayout;
    rodape->setContentsMargins(8, 6, 8, 6);
    lblF2 = new QLabel(QStringLiteral("F2 - Parametrizar com a FICHA"), this);
    lblF2->setObjectName(QStringLiteral("lblF2"));
    QFont fb = lblF2->font();
    fb.setBold(true);
    lblF2->setFont(fb);
    rodape->addWidget(lblF2);
    rodape->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&Salvar"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btncancelar = new QPushButton(QStringLiteral("&Fechar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    for (QPushButton *b : {btnOK, btncancelar}) {
        b->setAutoDefault(false);
        rodape->addWidget(b);
    }
    raiz->addLayout(rodape);

    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setContentsMargins(8, 3, 8, 3);
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    raiz->addWidget(StatusBar1);

    DBGrid1->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this,
            [this] { plat::Application::guarded([this] { btnOKClick(); }); });
    connect(btncancelar, &QPushButton::clicked, this,
            [this] { plat::Application::guarded([this] { btncancelarClick(); }); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { plat::Application::guarded([this, c] { DBGrid1TitleClick(c); }); });
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would be to an object the view no longer uses.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { LinhaAtual(); });
}

TfrmRelacionarFONTESTN::~TfrmRelacionarFONTESTN()
{
    // FormDestroy: the grid lets go of the dataset before its module goes.
    DBGrid1->setModel(nullptr);
    // Deleted by hand because a child of the window would otherwise live until the QObject base
    // destructor, after the report module and its dataset are gone.
    delete dsFichas;
    FDmRelatorio.reset();
    FDmSIOPS.reset();
}

plat::ClientDataSet &TfrmRelacionarFONTESTN::cdsFichas() const
{
    return FDmRelatorio->cdsFichas;
}

void TfrmRelacionarFONTESTN::FormShow()
{
    // Shown again inside the main window's frame, the records and their
    // pending sources stay as they are.
    if (m_carregado)
        return;
    plat::Application::guarded([this] {
        plat::ClientDataSet &cds = cdsFichas();
        // A copy is kept for PodeFechar, which later applies the rule about missing sources
        // according to the filter these rows were loaded with.
        m_filtro = dm->FILTRO_TELA_STN;
        cds.close();
        cds.setIndexFieldNames(QString());
        cds.setCommandText(TdmRelatorio::SQL_FICHAS_TELA(m_filtro));
        cds.open();
        // Set after the open succeeds, so a failed load is tried again at the next show.
        m_carregado = true;
        StatusBar1->setText(QString::number(cds.recordCount()) +
                            QStringLiteral(" Registros Encontrados..."));
        vaiParaLinha(0);
    });
}

void TfrmRelacionarFONTESTN::vaiParaLinha(int linha)
{
    if (linha >= 0 && linha < dsFichas->rowCount())
        DBGrid1->selectRow(linha);
    // Selecting a row that is already current emits no currentRowChanged. After a sort or save,
    // row 0 may hold a different record, so the dataset is positioned explicitly here.
    LinhaAtual();
}

void TfrmRelacionarFONTESTN::LinhaAtual()
{
    plat::ClientDataSet &cds = cdsFichas();
    const int linha = DBGrid1->currentIndex().row();
    // Row 0 of the grid is record 1 of the dataset. A row of -1, as in an empty grid, leaves the
    // record alone.
    if (cds.active() && linha >= 0 && linha < cds.recordCount())
        cds.setRecNo(linha + 1);
}

bool TfrmRelacionarFONTESTN::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == DBGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        plat::Application::guarded([this] { DBGrid1KeyDown(Qt::Key_F2); });
        return true;
    }
    return TForm::eventFilter(obj, event);
}

void TfrmRelacionarFONTESTN::DBGrid1KeyDown(int tecla)
{
    if (tecla != Qt::Key_F2)
        return;
    plat::ClientDataSet &cds = cdsFichas();
    if (!cds.active())
        return;
    LinhaAtual();
    // A record whose source is valid for the exercise stops at this notice; one with an empty or
    // unaccepted code goes on to the search.
    if (!cds.isEmpty() && !semFonte(cds.fieldByName(campoFonte())->asString())) {
        plat::showMessage(QStringLiteral("Atenção"),
                          QStringLiteral("Caso necessite alterar a FONTE STN da ficha, faça-o "
                                         "pelo módulo Contas"),
                          plat::MsgIcon::Information);
        return;
    }
    SelecionaFonteSTN();
}

void TfrmRelacionarFONTESTN::SelecionaFonteSTN()
{
    QString fonte;
    {
        TFrmFonteSTN busca(this);
        if (busca.exec() != QDialog::Accepted)
            return;
        fonte = busca.FonteEscolhida();
    }
    plat::ClientDataSet &cds = cdsFichas();
    if (cds.isEmpty() || fonte.trimmed().isEmpty())
        return;
    // The search may list the codes the exercise does not take: none of
    // them is given, or the record would stay without a source.
    if (semFonte(fonte)) {
        plat::showMessage(QStringLiteral("Atenção"),
                          QStringLiteral("A Fonte STN %1 não é uma fonte do exercício %2. "
                                         "Escolha outra.")
                              .arg(fonte.trimmed())
                              .arg(ANO_EXERCICIO),
                          plat::MsgIcon::Warning);
        return;
    }
    // Kept before the post, which can reorder the rows when the grid is sorted by FONTE_STN. What
    // comes back is the position: if row 3 was selected, row 3 is selected again, even if another
    // record now stands there.
    const int linha = DBGrid1->currentIndex().row();
    LinhaAtual();
    cds.edit();
    cds.fieldByName(campoFonte())->setAsString(fonte);
    cds.post();
    vaiParaLinha(linha);
}

void TfrmRelacionarFONTESTN::DBGrid1TitleClick(int coluna)
{
    plat::Application::processMessages();
    const int campo = dsFichas->fieldIndex(coluna);
    if (campo < 0)
        return;
    plat::ClientDataSet &cds = cdsFichas();
    cds.setIndexFieldNames(cds.field(campo)->fieldName());
    cds.first();
    vaiParaLinha(0);
}

// Saves the pending sources and returns true when no failure was met, which covers a dataset that
// is not open. An interrupted save and failed records both return false, and GravaAlteracoes
// passes the result to its caller.
bool TfrmRelacionarFONTESTN::btnOKClick()
{
    plat::ClientDataSet &cds = cdsFichas();
    if (!cds.active())
        return true;
    const int linha = DBGrid1->currentIndex().row();
    std::vector<FalhaGravacao> falhas;
    {
        const auto espera = MostraAguarde();
        try {
            falhas = GravaPendentes(cds, QStringLiteral("FICHA"));
        } catch (const plat::EAbort &e) {
            Mensagem(MensagemGravacaoInterrompida(e), plat::MsgDlgType::Warning,
                     plat::MsgButtons::Ok);
            return false;
        }
        cds.first();
    }
    vaiParaLinha(falhas.empty() ? 0 : linha);
    if (!falhas.empty()) {
        Mensagem(MensagemFalhas(falhas, QStringLiteral("Ficha")), plat::MsgDlgType::Error,
                 plat::MsgButtons::Ok);
        return false;
    }
    if (!RegPendenteSalvar)
        plat::showMessage(QStringLiteral("Atenção"),
                          QStringLiteral("Alteração Salva Com Sucesso [Bimestral - Exercicio "
                                         "Atual]"),
                          plat::MsgIcon::Information);
    return true;
}

// Refuses at the first row without a source and selects it for the user: with rows 0 to 2 and row
// 1 lacking one, row 1 is selected and row 2 is not looked at. The values come from the dataset,
// so a source posted but not yet saved already counts.
bool TfrmRelacionarFONTESTN::PodeFechar()
{
    plat::ClientDataSet &cds = cdsFichas();
    if (m_filtro.isEmpty() || !cds.active())
        return true;
    for (int linha = 0; linha < cds.recordCount(); ++linha) {
        if (!semFonte(cds, linha))
            continue;
        vaiParaLinha(linha);
        plat::showMessage(
            QStringLiteral("Atenção"),
            QStringLiteral("É obrigatório o preenchimento da FONTE STN para a geração dos "
                           "Valores do SIOPS ") +
                QString::number(ANO_EXERCICIO) + QStringLiteral(", por favor relacione todas!"),
            plat::MsgIcon::Information);
        return false;
    }
    return true;
}

void TfrmRelacionarFONTESTN::reject()
{
    // Every way of closing the window ends here (its frame's title bar and
    // close() too, through the dialog's close event).
    const bool encerrando = frmPrincipalSIOPS2022 && frmPrincipalSIOPS2022->Encerrando();
    // Starts as true because the check is skipped altogether while the main window is shutting
    // down.
    bool pode = true;
    if (!encerrando)
        plat::Application::guarded([this, &pode] { pode = PodeFechar(); });
    if (pode)
        TForm::reject();
}

void TfrmRelacionarFONTESTN::btncancelarClick()
{
    RegPendenteSalvar = false;
    if (!PodeFechar())
        return;
    plat::ClientDataSet &cds = cdsFichas();
    // Reached after the mandatory sources are checked, so the question about saving is not put to
    // a user who can't close yet. A failed save returns and keeps the window open with its
    // changes.
    if (AlteracoesPendentes()) {
        if (!plat::askYesNo(
                QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"))) {
            // Dropped here, so the main window does not ask again.
            cds.cancelUpdates();
        } else if (!GravaAlteracoes()) {
            return;
        }
    }
    FECHA_FORM(this);
}

bool TfrmRelacionarFONTESTN::AlteracoesPendentes() const
{
    const plat::ClientDataSet &cds = cdsFichas();
    // changeCount covers changes already posted; the state test adds a record still being edited
    // or inserted, which the count may miss.
    return cds.active() && (cds.changeCount() > 0 || cds.state() == plat::DataSet::State::Edit ||
                            cds.state() == plat::DataSet::State::Insert);
}

bool TfrmRelacionarFONTESTN::GravaAlteracoes()
{
    // Silences btnOKClick's success notice during this save and is lowered afterwards. gravou
    // starts false, so a save that ends in an exception inside guarded is reported as not done.
    RegPendenteSalvar = true;
    bool gravou = false;
    plat::Application::guarded([&] { gravou = btnOKClick(); });
    RegPendenteSalvar = false;
    return gravou;
}
