#pragma once

// Shared by the Firebird connection and query; not part of the platform's
// public interface.

#include "Exceptions.h"
#include "Field.h"
#include "Params.h"
#include "SqlConnection.h"

#include <firebird/Interface.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace plat {

class SqlQuery;

namespace fb {

Firebird::IMaster *master();
Firebird::IUtil *util();

// Turns a failed call into our error type (codes, SQLCODE, text).
[[noreturn]] void raise(const Firebird::FbException &e);

// Runs f with a throwing status wrapper and converts Firebird's exception.
template <typename F> auto call(F &&f)
{
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Dispose
    {
        Firebird::ThrowStatusWrapper &s;
        ~Dispose() { s.dispose(); }
    } guard{status};
    try {
        return f(&status);
    } catch (const Firebird::FbException &e) {
        raise(e);
    }
}

// Releases without throwing (destructors, clean-up after a failure).
void release(Firebird::IReferenceCounted *obj);
void closeQuietly(Firebird::IResultSet *&rs);
void rollbackQuietly(Firebird::ITransaction *&tra);
void freeQuietly(Firebird::IStatement *&stmt);

// A database name as the client library takes it: plain ASCII as it is;
// anything else in UTF-8 (a local file in the file-name encoding) with the
// DPB flag that says so.
QByteArray databasePath(const QString &name, Firebird::ThrowStatusWrapper *st,
                        Firebird::IXpbBuilder *dpb);

// The client library goes to a server only when the database's name names
// one, and opens any other name with the embedded engine; never through its
// loopback provider, which retries a local file the engine could not open
// through whatever server listens on this machine, with the installation's
// login, and which would answer in that server's stead.
void directProviders(Firebird::ThrowStatusWrapper *st, Firebird::IXpbBuilder *dpb);

// Text in a Firebird character set (by id): UTF8 and UNICODE_FSS as UTF-8,
// ISO8859_1 as Latin-1, NONE, WIN1252 and the rest as Windows-1252.
QByteArray encodeText(const QString &text, unsigned charSet);

// A write must not store a "?" where the user wrote a letter the character
// set lacks: raises EDatabaseError naming those letters. UTF8 and
// UNICODE_FSS carry everything (the engine itself refuses what the column
// cannot hold).
void checkStorable(const QString &text, unsigned charSet);
// Whether a prepared statement of this type writes (anything but a select).
bool writes(unsigned statementType);

// The TPB of the family: read committed, record versions, wait on locks
// with a bounded timeout.
std::vector<unsigned char> transactionParams(bool readOnly, bool wait, int lockTimeoutSeconds);

// Column description of a result and conversion of a raw message.
struct Column
{
    FieldDef def;
    unsigned type = 0; // SQL_xxx without the null bit
    int scale = 0;
    unsigned subType = 0;
    unsigned length = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

std::vector<Column> describe(Firebird::IMessageMetadata *meta, bool trimChar);
Variant readColumn(Firebird::IAttachment *att, Firebird::ITransaction *tra, const Column &c,
                   const unsigned char *buffer, bool trimChar);

// A parameter message built from the values: each value travels in its own
// natural type (text, integer, scaled integer, double, date ...) and the
// engine converts it to the column's type, reporting overflows and
// truncations itself. Blob targets get a blob created from the value.
struct InputMessage
{
    Firebird::IMessageMetadata *meta = nullptr;
    std::vector<unsigned char> buffer;
    ~InputMessage();
};

void buildInput(InputMessage &msg, Firebird::IStatement *stmt, Firebird::IAttachment *att,
                Firebird::ITransaction *tra, const QStringList &markerNames, const Params &params,
                unsigned textCharSet);

} // namespace fb

struct SqlConnection::Impl
{
    Firebird::IAttachment *att = nullptr;
    Firebird::ITransaction *explicitTra = nullptr;
    unsigned textCharSet = 0; // charset id text parameters are sent in
    bool trimChar = false;
    int lockTimeout = 30;
    bool wait = true;
    std::set<SqlQuery *> openQueries;
    // An attachment serves the thread that made it only: a statement from
    // another is a fault of the program, stopped before it reaches the engine.
    std::thread::id owner;
    QString name;
    // cancel() comes from another thread: it reads `att` under the lock, and
    // close() keeps the attachment alive until `att` no longer names it.
    std::mutex cancelLock;
    std::atomic<bool> cancelled{false};
    // The owner thread may go on (and a cancel() has not stopped it).
    void checkThread() const;

    // A transaction for one statement: the explicit one, or a fresh one the
    // caller must end (owned = true).
    Firebird::ITransaction *beginStatement(bool readOnly, bool &owned);
};

} // namespace plat
