// Where a connection's Firebird calls run, and how their callers wait.
//
// A call on a server that froze (a stopped process, a network that drops
// every packet) waits for an answer that never comes, and cutting the link
// does not always free it: the client library may hold its locks in a call
// that no socket error reaches. So a call that may block is made on a
// thread of the connection's own, while its caller waits in a way it can
// leave: the main thread keeps its windows painting and lets the user give
// up; a worker leaves when its connection is cancelled. A call given up and
// still stuck a moment after its link was cut is left to its thread; its
// link is never used again.

#include "Application.h"
#include "FbInternal.h"
#include "SqlQuery.h"

#include <atomic>

using namespace Firebird;

namespace plat {

namespace {

std::atomic<DbWaiter *> g_mainWaiter{nullptr};
std::atomic<bool> g_shuttingDown{false};
std::atomic<int> g_stuck{0};

using std::chrono::milliseconds;

// How long the main thread waits for a call before its waiter takes over:
// most calls end well within it, and then no event is processed in between.
constexpr milliseconds kBeforeWaiter(150);
// After the link is cut: a call still running then is stuck for good.
constexpr milliseconds kAfterAbort(1500);
// At the end of the program, how long a call still has.
constexpr milliseconds kAtShutdown(2000);

// Waits the whole limit, whatever nudges come meanwhile.
bool waitAtMost(fb::Job &job, milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return job.isDone();
        if (job.waitFor(left))
            return true;
    }
}

} // namespace

void setMainThreadDbWaiter(DbWaiter *waiter)
{
    g_mainWaiter = waiter;
}

DbWaiter *mainThreadDbWaiter()
{
    return g_mainWaiter;
}

void setDbShuttingDown(bool on)
{
    g_shuttingDown = on;
}

int stuckDbThreads()
{
    return g_stuck;
}

namespace fb {

void Job::finished()
{
    {
        const std::lock_guard<std::mutex> g(m_lock);
        m_done = true;
    }
    m_cv.notify_all();
}

bool Job::isDone()
{
    const std::lock_guard<std::mutex> g(m_lock);
    return m_done;
}

bool Job::waitFor(milliseconds limit)
{
    std::unique_lock<std::mutex> l(m_lock);
    m_cv.wait_for(l, limit, [this] { return m_done || m_nudged; });
    m_nudged = false;
    return m_done;
}

void Job::nudge()
{
    {
        const std::lock_guard<std::mutex> g(m_lock);
        m_nudged = true;
    }
    m_cv.notify_all();
}

struct CallThread::Shared
{
    std::mutex lock;
    std::condition_variable cv;
    std::deque<std::shared_ptr<Job>> queue;
    bool stop = false;
    bool abandoned = false;
};

CallThread::CallThread()
    : m_shared(std::make_shared<Shared>())
{
    m_thread = std::thread([s = m_shared] {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> l(s->lock);
                s->cv.wait(l, [&] { return s->stop || !s->queue.empty(); });
                if (s->queue.empty())
                    break;
                job = std::move(s->queue.front());
                s->queue.pop_front();
            }
            try {
                job->work();
            } catch (...) {
                job->error = std::current_exception();
            }
            // What the work held goes here, off the caller's thread.
            job->work = nullptr;
            job->finished();
            if (job->wakeWaiter)
                if (DbWaiter *w = g_mainWaiter)
                    w->wake();
        }
        const std::lock_guard<std::mutex> g(s->lock);
        if (s->abandoned)
            --g_stuck;
    });
}

CallThread::~CallThread()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> g(m_shared->lock);
        m_shared->stop = true;
    }
    m_shared->cv.notify_all();
    m_thread.join();
}

void CallThread::post(std::shared_ptr<Job> job)
{
    {
        const std::lock_guard<std::mutex> g(m_shared->lock);
        m_shared->queue.push_back(std::move(job));
    }
    m_shared->cv.notify_one();
}

void CallThread::abandon()
{
    {
        const std::lock_guard<std::mutex> g(m_shared->lock);
        m_shared->abandoned = true;
        m_shared->stop = true;
        ++g_stuck;
    }
    m_shared->cv.notify_all();
    m_thread.detach();
}

} // namespace fb

