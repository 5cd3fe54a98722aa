/*
 * Keeps a table's rows in memory, filled from a query, a data packet or bare field definitions,
 * and lets the caller browse, edit, sort, filter, search and save them. The store owns the rows;
 * the view holds pointers to those that are not deleted and pass the filter, in index order, and
 * the cursor is a position in that view. An edit is made in one buffer, which post() moves into
 * the row, while the row's status, original values and log number record the change. applyLog()
 * later writes these changes to the database. Code that changes rows must keep view, cursor and
 * finder in step before it notifies the watchers.
 */
#include "ClientDataSet.h"

#include "ClientDataSetStore.h"
#include "DataPacket.h"
#include "Exceptions.h"
#include "FilterExpression.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "WholeFile.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <map>
#include <utility>

namespace plat {

namespace {

// Blank parts are dropped, so " A; ;B;" gives the two names A and B.
QStringList splitNames(const QString &s)
{
    QStringList out;
    for (const QString &part : s.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

bool containsName(const QStringList &list, const QString &name)
{
    for (const QString &s : list)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isBlobType(FieldType t)
{
    return t == FieldType::Blob || t == FieldType::Memo;
}

} // namespace

ClientDataSet::ClientDataSet(QString name)
    : DataSet(std::move(name))
    , m_store(std::make_unique<Store>())
{}

ClientDataSet::~ClientDataSet()
{
    // Sent from the destructor's body, while the store that holds the watchers still exists.
    notify(Change::Destroyed);
}

// ------------------------------------------------------------------ provider

void ClientDataSet::setCommandText(const QString &sql)
{
    m_commandText = sql;
    m_params.syncWithSql(sql);
}

// A table name set by hand wins over the one read from the SQL. An unquoted name comes back in
// upper case and a quoted one as written: "from clientes c" gives CLIENTES. The result is empty
// when there is no such FROM or a quote is not closed, and applyLog() then refuses to write.
QString ClientDataSet::updateTableName() const
{
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    // The first name after a FROM outside parentheses: "SELECT (SELECT ...
    // FROM X) ... FROM T A" and "EXTRACT(YEAR FROM D)" do not count.
    const QString &s = m_commandText;
    const qsizetype n = s.size();
    int depth = 0;
    // The dollar sign belongs to names, so that one such as RDB$DATABASE is read whole.
    auto isWord = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    };
    auto skipBlank = [&](qsizetype i) {
        // Blanks and comments may follow each other in any order, so the loop goes on until
        // neither is found. A block comment that is not closed runs to the end of the text.
        for (;;) {
            while (i < n && s[i].isSpace())
                ++i;
            if (i + 1 < n && s[i] == QLatin1Char('-') && s[i + 1] == QLatin1Char('-')) {
                while (i < n && s[i] != QLatin1Char('\n'))
                    ++i;
            } else if (i + 1 < n && s[i] == QLatin1Char('/') && s[i + 1] == QLatin1Char('*')) {
                qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
                i = end < 0 ? n : end + 2;
            } else {
                return i;
            }
        }
    };
    qsizetype i = 0;
    while (i < n) {
        i = skipBlank(i);
        if (i >= n)
            break;
        QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text is jumped over, so a FROM or a parenthesis inside it has no effect. A
            // doubled quote, as in 'D''Oeste', is read as two neighbouring literals, which ends at
            // the same place.
            qsizetype end = s.indexOf(c, i + 1);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (isWord(c)) {
            qsizetype start = i;
            // The word is read to its end before it is compared, so DATE_FROM is not taken for
            // FROM.
            while (i < n && isWord(s[i]))
                ++i;
            if (depth == 0 && QStringView(s)
                                      .mid(start, i - start)
                                      .compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0) {
                i = skipBlank(i);
                if (i < n && s[i] == QLatin1Char('"')) {
                    qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
                    return end < 0 ? QString() : s.mid(i + 1, end - i - 1);
                }
                // With a subquery after FROM the next character is "(", no word is read and the
                // name comes out empty.
                qsizetype b = i;
                while (i < n && isWord(s[i]))
                    ++i;
                return s.mid(b, i - b).toUpper();
            }
        } else {
            ++i;
        }
    }
    return {};
}

// ------------------------------------------------------------------ structure

void ClientDataSet::createDataSet()
{
    // doOpen() uses up the createRequested flag. It is also taken back when the opening fails, so
    // that a later open() does not build an empty dataset where the query was meant.
    close();
    m_store->createRequested = true;
    try {
        open();
    } catch (...) {
        m_store->createRequested = false;
        throw;
    }
}

void ClientDataSet::emptyDataSet()
{
    checkActive();
    // The edit is dropped first, since its editRow would point at a row freed below. The change
    // log goes with the rows: deletions and edits not yet applied are forgotten.
    cancel();
    Store &s = *m_store;
    s.finder.clear();
    s.view.clear();
    s.rows.clear();
    s.cur = -1;
    s.bof = s.eof = true;
    notify(Change::Reset);
}

void ClientDataSet::doOpen()
{
    Store &s = *m_store;
    packet::Packet data;
    // The sources are tried in a fixed order: a packet left by installPacket(), then bare
    // definitions (asked for by createDataSet(), or when there are definitions but no connection),
    // then the query.
    if (s.pendingPacket) {
        data = std::move(*s.pendingPacket);
        s.pendingPacket.reset();
    } else if (s.createRequested || (!m_conn && !m_fieldDefs.empty())) {
        s.createRequested = false;
        data.defs = m_fieldDefs;
        if (data.defs.empty())
            data.defs = currentFieldDefs(); // the persistent fields
        if (data.defs.empty())
            databaseError(QStringLiteral("Missing data provider or data packet"),
                          DbErrorKind::General);
    } else if (m_conn) {
        SqlQuery q(m_conn);
        q.setSql(m_commandText);
        for (int i = 0; i < m_params.count(); ++i) {
            const Params::Param &p = m_params.at(i);
            q.setParam(p.name, p.value, p.type);
        }
        q.open();
        data.defs = q.currentFieldDefs();
        // The query is read to its end and closed here, so browsing needs no open cursor on the
        // connection.
        for (auto &values : q.fetchRemaining()) {
            packet::Row r;
            r.values = std::move(values);
            data.rows.push_back(std::move(r));
        }
        q.close();
    } else {
        databaseError(QStringLiteral("Missing data provider or data packet"), DbErrorKind::General);
    }

    // The binding comes first: the field count, the calculated flags and the source columns used
    // below are those of this opening.
    bindFields(data.defs);
    const int nf = fieldCount();
    s.finder.clear();
    s.rows.clear();
    s.view.clear();
    s.hasCalc = false;
    for (int f = 0; f < nf; ++f)
        s.hasCalc = s.hasCalc || field(f)->calculated();
    s.nextSeq = 1;
    for (packet::Row &pr : data.rows) {
        auto r = std::make_unique<Row>();
        // Unlike nextSeq, nextId is not set back here, so new rows do not take over the ids of the
        // last opening and an old bookmark does not land on one of them by chance.
        r->id = s.nextId++;
        r->values.resize(size_t(nf));
        if (!pr.original.empty())
            r->original.resize(size_t(nf));
        for (int f = 0; f < nf; ++f) {
            // A field without a source column, or past the end of the packet's row, keeps the
            // empty value that resize() gave it.
            int src = sourceColumn(f);
            if (src < 0 || size_t(src) >= pr.values.size())
                continue;
            r->values[size_t(f)] = std::move(pr.values[size_t(src)]);
            if (!pr.original.empty())
                r->original[size_t(f)] = std::move(pr.original[size_t(src)]);
        }
        r->status = pr.status;
        r->logSeq = pr.logSeq;
        r->deleted = pr.status == Status::Deleted;
        // cancelUpdates() moves the original values back into a deleted row, so there must be some
        // even when the packet brought none.
        if (r->deleted && r->original.empty())
            r->original = r->values;
        // New changes are numbered after the loaded ones: with log numbers 3 and 7 in the packet,
        // the next change gets 8.
        s.nextSeq = std::max(s.nextSeq, r->logSeq + 1);
        s.rows.push_back(std::move(r));
    }

    // The index and the filter name fields: they are tied to this opening's.
    s.keys.clear();
    // At most one of the two settings is filled, as setIndexName() and setIndexFieldNames() each
    // clear the other. Field names alone give ascending keys that regard case.
    if (!s.indexName.isEmpty()) {
        auto it = std::find_if(s.indexes.begin(), s.indexes.end(), [&](const IndexDef &d) {
            return d.name.compare(s.indexName, Qt::CaseInsensitive) == 0;
        });
        if (it != s.indexes.end())
            for (const QString &f : it->fields)
                s.keys.push_back({fieldByName(f)->index(), containsName(it->descFields, f),
                                  containsName(it->caseInsFields, f)});
    } else {
        for (const QString &f : splitNames(m_indexFieldNames))
            s.keys.push_back({fieldByName(f)->index(), false, false});
    }
    // Done even while filtering is off, so that setFiltered(true) finds the expression ready to
    // use.
    s.filterExpr.reset();
    if (!m_filterText.trimmed().isEmpty()) {
        s.filterExpr = FilterExpression::parse(m_filterText);
        s.filterExpr->bind(*this);
    }

    // Browsing from here on, so watchers may read the rows they are told about.
    setState(State::Browse);
    // Filtering and sorting may run the caller's predicate and onCalcFields, which can throw. The
    // rows are then dropped and the state set back, so that no half-open dataset remains.
    try {
        rebuildView();
    } catch (...) {
        setState(State::Inactive);
        s.finder.clear();
        s.rows.clear();
        s.view.clear();
        throw;
    }
    s.cur = s.view.empty() ? -1 : 0;
    s.bof = true;
    s.eof = s.view.empty();
    notify(Change::Reset);
}

void ClientDataSet::doClose()
{
    Store &s = *m_store;
    // During installPacket() the rows and the rest of the contents are moved aside instead of
    // freed, so that they can be put back if the new packet fails to open.
    if (s.keep)
        s.keep->contents = std::move(static_cast<Contents &>(s));
    s.editRow = nullptr;
    s.insertBefore = nullptr;
    s.buffer = Row();
    s.readRow = nullptr;
    s.finder.clear();
    s.view.clear();
    s.rows.clear();
    s.cur = -1;
    s.bof = s.eof = true;
    setState(State::Browse);
}

void ClientDataSet::closed()
{
    notify(Change::Reset);
}

// ------------------------------------------------------------------ rows and values

ClientDataSet::Row *ClientDataSet::currentRow() const
{
    // Field reads go to the first of these that applies: the row a filter or handler is being run
    // for, the edit buffer, the row under the cursor. The result is null when there is none.
    Store &s = *m_store;
    if (s.readRow)
        return s.readRow;
    if (state() == State::Edit || state() == State::Insert)
        return &s.buffer;
    return s.cur >= 0 ? s.view[size_t(s.cur)] : nullptr;
}

// Calculated values are worked out on the first read after calcValid was cleared. Code that reads
// r->values directly goes past this and may see old ones.
const Variant &ClientDataSet::valueOf(Row *r, int fieldIndex) const
{
    if (!r->calcValid && field(fieldIndex)->calculated())
        computeCalc(r);
    return r->values[size_t(fieldIndex)];
}

void ClientDataSet::computeCalc(Row *r) const
{
    // Marked first: a handler reading a calculated field of its own row gets
    // the value being built, not another round of itself.
    r->calcValid = true;
    for (int f = 0; f < fieldCount(); ++f)
        if (field(f)->calculated())
            r->values[size_t(f)] = Variant();
    if (!onCalcFields)
        return;
    // While the handler runs, readRow makes its field reads and writes go to r and not to the
    // cursor's row. Row and state are put back on both ways out, because this may run inside the
    // filter or handler of another row.
    auto *self = const_cast<ClientDataSet *>(this);
    Store &s = *m_store;
    Row *savedRow = s.readRow;
    State savedState = state();
    s.readRow = r;
    self->setState(State::CalcFields);
    try {
        onCalcFields(*self);
    } catch (...) {
        s.readRow = savedRow;
        self->setState(savedState);
        throw;
    }
    s.readRow = savedRow;
    self->setState(savedState);
}

Variant ClientDataSet::currentValue(int fieldIndex) const
{
    checkActive();
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    Row *r = currentRow();
    return r ? valueOf(r, fieldIndex) : Variant();
}

void ClientDataSet::setCurrentValue(int fieldIndex, const Variant &v)
{
    checkActive();
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return;
    const bool calc = field(fieldIndex)->calculated();
    // An onCalcFields handler writes calculated fields straight into the row being worked out; for
    // other fields it falls through to the error below.
    if (state() == State::CalcFields && calc) {
        currentRow()->values[size_t(fieldIndex)] = v;
        return;
    }
    if (state() != State::Edit && state() != State::Insert)
        databaseError(QStringLiteral("Dataset not in edit or insert mode"),
                      DbErrorKind::NotEditing);
    Store &s = *m_store;
    // The value goes to the buffer only. Changing a stored field also marks the calculated ones as
    // out of date, so their next read sees the new value.
    s.buffer.values[size_t(fieldIndex)] = v;
    if (!calc)
        s.buffer.calcValid = false;
}

Variant ClientDataSet::valueAt(int visibleRow, int fieldIndex) const
{
    checkActive();
    Store &s = *m_store;
    if (visibleRow < 0 || size_t(visibleRow) >= s.view.size() || fieldIndex < 0 ||
        fieldIndex >= fieldCount())
        databaseError(
            QStringLiteral("Row %1, field %2 out of range").arg(visibleRow).arg(fieldIndex),
            DbErrorKind::General);
    // Reads the stored row without moving the cursor, so the values of an edit under way are not
    // seen here until it is posted.
    return valueOf(s.view[size_t(visibleRow)], fieldIndex);
}

bool ClientDataSet::anyRowHolds(int fieldIndex, const Variant &value) const
{
    checkActive();
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return false;
    // Goes over the stored rows, so those hidden by the filter count too, while deleted rows and
    // an edit not yet posted do not. Calculated fields are not worked out for this.
    for (const auto &r : m_store->rows)
        if (!r->deleted && r->values[size_t(fieldIndex)] == value)
            return true;
    return false;
}

// ------------------------------------------------------------------ view and cursor

bool ClientDataSet::passesFilter(Row *r) const
{
    // A row must pass both the expression and the predicate, and the predicate is asked only about
    // rows that the expression let through. It reads them through the dataset's fields, which is
    // why readRow points at the row meanwhile.
    if (!m_filtered)
        return true;
    Store &s = *m_store;
    if (s.filterExpr && !s.filterExpr->matches([this, r](int f) { return valueOf(r, f); }))
        return false;
    if (s.predicate) {
        Row *saved = s.readRow;
        s.readRow = r;
        bool ok = false;
        try {
            ok = s.predicate(*this);
        } catch (...) {
            s.readRow = saved;
            throw;
        }
        s.readRow = saved;
        return ok;
    }
    return true;
}

bool ClientDataSet::rowLess(const Row *a, const Row *b) const
{
    // The first key that differs decides, and a descending key turns the sign round. With keys UF
    // ascending and VALOR descending, (SP, 20) against (SP, 10) ties on UF, then compares as 1,
    // which becomes -1, so 20 comes first.
    for (const IndexKey &k : m_store->keys) {
        int c = valueOf(const_cast<Row *>(a), k.field)
                    .compare(valueOf(const_cast<Row *>(b), k.field), k.caseIns);
        if (k.desc)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    // Equal keys fall back to the id, so no two rows tie. std::sort, which is not stable, thus
    // gives the same order each time, and placeAfterPost() finds a single place for a row.
    return a->id < b->id;
}

void ClientDataSet::rebuildView()
{
    Store &s = *m_store;
    // Built aside, so that a filter or calculation that throws leaves the old view in place.
    // Callers that free rows must clear s.view beforehand.
    std::vector<Row *> view;
    view.reserve(s.rows.size());
    for (const auto &r : s.rows)
        if (!r->deleted && passesFilter(r.get()))
            view.push_back(r.get());
    if (!s.keys.empty())
        std::sort(view.begin(), view.end(),
                  [this](const Row *a, const Row *b) { return rowLess(a, b); });
    s.view = std::move(view);
    s.finder.viewRebuilt(s.rows, s.view);
}

void ClientDataSet::resync(const Row *keep)
{
    // The cursor follows `keep` when that row is still in the view. Otherwise it keeps its
    // position, cut to the new size: at position 4 of five rows, with the last one removed, it
    // goes to 3. No event is fired here.
    Store &s = *m_store;
    auto it = keep ? std::find(s.view.begin(), s.view.end(), keep) : s.view.end();
    if (it != s.view.end())
        s.cur = int(it - s.view.begin());
    else
        s.cur = s.view.empty() ? -1 : std::clamp(s.cur, 0, int(s.view.size()) - 1);
    s.bof = s.eof = s.view.empty();
}

void ClientDataSet::moveTo(int visibleRow)
{
    Store &s = *m_store;
    // The position must exist in the view. Both end flags are cleared, so callers that need one
    // set it after this call, and they fire afterScroll themselves.
    s.cur = visibleRow;
    s.bof = s.eof = false;
    // Calculated fields are worked out afresh for the row the cursor lands
    // on, as the handler may read things outside the row.
    if (s.hasCalc)
        s.view[size_t(visibleRow)]->calcValid = false;
}

bool ClientDataSet::eof() const
{
    // A closed dataset is at both ends at once, so a loop that runs until eof() stops before its
    // first round.
    return !active() || m_store->eof;
}

bool ClientDataSet::bof() const
{
    return !active() || m_store->bof;
}

bool ClientDataSet::isEmpty() const
{
    return !active() || m_store->view.empty();
}

int ClientDataSet::recordCount() const
{
    checkActive();
    return int(m_store->view.size());
}

int ClientDataSet::recNo() const
{
    checkActive();
    // Counted from 1, and 0 when there is no current row. During an insert it is still the row the
    // cursor was on before.
    return m_store->cur + 1;
}

void ClientDataSet::first()
{
    checkActive();
    // This may post an edit, which can move, hide or add rows, so the view is looked at only
    // afterwards. The other cursor moves keep the same order.
    checkBrowseMode();
    Store &s = *m_store;
    if (s.view.empty()) {
        s.cur = -1;
        s.bof = s.eof = true;
        return;
    }
    moveTo(0);
    s.bof = true;
    fire(afterScroll);
}

void ClientDataSet::last()
{
    checkActive();
    checkBrowseMode();
    Store &s = *m_store;
    if (s.view.empty()) {
        s.cur = -1;
        s.bof = s.eof = true;
        return;
    }
    moveTo(int(s.view.size()) - 1);
    s.eof = true;
    fire(afterScroll);
}

void ClientDataSet::next()
{
    checkActive();
    checkBrowseMode();
    Store &s = *m_store;
    if (s.view.empty()) {
        s.bof = s.eof = true;
        return;
    }
    // On the last row the cursor stays and only eof is set, without afterScroll. With three rows,
    // next() on the third makes eof() true while recNo() is still 3.
    if (s.cur + 1 < int(s.view.size())) {
        moveTo(s.cur + 1);
        fire(afterScroll);
    } else {
        s.eof = true;
    }
}

void ClientDataSet::prior()
{
    checkActive();
    checkBrowseMode();
    Store &s = *m_store;
    if (s.view.empty()) {
        s.bof = s.eof = true;
        return;
    }
    if (s.cur > 0) {
        moveTo(s.cur - 1);
        fire(afterScroll);
    } else {
        s.bof = true;
    }
}

void ClientDataSet::setRecNo(int n)
{
    checkActive();
    checkBrowseMode();
    Store &s = *m_store;
    if (s.view.empty())
        return;
    // Numbers out of range go to the nearest row: of five rows, 0 gives the first and 9 the last.
    // Neither sets bof or eof.
    moveTo(std::clamp(n, 1, int(s.view.size())) - 1);
    fire(afterScroll);
}

ClientDataSet::Bookmark ClientDataSet::bookmark() const
{
    checkActive();
    const Store &s = *m_store;
    // The row's id and not its position, so the bookmark still holds after sorting or filtering.
    return {s.cur >= 0 ? s.view[size_t(s.cur)]->id : -1};
}

void ClientDataSet::gotoBookmark(const Bookmark &b)
{
    checkActive();
    checkBrowseMode();
    Store &s = *m_store;
    // Only the view is searched: a row that was deleted, or that the filter hides now, raises the
    // error.
    auto it =
        std::find_if(s.view.begin(), s.view.end(), [&](const Row *r) { return r->id == b.rowId; });
    if (it == s.view.end())
        databaseError(QStringLiteral("Record not found"), DbErrorKind::General);
    moveTo(int(it - s.view.begin()));
    fire(afterScroll);
}

// ------------------------------------------------------------------ editing

void ClientDataSet::checkCanModify() const
{
    if (m_readOnly)
        databaseError(QStringLiteral("Cannot modify a read-only dataset"), DbErrorKind::General);
}

void ClientDataSet::edit()
{
    checkActive();
    if (state() == State::Edit || state() == State::Insert)
        return;
    checkCanModify();
    Store &s = *m_store;
    // With no row to edit, editing turns into adding one, and the state becomes Insert instead of
    // Edit.
    if (s.view.empty()) {
        append();
        return;
    }
    Row *r = s.view[size_t(s.cur)];
    // Work goes on in a copy. The stored row keeps its values until post(), which compares the two
    // and can still save the old ones for the log.
    s.buffer = Row();
    s.buffer.id = r->id;
    s.buffer.values = r->values;
    s.editRow = r;
    setState(State::Edit);
}

void ClientDataSet::beginInsert(bool atEnd)
{
    checkActive();
    checkCanModify();
    checkBrowseMode();
    Store &s = *m_store;
    s.buffer = Row();
    s.buffer.values.assign(size_t(fieldCount()), Variant());
    // Remembers the row to insert in front of; null means at the end. It is taken after
    // checkBrowseMode(), as posting an earlier edit may have moved the cursor.
    s.insertBefore = !atEnd && s.cur >= 0 ? s.view[size_t(s.cur)] : nullptr;
    s.editRow = nullptr;
    setState(State::Insert);
    // The handlers run with the state already at Insert, so they can fill in default values. If
    // one throws, the insert is given up.
    try {
        doOnNewRecord();
        fire(onNewRecord);
    } catch (...) {
        s.insertBefore = nullptr;
        setState(State::Browse);
        throw;
    }
}

void ClientDataSet::insert()
{
    beginInsert(false);
}

void ClientDataSet::append()
{
    beginInsert(true);
}

void ClientDataSet::post()
{
    checkActive();
    if (state() != State::Edit && state() != State::Insert)
        return;
    fire(beforePost);
    // The handler may have posted or cancelled the record itself.
    if (state() != State::Edit && state() != State::Insert)
        return;
    Store &s = *m_store;
    // Checked after beforePost, so that its handler can still supply a missing value. When this
    // throws, the state and the buffer stay as they are and the user can complete the record.
    for (int i = 0; i < fieldCount(); ++i) {
        const Field *f = field(i);
        if (f->required() && !f->readOnly() && !f->calculated() &&
            s.buffer.values[size_t(i)].isNull())
            throw EDatabaseError(
                QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()),
                DbErrorKind::ValueRequired);
    }

    // Kept in locals, because the state and insertBefore are reset before placeAfterPost() needs
    // them.
    const bool inserted = state() == State::Insert;
    Row *r = nullptr;
    Row *before = s.insertBefore;
    if (inserted) {
        auto row = std::make_unique<Row>();
        row->id = s.nextId++;
        row->values = std::move(s.buffer.values);
        if (m_logChanges) {
            row->status = Status::Inserted;
            row->logSeq = s.nextSeq++;
        }
        // The plain pointer is taken before the row moves into the list, which owns it from then
        // on.
        r = row.get();
        // The stored list gets the same place as the view, so that a later rebuildView() without
        // an index gives the same order.
        auto pos = before ? std::find_if(s.rows.begin(), s.rows.end(),
                                         [&](const auto &p) { return p.get() == before; })
                          : s.rows.end();
        s.rows.insert(pos, std::move(row));
        s.finder.rowAdded(r);
    } else {
        r = s.editRow;
        bool changed = false;
        for (int i = 0; i < fieldCount(); ++i)
            if (!field(i)->calculated() && s.buffer.values[size_t(i)] != r->values[size_t(i)])
                changed = true;
        // Only the first change saves the original and takes a log number. A value going from 10
        // to 20 and then to 30 keeps 10 as its original, which is what the database still holds.
        // An inserted row stays Inserted.
        if (changed && m_logChanges && r->status == Status::Unmodified) {
            r->original = r->values;
            r->status = Status::Modified;
            r->logSeq = s.nextSeq++;
        }
        // The original was copied above, since the row's values are replaced here. The old ones
        // are kept for the finder, which has to be told what the row held before.
        const std::vector<Variant> old = std::exchange(r->values, std::move(s.buffer.values));
        s.finder.rowChanged(r, old);
    }
    r->calcValid = false;
    s.buffer = Row();
    s.editRow = nullptr;
    s.insertBefore = nullptr;
    // From here on reads go to the stored row and not the buffer, which the filter, the watchers
    // and the afterPost handler rely on. Any of them may also start another edit.
    setState(State::Browse);
    placeAfterPost(r, inserted, before);
    fire(afterPost);
}

void ClientDataSet::placeAfterPost(Row *r, bool inserted, Row *insertBefore)
{
    Store &s = *m_store;
    const bool visible = passesFilter(r);
    int oldPos = -1;
    if (!inserted) {
        oldPos = s.cur;
        // Without an index an edited row that is still visible cannot change its position, so the
        // watchers are told of that one row only.
        if (visible && s.keys.empty()) {
            notify(Change::RowChanged, oldPos);
            return;
        }
        // The row leaves its old place before a new one is looked for: with its changed key still
        // in the view, the view might not be sorted, and the binary search below needs it to be.
        s.view.erase(s.view.begin() + oldPos);
    }
    r->inView = visible;
    if (visible) {
        std::vector<Row *>::iterator pos;
        if (!s.keys.empty())
            pos = std::upper_bound(s.view.begin(), s.view.end(), r,
                                   [this](const Row *a, const Row *b) { return rowLess(a, b); });
        else if (insertBefore)
            pos = std::find(s.view.begin(), s.view.end(), insertBefore);
        else
            pos = s.view.end();
        pos = s.view.insert(pos, r);
        s.cur = int(pos - s.view.begin());
        s.bof = s.eof = false;
        if (s.cur == oldPos) {
            // Back in its place: the other rows did not move either.
            notify(Change::RowChanged, oldPos);
            return;
        }
        // A row added at the very end moves no other row, so the finder is told just of that one.
        // Anywhere else the positions after it have changed.
        if (inserted && s.cur + 1 == int(s.view.size()))
            s.finder.rowAppended(r, s.cur);
        else
            s.finder.viewShifted();
    } else {
        // A new row that the filter hides was not in the view, so no position changed. After an
        // edited row has gone, the cursor stays on the row that took its place, or on the last
        // one.
        if (!inserted)
            s.finder.viewShifted();
        resync(nullptr);
    }
    notify(Change::Reset);
}

void ClientDataSet::cancel()
{
    if (state() != State::Edit && state() != State::Insert)
        return;
    Store &s = *m_store;
    // Neither edit() nor beginInsert() changed the stored rows or the cursor, so dropping the
    // buffer undoes the edit, and no watcher needs to be told.
    s.buffer = Row();
    s.editRow = nullptr;
    s.insertBefore = nullptr;
    setState(State::Browse);
}

void ClientDataSet::checkBrowseMode()
{
    checkActive();
    // A pending edit is posted, not refused. If the post throws, for a missing required value say,
    // the caller's own operation stops before it has done anything.
    if (state() == State::Edit || state() == State::Insert)
        post();
}

void ClientDataSet::deleteRecord()
{
    checkActive();
    // A record still being inserted is in no list yet, so deleting it is just giving up the
    // insert, without the delete events.
    if (state() == State::Insert) {
        cancel();
        return;
    }
    checkCanModify();
    cancel();
    Store &s = *m_store;
    if (s.view.empty())
        databaseError(QStringLiteral("Cannot perform this operation on an empty dataset"),
                      DbErrorKind::EmptyDataSet);
    // Fired before the row is picked, so a handler that throws stops the deletion with nothing
    // changed.
    fire(beforeDelete);
    Row *r = s.view[size_t(s.cur)];
    // The view and the finder let go of the row before it may be freed below.
    s.view.erase(s.view.begin() + s.cur);
    r->inView = false;
    s.finder.rowRemoved(r);
    s.finder.viewShifted();
    // A row the log does not know yet (inserted, or any row while changes
    // are not logged) just goes; a known one stays, hidden, for the log.
    if (r->status == Status::Inserted || (!m_logChanges && r->status == Status::Unmodified)) {
        s.rows.erase(std::find_if(s.rows.begin(), s.rows.end(),
                                  [&](const auto &p) { return p.get() == r; }));
    } else {
        // A row modified earlier keeps the original and log number of its first change, so that
        // its DELETE looks for the values the database still has.
        if (r->status == Status::Unmodified) {
            r->original = r->values;
            r->logSeq = s.nextSeq++;
        }
        r->status = Status::Deleted;
        r->deleted = true;
    }
    resync(nullptr);
    // resync() does not go through moveTo(), so the calculated fields of the row now under the
    // cursor are marked out of date here.
    if (s.hasCalc && s.cur >= 0)
        s.view[size_t(s.cur)]->calcValid = false;
    notify(Change::Reset);
    fire(afterDelete);
    if (!s.view.empty())
        fire(afterScroll);
}

// ------------------------------------------------------------------ change log

int ClientDataSet::changeCount() const
{
    if (!active())
        return 0;
    // Counts changed rows, not edits: a row posted three times counts once, and a deleted one
    // still counts.
    return int(std::count_if(m_store->rows.begin(), m_store->rows.end(),
                             [](const auto &r) { return r->status != Status::Unmodified; }));
}

ClientDataSet::UpdateStatus ClientDataSet::updateStatus() const
{
    checkActive();
    const Store &s = *m_store;
    if (state() == State::Insert)
        return Status::Inserted;
    const Row *r =
        state() == State::Edit ? s.editRow : (s.cur >= 0 ? s.view[size_t(s.cur)] : nullptr);
    return r ? r->status : Status::Unmodified;
}

Variant ClientDataSet::oldValue(int fieldIndex) const
{
    checkActive();
    const Store &s = *m_store;
    if (state() == State::Insert || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    // While editing, the stored row is asked, as the buffer holds the new values. A row loaded
    // with 10 and being changed to 20 gives 10; an inserted row has no old value.
    Row *r = state() == State::Edit ? s.editRow : (s.cur >= 0 ? s.view[size_t(s.cur)] : nullptr);
    if (!r || r->status == Status::Inserted)
        return {};
    if (!r->original.empty() && !field(fieldIndex)->calculated())
        return r->original[size_t(fieldIndex)];
    return valueOf(r, fieldIndex);
}

void ClientDataSet::mergeChangeLog()
{
    checkActive();
    checkBrowseMode();
    Store &s = *m_store;
    // Takes the present values as the new starting point without writing to the database. Deleted
    // rows are not in the view, so the view and the cursor stay valid when they are freed.
    std::erase_if(s.rows, [](const auto &r) { return r->deleted; });
    for (auto &r : s.rows) {
        r->status = Status::Unmodified;
        r->original.clear();
        r->logSeq = 0;
    }
}

void ClientDataSet::cancelUpdates()
{
    checkActive();
    cancel();
    Store &s = *m_store;
    // The row to come back to is chosen before the view is emptied. An inserted row is freed
    // below, so it cannot be that one.
    Row *keep = s.cur >= 0 ? s.view[size_t(s.cur)] : nullptr;
    if (keep && keep->status == Status::Inserted)
        keep = nullptr;
    s.finder.clear(); // values go back and rows come and go: everything is read afresh
    std::erase_if(s.rows, [](const auto &r) { return r->status == Status::Inserted; });
    for (auto &r : s.rows) {
        // Modified and deleted rows hold the values from before their first change, so one move
        // undoes however many edits there were.
        if (r->status == Status::Modified || r->status == Status::Deleted)
            r->values = std::move(r->original);
        r->original.clear();
        r->status = Status::Unmodified;
        r->logSeq = 0;
        r->deleted = false;
        r->calcValid = false;
    }
    s.view.clear(); // it pointed at rows just removed
    rebuildView();
    resync(keep);
    notify(Change::Reset);
}

int ClientDataSet::applyUpdates(int maxErrors, std::vector<UpdateError> *errors)
{
    // Stops once the errors pass the limit: with maxErrors 2 the third error ends the run,
    // everything is undone and 3 is returned. A negative limit accepts any number of errors.
    return applyLog(maxErrors, true, errors, {});
}

int ClientDataSet::applyUpdatesAllOrNothing(std::vector<UpdateError> *errors,
                                            const std::function<void()> &beforeCommit)
{
    // No early stop, so each change is tried and the caller gets the full list of errors; a single
    // one is still enough to undo everything.
    return applyLog(0, false, errors, beforeCommit);
}

// Collects the changed rows, turns each into a statement, runs them as one batch, and then either
// undoes all of it or keeps it and clears the applied rows from the log. The log is touched only
// after the commit or release, so an exception before that leaves it ready for another try.
// Returns the number of changes that failed; when they are within the limit, they stay in the log.
int ClientDataSet::applyLog(int maxErrors, bool stopPastLimit, std::vector<UpdateError> *errors,
                            const std::function<void()> &beforeCommit)
{
    checkActive();
    checkBrowseMode();
    Store &s = *m_store;
    std::vector<Row *> changes;
    for (const auto &r : s.rows)
        if (r->status != Status::Unmodified)
            changes.push_back(r.get());
    if (changes.empty())
        return 0;
    // The order of the changes matters: a row deleted as change 1 and added again with the same
    // key as change 2 must reach the database in that order, or the insert meets a duplicate key.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Row *a, const Row *b) { return a->logSeq < b->logSeq; });
    if (!m_conn)
        databaseError(QStringLiteral("Missing data provider or data packet"), DbErrorKind::General);
    const QString table = updateTableName();
    if (table.isEmpty())
        databaseError(QStringLiteral("Unable to resolve the table to update"),
                      DbErrorKind::General);
    m_conn->open();

    // Column of each field in the table written to; fields of other tables
    // (a join's columns) take no part.
    const int nf = fieldCount();
    std::vector<QString> column;
    column.resize(size_t(nf));
    for (int i = 0; i < nf; ++i) {
        const Field *f = field(i);
        if (f->calculated())
            continue;
        const QString origin = f->def().origin;
        // With table CLIENTES, an origin of "CLIENTES"."NOME" gives the column NOME, while one
        // from CIDADES leaves the column empty, which keeps the field out of the statements. An
        // origin without a table counts as this table's, under the field's own name.
        const qsizetype dot = origin.lastIndexOf(QLatin1Char('.'));
        if (dot < 0) {
            column[size_t(i)] = f->fieldName();
            continue;
        }
        QString t = origin.left(dot).remove(QLatin1Char('"'));
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            column[size_t(i)] = origin.mid(dot + 1).remove(QLatin1Char('"'));
    }

    std::vector<int> keyFields;
    for (int i = 0; i < nf; ++i)
        if (!column[size_t(i)].isEmpty() && field(i)->isKey())
            keyFields.push_back(i);
    // Fields marked as key are used as they are. Without any, the database is asked for the
    // primary key, once, and only when a WHERE needs it; a log of plain inserts does not ask.
    bool keysLooked = !keyFields.empty();
    auto keys = [&]() -> const std::vector<int> & {
        if (!keysLooked) {
            keysLooked = true;
            for (const QString &c : m_conn->primaryKeyColumns(table)) {
                auto it = std::find_if(column.begin(), column.end(), [&](const QString &col) {
                    return col.compare(c, Qt::CaseInsensitive) == 0;
                });
                // If one key column is not among the fields, the whole key is given up: part of a
                // key could match several rows. where() then raises its error.
                if (it == column.end()) {
                    keyFields.clear();
                    break;
                }
                keyFields.push_back(int(it - column.begin()));
            }
        }
        return keyFields;
    };

    // The statement that writes a change; none when it was changed back to
    // what it was.
    auto build = [&](Row *r) -> std::optional<SqlConnection::BatchStep> {
        // The database still holds the values from before the change, so the WHERE must look for
        // those. A row without saved originals has not changed since, and its values serve.
        const std::vector<Variant> &orig = r->original.empty() ? r->values : r->original;
        SqlConnection::BatchStep step;
        Params &params = step.params;
        auto param = [&](int f, const Variant &v) {
            // Names follow the order of use, so no two parameters of a statement clash: the first
            // is P1, the next P2.
            QString name = QStringLiteral("P%1").arg(params.count() + 1);
            params.set(name, v, field(f)->dataType());
            return QLatin1Char(':') + name;
        };
        auto where = [&]() {
            std::vector<int> list;
            // Comparing all these columns means that a row someone else changed in one of them is
            // no longer found. In the other modes only the key is compared, and such a change goes
            // unnoticed.
            if (m_updateMode == UpdateMode::WhereAll) {
                for (int i = 0; i < nf; ++i)
                    if (!column[size_t(i)].isEmpty() && (field(i)->providerFlags() & pfInWhere) &&
                        !isBlobType(field(i)->dataType()))
                        list.push_back(i);
            } else {
                list = keys();
            }
            // An UPDATE or DELETE without a WHERE would hit the whole table, so having nothing to
            // compare is an error.
            if (list.empty())
                throw EDatabaseError(QStringLiteral("Unable to find record. No key specified"));
            QStringList parts;
            for (int f : list) {
                // In SQL "= NULL" is not true for any row, so an empty value has to be looked for
                // with IS NULL.
                const Variant &v = orig[size_t(f)];
                parts << (v.isNull() ? column[size_t(f)] + QStringLiteral(" IS NULL")
                                     : column[size_t(f)] + QStringLiteral(" = ") + param(f, v));
            }
            return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
        };
        auto updatable = [&](int i) {
            return !column[size_t(i)].isEmpty() && (field(i)->providerFlags() & pfInUpdate);
        };

        // An update or delete stands for one row: none means someone else
        // got there first; more means the key does not single the row out.
        step.oneRow = true;
        if (r->status == Status::Inserted) {
            step.oneRow = false;
            QStringList cols, values;
            // Null values are left out, so that the table's own column defaults can apply.
            for (int i = 0; i < nf; ++i) {
                if (!updatable(i) || r->values[size_t(i)].isNull())
                    continue;
                cols << column[size_t(i)];
                values << param(i, r->values[size_t(i)]);
            }
            step.sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(table, cols.join(QStringLiteral(", ")),
                                                 values.join(QStringLiteral(", ")));
        } else if (r->status == Status::Modified) {
            // Only changed columns are written. With NOME changed to Bia in the row whose ID is 7,
            // the result is SET NOME = :P1 WHERE ID = :P2, with P1 as Bia and P2 as 7.
            QStringList sets;
            for (int i = 0; i < nf; ++i)
                if (updatable(i) && r->values[size_t(i)] != orig[size_t(i)])
                    sets << column[size_t(i)] + QStringLiteral(" = ") +
                                param(i, r->values[size_t(i)]);
            if (sets.isEmpty())
                return std::nullopt;
            step.sql =
                QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", ")));
            step.sql += where();
        } else {
            step.sql = QStringLiteral("DELETE FROM %1").arg(table) + where();
        }
        return step;
    };

