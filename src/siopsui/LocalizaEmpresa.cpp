/*
 * Lets the user pick an entity in a modal grid and hands back its number and name. Showing the
 * window opens the dataset and fills the grid; confirming moves the dataset's cursor to the chosen
 * row, and the static entry point reads the record from there before the window is destroyed.
 */
#include "LocalizaEmpresa.h"

#include "Application.h"
#include "DataSetModel.h"
#include "ElementosJanela.h"
#include "Field.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

QColor TFrmPesquisaEmpresa::CorLinha(int recno, bool selecionada)
{
    // Selection wins over the stripes; otherwise odd and even records alternate.
    if (selecionada)
        return QColor(0xF7, 0xDE, 0x9C);
    return recno % 2 ? QColor(0xEF, 0xEF, 0xE6) : QColor(0xF7, 0xF7, 0xEF);
}

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(QWidget *parent)
    : TForm(parent)
    , cdsLocEmpresa(dados.cdsLocEmpresa)
{
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    setModal(true);
    resize(520, 380);

    gridpesquisa = new QTableView(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    modelo = new plat::DataSetModel(&cdsLocEmpresa, this);
    gridpesquisa->setModel(modelo);
    ConfiguraGrade(gridpesquisa);
    gridpesquisa->setItemDelegate(new DelegadoCores(
        modelo,
        [](const plat::ClientDataSet &, int linha, int, bool selecionada) {
            // View rows count from 0 and records from 1, so the top row is painted as record 1,
            // the odd shade.
            return CoresCelula{CorLinha(linha + 1, selecionada)};
        },
        gridpesquisa));

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancela);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gridpesquisa, 1);
    layout->addLayout(botoes);

    connect(btnOk, &QPushButton::clicked, this, [this] {
        // The cursor must be moved before accept(), because Escolhe reads the current record as
        // soon as exec() returns.
        LinhaAtual(gridpesquisa->currentIndex().row());
        accept();
    });
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridpesquisa, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // Goes through the OK button, so both ways of choosing share one path.
        gridpesquisa->setCurrentIndex(i);
        btnOk->click();
    });

    if (QScreen *tela = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
}

TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa()
{
    cdsLocEmpresa.close();
}

void TFrmPesquisaEmpresa::FormShow()
{
    // A failure to open goes to the application's handler and skips the rest; the window stays up
    // with the dataset closed, a case Escolhe checks for.
    plat::Application::guarded([this] {
        if (!cdsLocEmpresa.active())
            cdsLocEmpresa.open();
        if (plat::Field *f = cdsLocEmpresa.findField(QStringLiteral("CODAUDESP")))
            f->setVisible(false);
        modelo->refresh();
        AjustaColuna(gridpesquisa, 0, 70);
        gridpesquisa->setColumnWidth(1, 413);
        // Selecting the first row also makes it current, so OK pressed at once takes the first
        // entity.
        if (modelo->rowCount() > 0)
            gridpesquisa->selectRow(0);
    });
}

void TFrmPesquisaEmpresa::LinhaAtual(int linha)
{
    // With no current cell the row is -1 and the cursor stays where it was.
    if (linha >= 0 && linha < cdsLocEmpresa.recordCount())
        cdsLocEmpresa.setRecNo(linha + 1);
}

std::optional<TFrmPesquisaEmpresa::Escolhida> TFrmPesquisaEmpresa::Escolhe(QWidget *parent)
{
    TFrmPesquisaEmpresa pesquisa(parent);
    // An accepted window may still have a closed or empty dataset, and then there is no record to
    // read.
    if (pesquisa.exec() != QDialog::Accepted || !pesquisa.cdsLocEmpresa.active() ||
        pesquisa.cdsLocEmpresa.isEmpty())
        return std::nullopt;
    return Escolhida{pesquisa.cdsLocEmpresa.fieldByName(QStringLiteral("EMPRESA"))->asString(),
                     pesquisa.cdsLocEmpresa.fieldByName(QStringLiteral("NOME"))->asString()};
}
