#include "SqlQuery.h"

#include "FbInternal.h"
#include "SqlConnection.h"
#include "Win1252.h"

#include <ibase.h>

using namespace Firebird;

namespace plat {

struct SqlQuery::Cursor
{
    SqlConnection::Impl *conn = nullptr;
    IStatement *stmt = nullptr;
    IResultSet *rs = nullptr;
    ITransaction *tra = nullptr;
    bool ownedTra = false;
    IMessageMetadata *outMeta = nullptr;
    std::vector<unsigned char> buffer;
    std::vector<fb::Column> columns;
    std::vector<Variant> row;
    bool atEof = true;
    bool moved = false;
    int fetched = 0;

    // Ends the statement and the transaction of its own. Rows already read stay.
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

    ~Cursor() { finish(false); }

    void readRow()
    {
        row.resize(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            row[i] = fb::readColumn(conn->att, tra, columns[i], buffer.data(), conn->trimChar);
    }

    void fetch()
    {
        if (!rs) {
            atEof = true;
            return;
        }
        const int rc =
            fb::call([&](ThrowStatusWrapper *st) { return rs->fetchNext(st, buffer.data()); });
        if (rc == IStatus::RESULT_OK) {
            readRow();
            atEof = false;
            ++fetched;
        } else {
            atEof = true;
            row.assign(columns.size(), Variant());
            finish(true); // every row read: let the transaction go at once
        }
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
    auto cur = std::make_unique<Cursor>();
    cur->conn = impl;
    const ParsedSql parsed = parseSqlParams(m_sql);
    cur->tra = impl->beginStatement(true, cur->ownedTra);
    const QByteArray text = fb::encodeText(parsed.sql, impl->textCharSet);
    cur->stmt = fb::call([&](ThrowStatusWrapper *st) {
        return impl->att->prepare(st, cur->tra, 0, text.constData(), SQL_DIALECT_V6,
                                  IStatement::PREPARE_PREFETCH_METADATA);
    });
    fb::InputMessage in;
    fb::buildInput(in, cur->stmt, impl->att, cur->tra, parsed.markerNames, m_params,
                   impl->textCharSet);
    const unsigned type = fb::call([&](ThrowStatusWrapper *st) {
        cur->outMeta = cur->stmt->getOutputMetadata(st);
        cur->buffer.assign(cur->outMeta->getMessageLength(st), 0);
        return cur->stmt->getType(st);
    });
    cur->columns = fb::describe(cur->outMeta, impl->trimChar);
    void *inBuf = in.buffer.empty() ? nullptr : in.buffer.data();
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        cur->rs = fb::call([&](ThrowStatusWrapper *st) {
            return cur->stmt->openCursor(st, cur->tra, in.meta, inBuf, cur->outMeta, 0);
        });
        std::vector<FieldDef> defs;
        for (const auto &c : cur->columns)
            defs.push_back(c.def);
        // The first row is read before the connection learns of the cursor:
        // a select that fails there leaves nothing behind to close.
        cur->fetch();
        bindFields(defs);
        m_cursor = std::move(cur);
        m_conn->impl()->openQueries.insert(this);
    } else if (type == isc_info_sql_stmt_exec_procedure && !cur->columns.empty()) {
        // A procedure that returns one row of outputs reads like a one-row select.
        fb::call([&](ThrowStatusWrapper *st) {
            cur->stmt->execute(st, cur->tra, in.meta, inBuf, cur->outMeta, cur->buffer.data());
            return 0;
        });
        cur->readRow();
        cur->fetched = 1;
        cur->atEof = false;
        std::vector<FieldDef> defs;
        for (const auto &c : cur->columns)
            defs.push_back(c.def);
        bindFields(defs);
        cur->finish(true);
        m_cursor = std::move(cur);
        m_conn->impl()->openQueries.insert(this);
    } else {
        throw EDatabaseError(QStringLiteral("Cursor not returned from Query"));
    }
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
    if (m_cursor->rs) {
        m_cursor->fetch();
    } else {
        m_cursor->atEof = true;
        m_cursor->row.assign(m_cursor->columns.size(), Variant());
    }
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
        rows.push_back(m_cursor->row);
        m_cursor->moved = true;
        if (m_cursor->rs)
            m_cursor->fetch();
        else
            m_cursor->atEof = true;
    }
    return rows;
}

} // namespace plat
