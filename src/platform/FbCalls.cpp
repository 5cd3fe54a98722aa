// Where a connection's Firebird calls run, and how their callers wait.
//
// A call on a server that froze (a stopped process, a network that drops
// every packet) waits for an answer that never comes, and cutting the link
// does not always free it: the client library may hold its locks in a call
// that no socket error reaches. So a call that may block is made on a
// thread of the connection's own, while its caller waits in a way it can
// leave: the main thread keeps its windows painting and lets the user give
// up; a worker leaves when its connection is cancelled. A call given up is
// left to its thread at once, and its link is never used again: what the
// link held is released on that thread once the call comes back.

#include "Application.h"
#include "FbInternal.h"
#include "SqlQuery.h"
#include "UserAction.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#include <atomic>

using namespace Firebird;

namespace plat {

namespace {

// The main thread's waiter. Read on the main thread without the lock (only
// the main thread sets it); woken from any thread under the lock, so that a
// waiter taken away is never woken afterwards.
std::mutex g_waiterLock;
DbWaiter *g_mainWaiter = nullptr;
std::atomic<bool> g_shuttingDown{false};
std::atomic<int> g_stuck{0};
using Clock = std::chrono::steady_clock;
std::atomic<Clock::rep> g_endDeadline{0};

using std::chrono::milliseconds;

// How long the main thread waits for a call before its waiter takes over:
// most calls end well within it, and then no event is processed in between.
constexpr milliseconds kBeforeWaiter(150);
// At the end of the program, the time every call still waiting has, together.
constexpr milliseconds kAtEnd(2000);
// A clean-up (a rollback, a detach) in an action already given up: the user
// is not asked again, and a server that does not answer within this is left.
constexpr milliseconds kCleanUpGrace(1000);

Clock::time_point endDeadline()
{
    Clock::rep none = 0;
    const Clock::rep at = (Clock::now() + kAtEnd).time_since_epoch().count();
    g_endDeadline.compare_exchange_strong(none, at);
    return Clock::time_point(Clock::duration(g_endDeadline.load()));
}

bool ending()
{
    return g_shuttingDown || endRequested();
}

// Waits until the time, whatever nudges come meanwhile.
bool waitUntil(fb::Job &job, Clock::time_point until)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return job.isDone();
        if (job.waitFor(left))
            return true;
    }
}

bool onApplicationThread()
{
    return QCoreApplication::instance() && !Application::offMainThread();
}

