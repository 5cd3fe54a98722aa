#pragma once

#include <functional>

namespace plat {

// One thing the user asked for with a click or a key: opening a window, a
// save, a run, a report. Its database calls are given up together: once
// the user gives one of them up, or the program is asked to end, every
// later call of the same action raises EGiveUp at once, without asking
// again, until the action is over. Whatever a handler on the way catches,
// the action cannot go on as if nothing happened.
//
// A scope is where the user started something (a click, a key: a
// boundary), or a step inside it (a handler, Application::guarded). A
// give-up gives up the steps under way and the action they are steps of,
// up to its boundary: a handler that swallows it cannot hand the rest of
// the action a clean slate. A dialog the action opened has actions of its
// own (its clicks are boundaries of their own). Main thread only: elsewhere
// a scope does nothing. Outside every scope a give-up ends the one call.
class UserAction
{
public:
    enum class Kind { Step, Boundary };
    explicit UserAction(Kind kind = Kind::Step);
    ~UserAction();
    UserAction(const UserAction &) = delete;
    UserAction &operator=(const UserAction &) = delete;

    // Main thread: some action is under way.
    static bool underWay();
    // The action under way was given up, or the program is ending (any thread).
    static bool givenUp();
    // Main thread: the action under way was given up (nothing outside every action).
    static void markGivenUp();
    // Raises EGiveUp when givenUp().
    static void checkNotGivenUp();

private:
    UserAction *m_outer;
    Kind m_kind;
    bool m_givenUp = false;
};

// The program is asked to end (the system's request, or its main window
// closed while work waits): whatever waits is given up without asking,
// background work is cut, and no database call starts any more. Any thread.
void requestEnd();
bool endRequested();
void resetEndRequest(); // tests

// What requestEnd() cuts: the handler runs on the thread that asks for the
// end (it may be any), at once when the end was already requested. It must
// be quick and must not add or remove handlers. The id removes it; once
// removeEndHandler returns, the handler is not running.
int addEndHandler(std::function<void()> handler);
void removeEndHandler(int id);

} // namespace plat
