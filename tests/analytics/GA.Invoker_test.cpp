/*
 * Checks how the invoker runs commands on background threads: starting, counting, limiting and
 * ending them. Comando records its runs and threads and can be held at a Portao, so a test can
 * start commands, wait until they arrive, look at them in flight and then let them go. The number
 * in flight, the limit and the closed state belong to the invoker class and not to one object, so
 * the fixture puts them back after each test. Cancellation is checked on its own, without threads.
 */
#include "GA.Invoker.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>

namespace {

// A gate the commands wait at until the test opens it.
struct Portao
{
    std::mutex m;
    std::condition_variable cv;
    bool aberto = false;
    // Counts arrivals and does not go down again; atomic because the test polls it without taking
    // the mutex.
    std::atomic<int> esperando{0};

    void espera()
    {
        ++esperando;
        std::unique_lock lock(m);
        // The condition lets a command that arrives after the opening pass at once, and sends a
        // spurious wake-up back to waiting.
        cv.wait(lock, [&] { return aberto; });
    }
    void abre()
    {
        {
            // Changed under the mutex, or a command that has just checked the flag but is not yet
            // asleep could miss the notification.
            std::lock_guard lock(m);
            aberto = true;
        }
        cv.notify_all();
    }
    bool esperaChegarem(int n)
    {
        // Gives up after 500 rounds of 10 ms, about five seconds, so a command that never starts
        // fails the test and does not hang it.
        for (int i = 0; i < 500 && esperando < n; ++i)
            QThread::msleep(10);
        return esperando >= n;
    }
};

// Execute returns the command itself as a shared_ptr, so a Comando must be created with
// make_shared.
struct Comando : ICommand, std::enable_shared_from_this<Comando>
{
    std::atomic<int> execucoes{0};
    std::mutex m;
    std::set<Qt::HANDLE> threads;
    Portao *portao = nullptr;
    bool falha = false;

    std::shared_ptr<ICommand> Execute() override
    {
        {
            std::lock_guard lock(m);
            threads.insert(QThread::currentThreadId());
        }
        if (portao)
            portao->espera();
        // Counted after the gate and before the failure: a held command still shows 0, a failing
        // one shows 1.
        ++execucoes;
        if (falha)
            throw std::runtime_error("falha");
        return shared_from_this();
    }
};

struct InvokerFixture : ::testing::Test
{
    void TearDown() override
    {
        // The threads have to end before the limit and the closed state are reset, or a late one
        // would count in the next test.
        EXPECT_TRUE(TGoogleAnalyticsInvoker::Aguarda(5000));
        TGoogleAnalyticsInvoker::DefineMaximo(TGoogleAnalyticsInvoker::MaximoPadrao);
        TGoogleAnalyticsInvoker::Reabre();
    }
};

} // namespace

TEST_F(InvokerFixture, EmptyInvokerStartsNothing)
{
    auto inv = TGoogleAnalyticsInvoker::New();
    EXPECT_EQ(inv->Execute(), inv);
    EXPECT_EQ(TGoogleAnalyticsInvoker::EmAndamento(), 0);
}

TEST_F(InvokerFixture, EachCommandRunsOnceOnAThreadOfItsOwnAndOutlivesTheInvoker)
{
    // The commands keep a bare pointer to the gate, so it has to live until their threads are
    // through it.
    Portao portao;
    auto a = std::make_shared<Comando>();
    auto b = std::make_shared<Comando>();
    auto c = std::make_shared<Comando>();
    for (auto &x : {a, b, c})
        x->portao = &portao;
    c->falha = true; // a failing command does not disturb the others

    auto inv = TGoogleAnalyticsInvoker::New();
    EXPECT_EQ(inv->Add(a)->Add(b)->Add(c)->Execute(), inv); // returns at once
    inv.reset();                                            // released while they run
    ASSERT_TRUE(portao.esperaChegarem(3));
    // Exactly three, whatever the timing, because none of them can pass the closed gate.
    EXPECT_EQ(TGoogleAnalyticsInvoker::EmAndamento(), 3);
    portao.abre();
    ASSERT_TRUE(TGoogleAnalyticsInvoker::Aguarda(5000));

    std::set<Qt::HANDLE> todas;
    for (auto &x : {a, b, c}) {
        EXPECT_EQ(x->execucoes, 1);
        ASSERT_EQ(x->threads.size(), 1u);
        todas.insert(*x->threads.begin());
    }
    // The three were alive together at the gate, so equal ids could not come from a thread id used
    // again.
    EXPECT_EQ(todas.size(), 3u);
    EXPECT_FALSE(todas.count(QThread::currentThreadId()));
}

