#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

class QTableView;

// How the family's grids paint a cell: a background of their own (by the
// row, its state and its contents), black text, bold where the rule says.
struct EstiloCelula
{
    QColor fundo;
    bool negrito = false;
};

class CoresGrade : public QStyledItemDelegate
{
public:
    // The rule gets the cell and whether its row is the selected one.
    using Regra = std::function<EstiloCelula(const QModelIndex &indice, bool selecionada)>;
    // What a cell shows in place of the model's text (a code in its mask).
    using Texto = std::function<QString(const QModelIndex &indice, const QString &texto)>;

    explicit CoresGrade(Regra regra, QObject *parent = nullptr, Texto texto = {});

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    Regra m_regra;
    Texto m_texto;
};

// The family's read-only grids: whole rows selected one at a time, no
// editing in place, no row numbers, white titles on blue.
void ConfiguraGrade(QTableView *grade);
