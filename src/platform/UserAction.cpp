#include "UserAction.h"

#include "Application.h"
#include "Exceptions.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace plat {

namespace {

// The innermost action of the main thread; only the main thread touches it.
UserAction *g_current = nullptr;
std::atomic<bool> g_end{false};

struct EndHandlers
{
    std::mutex lock;
    std::map<int, std::function<void()>> handlers;
    int next = 0;
};

EndHandlers &endHandlers()
{
    static EndHandlers h;
    return h;
}

} // namespace

UserAction::UserAction(Kind kind)
    : m_outer(Application::offMainThread() ? this : g_current)
    , m_kind(kind)
{
    // Off the main thread the scope is a no-op: m_outer == this says so.
    if (m_outer != this)
        g_current = this;
}

UserAction::~UserAction()
{
    if (m_outer != this)
        g_current = m_outer;
}

bool UserAction::underWay()
{
    return !Application::offMainThread() && g_current;
}

bool UserAction::givenUp()
{
    if (g_end)
        return true;
    return !Application::offMainThread() && g_current && g_current->m_givenUp;
}

void UserAction::markGivenUp()
{
    if (Application::offMainThread())
        return;
    for (UserAction *a = g_current; a; a = a->m_outer) {
        a->m_givenUp = true;
        if (a->m_kind == Kind::Boundary)
            break;
    }
}

void UserAction::checkNotGivenUp()
{
    if (givenUp())
        throw EGiveUp();
}

void requestEnd()
{
    g_end = true;
    // Under the lock: a handler removed meanwhile is not running any more
    // once its removal returns.
    EndHandlers &h = endHandlers();
    const std::lock_guard<std::mutex> g(h.lock);
    for (const auto &[id, f] : h.handlers)
        f();
}

bool endRequested()
{
    return g_end;
}

void resetEndRequest()
{
    g_end = false;
}

int addEndHandler(std::function<void()> handler)
{
    EndHandlers &h = endHandlers();
    const std::lock_guard<std::mutex> g(h.lock);
    const int id = ++h.next;
    h.handlers[id] = handler;
    if (g_end)
        handler();
    return id;
}

void removeEndHandler(int id)
{
    EndHandlers &h = endHandlers();
    const std::lock_guard<std::mutex> g(h.lock);
    h.handlers.erase(id);
}

} // namespace plat
