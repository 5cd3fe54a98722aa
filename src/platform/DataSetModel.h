#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace plat {

class ClientDataSet;

// A table model over a ClientDataSet for the grids: one column per visible
// field (header: its display label), one row per visible record. Painting
// reads rows by position and never moves the dataset's cursor; an edit moves
// the cursor to its row and goes through edit/setValue/post, so the
// dataset's events and checks run as they do for any other edit. The model
// follows the dataset by itself (reopening, filters, indexes, posts).
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(ClientDataSet *dataSet, QObject *parent = nullptr);
    ~DataSetModel() override;

    ClientDataSet *dataSet() const { return m_ds; }
    // Field index of a column; -1 when out of range.
    int fieldIndex(int column) const;
    // Rebuilds the columns and rows from the dataset as it is now.
    void refresh();
    // The text of the last edit the dataset refused (empty after a good one).
    const QString &lastError() const { return m_lastError; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The dataset refused an edit; the text is its message.
    void editFailed(const QString &message);

private:
    void onChange(int change, int row);
    void rebuildColumns();

    ClientDataSet *m_ds;
    int m_observer = 0;
    std::vector<int> m_columns; // field index of each column
    bool m_inSetData = false;
    bool m_pendingReset = false;
    QString m_lastError;
};

} // namespace plat