TEST_F(InvokerFixture, ExecutingAgainStartsTheCommandsAgain)
{
    auto a = std::make_shared<Comando>();
    auto inv = TGoogleAnalyticsInvoker::New()->Add(a);
    inv->Execute();
    ASSERT_TRUE(TGoogleAnalyticsInvoker::Aguarda(5000));
    inv->Execute();
    ASSERT_TRUE(TGoogleAnalyticsInvoker::Aguarda(5000));
    EXPECT_EQ(a->execucoes, 2);
}

TEST_F(InvokerFixture, CommandsBeyondTheLimitOfHitsInFlightAreDropped)
{
    // With room for two, the first two commands added take the places and the third finds none.
    TGoogleAnalyticsInvoker::DefineMaximo(2);
    Portao portao;
    std::shared_ptr<Comando> cmds[3];
    auto inv = TGoogleAnalyticsInvoker::New();
    for (auto &c : cmds) {
        c = std::make_shared<Comando>();
        c->portao = &portao;
        inv->Add(c);
    }
    inv->Execute();
    ASSERT_TRUE(portao.esperaChegarem(2));
    EXPECT_EQ(TGoogleAnalyticsInvoker::EmAndamento(), 2);
    portao.abre();
    ASSERT_TRUE(TGoogleAnalyticsInvoker::Aguarda(5000));
    EXPECT_EQ(cmds[0]->execucoes + cmds[1]->execucoes + cmds[2]->execucoes, 2);
    // The third is dropped, not put off: it does not run even after the other two have made room.
    EXPECT_EQ(cmds[2]->execucoes, 0);

    // Once they have ended there is room again.
    TGoogleAnalyticsInvoker::New()->Add(cmds[2])->Execute();
    ASSERT_TRUE(TGoogleAnalyticsInvoker::Aguarda(5000));
    EXPECT_EQ(cmds[2]->execucoes, 1);
}

TEST_F(InvokerFixture, EndOfRunWaitsABoundedTimeAndThenStartsNothing)
{
    Portao portao;
    auto preso = std::make_shared<Comando>();
    preso->portao = &portao; // ignores interruption
    TGoogleAnalyticsInvoker::New()->Add(preso)->Execute();
    ASSERT_TRUE(portao.esperaChegarem(1));

    const auto inicio = std::chrono::steady_clock::now();
    // The held command cannot end while the gate is shut, so Encerra has to give up and answer
    // false.
    EXPECT_FALSE(TGoogleAnalyticsInvoker::Encerra(50, 50));
    // Far more than the arguments ask for, to allow for a slow machine while still catching a wait
    // without an end.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(2));

    auto depois = std::make_shared<Comando>();
    TGoogleAnalyticsInvoker::New()->Add(depois)->Execute();
    // Zero although preso is still at the gate: after Encerra the thread it gave up on is no
    // longer counted, and the new command was not started.
    EXPECT_EQ(TGoogleAnalyticsInvoker::EmAndamento(), 0);

    portao.abre(); // the thread left running still ends normally
    // Polls the command itself, because the count is already zero and says nothing about this
    // thread.
    for (int i = 0; i < 500 && preso->execucoes == 0; ++i)
        QThread::msleep(10);
    EXPECT_EQ(preso->execucoes, 1);
    EXPECT_EQ(depois->execucoes, 0);
}

TEST(GACancelamento, InterruptionReachesWhatTheHitRegistered)
{
    TGACancelamento c;
    int chamadas = 0;
    EXPECT_TRUE(c.AoCancelar([&] { ++chamadas; }));
    // Forgetting the callback does not stop the cancellation: Cancela then calls nothing, yet the
    // state is set.
    c.Limpa();
    c.Cancela();
    EXPECT_EQ(chamadas, 0);
    EXPECT_TRUE(c.Cancelado());
    EXPECT_FALSE(c.AoCancelar([&] { ++chamadas; })); // too late: the hit must not send

    TGACancelamento d;
    ASSERT_TRUE(d.AoCancelar([&] { ++chamadas; }));
    d.Cancela();
    // One call, from d alone: the callback refused by c was not run either.
    EXPECT_EQ(chamadas, 1);
}
