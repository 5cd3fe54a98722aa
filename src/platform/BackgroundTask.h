#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace plat {

// A piece of work on a thread of its own (a generation, the reading of a
// report), waited for on the main thread as its database calls are
// (waitOnMainThread): the windows keep painting, and once the work has gone
// the setting's seconds without a sign of life the user is told so and may
// give it up. Giving up cuts what the work waits on (setCut: its own
// connections), so that even a call on a server that froze returns; the
// work then stops at its next call or sign, the wait goes on until it has
// (painting, asking nothing), and run() raises EGiveUp. The end of the
// program gives a run up the same way.
//
// Outcome: what the work raised is raised again; EGiveUp when the work
// failed after a give-up (whatever the cut made it raise); a work that
// ended well counts, even when the give-up came as it ended.
class BackgroundTask
{
public:
    // The work's sign of life: raises EGiveUp once the work was given up.
    using Signal = std::function<void()>;

    // `database`: what the work waits on, as the waiter names it.
    explicit BackgroundTask(QString database = {});
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask &) = delete;
    BackgroundTask &operator=(const BackgroundTask &) = delete;

    // What a give-up cuts; called from the thread that gives up. Before run().
    void setCut(std::function<void()> cut);
    // A window's own notice of the wait in place of the waiter's box (see
    // DbWait::notice), after `seconds` without a sign of life; its control
    // calls giveUp().
    void setNotice(std::function<void(qint64 seconds)> notice, int seconds, QObject *ownControl);

    // Runs the work and waits for it; see the class. In an action already
    // given up it raises EGiveUp without starting anything.
    void run(const std::function<void(const Signal &)> &work);

    // Gives the run under way up (nothing without one). The action it
    // belongs to is given up with it.
    void giveUp();
    bool running() const;

private:
    struct State;
    QString m_database;
    std::function<void()> m_cut;
    std::function<void(qint64)> m_notice;
    int m_noticeSeconds = 30;
    QObject *m_ownControl = nullptr;
    std::shared_ptr<State> m_state; // of the run under way
};

} // namespace plat
