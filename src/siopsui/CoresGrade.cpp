/*
 * Draws table cells by hand: for each cell a required rule picks background and weight, an
 * optional function swaps the model's text, and the style's own painting is skipped. A separate
 * function sets a view up as a read-only grid.
 */
#include "CoresGrade.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

CoresGrade::CoresGrade(Regra regra, QObject *parent, Texto texto)
    : QStyledItemDelegate(parent)
    , m_regra(std::move(regra))
    , m_texto(std::move(texto))
{}

void CoresGrade::paint(QPainter *p, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const
{
    // Qt's selection highlight is not drawn here, so a selected row stands out only if the rule
    // answers differently for it.
    const EstiloCelula estilo = m_regra(index, option.state & QStyle::State_Selected);
    QString texto = index.data(Qt::DisplayRole).toString();
    if (m_texto)
        texto = m_texto(index, texto);
    const QVariant alinhamento = index.data(Qt::TextAlignmentRole);
    const int flags =
        alinhamento.isValid() ? alinhamento.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    // The view's painter goes on to other cells; without the save and restore, this font and pen
    // would leak into them.
    p->save();
    p->fillRect(option.rect, estilo.fundo);
    QFont fonte = option.font;
    fonte.setBold(estilo.negrito);
    p->setFont(fonte);
    p->setPen(Qt::black);
    // Four pixels stay free on each side: a 100-pixel cell leaves 92.
    p->drawText(option.rect.adjusted(4, 0, -4, 0), flags | Qt::AlignVCenter, texto);
    p->restore();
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
