/*
 * Builds the shared pieces of the windows: a title band, a heading, button rows, grid settings and
 * a delegate that colours cells. The delegate asks its rule for colours by dataset row and column,
 * then measures, cuts and draws the text in one and the same font. Column fitting relies on the
 * delegate's size hint, which measures in bold. Widgets are created under the parent passed in;
 * wiring the buttons is left to the caller.
 */
#include "ElementosJanela.h"

#include "DataSetModel.h"
#include "EGrad.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>
#include <cmath>

QWidget *FaixaTitulo(const QString &texto, QWidget *pai, int altura, int aumento, QLabel **rotulo)
{
    auto *faixa = new TQxGradient(pai);
    faixa->setObjectName(QStringLiteral("pnlTitulo"));
    faixa->setDirection(TQxGradient::fdLeftToRight);
    faixa->setBeginColor(QColor(0x2F, 0x6A, 0x8A));
    faixa->setEndColor(QColor(0xC9, 0xDA, 0xE6));
    faixa->setFixedHeight(altura);
    auto *lbl = new QLabel(texto, faixa);
    lbl->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lbl->font();
    f.setBold(true);
    // Relative to the font the label starts with: a 9-point font and an `aumento` of 3 give 12
    // points.
    f.setPointSize(f.pointSize() + aumento);
    lbl->setFont(f);
    // The transparent background lets the gradient show through behind the title.
    lbl->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto *h = new QHBoxLayout(faixa);
    h->setContentsMargins(12, 0, 12, 0);
    h->addWidget(lbl);
    if (rotulo)
        *rotulo = lbl;
    return faixa;
}

// The model is only pointed to, not owned, so it must live as long as the delegate paints. The
// rule is required; an empty `texto` leaves the model's text as it is.
DelegadoCores::DelegadoCores(plat::DataSetModel *modelo, Regra regra, QObject *pai, Texto texto)
    : QStyledItemDelegate(pai)
    , m_modelo(modelo)
    , m_regra(std::move(regra))
    , m_texto(std::move(texto))
{}

namespace {

// The room the text of a cell leaves on each side.
constexpr int kMargemTexto = 4;

// Drawing and cutting both take their width from here, and sizeHint adds the same margin twice;
// the three must agree or a fitted column would still cut its text.
QRect areaTexto(const QRect &celula)
{
    return celula.adjusted(kMargemTexto, 0, -kMargemTexto, 0);
}

QFont fonteCelula(const QStyleOptionViewItem &option, bool negrito)
{
    QFont f = option.font;
    f.setBold(negrito);
    return f;
}

} // namespace

CoresCelula DelegadoCores::cores(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The index's row and column go to the rule unchanged, so the view has to show m_modelo
    // directly: a sorting or filtering model in between would fetch the colours of another row.
    return m_regra(*m_modelo->dataSet(), index.row(), index.column(),
                   option.state & QStyle::State_Selected);
}

QString DelegadoCores::textoExibido(const QModelIndex &index) const
{
    const QString texto = index.data(Qt::DisplayRole).toString();
    return m_texto ? m_texto(index.column(), texto) : texto;
}

QString DelegadoCores::TextoNaCelula(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // Measured in the weight the rule gives for this state, since bold text is wider and may need
    // cutting where normal text fits.
    return QFontMetrics(fonteCelula(option, cores(option, index).negrito))
        .elidedText(textoExibido(index), Qt::ElideRight, areaTexto(option.rect).width());
}

void DelegadoCores::paint(QPainter *p, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    // The rule is asked again inside TextoNaCelula, so it runs twice for a painted cell and should
    // be quick and free of side effects.
    const CoresCelula c = cores(option, index);
    p->save();
    p->fillRect(option.rect, c.fundo);
    p->setFont(fonteCelula(option, c.negrito));
    p->setPen(c.letra);
    const QVariant alinhamento = index.data(Qt::TextAlignmentRole);
    const int flags =
        alinhamento.isValid() ? alinhamento.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    p->drawText(areaTexto(option.rect), flags | Qt::AlignVCenter, TextoNaCelula(option, index));
    p->restore();
}

QSize DelegadoCores::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // Rounded up: a column a fraction of a pixel short would cut the text.
    const qreal texto =
        QFontMetricsF(fonteCelula(option, true)).horizontalAdvance(textoExibido(index));
    // A bold text of 61.3 pixels becomes 62 plus two margins of 4, so 70; the base hint wins when
    // it is wider.
    return {std::max(base.width(), int(std::ceil(texto)) + 2 * kMargemTexto), base.height()};
}

void ConfiguraGrade(QTableView *grade)
{
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView { background-color: #2F6A8A; }"
        "QHeaderView::section { background-color: #2F6A8A; color: white; padding: 3px;"
        " border: 0px; border-right: 1px solid #6F9AB2; font-weight: bold; }"));
    grade->horizontalHeader()->setHighlightSections(false);
}

void AjustaColuna(QTableView *grade, int coluna, int minima)
{
    // Fits first, then raises to the minimum: with `minima` 70, a fitted 55 becomes 70 and a
    // fitted 90 stays.
    grade->resizeColumnToContents(coluna);
    if (grade->columnWidth(coluna) < minima)
        grade->setColumnWidth(coluna, minima);
}

QLabel *Cabecalho(const QString &texto, QWidget *pai)
{
    auto *lbl = new QLabel(texto, pai);
    QFont f = lbl->font();
    f.setBold(true);
    lbl->setFont(f);
    return lbl;
}

QHBoxLayout *BotoesOkCancela(QWidget *pai, QPushButton *&ok, QPushButton *&cancela)
{
    // Both buttons belong to `pai` and come back through the reference arguments, while the
    // returned row has no parent yet: the caller must put it into a layout and connect the clicks.
    ok = new QPushButton(QStringLiteral("OK"), pai);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    cancela = new QPushButton(QStringLiteral("Cancela"), pai);
    cancela->setObjectName(QStringLiteral("BitBtn2"));
    auto *linha = new QHBoxLayout;
    linha->addStretch(1);
    linha->addWidget(ok);
    linha->addWidget(cancela);
    return linha;
}

QHBoxLayout *BotoesImprimirFechar(QWidget *pai, QPushButton *&imprimir, QPushButton *&fechar)
{
    imprimir = new QPushButton(QStringLiteral("&Imprimir"), pai);
    imprimir->setObjectName(QStringLiteral("BtnImprimir"));
    fechar = new QPushButton(QStringLiteral("Fechar"), pai);
    fechar->setObjectName(QStringLiteral("BtnFechar"));
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(imprimir);
    linha->addWidget(fechar);
    return linha;
}