    // Every change written out first; a change that cannot be written out
    // fails where it stands.
    std::vector<SqlConnection::BatchStep> steps;
    // Ties each change to its statement; empty when there is nothing to write. If the second of
    // three changes has none, the third points at step 1, not 2.
    std::vector<std::optional<size_t>> stepOf(changes.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        try {
            std::optional<SqlConnection::BatchStep> step = build(changes[i]);
            if (!step)
                continue;
            stepOf[i] = steps.size();
            steps.push_back(std::move(*step));
        } catch (const EAbort &) {
            throw;
        } catch (const Exception &e) {
            // A step without SQL that carries the error text holds the place of the failed change,
            // so it is counted and reported in its turn, like an error from the database.
            stepOf[i] = steps.size();
            steps.push_back({{}, {}, false, e.message()});
        }
    }

    // When the caller already has a transaction open, this call neither commits nor rolls it back;
    // it works only between its own savepoint and the present.
    const bool ownTransaction = !m_conn->inTransaction();
    std::optional<Transaction> tx;
    if (ownTransaction)
        tx.emplace(*m_conn);
    // Inside the caller's transaction, giving up must undo only what this
    // call wrote; each change is undone alone when it fails.
    const QString startPoint = QStringLiteral("CDS_APPLY_START");
    m_conn->executeDirect(QStringLiteral("SAVEPOINT ") + startPoint);
    int errorCount = 0;
    std::vector<Row *> applied;
    // Anything that escapes (a handler giving up, a lost connection) leaves
    // the whole log in place, so the database must keep none of it either:
    // our own transaction rolls back as it goes, the caller's goes back to
    // where this call started.
    struct UndoUnlessDone
    {
        SqlConnection *conn;
        const QString &point;
        bool active;
        ~UndoUnlessDone()
        {
            if (!active)
                return;
            // This may run while another exception is on its way, and throwing a second one from a
            // destructor would end the program.
            try {
                conn->executeDirect(QStringLiteral("ROLLBACK TO SAVEPOINT ") + point);
            } catch (...) {
            }
        }
    } undo{m_conn, startPoint, !ownTransaction};
    // All the changes in one call, each under a savepoint of its own: the
    // window waits once, painting, however many there are.
    const std::vector<SqlConnection::BatchResult> results =
        m_conn->executeBatch(steps, stopPastLimit ? maxErrors : -1);
    for (size_t i = 0; i < changes.size(); ++i) {
        Row *r = changes[i];
        if (!stepOf[i]) {
            applied.push_back(r); // nothing to write
            continue;
        }
        const SqlConnection::BatchResult &res = results[*stepOf[i]];
        // The batch stopped before this step, so there are no further results to take over.
        if (!res.tried)
            break;
        if (res.error.isEmpty()) {
            applied.push_back(r);
            continue;
        }
        ++errorCount;
        if (errors)
            errors->push_back({r->status, res.error});
        if (onReconcileError) {
            // The handler reads the failed row through the fields.
            Row *saved = s.readRow;
            s.readRow = r;
            try {
                onReconcileError(*this, r->status, res.error);
            } catch (...) {
                s.readRow = saved;
                throw;
            }
            s.readRow = saved;
        }
        // The same limit that executeBatch() was given, so both stop at the same error.
        if (stopPastLimit && maxErrors >= 0 && errorCount > maxErrors)
            break;
    }
    const bool accept = maxErrors < 0 || errorCount <= maxErrors;
    if (!accept) {
        // The database and the log agree again: neither has any of it.
        undo.active = false;
        if (ownTransaction)
            tx->rollback();
        else
            m_conn->executeDirect(QStringLiteral("ROLLBACK TO SAVEPOINT ") + startPoint);
        return errorCount;
    }
    // Runs with the changes written but not yet final. If it throws, they are undone and the log
    // stays whole.
    if (beforeCommit)
        beforeCommit();
    if (ownTransaction) {
        tx->commit();
    } else {
        // In Firebird, ONLY releases just this savepoint and keeps later ones. After it there is
        // nothing left to go back to, so the guard is switched off.
        m_conn->executeDirect(QStringLiteral("RELEASE SAVEPOINT ") + startPoint +
                              QStringLiteral(" ONLY"));
        undo.active = false;
    }
    // The applied changes are now the database's: they leave the log.
    for (Row *r : applied) {
        r->status = Status::Unmodified;
        r->original.clear();
        r->logSeq = 0;
    }
    // Deletions that reached the database are freed now; those that failed stay, hidden, for the
    // next try. Neither is in the view, so it does not change.
    std::erase_if(s.rows,
                  [&](const auto &r) { return r->deleted && r->status == Status::Unmodified; });
    return errorCount;
}

// ------------------------------------------------------------------ filter

void ClientDataSet::setFilter(const QString &expression)
{
    // Parsed and bound before anything is stored, so a faulty expression leaves the old filter in
    // force. On a closed dataset the binding waits for doOpen().
    std::unique_ptr<FilterExpression> e;
    if (!expression.trimmed().isEmpty()) {
        e = FilterExpression::parse(expression);
        if (active())
            e->bind(*this);
    }
    m_filterText = expression;
    m_store->filterExpr = std::move(e);
    if (active() && m_filtered)
        refilter();
}

void ClientDataSet::setFilterPredicate(std::function<bool(const ClientDataSet &)> pred)
{
    m_store->predicate = std::move(pred);
    if (active() && m_filtered)
        refilter();
}

void ClientDataSet::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    // The pending edit is posted before the flag changes. If the post fails, filtering stays as it
    // was.
    if (active())
        checkBrowseMode();
    m_filtered = on;
    if (active())
        refilter();
}

