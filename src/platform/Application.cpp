/*
 * Holds the program-wide state that code without widgets needs: the title, the program's own path,
 * the terminate and start-up flags, the exception handler and the repaint hook. What guarded()
 * catches goes to handleException(), which drops EAbort and passes the rest to the installed
 * handler, or shows the text when there is none. A handler that throws has its own error shown
 * instead. runOnMainThread() carries a call to the main thread and brings back what it throws.
 */
#include "Application.h"

#include "Exceptions.h"
#include "Messages.h"
#include "UserAction.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QtGlobal>

#include <atomic>

#include <unistd.h>

#ifndef SIOPS_VERSION
#error "SIOPS_VERSION must be defined by the build"
#endif

namespace plat::Application {

namespace {

QString g_title;
QString g_exeFilePath;
std::atomic<bool> g_terminated{false};
std::atomic<bool> g_startupOver{false};
ExceptionHandler g_handler;
std::function<void()> g_processMessagesHook;

QString procSelfExe()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    // readlink() adds no terminating zero and cuts a path that does not fit, so a result that
    // fills the buffer counts as a failure and gives an empty path.
    if (n <= 0 || size_t(n) >= sizeof buf)
        return {};
    return QString::fromLocal8Bit(buf, qsizetype(n));
}

QString unknownErrorText()
{
    return QStringLiteral("Erro desconhecido");
}

// The last resort: whatever happens here must not leave handleException,
// which runs inside event handlers.
void showError(const QString &text)
{
    try {
        messages().show({title(), text, MsgIcon::Error, MsgButtons::Ok});
    } catch (...) {
        qCritical("%s", qUtf8Printable(text));
    }
}

} // namespace

QString title()
{
    return g_title;
}

void setTitle(const QString &t)
{
    g_title = t;
}

QString exeFilePath()
{
    // A path set by setExeFilePath() wins; the kernel's link serves calls made before the
    // application object exists.
    if (!g_exeFilePath.isEmpty())
        return g_exeFilePath;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return procSelfExe();
}

QString exeDir()
{
    const QString path = exeFilePath();
    if (path.isEmpty())
        return {};
    QString dir = QFileInfo(path).absolutePath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

// An empty path returns to the running program's own file.
void setExeFilePath(const QString &path)
{
    g_exeFilePath = path;
}

QString fileVersion()
{
    QStringList parts = QString::fromLatin1(SIOPS_VERSION).split(u'.');
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.mid(0, 4).join(u'.');
}

void terminate()
{
    g_terminated = true;
    if (QCoreApplication::instance())
        QCoreApplication::quit();
}

bool terminated()
{
    return g_terminated;
}

void resetTerminated()
{
    g_terminated = false;
}

void endStartup()
{
    g_startupOver = true;
}

bool startingUp()
{
    return !g_startupOver;
}

void resetStartup()
{
    g_startupOver = false;
}

void setExceptionHandler(ExceptionHandler h)
{
    g_handler = std::move(h);
}

bool hasExceptionHandler()
{
    return bool(g_handler);
}

void handleException(const std::exception &e)
{
    if (dynamic_cast<const EAbort *>(&e))
        return;
    if (!g_handler) {
        showError(messageOf(e));
        return;
    }
    // A copy, so that a handler replacing itself stays alive while it runs.
    const ExceptionHandler handler = g_handler;
    try {
        // What the handler throws is shown directly and not handed to the handler again, which
        // could go round without end.
        handler(e);
    } catch (const EAbort &) {
    } catch (const std::exception &inner) {
        showError(messageOf(inner));
    } catch (...) {
        showError(unknownErrorText());
    }
}

void guarded(const std::function<void()> &f)
{
    // A step of the action under way, or the action itself.
    const UserAction step;
    try {
        f();
    } catch (const std::exception &e) {
        handleException(e);
    } catch (...) {
        handleException(Exception(unknownErrorText()));
    }
}

void processMessages()
{
    if (offMainThread())
        return;
    if (g_processMessagesHook) {
        // A copy, so that a hook that replaces itself stays alive while it runs.
        const auto hook = g_processMessagesHook;
        hook();
    }
}

void setProcessMessagesHook(std::function<void()> hook)
{
    g_processMessagesHook = std::move(hook);
}

bool offMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread();
}

void runOnMainThread(const std::function<void()> &f)
{
    if (!offMainThread()) {
        f();
        return;
    }
    // The blocking call keeps this frame alive until f has run, so the lambda may capture by
    // reference. The exception is carried over in `error`, as it must not pass through the main
    // thread's event loop.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                f();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

} // namespace plat::Application
