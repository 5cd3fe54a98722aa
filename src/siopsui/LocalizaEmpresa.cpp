#include "LocalizaEmpresa.h"

#include "Application.h"
#include "DataSetModel.h"
#include "Field.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

class CoresPesquisa : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selecionada = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(option.rect, TFrmPesquisaEmpresa::CorLinha(index.row() + 1, selecionada));
        const QVariant alinhamento = index.data(Qt::TextAlignmentRole);
        const int flags =
            alinhamento.isValid() ? alinhamento.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
        p->setPen(Qt::black);
        p->setFont(option.font);
        p->drawText(option.rect.adjusted(4, 0, -4, 0), flags | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }
};

} // namespace

QColor TFrmPesquisaEmpresa::CorLinha(int recno, bool selecionada)
{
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
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    gridpesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridpesquisa->setItemDelegate(new CoresPesquisa(gridpesquisa));
    gridpesquisa->verticalHeader()->hide();
    gridpesquisa->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView { background-color: #2F6A8A; }"
        "QHeaderView::section { background-color: #2F6A8A; color: white; padding: 3px;"
        " border: 0px; border-right: 1px solid #6F9AB2; font-weight: bold; }"));
    gridpesquisa->horizontalHeader()->setHighlightSections(false);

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
        LinhaAtual(gridpesquisa->currentIndex().row());
        accept();
    });
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridpesquisa, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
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
    plat::Application::guarded([this] {
        if (!cdsLocEmpresa.active())
            cdsLocEmpresa.open();
        if (plat::Field *f = cdsLocEmpresa.findField(QStringLiteral("CODAUDESP")))
            f->setVisible(false);
        modelo->refresh();
        gridpesquisa->setColumnWidth(0, 70);
        gridpesquisa->setColumnWidth(1, 413);
        if (modelo->rowCount() > 0)
            gridpesquisa->selectRow(0);
    });
}

void TFrmPesquisaEmpresa::LinhaAtual(int linha)
{
    if (linha >= 0 && linha < cdsLocEmpresa.recordCount())
        cdsLocEmpresa.setRecNo(linha + 1);
}

std::optional<TFrmPesquisaEmpresa::Escolhida> TFrmPesquisaEmpresa::Escolhe(QWidget *parent)
{
    TFrmPesquisaEmpresa pesquisa(parent);
    if (pesquisa.exec() != QDialog::Accepted || !pesquisa.cdsLocEmpresa.active() ||
        pesquisa.cdsLocEmpresa.isEmpty())
        return std::nullopt;
    return Escolhida{pesquisa.cdsLocEmpresa.fieldByName(QStringLiteral("EMPRESA"))->asString(),
                     pesquisa.cdsLocEmpresa.fieldByName(QStringLiteral("NOME"))->asString()};
}