std::vector<int> ClientDataSet::rowsMatching(const QString &expression) const
{
    checkActive();
    const Store &s = *m_store;
    std::vector<int> rows;
    // The results are positions in the present view, as valueAt() takes them. The dataset's own
    // filter and cursor are not touched, and an empty expression matches each visible row.
    if (expression.trimmed().isEmpty()) {
        rows.resize(s.view.size());
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        return rows;
    }
    const std::unique_ptr<FilterExpression> e = FilterExpression::parse(expression);
    e->bind(*this);
    for (size_t i = 0; i < s.view.size(); ++i) {
        Row *r = s.view[i];
        if (e->matches([this, r](int f) { return valueOf(r, f); }))
            rows.push_back(int(i));
    }
    return rows;
}

void ClientDataSet::refilter()
{
    checkBrowseMode();
    Store &s = *m_store;
    // The cursor goes to the first row and does not follow the one it was on. moveTo() clears both
    // end flags, which is why bof is set after it.
    rebuildView();
    if (s.view.empty()) {
        s.cur = -1;
        s.eof = true;
    } else {
        moveTo(0);
    }
    s.bof = true;
    notify(Change::Reset);
    if (!s.view.empty())
        fire(afterScroll);
}

// ------------------------------------------------------------------ indexes and search

