#pragma once

#include "Exceptions.h"
#include "Params.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QObject;

namespace plat {

// What a waiter is told of the database call it waits for.
struct DbWait
{
    std::function<bool()> done; // the call ended (any thread may ask)
    QString database;           // the connection's database name
    QString server;             // its server; empty for a local file
    // How long what is waited for has gone without a sign of life; unset:
    // since the wait began.
    std::function<qint64()> quietMs;
    // A window's own notice of the wait, in place of the waiter's box: told
    // the seconds without a sign of life once they reach noticeSeconds
    // (again as they grow), and -1 when word comes again or the wait ends.
    // The window's own control (a widget) gives the work up, through what
    // done() waits for; clicks and keys on it pass while the rest wait.
    std::function<void(qint64 seconds)> notice;
    int noticeSeconds = 30;
    QObject *ownControl = nullptr;
};

// How a thread waits for a database call that runs on a thread of the
// connection's own. The main thread's waiter (set by the application) keeps
// the windows painting while a call takes long, shows that the program is
// waiting and lets the user give the call up.
class DbWaiter
{
public:
    virtual ~DbWaiter() = default;
    // On the thread that made the call, once the call has taken a moment:
    // returns true when wait.done() holds, false when the user gives the
    // call up. It may be entered again from within itself, when what it
    // lets run makes a call of its own.
    virtual bool wait(const DbWait &wait) = 0;
    // From the call's thread when a call a waiter waits for ends.
    virtual void wake() = 0;
};

// The main thread's waiter. Without one the main thread makes its calls
// itself, and waits for them as long as they take.
void setMainThreadDbWaiter(DbWaiter *waiter);
DbWaiter *mainThreadDbWaiter();

// The program is ending: the calls still waiting get a couple of seconds
// between them, then are given up without asking, so that nothing keeps the
// program from ending.
void setDbShuttingDown(bool on);

// Waits on the main thread until wait.done(), as its database calls wait:
// through the main thread's waiter (the windows keep painting, the user may
// give up), else unasked, keeping the event loop turning when the
// application runs one. False when given up: by the user (the action under
// way is then given up, UserAction), or by the end of the program; at once
// in an action already given up.
bool waitOnMainThread(const DbWait &wait);

// Threads left to a call that never came back after it was given up, or to
// the abort of one (they end when it comes back). A program with any cannot
// end normally: the client library's own clean-up would wait on them.
int stuckDbThreads();

// Giving up a commit leaves its outcome to the server: when it answers
// again, it may or may not still apply the commit it was sent. Raised
// instead of a plain EGiveUp so that the caller can say so.
class ECommitInDoubt : public EGiveUp
{
};

// A connection to one Firebird database through the client library's own
// interface. A database name without a host ("/data/ZELT2024.FDB") opens the
// file through the embedded engine; "host:path" goes to a Firebird server.
// A name with letters beyond ASCII ("/home/usuário/...") travels in UTF-8
// with the flag that tells the engine so (a local one in the file-name
// encoding, which is UTF-8 here).
//
// Parameters (names without regard to case), as the family sets them:
//   DataBase       database name
//   User_Name      database user
//   Password       database password (never logged)
//   ServerCharSet  connection character set; empty means NONE. Statement
//                  text and text parameters travel in it: UTF8 as UTF-8,
//                  ISO8859_1 as Latin-1, NONE and WIN1252 as Windows-1252.
//                  Columns are read by their own character set (UTF8 and
//                  UNICODE_FSS as UTF-8, ISO8859_1 as Latin-1, the rest as
//                  Windows-1252).
//   SQLDialect     "3"
//   RoleName       role ("RoleName" and empty mean none)
//   LockTimeout    seconds a statement waits on a locked record (default 30)
//   ConnectTimeout seconds a server has to accept a new attachment (empty:
//                  the client library's own, three minutes)
//   WaitOnLocks    "False" makes lock conflicts fail at once
//   Trim Char      "True" trims trailing blanks of CHAR columns
//
// Statements outside an explicit transaction run in one of their own, read
// committed: a write commits at once, a read lives as long as its cursor.
// A select outside an explicit transaction gets a read-only transaction:
// it can never hold a lock or leave a write behind, and a read-only read
// committed transaction costs the server nothing while a cursor stays open
// (a select that writes, such as a selectable procedure that updates, needs
// an explicit transaction). Inside an explicit transaction every statement
// runs in that one.
class SqlConnection
{
public:
    explicit SqlConnection(QString name = {});
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    const QString &name() const { return m_name; }
    void setName(const QString &n) { m_name = n; }

