/*
 * Runs a search dialog whose grid, memo and chosen value all hang on one dataset, CDSFonteSTN in
 * dados. A search or the tick box works on that dataset; whenever the model resets, the first row
 * is selected, and LinhaAtual moves the dataset's record to the selected row and shows its FUNCAO
 * in the memo. Confirming repeats that step before closing, so a caller can read the choice
 * through FonteEscolhida once the dialog has ended. The grid's delegate takes its colours from
 * CorCelula, which shares CorLegenda with the legend so that the two match.
 */
#include "uFonteSTN.h"

#include "Application.h"
#include "BaseDados.h"
#include "DataSetModel.h"
#include "ElementosJanela.h"
#include "Field.h"
#include "Messages.h"
#include "UPrincipalSIOPS.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A null becomes an empty string, for which CorCelula finds no first digit and keeps the plain row
// colour.
QString texto(const plat::Variant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// In the order of CorLegenda's indices: the constructor pairs text i with colour i.
const char *const kLegendas[] = {"Recursos do Exercício Corrente",
                                 "Recursos de Exercícios Anteriores", "Recursos Condicionados"};

} // namespace

QColor TFrmFonteSTN::CorLegenda(int i)
{
    // Indexed directly, so i must be 0, 1 or 2.
    static const QColor cores[] = {QColor(204, 255, 204), QColor(166, 210, 255),
                                   QColor(255, 207, 159)};
    return cores[i];
}

TFrmFonteSTN::Cores TFrmFonteSTN::CorCelula(int recno, bool valido, bool aposDe2021,
                                            const QString &fonte, bool selecionada)
{
    // Later tests overwrite earlier ones, so the order is the precedence: stripe, then invalid or
    // legend colour, then selection. Row 2 with a valid source "2..." after 2021 starts at (247,
    // 247, 239), turns blue, and ends yellow if it is selected.
    Cores c{recno % 2 ? QColor(239, 239, 230) : QColor(247, 247, 239), Qt::black};
    if (!valido) {
        c = {QColor(255, 0, 0), Qt::white};
    } else if (aposDe2021) {
        // A first character other than 1, 2 or 9, or an empty source, leaves the stripe as it is.
        const QString primeiro = fonte.left(1);
        if (primeiro == QLatin1String("1"))
            c.fundo = CorLegenda(0);
        else if (primeiro == QLatin1String("2"))
            c.fundo = CorLegenda(1);
        else if (primeiro == QLatin1String("9"))
            c.fundo = CorLegenda(2);
    }
    if (selecionada)
        c = {QColor(255, 255, 0), Qt::black};
    return c;
}

QString TFrmFonteSTN::MascaraQt(const QString &mascara)
{
    // The family's mask letters and Qt's mean the opposite for digits:
    // there "9" may stay blank and "0" must be typed.
    static const QString familia = QStringLiteral("90LlAaCc");
    // Matched to familia by position, so both strings must keep the same length and order: "9" at
    // index 0 becomes "0", Qt's optional digit.
    static const QString qt = QStringLiteral("09AaNnXx");
    // Characters Qt would read as part of the mask. A literal found here gets a backslash; the
    // mask letters translated above are caught first and never reach this test.
    static const QString especiais = QStringLiteral("AaNnXx90DdHhBb#><!\\[]{}");
    QString r;
    for (QChar c : mascara.section(QLatin1Char(';'), 0, 0)) {
        const qsizetype i = familia.indexOf(c);
        if (i >= 0)
            r += qt[i];
        else
            r += (especiais.contains(c) ? QStringLiteral("\\") : QString()) + c;
    }
    // What follows the semicolon is Qt's blank character, here a space. "9.999.9999;1;" thus gives
    // "0.000.0000; ", the part after its first semicolon having been dropped by section().
    return r + QStringLiteral("; ");
}

