#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace plat {

// What the program asks of its running application object, without any
// widget: title, the executable's place and version, the terminate request of
// start-up, the application-wide exception handler and message processing.
namespace Application {

QString title();
void setTitle(const QString &t);

// The running program's file and folder (the folder ends with "/"). Tests
// point them elsewhere.
QString exeFilePath();
QString exeDir();
void setExeFilePath(const QString &path);

// "major.minor.release.build" of this build.
QString fileVersion();

// A start-up failure asks the program to end; main() checks before it runs
// the event loop (and the event loop quits when it is asked later).
void terminate();
bool terminated();
void resetTerminated(); // tests

// Start-up lasts until main() runs the event loop. Only then does a
// terminate request surely end the program: once the loop runs, a window
// may refuse to close (one with a generation under way does), so a failure
// after start-up is reported as an error and the program goes on.
void endStartup();
bool startingUp();
void resetStartup(); // tests

// Receives every exception that escapes an event handler. Without a handler
// the exception's text goes to the message service.
using ExceptionHandler = std::function<void(const std::exception &)>;
void setExceptionHandler(ExceptionHandler h);
bool hasExceptionHandler();
// Hands the exception to the handler; EAbort is dropped silently.
void handleException(const std::exception &e);
// Runs f and hands whatever it throws to handleException. f is a step of
// the user's action under way (UserAction): its database calls are given
// up with the action's.
void guarded(const std::function<void()> &f);

// Lets the window repaint during long work (no-op without a GUI, and on any
// thread but the main one, which alone owns the windows).
void processMessages();
void setProcessMessagesHook(std::function<void()> hook);

// True on a thread other than the application object's (false without one).
bool offMainThread();
// Runs f on the main thread and waits for it (at once when already there);
// what f throws is thrown again here. The main thread must be running its
// event loop meanwhile, not waiting for the caller.
void runOnMainThread(const std::function<void()> &f);

} // namespace Application
} // namespace plat