void ClientDataSet::setIndex(const QStringList &fields, const IndexDef *def)
{
    // Built aside, so that an unknown field name throws before the present order is touched. On a
    // closed dataset the keys stay empty, and doOpen() works them out from the stored names.
    std::vector<IndexKey> keys;
    if (active()) {
        checkBrowseMode();
        for (const QString &f : fields)
            keys.push_back({fieldByName(f)->index(), def && containsName(def->descFields, f),
                            def && containsName(def->caseInsFields, f)});
    }
    Store &s = *m_store;
    s.keys = std::move(keys);
    if (!active())
        return;
    // Sorting rebuilds the view but keeps the rows themselves, so the pointer stays good and the
    // cursor follows its row to the new position.
    Row *keep = s.cur >= 0 ? s.view[size_t(s.cur)] : nullptr;
    rebuildView();
    resync(keep);
    notify(Change::Reset);
}

void ClientDataSet::setIndexFieldNames(const QString &fields)
{
    // The names are recorded only after setIndex() has accepted them, so a failure leaves the old
    // setting.
    setIndex(splitNames(fields), nullptr);
    m_indexFieldNames = fields;
    m_store->indexName.clear();
}

void ClientDataSet::addIndex(const IndexDef &def)
{
    Store &s = *m_store;
    auto it = std::find_if(s.indexes.begin(), s.indexes.end(), [&](const IndexDef &d) {
        return d.name.compare(def.name, Qt::CaseInsensitive) == 0;
    });
    if (it != s.indexes.end())
        *it = def;
    else
        s.indexes.push_back(def);
    // Redefining the index in use sorts the rows again at once; otherwise the old keys would stay
    // in force until the next opening.
    if (!s.indexName.isEmpty() && s.indexName.compare(def.name, Qt::CaseInsensitive) == 0)
        setIndexName(def.name);
}

