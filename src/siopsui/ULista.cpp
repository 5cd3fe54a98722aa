/*
 * Shows a catalogue in a modal grid and leaves cdsDados positioned on the row the user picks.
 * Showing the window loads the catalogue named by Arquivo, sorts it by CODIGO and selects the
 * first row; searching then narrows the same dataset with a filter instead of loading it again.
 * OK, Enter in the grid and an accepted double click all end in btnOK's handler, which moves the
 * dataset to the grid's current row before closing. Arquivo must be set before the first load,
 * because Carrega does nothing while the dataset is active.
 */
#include "ULista.h"

#include "Application.h"
#include "CatalogoSIOPS.h"
#include "DataSetModel.h"
#include "ElementosJanela.h"
#include "Field.h"
#include "funcoes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

TFLista::TFLista(QWidget *parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("FLista"));
    setWindowTitle(QStringLiteral("LISTA"));
    setModal(true);
    resize(760, 520);
    cdsDados.setReadOnly(true);

    // FaixaTitulo fills pNome through its last argument, so the label can be used only after this
    // call.
    QWidget *faixa = FaixaTitulo(QString(), this, 30, 1, &pNome);
    pNome->setObjectName(QStringLiteral("pNome"));

    edCodigo = new QLineEdit(this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setMaxLength(10);
    edCodigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCodigo));
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    BitPesquisar = new QPushButton(QStringLiteral("Pesquisa"), this);
    BitPesquisar->setObjectName(QStringLiteral("BitPesquisar"));
    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Código:"), this));
    busca->addWidget(edCodigo);
    busca->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
    busca->addWidget(edPesquisa, 1);
    busca->addWidget(BitPesquisar);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    modelo = new plat::DataSetModel(&cdsDados, this);
    DBGrid1->setModel(modelo);
    ConfiguraGrade(DBGrid1);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setItemDelegate(new DelegadoCores(
        modelo,
        [](const plat::ClientDataSet &d, int linha, int, bool selecionada) {
            // findField may give null, for instance before the catalogue is loaded; the row then
            // counts as an ordinary one.
            const plat::Field *f = d.findField(QStringLiteral("LINHA"));
            const bool titulo = f && EhLinhaTitulo(d.valueAt(linha, f->index()).toString());
            // Grid rows start at 0 and CorLinha expects record numbers from 1. The last value is
            // true only for a selected title row, whose background no longer tells it from other
            // selected rows.
            return CoresCelula{CorLinha(linha + 1, titulo, selecionada), Qt::black,
                               selecionada && titulo};
        },
        DBGrid1));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btncancelar = new QPushButton(QStringLiteral("&Voltar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    // Enter belongs to the search boxes and the grid, never to a button.
    for (QPushButton *b : {BitPesquisar, btnOK, btncancelar})
        b->setAutoDefault(false);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(lblStatus, 1);
    rodape->addWidget(btnOK);
    rodape->addWidget(btncancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(faixa);
    layout->addLayout(busca);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);

    const auto pesquisa = [this] { plat::Application::guarded([this] { BitPesquisarClick(); }); };
    connect(BitPesquisar, &QPushButton::clicked, this, pesquisa);
    // Typing a code searches at each change, while a description waits for Enter or the button.
    connect(edCodigo, &QLineEdit::textChanged, this, pesquisa);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // The dataset must be on the chosen row before accept ends the dialog.
        LinhaAtual();
        accept();
    });
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { DBGrid1DblClick(i); });
    for (QObject *o : {static_cast<QObject *>(edCodigo), static_cast<QObject *>(edPesquisa),
                       static_cast<QObject *>(DBGrid1)})
        o->installEventFilter(this);
}

TFLista::~TFLista()
{
    // The grid and its model are children of the dialog and still exist here; the base destructor
    // deletes them later.
    cdsDados.close();
}

