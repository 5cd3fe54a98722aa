/*
 * Runs a piece of work on its own thread while run() waits for it, on the main thread through
 * waitOnMainThread() and elsewhere on a condition variable. Worker and waiter share a State: the
 * worker stamps lastSign with each sign and sets error and finished under the lock. Giving up sets
 * givenUp, calls the cut and wakes the main waiter, and the worker's next sign then raises
 * EGiveUp. The thread is joined before run() hands over the outcome, so the references it holds to
 * the caller's work stay valid until it ends.
 */
#include "BackgroundTask.h"

#include "Application.h"
#include "Exceptions.h"
#include "FbInternal.h"
#include "SqlConnection.h"
#include "UserAction.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

struct BackgroundTask::State
{
    std::function<void()> cut;
    std::atomic<bool> givenUp{false};
    std::atomic<Clock::rep> lastSign{Clock::now().time_since_epoch().count()};
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;    // under the lock
    std::exception_ptr error; // written before `finished`

    bool isFinished()
    {
        const std::lock_guard<std::mutex> g(lock);
        return finished;
    }
    // Any thread: the work stops at its next call or sign.
    void giveUp()
    {
        // exchange() lets only the first caller through, so the cut runs once even when the user
        // and the end of the program give up at the same time.
        if (givenUp.exchange(true))
            return;
        if (cut)
            cut();
        fb::wakeMainWaiter();
    }
};

BackgroundTask::BackgroundTask(QString database)
    : m_database(std::move(database))
{}

BackgroundTask::~BackgroundTask() = default;

void BackgroundTask::setCut(std::function<void()> cut)
{
    m_cut = std::move(cut);
}

void BackgroundTask::setNotice(std::function<void(qint64)> notice, int seconds, QObject *ownControl)
{
    m_notice = std::move(notice);
    m_noticeSeconds = seconds;
    m_ownControl = ownControl;
}

bool BackgroundTask::running() const
{
    return m_state != nullptr;
}

void BackgroundTask::giveUp()
{
    if (!m_state)
        return;
    UserAction::markGivenUp();
    m_state->giveUp();
}

void BackgroundTask::run(const std::function<void(const Signal &)> &work)
{
    if (m_state)
        throw Exception(QStringLiteral("Esta tarefa já está em andamento."));
    UserAction::checkNotGivenUp();
    auto st = std::make_shared<State>();
    st->cut = m_cut;
    m_state = st;
    // Cleans up however run() is left: the end handler is removed and m_state cleared, so that the
    // task can be run again.
    struct Over
    {
        BackgroundTask *task;
        int endHandler;
        ~Over()
        {
            removeEndHandler(endHandler);
            task->m_state.reset();
        }
    } over{this, addEndHandler([st] { st->giveUp(); })};

    const Signal sign = [st] {
        st->lastSign = Clock::now().time_since_epoch().count();
        if (st->givenUp || endRequested())
            throw EGiveUp();
    };
    std::thread thread([st, &work, &sign] {
        std::exception_ptr error;
        try {
            // An exception that left the thread function would end the program, so it is kept here
            // for run() to raise on the waiting thread.
            work(sign);
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> g(st->lock);
            st->error = error;
            st->finished = true;
        }
        st->ended.notify_all();
        fb::wakeMainWaiter();
    });

    const bool onMain = QCoreApplication::instance() && !Application::offMainThread();
    if (onMain) {
        DbWait w;
        w.done = [st] { return st->isFinished(); };
        w.database = m_database;
        w.server = databaseServer(m_database);
        // The milliseconds since the last sign; 0 after a give-up, so a work that is being stopped
        // does not count as silent.
        w.quietMs = [st]() -> qint64 {
            if (st->givenUp)
                return 0;
            const auto last = Clock::time_point(Clock::duration(st->lastSign.load()));
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last)
                .count();
        };
        w.notice = m_notice;
        w.noticeSeconds = m_noticeSeconds;
        w.ownControl = m_ownControl;
        if (!waitOnMainThread(w))
            giveUp();
        // Given up: until the work has stopped (the cut makes that soon),
        // the windows painting and nobody asked.
        while (!st->isFinished()) {
            // Clicks and keys are held back, not lost. The wait below lasts at most about 5 ms, so
            // that painting goes on between its rounds.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            std::unique_lock<std::mutex> l(st->lock);
            st->ended.wait_for(l, std::chrono::milliseconds(5), [&] { return st->finished; });
        }
    } else {
        std::unique_lock<std::mutex> l(st->lock);
        st->ended.wait(l, [&] { return st->finished; });
    }
    thread.join();

    if (st->error) {
        // Whatever the cut made the work raise, it was given up.
        if (st->givenUp || endRequested())
            throw EGiveUp();
        std::rethrow_exception(st->error);
    }
}

} // namespace plat