    QString param(const QString &key) const;
    void setParam(const QString &key, const QString &value);
    QString databaseName() const { return param(QStringLiteral("DataBase")); }
    void setDatabaseName(const QString &db) { setParam(QStringLiteral("DataBase"), db); }

    // Run on open(): before the attachment (it may set the parameters; an
    // EAbort thrown here makes open() fail silently) and after it.
    std::function<void(SqlConnection &)> beforeConnect;
    std::function<void(SqlConnection &)> afterConnect;

    bool connected() const;
    void open(); // no-op when connected
    // Rolls back an explicit transaction left open; ends a cancel(). Never
    // raises: a close given up on a server that does not answer leaves the
    // link to its thread, and gives up the action it belongs to (UserAction).
    void close();
    void setConnected(bool on) { on ? open() : close(); }

    // From any thread: gives up what this connection is doing. A statement
    // or an attachment under way fails at once, even one waiting on a server
    // that no longer answers (the link is cut on this side: such a server
    // would never hear a polite request; a call that does not come back
    // even so is left to its thread after a moment, and its link is never
    // used again); every later statement or attachment fails with EAbort
    // until close().
    void cancel();

    // Explicit transaction (one at a time). Prefer the RAII Transaction.
    bool inTransaction() const;
    void startTransaction();
    void commit();
    void rollback();

    // A statement without parameters; returns the rows it changed.
    int executeDirect(const QString &sql);
    // A statement with ":NAME" parameters; returns the rows it changed.
    int execute(const QString &sql, const Params &params = {});

    // Many statements of a save, run as one call in the explicit transaction
    // (there must be one): each under a savepoint of its own, undone alone
    // when it fails, or when `oneRow` and it changes no row or more than
    // one. Statements of the same text are prepared once. After more than
    // `maxErrors` failures (-1: any number) the rest are not tried. A
    // give-up raises for the whole batch; what it wrote goes with the
    // transaction.
    struct BatchStep
    {
        QString sql;
        Params params;
        bool oneRow = false;
        // Not run: it fails with this text where it stands (a change that
        // could not even be written out).
        QString refused;
    };
    struct BatchResult
    {
        bool tried = false;
        int rows = 0;
        QString error; // empty: it went through
    };
    std::vector<BatchResult> executeBatch(const std::vector<BatchStep> &steps, int maxErrors = -1);

    // How the engine would run a statement (prepared, never executed): the
    // access tree Firebird explains, one node a line, inner nodes indented.
    QString plan(const QString &sql);

    // Columns of a table's primary key, in key order; empty when it has none.
    QStringList primaryKeyColumns(const QString &table);
    bool tableExists(const QString &table);

    // Sees every statement before it runs (the SQL text only, never the
    // parameter values or the password).
    static void setTraceHandler(std::function<void(const QString &sql)> handler);

    struct Impl;
    Impl *impl() const { return d.get(); }

private:
    int run(const QString &sql, const QStringList &markers, const Params &params);

    QString m_name;
    std::map<QString, QString> m_params; // keys upper-cased
    std::unique_ptr<Impl> d;
};

// Rolls back in its destructor unless commit() was called.
class Transaction
{
public:
    explicit Transaction(SqlConnection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    SqlConnection &m_conn;
    bool m_done = false;
};

// The server of a database name ("host:path", "host/port:path"); empty for
// a local file (a drive letter is no host).
QString databaseServer(const QString &database);

// Creates a new database file (embedded or on a server) with the given
// default character set and page size, then closes it.
void createDatabase(const QString &databaseName, const QString &user, const QString &password,
                    const QString &charset = QStringLiteral("WIN1252"), int pageSize = 8192);

// Runs an SQL script (statements ended by ";", "SET TERM" honoured, comments
// skipped; each DDL statement committed) against an open connection.
void executeScript(SqlConnection &connection, const QString &script);

} // namespace plat