// Selection wins over title, and title over the alternating stripes: record 1 gets the darker
// stripe, record 2 the lighter one.
QColor TFLista::CorLinha(int recno, bool titulo, bool selecionada)
{
    if (selecionada)
        return QColor(255, 182, 108);
    if (titulo)
        return QColor(106, 181, 181);
    return recno % 2 ? QColor(218, 218, 197) : QColor(249, 249, 247);
}

void TFLista::Carrega()
{
    // Makes repeated calls cheap, so both showing and searching can call this first.
    if (cdsDados.active())
        return;
    CarregaCatalogoDe(cdsDados, Arquivo);
    if (plat::Field *f = cdsDados.findField(QStringLiteral("CODIGO")))
        f->setDisplayLabel(QStringLiteral("Código"));
    if (plat::Field *f = cdsDados.findField(QStringLiteral("DESCRICAO")))
        f->setDisplayLabel(QStringLiteral("Descrição"));
    for (const char *oculto : {"LINHA", "LINHA_NUMERO", "TAG"})
        cdsDados.fieldByName(QString::fromLatin1(oculto))->setVisible(false);
    modelo->refresh();
    AjustaColuna(DBGrid1, 0, 110);
}

void TFLista::FormShow()
{
    plat::Application::guarded([this] {
        Carrega();
        cdsDados.setIndexFieldNames(QStringLiteral("CODIGO"));
        PrimeiraLinha();
    });
}

void TFLista::BitPesquisarClick()
{
    // The code box can change before the window is shown, and that already triggers a search.
    Carrega();
    // What was typed is matched as text: a quote or a wildcard in it is
    // searched for like any other character.
    const QString codigo = edCodigo->text();
    const QString descricao = edPesquisa->text().toUpper();
    if (codigo.isEmpty() && descricao.isEmpty()) {
        cdsDados.setFiltered(false);
        cdsDados.setFilterPredicate({});
    } else {
        // The predicate outlives this call, so it holds its own copies of both texts. A row must
        // satisfy both tests, and an empty text matches everything: code "31" with no description
        // keeps "3100" but drops "1310".
        cdsDados.setFilterPredicate([codigo, descricao](const plat::ClientDataSet &d) {
            return d.fieldByName(QStringLiteral("CODIGO"))
                       ->asString()
                       .startsWith(codigo, Qt::CaseInsensitive) &&
                   d.fieldByName(QStringLiteral("DESCRICAO"))
                       ->asString()
                       .toUpper()
                       .contains(descricao);
        });
        cdsDados.setFiltered(true);
    }
    PrimeiraLinha();
}

void TFLista::PrimeiraLinha()
{
    cdsDados.first();
    // A search that finds nothing leaves no row to select.
    if (modelo->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFLista::LinhaAtual()
{
    // With no current cell the row is -1 and the dataset stays where it was; grid row 4 becomes
    // record 5.
    const int linha = DBGrid1->currentIndex().row();
    if (linha >= 0 && linha < cdsDados.recordCount())
        cdsDados.setRecNo(linha + 1);
}

void TFLista::DBGrid1DblClick(const QModelIndex &indice)
{
    if (!indice.isValid())
        return;
    // LinhaAtual reads the grid's current cell, so the clicked one must become current first.
    DBGrid1->setCurrentIndex(indice);
    LinhaAtual();
    if (cdsDados.fieldByName(QStringLiteral("LINHA"))->asString() == QLatin1String("N")) {
        MensagemOK(QStringLiteral("A Conta Relacionada Não Pode Ser Título."),
                   plat::MsgDlgType::Information);
        return;
    }
    btnOK->click();
}

bool TFLista::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TForm::eventFilter(obj, event);
    const int tecla = static_cast<QKeyEvent *>(event)->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (obj == DBGrid1) {
        // Other keys go on to the grid, which keeps its own navigation.
        if (!enter)
            return false;
        btnOK->click();
        return true;
    }
    // Down leaves either search box for the results; returning true keeps the key from the box.
    if (tecla == Qt::Key_Down) {
        DBGrid1->setFocus();
        return true;
    }
    if (enter) {
        plat::Application::guarded([this] { BitPesquisarClick(); });
        return true;
    }
    return false;
}