TFrmFonteSTN::TFrmFonteSTN(QWidget *parent)
    : TForm(parent)
    , CDSFonteSTN(dados.CDSFonteSTN)
{
    setObjectName(QStringLiteral("FrmFonteSTN"));
    setModal(true);
    resize(760, 560);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 8);

    QWidget *titulo =
        FaixaTitulo(QStringLiteral("   PESQUISA TABELA DE FONTE DE RECURSO STN"), this, 30, 0);
    raiz->addWidget(titulo);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 4, 8, 0);
    raiz->addLayout(corpo, 1);

    auto *localizar = new QGroupBox(QStringLiteral("Localizar por"), this);
    auto *gl = new QGridLayout(localizar);
    editcodigo = new QLineEdit(localizar);
    editcodigo->setObjectName(QStringLiteral("editcodigo"));
    editcodigo->setMaximumWidth(120);
    Editnome = new QLineEdit(localizar);
    Editnome->setObjectName(QStringLiteral("Editnome"));
    Editnome->setMaxLength(TdmFonteSTN::MaxDescricao);
    Editnome->setToolTip(
        QStringLiteral("Para pesquisar a palavra em qualquer lugar do texto \n"
                       "digite  a tecla \";\" (ponto e virgula) antes da palavra a ser "
                       "pesquisada."));
    Btnlocaliza = new QPushButton(QStringLiteral("&Localizar"), localizar);
    Btnlocaliza->setObjectName(QStringLiteral("Btnlocaliza"));
    ckValido = new QCheckBox(QStringLiteral("Listar apenas as Fontes Válidas"), localizar);
    ckValido->setObjectName(QStringLiteral("ckValido"));
    // Ticked from the start, so the search FormShow runs already asks for valid sources only.
    ckValido->setChecked(true);
    gl->addWidget(new QLabel(QStringLiteral("Código"), localizar), 0, 0);
    gl->addWidget(new QLabel(QStringLiteral("Descrição"), localizar), 0, 1);
    gl->addWidget(editcodigo, 1, 0);
    gl->addWidget(Editnome, 1, 1);
    gl->addWidget(Btnlocaliza, 1, 2);
    gl->addWidget(ckValido, 2, 0, 1, 3);
    gl->setColumnStretch(1, 1);
    corpo->addWidget(localizar);

    gridpesquisa = new QTableView(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    // Hidden from the grid but still needed: the delegate reads VALIDO for the colours and
    // LinhaAtual reads FUNCAO for the memo. These fields must exist as soon as dados is
    // constructed.
    for (const char *oculto : {"FUNCAO", "VALIDO"})
        CDSFonteSTN.fieldByName(QString::fromLatin1(oculto))->setVisible(false);
    CDSFonteSTN.fieldByName(QStringLiteral("FONTE_STN"))
        ->setDisplayLabel(QStringLiteral("Fonte STN"));
    CDSFonteSTN.fieldByName(QStringLiteral("NOME"))->setDisplayLabel(QStringLiteral("Descrição"));
    modelo = new plat::DataSetModel(&CDSFonteSTN, this);
    gridpesquisa->setModel(modelo);
    // One whole row at a time, so that the grid's current index stands for one record of the
    // dataset.
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    gridpesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridpesquisa->setItemDelegate(new DelegadoCores(
        modelo,
        [](const plat::ClientDataSet &cds, int linha, int, bool selecionada) {
            // Cells are read by row number instead of through the current record, which LinhaAtual
            // keeps on the user's choice and painting must not disturb.
            const plat::Variant valido =
                cds.valueAt(linha, cds.fieldByName(QStringLiteral("VALIDO"))->index());
            // Grid rows count from 0 and CorCelula's from 1, so the first row gets the odd stripe.
            // A null VALIDO counts as valid and is not painted red.
            const Cores c = CorCelula(
                linha + 1, valido.isNull() || valido.toBool(), TdmFonteSTN::AposDe2021(),
                texto(cds.valueAt(linha, cds.fieldByName(QStringLiteral("FONTE_STN"))->index())),
                selecionada);
            return CoresCelula{c.fundo, c.fonte};
        },
        gridpesquisa));
    gridpesquisa->verticalHeader()->hide();
    gridpesquisa->horizontalHeader()->setStretchLastSection(true);
    corpo->addWidget(gridpesquisa, 1);

    MemoFonteSTN = new QPlainTextEdit(this);
    MemoFonteSTN->setObjectName(QStringLiteral("MemoFonteSTN"));
    MemoFonteSTN->setReadOnly(true);
    MemoFonteSTN->setMaximumHeight(90);
    corpo->addWidget(MemoFonteSTN);

    pnlegenda = new QWidget(this);
    pnlegenda->setObjectName(QStringLiteral("pnlegenda"));
    auto *hl = new QHBoxLayout(pnlegenda);
    hl->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        auto *amostra = new QLabel(pnlegenda);
        amostra->setFixedSize(16, 16);
        amostra->setStyleSheet(
            QStringLiteral("background: %1; border: 1px solid gray;").arg(CorLegenda(i).name()));
        hl->addWidget(amostra);
        hl->addWidget(new QLabel(QString::fromUtf8(kLegendas[i]), pnlegenda));
        hl->addSpacing(12);
    }
    hl->addStretch(1);
    corpo->addWidget(pnlegenda);

    BtnOk = new QPushButton(QStringLiteral("&Confirmar"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    btncancel = new QPushButton(QStringLiteral("Cancela&r"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    // Enter searches from the boxes; it never confirms by itself.
    for (QPushButton *b : {Btnlocaliza, BtnOk, btncancel})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnOk);
    botoes->addWidget(btncancel);
    corpo->addLayout(botoes);

    // The filter catches Enter in these two boxes and turns it into a search.
    editcodigo->installEventFilter(this);
    Editnome->installEventFilter(this);
    connect(Btnlocaliza, &QPushButton::clicked, this,
            [this] { plat::Application::guarded([this] { BtnlocalizaClick(); }); });
    connect(ckValido, &QCheckBox::clicked, this,
            [this] { plat::Application::guarded([this] { ckValidoClick(); }); });
    // The record is brought to the selected row before the dialog closes, because FonteEscolhida
    // reads the dataset and not the grid.
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        LinhaAtual();
        accept();
    });
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    // Goes through the button, so a double click confirms by the same path as a press on it.
    connect(gridpesquisa, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        gridpesquisa->setCurrentIndex(i);
        BtnOk->click();
    });
    // Must come after setModel, which gives the view a new selection model; a connection made to
    // an earlier one would not follow the grid.
    connect(gridpesquisa->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { LinhaAtual(); });
    // A reset leaves the view without a current row, so the first one is selected again.
    // LinhaAtual is also called directly because an empty result changes no row, and the memo
    // would keep the text of the previous one.
    connect(modelo, &QAbstractItemModel::modelReset, this, [this] {
        if (modelo->rowCount() > 0)
            gridpesquisa->selectRow(0);
        LinhaAtual();
    });

    // FormCreate: the source's description of use exists from 2022.
    MemoFonteSTN->setVisible(TdmFonteSTN::AposDe2021());
}

