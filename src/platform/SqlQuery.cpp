#include "SqlQuery.h"

#include "FbInternal.h"
#include "SqlConnection.h"
#include "Win1252.h"

#include <ibase.h>

#include <deque>
#include <memory>

using namespace Firebird;

namespace plat {

namespace {

// Rows read ahead at a time, where reading ahead cannot change what a
// statement does: a select in a read-only transaction of its own. One wait
// on the connection's call thread then serves that many rows.
constexpr size_t kReadAhead = 256;

// What the Firebird calls of a cursor touch, shared with a call under way.
struct CursorCore
{
    IAttachment *att = nullptr;
    IStatement *stmt = nullptr;
    IResultSet *rs = nullptr;
    ITransaction *tra = nullptr;
    bool ownedTra = false;
    bool trimChar = false;
    IMessageMetadata *outMeta = nullptr;
    std::vector<unsigned char> buffer;
    std::vector<fb::Column> columns;
    // Rows read and not yet taken, and whether the last one has been read.
    std::deque<std::vector<Variant>> ahead;
    bool exhausted = false;

    // Ends the statement and the transaction of its own.
    void finish(bool commit)
    {
        fb::closeQuietly(rs);
        fb::freeQuietly(stmt);
        if (outMeta) {
            outMeta->release();
            outMeta = nullptr;
        }
        if (ownedTra && tra) {
            if (commit) {
                CheckStatusWrapper st(fb::master()->getStatus());
                tra->commit(&st);
                if (st.getState() & IStatus::STATE_ERRORS)
                    fb::rollbackQuietly(tra);
                st.dispose();
            } else {
                fb::rollbackQuietly(tra);
            }
        }
        tra = nullptr;
        ownedTra = false;
    }

    void readRow()
    {
        std::vector<Variant> row(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            row[i] = fb::readColumn(att, tra, columns[i], buffer.data(), trimChar);
        ahead.push_back(std::move(row));
    }

    // Up to `count` more rows; at the end, the statement and its own
    // transaction go at once.
    void fetch(size_t count)
    {
        for (size_t i = 0; i < count && rs; ++i) {
            const int rc =
                fb::call([&](ThrowStatusWrapper *st) { return rs->fetchNext(st, buffer.data()); });
            if (rc != IStatus::RESULT_OK) {
                exhausted = true;
                finish(true);
                return;
            }
            readRow();
        }
        if (!rs)
            exhausted = true;
    }
};

} // namespace

struct SqlQuery::Cursor
{
    SqlConnection::Impl *conn = nullptr;
    unsigned link = 0;
    std::shared_ptr<CursorCore> core;
    size_t batch = 1;
    std::vector<Variant> row;
    bool atEof = true;
    bool moved = false;
    int fetched = 0;

    ~Cursor()
    {
        if (!core)
            return;
        // On a link given up a call may still be at work on the core: it
        // is never read here, only handed to where that call runs.
        if (!conn->usable(link)) {
            conn->disposeDead(link, [c = core] { c->finish(false); });
            return;
        }
        if (core->rs || core->stmt || core->tra)
            conn->quietly(link, [c = core] { c->finish(false); });
    }

