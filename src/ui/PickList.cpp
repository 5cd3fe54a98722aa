/*
 * Gives table columns and combo boxes lists of values to choose from. Setting a column's list puts
 * a delegate on that column, or refills the one already there; when a cell is edited, the delegate
 * builds an editable combo box and moves the text from the model to it and back. Without items it
 * falls back to the standard editor.
 */
#include "PickList.h"

#include "ClientDataSet.h"
#include "DataSetModel.h"

#include <QComboBox>
#include <QTableView>

QWidget *TPickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    if (m_itens.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // Typed text goes to the cell only; Enter does not add it to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(m_itens);
    return combo;
}

void TPickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The editor's type decides, not m_itens, so an editor already open is still handled correctly
    // if the items change meanwhile.
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setEditText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TPickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                     const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

TGradePickList::TGradePickList(QTableView *grade)
    : m_grade(grade)
{}

int TGradePickList::QuantidadeColunas() const
{
    return m_grade && m_grade->model() ? m_grade->model()->columnCount() : 0;
}

QString TGradePickList::NomeCampo(int coluna) const
{
    const auto *modelo = m_grade ? qobject_cast<plat::DataSetModel *>(m_grade->model()) : nullptr;
    // An empty name stands for no grid, another kind of model, no dataset, or a column without a
    // field.
    if (!modelo || !modelo->dataSet())
        return {};
    const int campo = modelo->fieldIndex(coluna);
    return campo < 0 ? QString() : modelo->dataSet()->field(campo)->fieldName();
}

void TGradePickList::DefinePickList(int coluna, const QStringList &itens)
{
    if (!m_grade)
        return;
    // TPickListDelegate does not declare Q_OBJECT, so qobject_cast could not identify it. Any
    // other delegate on the column is replaced.
    auto *delegate = dynamic_cast<TPickListDelegate *>(m_grade->itemDelegateForColumn(coluna));
    if (!delegate) {
        delegate = new TPickListDelegate(m_grade);
        m_grade->setItemDelegateForColumn(coluna, delegate);
    }
    delegate->setItens(itens);
}

QStringList TGradePickList::PickList(int coluna) const
{
    const auto *delegate =
        m_grade ? dynamic_cast<TPickListDelegate *>(m_grade->itemDelegateForColumn(coluna))
                : nullptr;
    return delegate ? delegate->itens() : QStringList();
}

TComboItens::TComboItens(QComboBox *combo)
    : m_combo(combo)
{}

void TComboItens::DefineItens(const QStringList &itens)
{
    // Clearing also drops the current choice, which is not restored afterwards.
    m_combo->clear();
    m_combo->addItems(itens);
}
