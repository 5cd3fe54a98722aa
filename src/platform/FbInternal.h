#pragma once

// Shared by the Firebird connection and query; not part of the platform's
// public interface.

#include "Exceptions.h"
#include "Field.h"
#include "Params.h"
#include "SqlConnection.h"

#include <firebird/Interface.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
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
// Ends the attachment's reference: detached, or let go when that fails.
void detachQuietly(Firebird::IAttachment *att);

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
// A transaction of those parameters on the attachment.
Firebird::ITransaction *startTransaction(Firebird::IAttachment *att,
                                         const std::vector<unsigned char> &tpb);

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

// A piece of work on the Firebird client: a few calls that belong together
// (prepare, execute and commit a statement; fetch a batch of rows). It runs
// on the thread that asks for it, or on a thread of the connection's own
// while the caller waits (SqlConnection::Impl::run). It owns everything it
// touches (values, shared pointers, handles): a call the caller gave up on
// may come back long after the caller went its way.
struct Job
{
    explicit Job(std::function<void()> w)
        : work(std::move(w))
    {}
    std::function<void()> work;
    std::exception_ptr error;
    // The caller waits in a waiter (DbWaiter) that wants to hear of the end.
    std::atomic<bool> wakeWaiter{false};
    // The work's last sign of life (steady clock); 0: none yet.
    std::atomic<long long> lastSign{0};

    void finished();
    bool isDone();
    // Until the job is done or the time runs out; true when done.
    bool waitFor(std::chrono::milliseconds limit);
    // Wakes a waitFor() under way without the job being done (a cancel).
    void nudge();

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_nudged = false;
};

// The thread a connection's jobs run on, one after the other. Given up
// (abandon()), it is left to its stuck call: the jobs queued behind it are
// given up too, it holds only what its jobs own, and it ends when the call
// comes back, after the clean-ups posted to it meanwhile (disposeAfter).
class CallThread
{
public:
    CallThread();
    ~CallThread(); // ends the thread once its jobs are done
    CallThread(const CallThread &) = delete;
    CallThread &operator=(const CallThread &) = delete;
    void post(std::shared_ptr<Job> job);
    void abandon();
    // Runs `cleanUp` on this thread after the call it is stuck in; false
    // when the thread has already ended (nothing is stuck any more, and the
    // caller may clean up itself).
    bool disposeAfter(std::function<void()> cleanUp);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

// A call that goes on for long (a batch of statements) says it is alive:
// the caller's wait counts the quiet time from the last sign. Nothing
// outside a call thread.
void signOfLife();

// Tells the main thread's waiter that a call it may wait for has ended.
// Safe against a waiter being removed meanwhile.
void wakeMainWaiter();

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
    // cancel() comes from another thread: it reads `att` and `current` under
    // the lock, and close() keeps the attachment alive until `att` no longer
    // names it.
    std::mutex cancelLock;
    std::atomic<bool> cancelled{false};
    // The owner thread may go on (and a cancel() has not stopped it).
    void checkThread() const;

    // A link died under an explicit transaction: what went before it is
    // gone with the link, so nothing after it may run apart from it. Every
    // statement raises EGiveUp until the caller ends the transaction
    // (rollback) or closes the connection.
    bool brokenTransaction = false;

    // The database names a server (a link that can stop answering).
    bool remote = false;
    QString database;
    QString server;
    // Each attachment is a new link. A link given up (`dead`) is never
    // touched again: its handles are forgotten, not released, since a call
    // stuck on it may hold the client library's locks.
    unsigned link = 0;
    std::atomic<bool> dead{false};
    bool usable(unsigned ofLink) const { return att && ofLink == link && !dead; }

    // A call, or the clean-up of handles (a rollback, a detach, a cursor's
    // end). A clean-up runs whatever became of the action it belongs to
    // (what it ends must not stay open on a live link); in an action given
    // up it waits a moment unasked, and is given up after that.
    enum class Kind { Call, CleanUp };
    // Runs the Firebird calls of `work` as this connection's calls run:
    // inline, or on its call thread while the caller waits through the
    // waiter of its thread (DbWaiter) and may give the call up. Throws what
    // the work threw; EGiveUp when the call was given up before it ended,
    // and at once, without running it, in an action already given up, on a
    // link given up or when the program is ending.
    void run(std::function<void()> work, Kind kind = Kind::Call);
    // A release of handles of link `ofLink`, as run() but never raising; a
    // link given up is left alone. False when the link was (or is now) given
    // up; `givenUp` tells whether this very call was.
    bool quietly(unsigned ofLink, std::function<void()> work, bool *givenUp = nullptr) noexcept;
    // The link is cut from this side (any thread): a call waiting on a
    // server that no longer answers returns. Bounded: the abort runs on a
    // thread of its own.
    void abortLink();
    // Hands a link given up to its clean-up: its cursors, transaction and
    // attachment are released on the thread its stuck call holds, after
    // that call (never touched meanwhile).
    void forgetDeadLink();
    // Releases handles of the dead link (`work` owns them) where that is
    // safe: after the stuck call on the thread it holds, else here.
    void disposeDead(unsigned ofLink, std::function<void()> work) noexcept;

    std::shared_ptr<fb::CallThread> callThread;
    // The call thread of the dead link, left to its stuck call.
    std::shared_ptr<fb::CallThread> deadThread;
    std::shared_ptr<fb::Job> current; // the job a caller waits for (under cancelLock)

    // The connection whose before-connect handler runs on this thread: what
    // the handler attaches (a test of the database) is given up with it.
    static Impl *&openingOnThisThread();
    // This connection, or the one it is opened for, was cancelled.
    bool givenUp(const Impl *openingFor) const
    {
        return cancelled || (openingFor && openingFor != this && openingFor->cancelled);
    }

private:
    // Until the job ends (true), or it is given up (false).
    bool waitForJob(const std::shared_ptr<fb::Job> &job, bool onMain, Kind kind,
                    const Impl *openingFor);
    // The link is cut; a job still under way is left to its thread.
    void giveUp(const std::shared_ptr<fb::Job> &job, const std::shared_ptr<fb::CallThread> &thread);
};

} // namespace plat