// Until done() or the time, unasked; the windows keep painting when this is
// the main thread of a running program (not once it is closing down).
bool waitUnasked(const std::function<bool()> &done, Clock::time_point until)
{
    const bool pump = onApplicationThread() && !g_shuttingDown;
    while (!done()) {
        if (Clock::now() >= until)
            return false;
        if (pump)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

} // namespace

void setMainThreadDbWaiter(DbWaiter *waiter)
{
    const std::lock_guard<std::mutex> g(g_waiterLock);
    g_mainWaiter = waiter;
}

DbWaiter *mainThreadDbWaiter()
{
    return g_mainWaiter;
}

void setDbShuttingDown(bool on)
{
    g_shuttingDown = on;
    if (!on)
        g_endDeadline = 0;
}

int stuckDbThreads()
{
    return g_stuck;
}

namespace {

// Tells a window's own notice how long the work has gone quiet, while the
// wait turns the event loop (whoever turns it).
class NoticeTicker
{
public:
    explicit NoticeTicker(const DbWait &wait)
        : m_wait(wait)
    {
        if (!m_wait.notice || !onApplicationThread())
            return;
        m_timer.setInterval(200);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    ~NoticeTicker()
    {
        if (m_told)
            m_wait.notice(-1);
    }
    NoticeTicker(const NoticeTicker &) = delete;
    NoticeTicker &operator=(const NoticeTicker &) = delete;

private:
    void tick()
    {
        const qint64 seconds = (m_wait.quietMs ? m_wait.quietMs() : 0) / 1000;
        if (seconds >= std::max(1, m_wait.noticeSeconds)) {
            m_told = true;
            m_wait.notice(seconds);
        } else if (m_told) {
            m_told = false;
            m_wait.notice(-1);
        }
    }

    const DbWait &m_wait;
    QTimer m_timer;
    bool m_told = false;
};

} // namespace

bool waitOnMainThread(const DbWait &wait)
{
    if (wait.done())
        return true;
    if (UserAction::givenUp())
        return false;
    const NoticeTicker ticker(wait);
    if (g_shuttingDown)
        return waitUnasked(wait.done, endDeadline());
    DbWaiter *waiter = g_mainWaiter;
    if (!waiter) {
        // A program without the waiter: an event loop of its own, when the
        // application runs one, else a plain wait.
        return waitUnasked(wait.done, Clock::time_point::max());
    }
    if (!waiter->wait(wait) || (!wait.done() && endRequested())) {
        UserAction::markGivenUp();
        return false;
    }
    if (wait.done())
        return true;
    // The waiter's loop ended without it: the application is ending its
    // event loops, as at the end of the program.
    return waitUnasked(wait.done, endDeadline());
}

namespace fb {

namespace {
thread_local Job *t_job = nullptr;
} // namespace

void signOfLife()
{
    if (t_job)
        t_job->lastSign = Clock::now().time_since_epoch().count();
}

void wakeMainWaiter()
{
    const std::lock_guard<std::mutex> g(g_waiterLock);
    if (g_mainWaiter)
        g_mainWaiter->wake();
}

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
    std::deque<std::function<void()>> cleanUps;
    bool stop = false;
    bool abandoned = false;
    bool ended = false;
};

CallThread::CallThread()
    : m_shared(std::make_shared<Shared>())
{
    m_thread = std::thread([s = m_shared] {
        for (;;) {
            std::shared_ptr<Job> job;
            std::function<void()> cleanUp;
            {
                std::unique_lock<std::mutex> l(s->lock);
                s->cv.wait(l, [&] { return s->stop || !s->queue.empty() || !s->cleanUps.empty(); });
                if (!s->cleanUps.empty()) {
                    cleanUp = std::move(s->cleanUps.front());
                    s->cleanUps.pop_front();
                } else if (!s->queue.empty()) {
                    job = std::move(s->queue.front());
                    s->queue.pop_front();
                } else {
                    // Stopped, nothing left: the clean-ups that come from
                    // now on are their callers' to run.
                    s->ended = true;
                    if (s->abandoned)
                        --g_stuck;
                    break;
                }
            }
            if (cleanUp) {
                try {
                    cleanUp();
                } catch (...) {
                }
                continue;
            }
            t_job = job.get();
            try {
                job->work();
            } catch (...) {
                job->error = std::current_exception();
            }
            t_job = nullptr;
            // What the work held goes here, off the caller's thread.
            job->work = nullptr;
            job->finished();

            if (job->wakeWaiter)
                wakeMainWaiter();
        }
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
        if (m_shared->stop) {
            job->error = std::make_exception_ptr(EGiveUp());
            job->finished();
            return;
        }
        m_shared->queue.push_back(std::move(job));
    }
    m_shared->cv.notify_one();
}

void CallThread::abandon()
{
    std::deque<std::shared_ptr<Job>> forsaken;
    {
        const std::lock_guard<std::mutex> g(m_shared->lock);
        if (m_shared->abandoned)
            return;
        m_shared->abandoned = true;
        m_shared->stop = true;
        if (!m_shared->ended)
            ++g_stuck;
        // Calls queued behind the stuck one belong to the link given up:
        // none of them may reach the server later.
        forsaken.swap(m_shared->queue);
    }
    m_shared->cv.notify_all();
    for (const auto &job : forsaken) {
        job->work = nullptr;
        job->error = std::make_exception_ptr(EGiveUp());
        job->finished();
    }
    m_thread.detach();
}

bool CallThread::disposeAfter(std::function<void()> cleanUp)
{
    {
        const std::lock_guard<std::mutex> g(m_shared->lock);
        if (m_shared->ended)
            return false;
        m_shared->cleanUps.push_back(std::move(cleanUp));
    }
    m_shared->cv.notify_all();
    return true;
}

} // namespace fb

// ---------------------------------------------------------------- Impl

SqlConnection::Impl *&SqlConnection::Impl::openingOnThisThread()
{
    thread_local Impl *opening = nullptr;
    return opening;
}

void SqlConnection::Impl::run(std::function<void()> work, Kind kind)
{
    if (dead)
        throw EGiveUp();
    const bool onMain = !Application::offMainThread();
    if (kind == Kind::Call) {
        if (cancelled || endRequested())
            throw EGiveUp();
        if (onMain)
            UserAction::checkNotGivenUp();
    }
    const Impl *openingFor = openingOnThisThread();
    if (onMain ? g_mainWaiter == nullptr : !remote) {
        try {
            work();
        } catch (...) {
            // Whatever the cut link made the call raise, it was given up.
            if (givenUp(openingFor))
                throw EGiveUp();
            throw;
        }
        return;
    }
    if (!callThread)
        callThread = std::make_shared<fb::CallThread>();
    // Its own reference: a give-up meanwhile (a wait within this one) may
    // take the connection's away.
    const std::shared_ptr<fb::CallThread> thread = callThread;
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
    thread->post(job);
    if (!waitForJob(job, onMain, kind, openingFor))
        giveUp(job, thread);
    if (job->error) {
        if (givenUp(openingFor) || dead)
            throw EGiveUp();
        std::rethrow_exception(job->error);
    }
}

bool SqlConnection::Impl::waitForJob(const std::shared_ptr<fb::Job> &job, bool onMain, Kind kind,
                                     const Impl *openingFor)
{
    if (!onMain) {
        // Until it ends, or a cancel() from another thread gives it up (or
        // gives up the connection this one is opened for), or the program
        // ends.
        for (;;) {
            if (givenUp(openingFor) || endRequested())
                return job->isDone();
            if (job->waitFor(milliseconds(200)))
                return true;
        }
    }
    if (job->waitFor(kBeforeWaiter))
        return true;
    job->wakeWaiter = true;
    if (job->isDone())
        return true;
    if (ending())
        return waitUntil(*job, endDeadline());
    if (kind == Kind::CleanUp && UserAction::givenUp())
        return waitUntil(*job, Clock::now() + kCleanUpGrace);
    DbWait wait;
    // A link cut meanwhile (a give-up in a wait within this one, a cancel)
    // ends this wait too.
    wait.done = [job, this] { return job->isDone() || dead || cancelled; };
    wait.database = database;
    wait.server = server;
    // Quiet since the wait began, or since the call last said it is alive.
    const Clock::rep desde = Clock::now().time_since_epoch().count();
    wait.quietMs = [job, desde] {
        const Clock::rep ultimo = std::max<Clock::rep>(desde, job->lastSign);
        return qint64(std::chrono::duration_cast<milliseconds>(
                          Clock::now() - Clock::time_point(Clock::duration(ultimo)))
                          .count());
    };
    return waitOnMainThread(wait) && job->isDone();
}

void SqlConnection::Impl::giveUp(const std::shared_ptr<fb::Job> &job,
                                 const std::shared_ptr<fb::CallThread> &thread)
{
    abortLink();
    dead = true;
    if (!job->isDone()) {
        // Left to its thread at once: the caller does not wait for a call
        // that may never come back. Whatever that thread still holds of the
        // link is released there, after the call (forgetDeadLink).
        thread->abandon();
        deadThread = thread;
        if (callThread == thread)
            callThread.reset();
        throw EGiveUp();
    }
    // It came back: with the cut link's error, or done just as it was given
    // up (its result stands; the link is gone all the same).
    if (job->error)
        throw EGiveUp();
}

bool SqlConnection::Impl::quietly(unsigned ofLink, std::function<void()> work,
                                  bool *givenUp) noexcept
{
    if (givenUp)
        *givenUp = false;
    if (!usable(ofLink))
        return false;
    try {
        run(std::move(work), Kind::CleanUp);
        return true;
    } catch (...) {
        if (givenUp)
            *givenUp = dead;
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

void SqlConnection::Impl::disposeDead(unsigned ofLink, std::function<void()> work) noexcept
{
    try {
        if (ofLink == link && deadThread && deadThread->disposeAfter(work))
            return;
        work();
    } catch (...) {
    }
}

void SqlConnection::Impl::forgetDeadLink()
{
    const auto queries = openQueries;
    for (SqlQuery *q : queries)
        q->close();
    openQueries.clear();
    // Whatever went before in the caller's transaction went with the link.
    brokenTransaction = brokenTransaction || explicitTra != nullptr;
    if (ITransaction *t = explicitTra) {
        explicitTra = nullptr;
        disposeDead(link, [t]() mutable { fb::rollbackQuietly(t); });
    }
    IAttachment *a = nullptr;
    {
        const std::lock_guard<std::mutex> g(cancelLock);
        a = att;
        att = nullptr;
    }
    if (a)
        disposeDead(link, [a] { fb::detachQuietly(a); });
    deadThread.reset();
    dead = false;
}

} // namespace plat
