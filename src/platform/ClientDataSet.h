#pragma once

#include "DataSet.h"
#include "Params.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

class SqlConnection;
namespace packet {
struct Packet;
}

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false; // texts match when the field starts with the value
};

// An in-memory table with a change log. Its rows come from a statement on a
// connection (the provider side: command text and params), from a data packet
// (XML), or from fields declared before createDataSet(). Edits are logged
// (insert, modify with original values, delete) until applyUpdates() writes
// them to the database or mergeChangeLog() accepts them.
class ClientDataSet : public DataSet
{
public:
    enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
    enum class UpdateMode { WhereKeyOnly, WhereAll };
    enum class PacketEncoding { Win1252, Utf8 };

    using LocateOptions = plat::LocateOptions;

    struct IndexDef
    {
        QString name;
        QStringList fields;        // "A;B" split
        QStringList descFields;    // fields sorted descending
        QStringList caseInsFields; // texts compared without regard to case
    };

    // One applied change that failed: the row's key values and the database's text.
    struct UpdateError
    {
        UpdateStatus kind;
        QString message;
    };

    explicit ClientDataSet(QString name = {});
    ~ClientDataSet() override;

    // --- provider side ----------------------------------------------------
    SqlConnection *connection() const { return m_conn; }
    void setConnection(SqlConnection *c) { m_conn = c; }
    const QString &commandText() const { return m_commandText; }
    void setCommandText(const QString &sql); // refreshes params()
    Params &params() { return m_params; }
    void setParam(const QString &name, const Variant &v, FieldType t = FieldType::Unknown)
    {
        m_params.set(name, v, t);
    }
    // Table that applyUpdates() writes to; empty means the first table named
    // after FROM in the command text.
    void setUpdateTableName(const QString &t) { m_updateTable = t; }
    QString updateTableName() const;
    void setUpdateMode(UpdateMode m) { m_updateMode = m; }
    UpdateMode updateMode() const { return m_updateMode; }
    // Whether edits are logged (true) or taken as the data itself.
    bool logChanges() const { return m_logChanges; }
    void setLogChanges(bool on) { m_logChanges = on; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }

    // --- structure --------------------------------------------------------
    // Fields to create an empty table from (createDataSet) when no provider
    // or packet gives the structure.
    std::vector<FieldDef> &fieldDefs() { return m_fieldDefs; }
    void createDataSet();
    void emptyDataSet(); // removes every row and the change log

    // --- cursor -----------------------------------------------------------
    bool eof() const override;
    bool bof() const override;
    void first() override;
    void last();
    void next() override;
    void prior();
    bool isEmpty() const override;
    int recordCount() const override; // visible rows (filter applied)
    int recNo() const;                // 1-based; 0 when empty
    void setRecNo(int n);
    Variant currentValue(int fieldIndex) const override;
    void setCurrentValue(int fieldIndex, const Variant &v) override;

