#pragma once

#include "uIPCASP.h"

#include <QStringList>
#include <QStyledItemDelegate>

class QComboBox;
class QTableView;

// A grid column's pick list: the cell editor drops the items down and still
// takes typed text. Without items the column keeps the plain editor.
class TPickListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    const QStringList &itens() const { return m_itens; }
    void setItens(const QStringList &itens) { m_itens = itens; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    QStringList m_itens;
};

// A data grid (a table view over a plat::DataSetModel) as a target of the
// engine: its columns are the model's, each showing a field of the dataset.
class TGradePickList : public IGradePickList
{
public:
    explicit TGradePickList(QTableView *grade);

    int QuantidadeColunas() const override;
    QString NomeCampo(int coluna) const override;
    // Gives the column a pick-list editor of its own (kept by the view).
    void DefinePickList(int coluna, const QStringList &itens) override;
    // The column's pick list; empty when it has none.
    QStringList PickList(int coluna) const;

private:
    QTableView *m_grade;
};

// A combo box as a target of the engine: its items are replaced.
class TComboItens : public IListaItens
{
public:
    explicit TComboItens(QComboBox *combo);
    void DefineItens(const QStringList &itens) override;

private:
    QComboBox *m_combo;
};