void ClientDataSet::setIndexName(const QString &name)
{
    Store &s = *m_store;
    if (name.isEmpty()) {
        setIndex({}, nullptr);
        s.indexName.clear();
        return;
    }
    auto it = std::find_if(s.indexes.begin(), s.indexes.end(), [&](const IndexDef &d) {
        return d.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == s.indexes.end())
        databaseError(QStringLiteral("Index '%1' not found").arg(name), DbErrorKind::General);
    // A copy, because setIndex() may post a record, and a handler that adds an index then could
    // change the list `it` points into.
    IndexDef def = *it;
    setIndex(def.fields, &def);
    s.indexName = def.name;
    m_indexFieldNames.clear();
}

bool ClientDataSet::findKey(const std::vector<Variant> &values)
{
    checkActive();
    checkBrowseMode();
    Store &s = *m_store;
    if (s.keys.empty())
        databaseError(QStringLiteral("No index currently active"), DbErrorKind::General);
    // Fewer values than keys search by the leading keys only; extra values are ignored.
    const size_t n = std::min(values.size(), s.keys.size());
    std::vector<Variant> key;
    for (size_t k = 0; k < n; ++k) {
        // A text key is looked for whole: one longer than the field matches
        // nothing, rather than its cut form.
        const Field *f = field(s.keys[k].field);
        const Variant &v = values[k];
        key.push_back(isTextType(f->dataType()) && !v.isNull() ? Variant(v.toString())
                                                               : f->coerce(v));
    }
    // Uses the same sign rule as rowLess(), as the binary search needs rows before the match to
    // give a negative result. With a descending key over 30, 20, 10 and 20 wanted, 30 compares as
    // 1, turned to -1, so the search goes on to 20.
    auto cmp = [&](Row *r) {
        for (size_t k = 0; k < n; ++k) {
            const IndexKey &ik = s.keys[k];
            int c = valueOf(r, ik.field).compare(key[k], ik.caseIns);
            if (c != 0)
                return ik.desc ? -c : c;
        }
        return 0;
    };
    auto it =
        std::partition_point(s.view.begin(), s.view.end(), [&](Row *r) { return cmp(r) < 0; });
    // The search lands on the first of several equal rows. Without a match the cursor stays where
    // it was.
    if (it == s.view.end() || cmp(*it) != 0)
        return false;
    moveTo(int(it - s.view.begin()));
    fire(afterScroll);
    return true;
}

int ClientDataSet::findRow(const QString &fields, const std::vector<Variant> &values,
                           LocateOptions opts) const
{
    checkActive();
    const QStringList names = splitNames(fields);
    if (names.size() != qsizetype(values.size()))
        databaseError(QStringLiteral("%1 fields but %2 values to locate")
                          .arg(names.size())
                          .arg(values.size()),
                      DbErrorKind::General);
    std::vector<Want> wants;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Field *f = fieldByName(names[i]);
        const bool text = isTextType(f->dataType());
        const Variant &v = values[size_t(i)];
        // Other types are converted to the field's own, so that they compare by value. Texts are
        // left whole, so one longer than the field matches nothing instead of its cut form.
        Want w{f->index(), text, text || v.isNull() ? v : f->coerce(v), QString()};
        if (text && !v.isNull())
            w.textValue = v.toString();
        wants.push_back(std::move(w));
    }
    Store &s = *m_store;
    if (s.view.empty())
        return -1;
    // The finder may decline a search, and only then are the rows compared one by one. The answer
    // is a position in the view, so it holds only until the view changes.
    const int found = s.finder.find(*this, wants, opts);
    if (found != Finder::kNotServed)
        return found;
    for (size_t row = 0; row < s.view.size(); ++row)
        if (rowMatches(s.view[row], wants, opts))
            return int(row);
    return -1;
}