// ---------------------------------------------------------------- Impl

SqlConnection::Impl *&SqlConnection::Impl::openingOnThisThread()
{
    thread_local Impl *opening = nullptr;
    return opening;
}

void SqlConnection::Impl::run(std::function<void()> work)
{
    if (dead)
        throw EAbort();
    const Impl *openingFor = openingOnThisThread();
    const bool onMain = !Application::offMainThread();
    if (onMain ? g_mainWaiter == nullptr : !remote) {
        try {
            work();
        } catch (...) {
            // Whatever the cut link made the call raise, it was given up.
            if (givenUp(openingFor))
                throw EAbort();
            throw;
        }
        return;
    }
    if (!callThread)
        callThread = std::make_shared<fb::CallThread>();
    auto job = std::make_shared<fb::Job>(std::move(work));
    {
        const std::lock_guard<std::mutex> g(cancelLock);
        current = job;
    }
    struct Clear
    {
        Impl *impl;
        ~Clear()
        {
            const std::lock_guard<std::mutex> g(impl->cancelLock);
            impl->current.reset();
        }
    } clear{this};
    callThread->post(job);
    if (!waitForJob(job, onMain, openingFor))
        giveUp(job);
    if (job->error) {
        if (givenUp(openingFor))
            throw EAbort();
        std::rethrow_exception(job->error);
    }
}

bool SqlConnection::Impl::waitForJob(const std::shared_ptr<fb::Job> &job, bool onMain,
                                     const Impl *openingFor)
{
    if (!onMain) {
        // Until it ends, or a cancel() from another thread gives it up (or
        // gives up the connection this one is opened for).
        for (;;) {
            if (givenUp(openingFor))
                return job->isDone();
            if (job->waitFor(milliseconds(200)))
                return true;
        }
    }
    if (job->waitFor(kBeforeWaiter))
        return true;
    if (g_shuttingDown)
        return waitAtMost(*job, kAtShutdown);
    DbWaiter *waiter = g_mainWaiter;
    job->wakeWaiter = true;
    if (job->isDone() || !waiter)
        return waitAtMost(*job, std::chrono::hours(24 * 365));
    DbWait wait;
    wait.done = [job] { return job->isDone(); };
    wait.database = database;
    wait.server = server;
    if (!waiter->wait(wait))
        return job->isDone();
    // The waiter's loop ended without the call (the application is ending
    // its event loops): as at the end of the program.
    return job->isDone() || waitAtMost(*job, kAtShutdown);
}

void SqlConnection::Impl::giveUp(const std::shared_ptr<fb::Job> &job)
{
    abortLink();
    dead = true;
    if (!waitAtMost(*job, kAfterAbort)) {
        callThread->abandon();
        callThread.reset();
        throw EAbort();
    }
    // It came back: with the cut link's error, or done just as it was given up.
    if (job->error)
        throw EAbort();
}

bool SqlConnection::Impl::quietly(unsigned ofLink, std::function<void()> work) noexcept
{
    if (!usable(ofLink))
        return false;
    try {
        run(std::move(work));
        return true;
    } catch (...) {
        return !dead;
    }
}

void SqlConnection::Impl::abortLink()
{
    IAttachment *a = nullptr;
    {
        const std::lock_guard<std::mutex> g(cancelLock);
        a = att;
        if (a)
            a->addRef();
    }
    if (!a)
        return;
    // An abort, not a cancel request: the request travels to the server,
    // which a frozen one never reads, while an abort closes this side of the
    // link (or, on a local database, ends the attachment). It may itself wait
    // on a lock the stuck call holds: it runs on a thread of its own.
    ++g_stuck;
    std::thread([a] {
        CheckStatusWrapper st(fb::master()->getStatus());
        a->cancelOperation(&st, fb_cancel_abort);
        st.dispose();
        a->release();
        --g_stuck;
    }).detach();
}

void SqlConnection::Impl::forgetDeadLink()
{
    const auto queries = openQueries;
    for (SqlQuery *q : queries)
        q->close();
    openQueries.clear();
    explicitTra = nullptr;
    {
        const std::lock_guard<std::mutex> g(cancelLock);
        att = nullptr;
    }
    dead = false;
}

} // namespace plat