    // Moves to the next row, reading more when none is left.
    void fetch()
    {
        if (core->ahead.empty() && !core->exhausted) {
            if (!conn->usable(link))
                throw EGiveUp();
            conn->run([c = core, n = batch] { c->fetch(n); });
        }
        if (!core->ahead.empty()) {
            row = std::move(core->ahead.front());
            core->ahead.pop_front();
            atEof = false;
            ++fetched;
            return;
        }
        atEof = true;
        row.assign(core->columns.size(), Variant());
    }
};

SqlQuery::SqlQuery(SqlConnection *connection, QString name)
    : DataSet(std::move(name))
    , m_conn(connection)
{}

SqlQuery::~SqlQuery()
{
    try {
        close();
    } catch (...) {
    }
}

void SqlQuery::setConnection(SqlConnection *c)
{
    if (c == m_conn)
        return;
    close();
    m_conn = c;
}

void SqlQuery::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    m_params.syncWithSql(sql);
}

int SqlQuery::execSql()
{
    if (!m_conn)
        throw EDatabaseError(QStringLiteral("%1: Missing SQLConnection property").arg(name()));
    close();
    return m_conn->execute(m_sql, m_params);
}

void SqlQuery::doOpen()
{
    if (!m_conn)
        throw EDatabaseError(QStringLiteral("%1: Missing SQLConnection property").arg(name()));
    m_conn->open();
    SqlConnection::Impl *impl = m_conn->impl();
    impl->checkThread();
    auto cur = std::make_unique<Cursor>();
    cur->conn = impl;
    cur->link = impl->link;
    auto core = std::make_shared<CursorCore>();
    core->att = impl->att;
    core->tra = impl->explicitTra;
    core->trimChar = impl->trimChar;
    // Rows are read ahead only where nothing else can see the difference.
    cur->batch = core->tra ? 1 : kReadAhead;
    const ParsedSql parsed = parseSqlParams(m_sql);
    const QByteArray text = fb::encodeText(parsed.sql, impl->textCharSet);
    const auto tpb = fb::transactionParams(true, impl->wait, impl->lockTimeout);
    const unsigned charSet = impl->textCharSet;
    const Params params = m_params;
    const size_t firstBatch = cur->batch;
    // Prepared, opened and its first rows read in one go.
    cur->core = core;
    impl->run([core, text, tpb, charSet, params, markers = parsed.markerNames, firstBatch] {
        if (!core->tra) {
            core->tra = fb::startTransaction(core->att, tpb);
            core->ownedTra = true;
        }
        try {
            core->stmt = fb::call([&](ThrowStatusWrapper *st) {
                return core->att->prepare(st, core->tra, 0, text.constData(), SQL_DIALECT_V6,
                                          IStatement::PREPARE_PREFETCH_METADATA);
            });
            fb::InputMessage in;
            fb::buildInput(in, core->stmt, core->att, core->tra, markers, params, charSet);
            const unsigned type = fb::call([&](ThrowStatusWrapper *st) {
                core->outMeta = core->stmt->getOutputMetadata(st);
                core->buffer.assign(core->outMeta->getMessageLength(st), 0);
                return core->stmt->getType(st);
            });
            core->columns = fb::describe(core->outMeta, core->trimChar);
            void *inBuf = in.buffer.empty() ? nullptr : in.buffer.data();
            if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
                core->rs = fb::call([&](ThrowStatusWrapper *st) {
                    return core->stmt->openCursor(st, core->tra, in.meta, inBuf, core->outMeta, 0);
                });
                core->fetch(firstBatch);
            } else if (type == isc_info_sql_stmt_exec_procedure && !core->columns.empty()) {
                // A procedure that returns one row of outputs reads like a one-row select.
                fb::call([&](ThrowStatusWrapper *st) {
                    core->stmt->execute(st, core->tra, in.meta, inBuf, core->outMeta,
                                        core->buffer.data());
                    return 0;
                });
                core->readRow();
                core->exhausted = true;
                core->finish(true);
            } else {
                throw EDatabaseError(QStringLiteral("Cursor not returned from Query"));
            }
        } catch (...) {
            core->finish(false);
            throw;
        }
    });
    std::vector<FieldDef> defs;
    for (const auto &c : core->columns)
        defs.push_back(c.def);
    // The first row is read before the connection learns of the cursor:
    // a select that fails there leaves nothing behind to close.
    cur->fetch();
    bindFields(defs);
    m_cursor = std::move(cur);
    m_conn->impl()->openQueries.insert(this);
}

void SqlQuery::doClose()
{
    if (m_conn && m_conn->impl())
        m_conn->impl()->openQueries.erase(this);
    m_cursor.reset();
}

bool SqlQuery::eof() const
{
    checkActive();
    return m_cursor->atEof;
}

bool SqlQuery::bof() const
{
    checkActive();
    return !m_cursor->moved;
}

void SqlQuery::first()
{
    checkActive();
    if (m_cursor->moved)
        throw EDatabaseError(QStringLiteral("Operation not allowed on a unidirectional dataset"),
                             DbErrorKind::Unidirectional);
}

void SqlQuery::next()
{
    checkActive();
    if (m_cursor->atEof)
        return;
    m_cursor->moved = true;
    m_cursor->fetch();
    fire(afterScroll);
}

bool SqlQuery::isEmpty() const
{
    checkActive();
    return m_cursor->fetched == 0;
}

int SqlQuery::recordCount() const
{
    checkActive();
    return m_cursor->fetched;
}

Variant SqlQuery::currentValue(int fieldIndex) const
{
    checkActive();
    const int col = sourceColumn(fieldIndex);
    if (col < 0 || size_t(col) >= m_cursor->row.size())
        return {};
    return m_cursor->row[size_t(col)];
}

std::vector<std::vector<Variant>> SqlQuery::fetchRemaining()
{
    checkActive();
    std::vector<std::vector<Variant>> rows;
    while (!m_cursor->atEof) {
        rows.push_back(std::move(m_cursor->row));
        m_cursor->moved = true;
        m_cursor->fetch();
    }
    return rows;
}

} // namespace plat