// Whether the row's fields equal the values: numbers by value, texts whole
// or by their beginning (partialKey) and with or without regard to case,
// null only to null.
bool ClientDataSet::rowMatches(Row *r, const std::vector<Want> &wants, LocateOptions opts) const
{
    const Qt::CaseSensitivity cs = opts.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const Want &w : wants) {
        const Variant &v = valueOf(r, w.field);
        bool match = false;
        if (v.isNull() || w.value.isNull()) {
            match = v.isNull() && w.value.isNull();
        } else if (w.text) {
            const QString a = v.toString();
            match =
                opts.partialKey ? a.startsWith(w.textValue, cs) : a.compare(w.textValue, cs) == 0;
        } else {
            match = v == w.value;
        }
        if (!match)
            return false;
    }
    return true;
}

bool ClientDataSet::locate(const QString &fields, const std::vector<Variant> &values,
                           LocateOptions opts)
{
    checkActive();
    checkBrowseMode();
    // Searched only after a pending edit has been posted, as that may rearrange the view. A miss
    // leaves the cursor where it is.
    int row = findRow(fields, values, opts);
    if (row < 0)
        return false;
    moveTo(row);
    fire(afterScroll);
    return true;
}

std::optional<std::vector<Variant>> ClientDataSet::lookup(const QString &keyFields,
                                                          const std::vector<Variant> &keyValues,
                                                          const QString &resultFields) const
{
    // Looks for whole values with regard to case, and neither moves the cursor nor posts an edit.
    // No result means no such row, which is different from a row whose result fields are null.
    int row = findRow(keyFields, keyValues, {});
    if (row < 0)
        return std::nullopt;
    std::vector<Variant> out;
    for (const QString &name : splitNames(resultFields))
        out.push_back(valueOf(m_store->view[size_t(row)], fieldByName(name)->index()));
    return out;
}

