// Work on a thread of its own, waited for on the main thread: what it ends
// with, how it is given up (by the user, by a window's own control, by the
// end of the program), and that the main thread keeps serving it meanwhile.

#include "Application.h"
#include "BackgroundTask.h"
#include "Exceptions.h"
#include "SqlConnection.h"
#include "UserAction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace plat;

namespace {

using Ms = std::chrono::milliseconds;

// A waiter whose user gives up at a moment the test chooses.
struct Espera : DbWaiter
{
    std::function<bool(const DbWait &)> desiste = [](const DbWait &) { return false; };
    int esperas = 0;
    bool wait(const DbWait &w) override
    {
        ++esperas;
        while (!w.done()) {
            if (desiste(w))
                return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(Ms(2));
        }
        return true;
    }
    void wake() override {}
};

struct Instala
{
    DbWaiter *antes = mainThreadDbWaiter();
    explicit Instala(DbWaiter *w) { setMainThreadDbWaiter(w); }
    ~Instala() { setMainThreadDbWaiter(antes); }
};

struct Falha : Exception
{
    Falha()
        : Exception(QStringLiteral("falhou"))
    {}
};

// How a run ends: "ok", "EGiveUp", or what it raised.
QString comoTermina(BackgroundTask &t, const std::function<void(const BackgroundTask::Signal &)> &w)
{
    try {
        t.run(w);
        return QStringLiteral("ok");
    } catch (const EGiveUp &) {
        return QStringLiteral("EGiveUp");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Work that gives signs of life until it is stopped; `depois` runs once
// the sign raised (the work's clean-up, a failure the cut made).
auto ateSerParada(std::atomic<bool> &comecou, const std::function<void()> &depois = {})
{
    return [&comecou, depois](const BackgroundTask::Signal &sinal) {
        comecou = true;
        try {
            for (;;) {
                sinal();
                std::this_thread::sleep_for(Ms(5));
            }
        } catch (const EGiveUp &) {
            if (depois)
                depois();
            throw;
        }
    };
}

} // namespace

// What the work ends with is what the run ends with; a give-up counts only
// when the work did not finish well before it took effect.
TEST(BackgroundTask, TheOutcomeIsTheWorks)
{
    Espera espera;
    Instala instala(&espera);
    struct Caso
    {
        const char *nome;
        std::function<bool(const DbWait &)> desiste;
        std::function<void(const BackgroundTask::Signal &)> trabalho;
        const char *fim;
    } casos[] = {
        {"ends well", {}, [](const BackgroundTask::Signal &) {}, "ok"},
        {"fails", {}, [](const BackgroundTask::Signal &) { throw Falha(); }, "falhou"},
        // The user gives up once the work is already over: nothing was cut.
        {"ends as given up", [](const DbWait &) { return false; },
         [](const BackgroundTask::Signal &) { std::this_thread::sleep_for(Ms(200)); }, "ok"},
        // Whatever the cut makes the work raise, it was given up.
        {"fails once given up", [](const DbWait &w) { return w.quietMs() >= 0; },
         [](const BackgroundTask::Signal &sinal) {
             try {
                 for (;;) {
                     sinal();
                     std::this_thread::sleep_for(Ms(5));
                 }
             } catch (const EGiveUp &) {
                 throw Falha();
             }
         },
         "EGiveUp"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        espera.desiste = caso.desiste ? caso.desiste : [](const DbWait &) { return false; };
        BackgroundTask t;
        EXPECT_EQ(comoTermina(t, caso.trabalho), caso.fim);
        EXPECT_FALSE(t.running());
    }
}

// Given up by the user: what the work waits on is cut, the work stops at
// its next sign, the action it belongs to is given up with it, and a run
// in an action already given up does not start.
TEST(BackgroundTask, GivingUpCutsStopsTheWorkAndTheAction)
{
    Espera espera;
    Instala instala(&espera);
    espera.desiste = [](const DbWait &w) { return w.quietMs() >= 0; };
    std::atomic<int> cortes{0};
    std::atomic<bool> comecou{false};
    UserAction acao;
    BackgroundTask t;
    t.setCut([&] { ++cortes; });
    EXPECT_EQ(comoTermina(t, ateSerParada(comecou)), "EGiveUp");
    EXPECT_EQ(cortes, 1);
    EXPECT_TRUE(UserAction::givenUp());
    comecou = false;
    EXPECT_EQ(comoTermina(t, ateSerParada(comecou)), "EGiveUp");
    EXPECT_FALSE(comecou) << "an action given up starts nothing";
}

// A window's own control gives the run up: the waiter shows no box of its
// own (it tells the window), and the run ends as given up.
TEST(BackgroundTask, AWindowsOwnControlGivesItUp)
{
    Espera espera;
    Instala instala(&espera);
    DbWait vista;
    espera.desiste = [&](const DbWait &w) {
        vista = w;
        return false;
    };
    BackgroundTask t;
    QObject controle;
    t.setNotice([](qint64) {}, 1, &controle);
    QTimer::singleShot(100, [&] { t.giveUp(); });
    std::atomic<bool> comecou{false};
    EXPECT_EQ(comoTermina(t, ateSerParada(comecou)), "EGiveUp");
    EXPECT_TRUE(bool(vista.notice));
    EXPECT_EQ(vista.ownControl, &controle);
}

// The end of the program gives a run up as the user would, and every later
// run raises at once.
TEST(BackgroundTask, TheEndOfTheProgramGivesItUp)
{
    Espera espera;
    Instala instala(&espera);
    espera.desiste = [](const DbWait &) { return endRequested(); };
    struct Reinicia
    {
        ~Reinicia() { resetEndRequest(); }
    } reinicia;
    std::atomic<int> cortes{0};
    BackgroundTask t;
    t.setCut([&] { ++cortes; });
    QTimer::singleShot(100, [] { requestEnd(); });
    std::atomic<bool> comecou{false};
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(comoTermina(t, ateSerParada(comecou)), "EGiveUp");
    EXPECT_LT(relogio.elapsed(), 1000);
    EXPECT_GE(cortes, 1);
    comecou = false;
    EXPECT_EQ(comoTermina(t, ateSerParada(comecou)), "EGiveUp");
    EXPECT_FALSE(comecou);
}

// The main thread keeps serving the work while it waits, after a give-up
// too: work that asks the main thread something and waits for the answer
// never hangs the run (with the waiter, and without one).
TEST(BackgroundTask, TheMainThreadServesTheWorkWhileItWaits)
{
    for (bool comEspera : {true, false}) {
        SCOPED_TRACE(comEspera ? "with the waiter" : "without one");
        Espera espera;
        Instala instala(comEspera ? &espera : nullptr);
        BackgroundTask t;
        int respostas = 0;
        EXPECT_EQ(comoTermina(t,
                              [&](const BackgroundTask::Signal &) {
                                  for (int i = 0; i < 3; ++i)
                                      Application::runOnMainThread([&] { ++respostas; });
                              }),
                  "ok");
        EXPECT_EQ(respostas, 3);
        // Given up while the work waits on the main thread for its answer.
        espera.desiste = [](const DbWait &w) { return w.quietMs() >= 0; };
        std::atomic<bool> comecou{false};
        QTimer::singleShot(50, [&] { t.giveUp(); });
        EXPECT_EQ(
            comoTermina(t, ateSerParada(comecou, [] { Application::runOnMainThread([] {}); })),
            "EGiveUp");
    }
}
