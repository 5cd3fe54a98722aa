/*
 * Checks the static Application class: where an exception ends up, how the program's path and
 * version are reported, and how the event loop is ended and pumped. An exception passes from
 * guarded() or handleException() to the installed handler, or to an error box when there is none
 * or when the handler itself throws. The boxes are captured by a scripted message service, so
 * nothing waits for a user. Title, handler, path, hook and terminated flag are shared by the whole
 * process, so the fixture puts them back after each test.
 */
#include "Application.h"

#include "Exceptions.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTimer>

#include <stdexcept>

using namespace plat;

namespace {

class ApplicationTest : public ::testing::Test
{
protected:
    ScriptedMessageService boxes;
    // Declared after boxes because it takes its address: members are destroyed in reverse order,
    // so the guard goes while the service still exists.
    ScopedMessageService guard{&boxes};

    void SetUp() override { Application::setTitle(QStringLiteral("SIOPS")); }
    void TearDown() override
    {
        // An empty function or string means "not set". Handlers and hooks in these tests capture
        // locals by reference, so one left installed would point into a finished test.
        Application::setExceptionHandler({});
        Application::setTitle({});
        Application::setExeFilePath({});
        Application::setProcessMessagesHook({});
        Application::resetTerminated();
    }
};

TEST_F(ApplicationTest, WithoutHandlerTheTextGoesToAnErrorBox)
{
    EXPECT_FALSE(Application::hasExceptionHandler());
    Application::handleException(Exception(QStringLiteral("Código inválido")));
    Application::handleException(std::runtime_error("falha na conversão"));

    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].caption, "SIOPS");
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Código inválido"));
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("falha na conversão"));
}

TEST_F(ApplicationTest, AbortIsSilentWithOrWithoutHandler)
{
    Application::handleException(EAbort());
    // Runs before a handler is installed, so the empty box list at the end covers this call as
    // well as the one below.
    int calls = 0;
    Application::setExceptionHandler([&](const std::exception &) { ++calls; });
    Application::handleException(EAbort());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ApplicationTest, HandlerReceivesTheExceptionItself)
{
    const std::exception *seen = nullptr;
    Application::setExceptionHandler([&](const std::exception &e) { seen = &e; });
    EXPECT_TRUE(Application::hasExceptionHandler());
    const EDatabaseError error(QStringLiteral("Key violation"), DbErrorKind::KeyViolation);
    Application::handleException(error);
    // Comparing addresses shows that the handler gets the very object passed in, not a copy cut
    // down to std::exception, so it can still cast to EDatabaseError.
    EXPECT_EQ(seen, &error);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ApplicationTest, FailingHandlerEndsInABox)
{
    Application::setExceptionHandler(
        [](const std::exception &) { throw Exception(QStringLiteral("handler quebrou")); });
    EXPECT_NO_THROW(Application::handleException(std::runtime_error("x")));
    // An int has no message to show, so the box falls back to "Erro desconhecido"; the Exception
    // above supplies its own text.
    Application::setExceptionHandler([](const std::exception &) { throw 42; });
    EXPECT_NO_THROW(Application::handleException(std::runtime_error("x")));
    EXPECT_EQ(boxes.texts(), QStringList({"handler quebrou", "Erro desconhecido"}));
}

TEST_F(ApplicationTest, GuardedHandsOverWhatItCatches)
{
    QStringList seen;
    Application::setExceptionHandler([&](const std::exception &e) {
        auto *p = dynamic_cast<const Exception *>(&e);
        seen << (p ? p->message() : QString::fromUtf8(e.what()));
    });
    bool ran = false;
    Application::guarded([&] { ran = true; });
    Application::guarded([] { throw std::out_of_range("fora"); });
    Application::guarded([] { throw EAbort(); });
    Application::guarded([] { throw 1; });
    EXPECT_TRUE(ran);
    // Four calls leave two entries: the first throws nothing, EAbort is dropped, and the int
    // arrives as an exception with the fallback text.
    EXPECT_EQ(seen, QStringList({"fora", "Erro desconhecido"}));
}

TEST_F(ApplicationTest, ExeDirFollowsTheExeFilePath)
{
    Application::setExeFilePath(QStringLiteral("/opt/zelt/bin/siops"));
    EXPECT_EQ(Application::exeFilePath(), "/opt/zelt/bin/siops");
    EXPECT_EQ(Application::exeDir(), "/opt/zelt/bin/");

    Application::setExeFilePath({});
    EXPECT_EQ(Application::exeFilePath(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(Application::exeDir(), QCoreApplication::applicationDirPath() + "/");
}

TEST_F(ApplicationTest, FileVersionHasFourNumericParts)
{
    static const QRegularExpression fourParts(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
    EXPECT_TRUE(fourParts.match(Application::fileVersion()).hasMatch())
        << Application::fileVersion().toStdString();
    EXPECT_TRUE(Application::fileVersion().startsWith(QStringLiteral(SIOPS_VERSION)));
}

TEST_F(ApplicationTest, TerminateSetsTheFlagAndEndsTheEventLoop)
{
    EXPECT_FALSE(Application::terminated());
    // A zero timer fires once exec() is running, so terminate() has a live loop to end.
    QTimer::singleShot(0, [] { Application::terminate(); });
    QTimer fallback;
    fallback.setSingleShot(true);
    // If terminate() did not end the loop, this would after five seconds, and exit code 1 would
    // fail the test instead of hanging it.
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    fallback.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(Application::terminated());
    Application::resetTerminated();
    EXPECT_FALSE(Application::terminated());
}

TEST_F(ApplicationTest, ProcessMessagesCallsTheHook)
{
    Application::processMessages(); // nothing set: no effect
    int calls = 0;
    Application::setProcessMessagesHook([&] { ++calls; });
    Application::processMessages();
    EXPECT_EQ(calls, 1);
}

} // namespace