TFrmFonteSTN::~TFrmFonteSTN()
{
    CDSFonteSTN.close();
}

// The first search runs with the boxes as they stand, so the window opens with the grid already
// filled rather than waiting for a click.
void TFrmFonteSTN::FormShow()
{
    plat::Application::guarded([this] {
        CaptionForm(this);
        BtnlocalizaClick();
        // Closed first so that opening runs the query again instead of keeping rows read earlier.
        dm->qrCliente.close();
        dm->qrCliente.open();
        // From here on displayText() carries a blank for each untyped place, which is the form
        // BtnlocalizaClick passes on.
        editcodigo->setInputMask(MascaraQt(TdmFonteSTN::MascaraFonte()));
        pnlegenda->setVisible(TdmFonteSTN::AposDe2021());
        AjustaColuna(gridpesquisa, 0, 90);
    });
}

// Handles both the main Enter key and the keypad's. Returning true consumes the key, so neither
// the box nor the dialog acts on it; every other event takes the inherited path.
bool TFrmFonteSTN::eventFilter(QObject *obj, QEvent *event)
{
    if ((obj == editcodigo || obj == Editnome) && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            plat::Application::guarded([this] { BtnlocalizaClick(); });
            return true;
        }
    }
    return TForm::eventFilter(obj, event);
}

void TFrmFonteSTN::BtnlocalizaClick()
{
    // An empty answer means the description can be searched. Otherwise the user is told, the focus
    // goes back to the description and no search runs, so the rows already listed stay.
    const QString problema = TdmFonteSTN::ProblemaDescricao(Editnome->text());
    if (!problema.isEmpty()) {
        plat::showMessage(QStringLiteral("Atenção"), problema, plat::MsgIcon::Warning);
        Editnome->setFocus();
        return;
    }
    // The box as shown: blanks where no digit was typed.
    dados.Localiza(editcodigo->displayText(), Editnome->text(), ckValido->isChecked());
}

// Passes on only the tick. The code and description boxes are not read here, so text typed since
// the last search waits for the next one.
void TFrmFonteSTN::ckValidoClick()
{
    dados.FiltraFontesValidas(ckValido->isChecked());
}

// Keeps the dataset's record and the memo in step with the grid. It runs on each change of row,
// after a model reset and just before confirming.
void TFrmFonteSTN::LinhaAtual()
{
    const int linha = gridpesquisa->currentIndex().row();
    QString funcao;
    // The row is -1 when nothing is selected. The record moves only for a row inside the dataset,
    // and in every other case funcao stays empty and clears the memo.
    if (CDSFonteSTN.active() && linha >= 0 && linha < CDSFonteSTN.recordCount()) {
        // Record numbers start at 1, so grid row 0 is record 1.
        CDSFonteSTN.setRecNo(linha + 1);
        funcao = CDSFonteSTN.fieldByName(QStringLiteral("FUNCAO"))->asString();
    }
    MemoFonteSTN->setPlainText(funcao);
}

// Relies on LinhaAtual having placed the record. It does not know how the dialog was closed: after
// a cancel it still returns the row last selected, so callers must check the dialog's result
// first.
QString TFrmFonteSTN::FonteEscolhida() const
{
    if (!CDSFonteSTN.active() || CDSFonteSTN.isEmpty())
        return {};
    return CDSFonteSTN.fieldByName(QStringLiteral("FONTE_STN"))->asString();
}
