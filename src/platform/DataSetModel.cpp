/*
 * Serves a client dataset's rows to Qt views as table cells and carries edits back into the
 * dataset. Column numbers coming from a view pass through m_columns to become field indexes, while
 * rows are used as positions. The dataset reports its changes to onChange(), which announces a
 * changed row or resets the model. While setData() runs, m_inSetData holds such reports back, and
 * a reset that came in meanwhile is done at the end.
 */
#include "DataSetModel.h"

#include "Application.h"
#include "ClientDataSet.h"
#include "Exceptions.h"

namespace plat {

namespace {

// An invalid or null value becomes an empty Variant. Types without a case, such as unsigned 64-bit
// integers, travel as text.
Variant fromQVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toInt();
    // Widened to 64 bits: 3000000000 fits an unsigned int but not an int.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return std::int64_t(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString();
    }
}

} // namespace

DataSetModel::DataSetModel(ClientDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_ds(dataSet)
{
    // The callback captures this, so the destructor has to remove the observer while the dataset
    // still exists.
    if (m_ds)
        m_observer =
            m_ds->addObserver([this](ClientDataSet::Change c, int row) { onChange(int(c), row); });
    rebuildColumns();
}

DataSetModel::~DataSetModel()
{
    if (m_ds)
        m_ds->removeObserver(m_observer);
}

void DataSetModel::rebuildColumns()
{
    m_columns.clear();
    // A closed dataset has no fields to show (persistent ones included):
    // the grid is empty until it opens.
    if (!m_ds || !m_ds->active())
        return;
    // Hidden fields make the two numberings differ: with fields 0, 1, 2 and field 1 hidden,
    // m_columns is {0, 2} and column 1 shows field 2.
    for (int i = 0; i < m_ds->fieldCount(); ++i)
        if (m_ds->field(i)->visible())
            m_columns.push_back(i);
}

void DataSetModel::refresh()
{
    beginResetModel();
    rebuildColumns();
    endResetModel();
}

void DataSetModel::onChange(int change, int row)
{
    switch (ClientDataSet::Change(change)) {
    case ClientDataSet::Change::Destroyed:
        // The pointer is dropped inside the reset, so views asking again afterwards find no rows
        // or columns, and the destructor leaves the dead dataset alone.
        beginResetModel();
        m_ds = nullptr;
        m_columns.clear();
        endResetModel();
        return;
    case ClientDataSet::Change::RowChanged:
        if (m_inSetData)
            return; // setData() tells the view itself
        // Without a row or a column there is no cell range to announce, so those cases fall
        // through to a full reset.
        if (row >= 0 && !m_columns.empty()) {
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
            return;
        }
        [[fallthrough]];
    case ClientDataSet::Change::Reset:
        // A reset while a view is handing us an edit would pull the editor
        // from under it: it waits until setData() is done.
        if (m_inSetData)
            m_pendingReset = true;
        else
            refresh();
        return;
    }
}

int DataSetModel::fieldIndex(int column) const
{
    if (!m_ds || !m_ds->active() || column < 0 || size_t(column) >= m_columns.size())
        return -1;
    const int f = m_columns[size_t(column)];
    // Until a refresh, m_columns may date from an earlier set of fields, and field() does not
    // check its index.
    return f < m_ds->fieldCount() ? f : -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells in a table have no children.
    if (parent.isValid() || !m_ds || !m_ds->active())
        return 0;
    return m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds || !m_ds->active())
        return 0;
    return int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    const int f = fieldIndex(index.column());
    // An invalid index has column -1, which fieldIndex() has already turned into -1.
    if (!m_ds || !m_ds->active() || f < 0 || index.row() >= m_ds->recordCount())
        return {};
    const Field *field = m_ds->field(f);
    try {
        switch (role) {
        case Qt::DisplayRole:
            return field->displayTextOf(m_ds->valueAt(index.row(), f));
        // The editor gets the value's plain text, not the display text of the field.
        case Qt::EditRole:
            return m_ds->valueAt(index.row(), f).toString();
        case Qt::TextAlignmentRole:
            return isNumericType(field->dataType())
                       ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                       : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
        }
    } catch (const Exception &) {
        // A grid painting must not fail; a value that cannot be read shows blank.
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int f = fieldIndex(section);
    return f < 0 ? QVariant() : QVariant(m_ds->field(f)->displayLabel());
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const int f = fieldIndex(index.column());
    if (!m_ds || f < 0)
        return fl;
    const Field *field = m_ds->field(f);
    if (!m_ds->readOnly() && !field->readOnly() && !field->calculated())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int f = fieldIndex(index.column());
    if (role != Qt::EditRole || !m_ds || !m_ds->active() || f < 0 ||
        index.row() >= m_ds->recordCount())
        return false;
    // Raised before the first dataset call, since each step below may report a change to
    // onChange().
    m_inSetData = true;
    m_pendingReset = false;
    bool ok = true;
    try {
        // Record numbers start at 1 and model rows at 0, so row 0 is record 1.
        m_ds->setRecNo(index.row() + 1);
        m_ds->edit();
        m_ds->field(f)->setValue(fromQVariant(value));
        m_ds->post();
        m_lastError.clear();
    } catch (const Exception &e) {
        // Cancelled while m_inSetData is still set, so a reset it causes waits too. m_ds is null
        // if the dataset reported its destruction during the edit.
        if (m_ds)
            m_ds->cancel();
        m_lastError = e.message();
        ok = false;
    } catch (const std::exception &e) {
        // Not a refusal of the dataset but a fault (in a handler, say): it
        // must not unwind into the view, so it goes where every other event
        // handler's goes.
        if (m_ds)
            m_ds->cancel();
        m_lastError = QString::fromUtf8(e.what());
        m_inSetData = false;
        Application::handleException(e);
        if (m_pendingReset)
            refresh();
        return false;
    }
    m_inSetData = false;
    // A reset invalidates index, so the row is announced only without one. The whole row is
    // announced, as dataset events may have changed other fields.
    if (m_pendingReset)
        refresh();
    else if (ok)
        emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
    if (!ok)
        emit editFailed(m_lastError);
    return ok;
}

} // namespace plat