    // Keeps the cursor on the same row while the caller walks the table.
    struct Bookmark
    {
        long long rowId = -1;
    };
    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark &b);
    // Grids and reports never move the cursor while painting: they read a
    // visible row by position.
    Variant valueAt(int visibleRow, int fieldIndex) const;
    // Whether any row not deleted, visible or hidden by the filter, holds
    // the value in that field as posted (a record being inserted is not
    // among the rows until it is posted).
    bool anyRowHolds(int fieldIndex, const Variant &value) const;

    // --- editing ----------------------------------------------------------
    void edit();
    void insert(); // new row before the current one (after it in an index)
    void append(); // new row at the end
    void post();   // checks required fields: "Field '<f>' must have a value"
    void cancel();
    void deleteRecord();
    // Posts a pending edit or insert; nothing when browsing.
    void checkBrowseMode();

    // --- change log -------------------------------------------------------
    int changeCount() const;
    UpdateStatus updateStatus() const;      // of the current row
    Variant oldValue(int fieldIndex) const; // value before the logged change
    void mergeChangeLog();
    void cancelUpdates();
    // Writes the log to the database by the key fields (pfInKey; the table's
    // primary key when no field has the flag), each change with the fields
    // it changed only, in the connection's transaction when one is active,
    // else in one of its own that commits when the error count stays within
    // maxErrors (-1: any number). Each change runs under a savepoint: an
    // update or delete that finds no row, or more than one, is undone and
    // counted as an error. Past maxErrors everything this call wrote is
    // undone (back to a savepoint taken at its start inside the caller's
    // transaction) and the whole log stays. Otherwise applied changes leave
    // the log and failed ones stay. Returns the error count.
    int applyUpdates(int maxErrors, std::vector<UpdateError> *errors = nullptr);
    // Every change is tried and each failure reported; when any failed,
    // nothing this call wrote stays and the whole log is kept, so the user
    // loses no edit and can save again. beforeCommit runs in the same
    // transaction once every change went through (a row of the audit log);
    // when it raises, that is undone too and the log kept. Nothing to apply:
    // returns 0 without running beforeCommit.
    int applyUpdatesAllOrNothing(std::vector<UpdateError> *errors = nullptr,
                                 const std::function<void()> &beforeCommit = {});
    std::function<void(ClientDataSet &, UpdateStatus, const QString &message)> onReconcileError;

    // --- filter -----------------------------------------------------------
    // Expression over field names: = <> < > <= >=, AND OR NOT, parentheses,
    // IS [NOT] NULL, LIKE with % and _, UPPER(), string literals in single
    // quotes, numbers. A bad expression raises EDatabaseError.
    void setFilter(const QString &expression);
    const QString &filter() const { return m_filterText; }
    void setFilterPredicate(std::function<bool(const ClientDataSet &)> pred);
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // The visible rows, by position in the current order, that an expression
    // of the filter language passes; the dataset's own filter and cursor stay
    // as they are. An empty expression passes every row. A bad expression
    // raises EDatabaseError.
    std::vector<int> rowsMatching(const QString &expression) const;

    // --- indexes and search ----------------------------------------------
    void setIndexFieldNames(const QString &fields); // "A;B", ascending
    const QString &indexFieldNames() const { return m_indexFieldNames; }
    void addIndex(const IndexDef &def);
    void setIndexName(const QString &name);
    // Exact match on the current index's fields (the first values.size() of them).
    bool findKey(const std::vector<Variant> &values);
    // Moves to the first visible row whose fields equal the values.
    bool locate(const QString &fields, const std::vector<Variant> &values, LocateOptions opts = {});
    // As locate, but reads the row's fields without moving.
    std::optional<std::vector<Variant>> lookup(const QString &keyFields,
                                               const std::vector<Variant> &keyValues,
                                               const QString &resultFields) const;

    // --- data packets -----------------------------------------------------
    // A failed load (a broken packet, a field the persistent fields, index
    // or filter need and the packet lacks) raises and leaves the dataset as
    // it was: its rows, change log, cursor and pending edit.
    void loadFromFile(const QString &path);
    void loadFromXml(const QByteArray &xml);
    // A pending edit or insert is posted first, so the packet holds it.
    void saveToFile(const QString &path, PacketEncoding enc = PacketEncoding::Win1252);
    QByteArray saveToXml(PacketEncoding enc = PacketEncoding::Win1252);

    // --- watchers -----------------------------------------------------------
    // Told when what a grid shows changes: Reset when the set or order of
    // the visible rows changes (open, close, filter, index, insert, delete),
    // RowChanged with the visible row whose values a post changed in place,
    // Destroyed when the dataset goes away. On close the dataset is already
    // inactive and without fields when told. A watcher removed while others
    // are being told is not told afterwards.
    enum class Change { Reset, RowChanged, Destroyed };
    using Observer = std::function<void(Change, int visibleRow)>;
    int addObserver(Observer fn);
    void removeObserver(int id);

    struct Store;

protected:
    void doOpen() override;
    void doClose() override;
    void closed() override;

private:
    struct Row;
    struct Contents;
    struct Kept;
    struct Want;
    struct Finder;
    Row *currentRow() const;
    const Variant &valueOf(Row *r, int fieldIndex) const;
    void computeCalc(Row *r) const;
    bool passesFilter(Row *r) const;
    bool rowLess(const Row *a, const Row *b) const;
    void rebuildView();
    void resync(const Row *keep);
    void moveTo(int visibleRow);
    void placeAfterPost(Row *r, bool inserted, Row *insertBefore);
    void beginInsert(bool atEnd);
    void checkCanModify() const;
    void refilter();
    void setIndex(const QStringList &fields, const IndexDef *def);
    void installPacket(packet::Packet &&p);
    void notify(Change c, int row = -1) const;
    int findRow(const QString &fields, const std::vector<Variant> &values,
                LocateOptions opts) const;
    bool rowMatches(Row *r, const std::vector<Want> &wants, LocateOptions opts) const;
    int applyLog(int maxErrors, bool stopPastLimit, std::vector<UpdateError> *errors,
                 const std::function<void()> &beforeCommit);

    SqlConnection *m_conn = nullptr;
    QString m_commandText;
    Params m_params;
    QString m_updateTable;
    UpdateMode m_updateMode = UpdateMode::WhereKeyOnly;
    bool m_logChanges = true;
    bool m_readOnly = false;
    std::vector<FieldDef> m_fieldDefs;
    QString m_filterText;
    bool m_filtered = false;
    QString m_indexFieldNames;
    std::unique_ptr<Store> m_store;
};

} // namespace plat
