#pragma once

// The rows and state behind a ClientDataSet, shared by its own sources only
// (ClientDataSet.cpp, ClientDataSetLocate.cpp).

#include "ClientDataSet.h"
#include "DataPacket.h"
#include "FilterExpression.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace plat {

using Status = ClientDataSet::UpdateStatus;

// One row of the table. Rows keep their place in memory while they exist, so
// the view, the cursor, the edit state and the search indexes point at them
// directly.
struct ClientDataSet::Row
{
    long long id = 0;              // bookmark; also the insertion order that breaks index ties
    std::vector<Variant> values;   // one per field; calculated ones are a cache
    std::vector<Variant> original; // before the logged change (modified, deleted)
    Status status = Status::Unmodified;
    long long logSeq = 0; // place in the change log
    bool deleted = false; // kept, hidden, until the log is merged or applied
    bool calcValid = false;
    bool inView = false; // among the visible rows
    int viewPos = -1;    // place among them, while the finder's positions hold
};

struct IndexKey
{
    int field = 0;
    bool desc = false;
    bool caseIns = false;
};

// What is known of one field's values over the rows not deleted: all of one
// kind (or none at all), or of kinds that compare across one another, where
// no index can stand for the comparison.
enum class ValueClass : std::int8_t { Unknown, None, Text, Exact, Real, Temporal, Bytes, Mixed };

// The values looked for, one per located field, as the scan compares them.
struct ClientDataSet::Want
{
    int field = 0;
    bool text = false; // a text field: compared as texts
    Variant value;     // null, or for a non-text field the value in the field's type
    QString textValue; // a text field's value as a text
};

// Finds rows by key without reading every row: through the current index's
// order, a hash of the key values kept current as rows change, or a sorted
// list of a text field's values for keys that begin a text. Whatever it
// cannot answer exactly as the scan would, it leaves to the scan.
struct ClientDataSet::Finder
{
    static constexpr int kNotServed = -2;

    struct Hash
    {
        std::vector<int> fields;
        std::vector<bool> text; // per field: a text field
        bool caseIns = false;
        bool usable = true;
        std::unordered_map<QByteArray, std::vector<Row *>> rows;
    };
    struct Prefix
    {
        int field = 0;
        bool caseIns = false;
        bool built = false;
        unsigned long long builtAt = 0;  // the generation it was built in
        unsigned long long seen = 0;     // the generation its misses count in
        unsigned long long failedAt = 0; // a generation whose values it cannot list
        int misses = 0;
        std::vector<std::pair<QString, int>> entries; // key, visible row; by key
        std::vector<std::vector<int>> least;          // least row of 2^k entries from each
    };

    std::vector<ValueClass> classes; // per field
    std::vector<std::unique_ptr<Hash>> hashes;
    std::vector<std::unique_ptr<Prefix>> prefixes;
    bool positionsValid = false;
    // Moves on whenever the visible rows or their order change.
    unsigned long long generation = 1;

    // Forgets everything: the rows were replaced or restored.
    void clear();
    // The view was built afresh: numbers its rows.
    void viewRebuilt(const std::vector<std::unique_ptr<Row>> &rows, const std::vector<Row *> &view);
    // Rows came or went in the middle of the view, or moved in it.
    void viewShifted();
    // A row was added at the end of the view.
    void rowAppended(Row *r, int pos);

    // A row posted for the first time, about to be removed, or edited.
    void rowAdded(Row *r);
    void rowRemoved(Row *r);
    void rowChanged(Row *r, const std::vector<Variant> &old);

    // The first visible row matching, -1 for none, kNotServed to scan.
    int find(const ClientDataSet &ds, const std::vector<Want> &wants, LocateOptions opts);

private:
    ValueClass fieldClass(const ClientDataSet &ds, int field);
    int inOrder(const ClientDataSet &ds, const std::vector<Want> &wants, LocateOptions opts,
                bool partial);
    int byHash(const ClientDataSet &ds, const std::vector<Want> &wants, LocateOptions opts,
               bool caseIns);
    int byPrefix(const ClientDataSet &ds, const Want &want, LocateOptions opts);
    int positionOf(const ClientDataSet &ds, Row *r);
    void renumber(const std::vector<Row *> &view);
    void addToHash(Hash &h, Row *r, const std::vector<Variant> &values);
    void removeFromHash(Hash &h, Row *r, const std::vector<Variant> &values);
};

// Everything an opening holds: the rows, the cursor, the record being
// edited, the index keys and the filter. A packet load keeps it aside, whole,
// until the new packet is in, and puts it back when that fails.
struct ClientDataSet::Contents
{
    std::vector<std::unique_ptr<Row>> rows; // table order, deleted rows included
    std::vector<Row *> view;                // visible rows in index order
    int cur = -1;                           // place in view; -1 when empty
    bool bof = true, eof = true;

    Row buffer;                  // the record being edited or inserted
    Row *editRow = nullptr;      // Edit: the row the buffer came from
    Row *insertBefore = nullptr; // Insert: table row the new one goes before; null: the end
    long long nextSeq = 1;
    bool hasCalc = false;

    std::vector<IndexKey> keys;
    std::unique_ptr<FilterExpression> filterExpr;
};

struct ClientDataSet::Store : Contents
{
    Row *readRow = nullptr; // a handler looking at another row (calc, filter, reconcile)
    long long nextId = 1;

    std::vector<IndexDef> indexes;
    QString indexName;

    std::function<bool(const ClientDataSet &)> predicate;

    std::optional<packet::Packet> pendingPacket;
    bool createRequested = false;

    std::map<int, Observer> observers;
    int nextObserver = 1;

    // Set while a packet load closes the dataset: the closing hands its
    // contents here instead of dropping them.
    Kept *keep = nullptr;

    // Tied to the rows of this opening; cleared whenever they are replaced.
    Finder finder;
};

struct ClientDataSet::Kept
{
    Contents contents;
    DataSet::Binding binding;
};

} // namespace plat
