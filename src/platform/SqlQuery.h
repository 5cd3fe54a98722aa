#pragma once

#include "DataSet.h"
#include "Params.h"

#include <memory>

namespace plat {

class SqlConnection;

// A statement on a connection. open() runs a select and streams its rows
// forward only (first() after moving re-runs nothing: it raises
// Unidirectional); execSql() runs anything else and returns the rows changed.
// Opening a query on a closed connection opens the connection (its
// before-connect handler runs).
class SqlQuery : public DataSet
{
public:
    explicit SqlQuery(SqlConnection *connection = nullptr, QString name = {});
    ~SqlQuery() override;

    SqlConnection *connection() const { return m_conn; }
    void setConnection(SqlConnection *c);

    const QString &sql() const { return m_sql; }
    // Replaces the text (the query must be closed) and refreshes params().
    void setSql(const QString &sql);
    Params &params() { return m_params; }
    const Params &params() const { return m_params; }
    void setParam(const QString &name, const Variant &v, FieldType t = FieldType::Unknown)
    {
        m_params.set(name, v, t);
    }

    int execSql();

    bool eof() const override;
    bool bof() const override;
    void first() override;
    void next() override;
    bool isEmpty() const override;
    int recordCount() const override; // rows fetched so far
    Variant currentValue(int fieldIndex) const override;

    // The rows not yet read, all at once (the cursor is then at eof).
    std::vector<std::vector<Variant>> fetchRemaining();

    struct Cursor;

protected:
    void doOpen() override;
    void doClose() override;

private:
    SqlConnection *m_conn;
    QString m_sql;
    Params m_params;
    std::unique_ptr<Cursor> m_cursor;
};

} // namespace plat