// ------------------------------------------------------------------ data packets

void ClientDataSet::installPacket(packet::Packet &&p)
{
    // Checked before closing, so a packet that does not fit leaves the
    // dataset as it was without even an event.
    QSet<QString> names; // case-folded
    // Only persistent fields make demands on the packet. Without them the fields are made from the
    // packet's own definitions.
    if (hasPersistentFields()) {
        names.reserve(qsizetype(p.defs.size()));
        for (const FieldDef &d : p.defs)
            names.insert(d.name.toCaseFolded());
    }
    for (int i = 0; hasPersistentFields() && i < fieldCount(); ++i) {
        const Field *f = field(i);
        if (f->calculated())
            continue;
        if (!names.contains(f->fieldName().toCaseFolded()))
            databaseError(QStringLiteral("Field '%1' not found").arg(f->fieldName()),
                          DbErrorKind::FieldNotFound);
    }
    Store &s = *m_store;
    // doOpen() takes the packet from pendingPacket. It is dropped when the opening fails earlier,
    // so that a later open() does not load it by surprise.
    if (!active()) {
        s.pendingPacket = std::move(p);
        try {
            open();
        } catch (...) {
            s.pendingPacket.reset();
            throw;
        }
        return;
    }

    // Anything else that fails (an index or filter field the packet lacks, a
    // handler that throws) is found only by opening: the rows, log, fields
    // and cursor of now are kept aside until the new packet is in.
    Kept kept;
    kept.binding = takeBinding();
    auto putBack = [&] {
        s.pendingPacket.reset();
        if (active()) {
            try {
                // s.keep is null by now, so this close throws away the new packet's rows and does
                // not overwrite the ones kept aside.
                close();
            } catch (...) {
            }
        }
        static_cast<Contents &>(s) = std::move(kept.contents);
        // The finder may have learned rows of the failed packet, which are gone now.
        s.finder.clear();
        restoreBinding(std::move(kept.binding));
        notify(Change::Reset);
    };
    // Points at a local object, so it must be null again before this function ends; both ways out
    // of the close see to that.
    s.keep = &kept;
    try {
        close();
    } catch (...) {
        s.keep = nullptr;
        if (active())
            restoreBinding(std::move(kept.binding)); // beforeClose refused: nothing moved
        else
            putBack();
        throw;
    }
    s.keep = nullptr;
    s.pendingPacket = std::move(p);
    try {
        open();
    } catch (...) {
        putBack();
        throw;
    }
}

void ClientDataSet::loadFromXml(const QByteArray &xml)
{
    packet::Packet p;
    try {
        // The text is read in full before the dataset is touched, so a damaged packet changes
        // nothing.
        p = packet::read(xml);
    } catch (const packet::PacketError &e) {
        throw EDatabaseError(QStringLiteral("Pacote de dados inválido: ") + e.message(),
                             DbErrorKind::DataPacket);
    }
    installPacket(std::move(p));
}

void ClientDataSet::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw EDatabaseError(QStringLiteral("Arquivo não encontrado: ") + path,
                             DbErrorKind::DataPacket);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()),
            DbErrorKind::DataPacket);
    const QByteArray bytes = file.readAll();
    packet::Packet p;
    try {
        p = packet::read(bytes);
    } catch (const packet::PacketError &e) {
        throw EDatabaseError(
            QStringLiteral("Arquivo de dados inválido: %1: %2").arg(path, e.message()),
            DbErrorKind::DataPacket);
    }
    installPacket(std::move(p));
}

QByteArray ClientDataSet::saveToXml(PacketEncoding enc)
{
    checkActive();
    // A pending edit is posted first, so the packet includes it. If that post fails, nothing is
    // written.
    checkBrowseMode();
    packet::Packet p;
    std::vector<int> stored;
    // Calculated fields are left out and worked out again after loading. `stored` keeps the
    // positions of the others, so definitions and values stay in the same order.
    for (int i = 0; i < fieldCount(); ++i) {
        if (field(i)->calculated())
            continue;
        stored.push_back(i);
        p.defs.push_back(field(i)->def());
    }
    // An empty original must stay empty and not become a row of nulls, because doOpen() reads
    // emptiness as "no original saved".
    auto pick = [&](const std::vector<Variant> &values) {
        std::vector<Variant> out;
        if (values.empty())
            return out;
        out.reserve(stored.size());
        for (int i : stored)
            out.push_back(values[size_t(i)]);
        return out;
    };
    // Goes over the stored rows, not the view: filtered-out and deleted ones are saved too, with
    // status and log number, so that the changes can still be applied after loading.
    for (const auto &r : m_store->rows) {
        packet::Row pr;
        pr.values = pick(r->values);
        pr.original = pick(r->original);
        pr.status = r->status;
        pr.logSeq = r->logSeq;
        p.rows.push_back(std::move(pr));
    }
    return packet::write(p, enc);
}

void ClientDataSet::saveToFile(const QString &path, PacketEncoding enc)
{
    try {
        // A failure midway never leaves half a packet behind.
        writeWholeFile(path, saveToXml(enc));
    } catch (const EFileWriteError &e) {
        throw EDatabaseError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, e.reason()),
            DbErrorKind::General);
    }
}

// ------------------------------------------------------------------ watchers

int ClientDataSet::addObserver(Observer fn)
{
    int id = m_store->nextObserver++;
    m_store->observers.emplace(id, std::move(fn));
    return id;
}

void ClientDataSet::removeObserver(int id)
{
    m_store->observers.erase(id);
}

// The row is a position in the view and is passed with Change::RowChanged; after a Reset, watchers
// should read everything again.
void ClientDataSet::notify(Change c, int row) const
{
    // The ids as they are now: a watcher may add or remove watchers (itself
    // or another) while being told, and one removed is not told any more.
    std::vector<int> ids;
    for (const auto &entry : m_store->observers)
        ids.push_back(entry.first);
    for (int id : ids) {
        auto it = m_store->observers.find(id);
        if (it == m_store->observers.end() || !it->second)
            continue;
        const Observer fn = it->second; // the watcher may remove itself meanwhile
        fn(c, row);
    }
}

} // namespace plat
