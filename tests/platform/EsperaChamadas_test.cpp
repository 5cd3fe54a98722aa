// How the main thread and the workers wait for their database calls: a call
// that takes long can be given up, and returns within a bounded time even
// when the server froze; the connection serves again afterwards.

#include "DbFixture.h"
#include "ProxyCongelavel.h"
#include "ServidorTeste.h"

#include "ClientDataSet.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "UserAction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace plat;
using testsupport::TempDir;

namespace {

using Ms = std::chrono::milliseconds;

// A waiter that gives the call up after a while (or never), and counts.
struct EsperaRoteirizada : DbWaiter
{
    qint64 desisteApos = -1; // ms; -1: waits until the call ends
    int esperas = 0;
    DbWait ultima;
    std::atomic<int> acordadas{0};

    bool wait(const DbWait &w) override
    {
        ++esperas;
        ultima = w;
        QElapsedTimer t;
        t.start();
        while (!w.done()) {
            if (desisteApos >= 0 && t.elapsed() >= desisteApos)
                return false;
            std::this_thread::sleep_for(Ms(10));
        }
        return true;
    }
    void wake() override { ++acordadas; }
};

struct Instala
{
    DbWaiter *antes = mainThreadDbWaiter();
    explicit Instala(DbWaiter *w) { setMainThreadDbWaiter(w); }
    ~Instala() { setMainThreadDbWaiter(antes); }
};

struct EsperaFixture : ::testing::Test
{
    TempDir dir;
    QString db;
    EsperaRoteirizada espera;
    void SetUp() override
    {
        db = testsupport::createDatabase(
            dir.file(QStringLiteral("T.FDB")),
            {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"),
             testsupport::procedimentoSemFim()});
    }
};

// How a call ends: "ended", "EAbort", or the text of what it raised.
QString comoTermina(const std::function<void()> &chamada)
{
    try {
        chamada();
        return QStringLiteral("ended");
    } catch (const EAbort &) {
        return QStringLiteral("EAbort");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

QStringList linhas(SqlConnection &c, const QString &sql)
{
    SqlQuery q(&c);
    q.setSql(sql);
    q.open();
    QStringList l;
    for (; !q.eof(); q.next())
        l << q.field(0)->asString() + QLatin1Char('|') + q.field(1)->asString();
    return l;
}

} // namespace

// With a waiter, the main thread's calls run on the connection's own thread
// and read rows ahead: what a program reads is the same, in the same order,
// and a call that ends at once never reaches the waiter.
TEST_F(EsperaFixture, QuickCallsReadTheSameRowsAndNeverReachTheWaiter)
{
    QStringList esperado;
    {
        auto c = testsupport::connectTo(db);
        Transaction t(*c);
        for (int i = 1; i <= 700; ++i) {
            Params p;
            p.set("I", i);
            p.set("N", QStringLiteral("nome %1").arg(i));
            c->execute("INSERT INTO T (ID, NOME) VALUES (:I, :N)", p);
            esperado << QStringLiteral("%1|nome %1").arg(i);
        }
        t.commit();
    }
    Instala instala(&espera);
    auto c = testsupport::connectTo(db);
    EXPECT_EQ(linhas(*c, "SELECT ID, NOME FROM T ORDER BY ID"), esperado);
    // Inside an explicit transaction each row is read as it is asked for:
    // what the transaction writes meanwhile is seen as without the thread.
    {
        Transaction t(*c);
        SqlQuery q(c.get());
        q.setSql("SELECT ID, NOME FROM T ORDER BY ID");
        q.open();
        EXPECT_EQ(q.recordCount(), 1);
        c->executeDirect("UPDATE T SET NOME = 'mudou' WHERE ID = 700");
        int lidas = 0;
        QString ultima;
        for (; !q.eof(); q.next(), ++lidas)
            ultima = q.field(1)->asString();
        EXPECT_EQ(lidas, 700);
        EXPECT_EQ(ultima, "mudou");
        t.rollback();
    }
    SqlQuery q(c.get());
    q.setSql("SELECT ID, NOME FROM T WHERE ID <= 300 ORDER BY ID");
    q.open();
    EXPECT_EQ(q.recordCount(), 1) << "rows taken, not rows read ahead";
    EXPECT_EQ(q.fetchRemaining().size(), 300u);
    EXPECT_EQ(q.recordCount(), 300);
    EXPECT_EQ(espera.esperas, 0);
}

// A call that goes on and on (here a procedure without end on the local
// engine) is handed to the waiter; given up, it ends with EAbort within a
// couple of seconds, and the connection serves again.
TEST_F(EsperaFixture, ALongCallGivenUpEndsAtOnceAndTheConnectionServesAgain)
{
    espera.desisteApos = 300;
    Instala instala(&espera);
    auto c = testsupport::connectTo(db);
    c->executeDirect("INSERT INTO T (ID, NOME) VALUES (1, 'um')");
    QElapsedTimer t;
    t.start();
    SqlQuery q(c.get());
    q.setSql("SELECT X FROM SEM_FIM");
    EXPECT_THROW(q.open(), EAbort);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(espera.esperas, 1);
    EXPECT_EQ(espera.ultima.database, db);
    EXPECT_TRUE(espera.ultima.server.isEmpty());

    espera.desisteApos = -1;
    EXPECT_EQ(linhas(*c, "SELECT ID, NOME FROM T"), QStringList{"1|um"});
    EXPECT_EQ(c->execute("UPDATE T SET NOME = 'dois'"), 1);
    EXPECT_EQ(linhas(*c, "SELECT ID, NOME FROM T"), QStringList{"1|dois"});
}

// What a save writes before it is given up is undone with the transaction.
TEST_F(EsperaFixture, AWriteGivenUpLeavesNothingBehind)
{
    espera.desisteApos = 300;
    Instala instala(&espera);
    auto c = testsupport::connectTo(db);
    {
        Transaction t(*c);
        c->executeDirect("INSERT INTO T (ID, NOME) VALUES (1, 'um')");
        SqlQuery q(c.get());
        q.setSql("SELECT X FROM SEM_FIM");
        EXPECT_THROW(q.open(), EAbort);
        EXPECT_THROW(t.commit(), EAbort) << "the link went with the call";
    }
    espera.desisteApos = -1;
    EXPECT_TRUE(linhas(*c, "SELECT ID, NOME FROM T").isEmpty());
}

namespace {

// A database on the test run's server, reached through a relay that can
// freeze as a stopped server does.
struct ServidorCongelavel : ::testing::Test
{
    const testsupport::ServidorTeste teste = testsupport::ServidorTeste::doAmbiente();
    std::unique_ptr<testsupport::ProxyCongelavel> proxy;
    QString caminho; // on the server
    EsperaRoteirizada espera;

    void SetUp() override
    {
        SIOPS_EXIGE_SERVIDOR(teste);
        proxy = std::make_unique<testsupport::ProxyCongelavel>(teste.endereco);
        const QString pasta = teste.pasta + '/' + QUuid::createUuid().toString(QUuid::Id128) + '/';
        QDir().mkpath(pasta);
        ::chmod(QFile::encodeName(pasta).constData(), 0777);
        caminho = pasta + "T.FDB";
        const QString nome = teste.endereco + ':' + caminho;
        createDatabase(nome, Configuracao::UsuarioBanco(), Configuracao::SenhaBanco());
        auto c = conecta(nome);
        executeScript(*c, "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
        c->executeDirect("INSERT INTO T (ID, NOME) VALUES (1, 'um')");
    }
    void TearDown() override
    {
        if (proxy)
            proxy->descongela();
        setDbShuttingDown(false);
    }

    std::unique_ptr<SqlConnection> conecta(const QString &nome, int esperaConexao = 0)
    {
        auto c = std::make_unique<SqlConnection>(QStringLiteral("teste"));
        c->setDatabaseName(nome);
        c->setParam("User_Name", Configuracao::UsuarioBanco());
        c->setParam("Password", Configuracao::SenhaBanco());
        if (esperaConexao > 0)
            c->setParam("ConnectTimeout", QString::number(esperaConexao));
        return c;
    }
    std::unique_ptr<SqlConnection> pelaPonte(int esperaConexao = 0)
    {
        auto c = conecta(proxy->servidor() + ':' + caminho, esperaConexao);
        return c;
    }
};

} // namespace

// The server stops answering while the program waits for it, at each kind
// of call: given up, each returns within a couple of seconds, whatever the
// client library does with the link; once the server answers again the
// connection serves again.
TEST_F(ServidorCongelavel, EveryKindOfCallOnAFrozenServerReturnsWhenGivenUp)
{
    espera.desisteApos = 200;
    Instala instala(&espera);
    struct Caso
    {
        const char *nome;
        std::function<void(SqlConnection &)> antes;   // on the live server
        std::function<void(SqlConnection &)> chamada; // on the frozen one
    } casos[] = {
        {"select", {}, [](SqlConnection &c) { linhas(c, "SELECT ID, NOME FROM T"); }},
        {"update", {}, [](SqlConnection &c) { c.executeDirect("UPDATE T SET NOME = 'x'"); }},
        {"transaction", {}, [](SqlConnection &c) { c.startTransaction(); }},
        {"commit",
         [](SqlConnection &c) {
             c.startTransaction();
             c.executeDirect("UPDATE T SET NOME = 'x'");
         },
         [](SqlConnection &c) { c.commit(); }},
        {"close", {}, [](SqlConnection &c) { c.close(); }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto c = pelaPonte();
        c->open();
        if (caso.antes)
            caso.antes(*c);
        proxy->congela();
        QElapsedTimer t;
        t.start();
        try {
            caso.chamada(*c);
            if (std::string(caso.nome) != "close")
                ADD_FAILURE() << "the call ended on a frozen server";
        } catch (const ECommitInDoubt &) {
            EXPECT_EQ(std::string(caso.nome), "commit");
        } catch (const EAbort &) {
            EXPECT_NE(std::string(caso.nome), "commit") << "a commit given up is in doubt";
        }
        EXPECT_LT(t.elapsed(), 3000);
        EXPECT_GE(espera.esperas, 1);
        EXPECT_EQ(espera.ultima.server, "127.0.0.1");
        proxy->descongela();
        espera.desisteApos = -1;
        const QStringList agora = linhas(*c, "SELECT ID, NOME FROM T");
        // A commit the server had been sent is its to apply or not, whole.
        if (std::string(caso.nome) == "commit")
            EXPECT_TRUE(agora == QStringList{"1|um"} || agora == QStringList{"1|x"})
                << agora.join(' ').toStdString();
        else
            EXPECT_EQ(agora, QStringList{"1|um"})
                << "nothing given up was written, and the connection serves again";
        c->executeDirect("UPDATE T SET NOME = 'um'");
        c->close();
        espera.desisteApos = 200;
    }
}

// A server that took the connection and froze before it said a word: the
// attachment too can be given up, however long its connect timeout.
TEST_F(ServidorCongelavel, AnAttachmentToAFrozenServerReturnsWhenGivenUp)
{
    espera.desisteApos = 200;
    Instala instala(&espera);
    proxy->congela();
    auto c = pelaPonte(60);
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(c->open(), EAbort);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(c->connected());
    proxy->descongela();
    espera.desisteApos = -1;
    EXPECT_EQ(linhas(*c, "SELECT ID, NOME FROM T"), QStringList{"1|um"});
}

// A worker's connection, cancelled from the main thread while its call
// waits on a frozen server, returns within a couple of seconds.
TEST_F(ServidorCongelavel, AWorkerCancelledOnAFrozenServerReturns)
{
    auto c = pelaPonte();
    std::atomic<bool> pronto{false};
    std::atomic<qint64> voltouEm{-1};
    QString erro;
    QElapsedTimer t;
    std::thread trabalho([&] {
        erro = comoTermina([&] {
            c->open();
            pronto = true;
            while (!proxy->congelado())
                std::this_thread::sleep_for(Ms(5));
            linhas(*c, "SELECT ID, NOME FROM T");
        });
        voltouEm = t.elapsed();
        try {
            c->close();
        } catch (...) {
        }
    });
    while (!pronto)
        std::this_thread::sleep_for(Ms(5));
    proxy->congela();
    std::this_thread::sleep_for(Ms(500));
    t.start();
    c->cancel();
    trabalho.join();
    EXPECT_EQ(erro, "EAbort");
    EXPECT_LT(voltouEm.load(), 3000);
}

// At the end of the program nobody is asked: a call on a frozen server gets
// a couple of seconds, then is given up.
TEST_F(ServidorCongelavel, AtTheEndACallOnAFrozenServerIsGivenUpUnasked)
{
    Instala instala(&espera);
    auto c = pelaPonte();
    c->open();
    proxy->congela();
    setDbShuttingDown(true);
    QElapsedTimer t;
    t.start();
    c->close();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(espera.esperas, 0);
    EXPECT_FALSE(c->connected());
}

// What a connection's before-connect handler attaches on a worker (a test of
// the database) is given up with the connection it is opened for.
TEST_F(ServidorCongelavel, WhatABeforeConnectHandlerAttachesIsGivenUpWithIt)
{
    proxy->congela();
    auto c = pelaPonte(60);
    std::unique_ptr<SqlConnection> teste;
    c->beforeConnect = [&](SqlConnection &) {
        teste = pelaPonte(60);
        teste->open();
    };
    QString erro;
    QElapsedTimer t;
    std::thread trabalho([&] { erro = comoTermina([&] { c->open(); }); });
    std::this_thread::sleep_for(Ms(500));
    t.start();
    c->cancel();
    trabalho.join();
    EXPECT_EQ(erro, "EAbort");
    EXPECT_LT(t.elapsed(), 3000);
}

namespace {

// A waiter that gives up after a while, and notes when it did.
struct EsperaCronometrada : EsperaRoteirizada
{
    QElapsedTimer relogio;
    qint64 desistiuEm = -1;
    EsperaCronometrada() { relogio.start(); }
    bool wait(const DbWait &w) override
    {
        const bool ok = EsperaRoteirizada::wait(w);
        if (!ok)
            desistiuEm = relogio.elapsed();
        return ok;
    }
};

} // namespace

// Giving up hands the caller back at once: the call still stuck on the
// server is left to its thread, not waited for, whatever kind it is.
TEST_F(ServidorCongelavel, AGiveUpReturnsAtOnceWithoutWaitingForTheCall)
{
    EsperaCronometrada cronometro;
    cronometro.desisteApos = 200;
    Instala instala(&cronometro);
    struct Caso
    {
        const char *nome;
        std::function<void(SqlConnection &)> chamada;
    } casos[] = {
        {"attach", [](SqlConnection &c) { c.open(); }},
        {"select", [](SqlConnection &c) { linhas(c, "SELECT ID, NOME FROM T"); }},
        {"update", [](SqlConnection &c) { c.executeDirect("UPDATE T SET NOME = 'x'"); }},
        {"commit", [](SqlConnection &c) { c.commit(); }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto c = pelaPonte(60);
        const bool attach = std::string(caso.nome) == "attach";
        if (!attach) {
            c->open();
            if (std::string(caso.nome) == "commit") {
                c->startTransaction();
                c->executeDirect("UPDATE T SET NOME = 'x'");
            }
        }
        proxy->congela();
        cronometro.desistiuEm = -1;
        EXPECT_THROW(caso.chamada(*c), EGiveUp);
        const qint64 depois = cronometro.relogio.elapsed() - cronometro.desistiuEm;
        ASSERT_GE(cronometro.desistiuEm, 0);
        EXPECT_LT(depois, 300) << "the caller waited for the call it gave up";
        proxy->descongela();
        cronometro.desisteApos = -1;
        EXPECT_EQ(linhas(*c, "SELECT ID, NOME FROM T").size(), 1);
        c->executeDirect("UPDATE T SET NOME = 'um'");
        c->close();
        cronometro.desisteApos = 200;
    }
}

// A statement given up inside a transaction takes the transaction with it:
// every later statement of it raises the give-up (none runs on a new link
// and commits on its own), the commit too, until the caller starts over.
TEST_F(ServidorCongelavel, NothingOfATransactionGivenUpIsWrittenApart)
{
    espera.desisteApos = 200;
    Instala instala(&espera);
    auto c = pelaPonte();
    c->open();
    {
        Transaction tx(*c);
        c->executeDirect("INSERT INTO T (ID, NOME) VALUES (2, 'dois')");
        proxy->congelaNoPedido(1);
        EXPECT_THROW(c->executeDirect("INSERT INTO T (ID, NOME) VALUES (3, 'tres')"), EGiveUp);
        // The server answers again: the call given up comes back.
        proxy->descongela();
        espera.desisteApos = -1;
        EXPECT_THROW(c->executeDirect("INSERT INTO T (ID, NOME) VALUES (4, 'quatro')"), EGiveUp);
        EXPECT_THROW(
            {
                SqlQuery q(c.get());
                q.setSql("SELECT ID FROM T");
                q.open();
            },
            EGiveUp);
        EXPECT_THROW(tx.commit(), EGiveUp);
    }
    // Started over, the connection serves, and only what was committed is there.
    EXPECT_EQ(linhas(*c, "SELECT ID, NOME FROM T ORDER BY ID"), QStringList{"1|um"});
    EXPECT_EQ(testsupport::rows(teste.endereco + ':' + caminho, "SELECT ID FROM T ORDER BY ID"),
              QStringList{"1"});
}

// One give-up per action: once the user gave one call up, every later call
// of the same action raises at once, on any connection, without asking
// again; its clean-ups wait a moment unasked. The next action asks anew.
TEST_F(ServidorCongelavel, OneGiveUpEndsTheWholeAction)
{
    espera.desisteApos = 200;
    Instala instala(&espera);
    auto c = pelaPonte();
    auto outra = pelaPonte();
    c->open();
    outra->open();
    proxy->congela();
    {
        UserAction acao;
        EXPECT_THROW(linhas(*c, "SELECT ID, NOME FROM T"), EGiveUp);
        EXPECT_EQ(espera.esperas, 1);
        QElapsedTimer t;
        t.start();
        EXPECT_THROW(outra->executeDirect("UPDATE T SET NOME = 'x'"), EGiveUp);
        EXPECT_THROW(c->open(), EGiveUp);
        EXPECT_LT(t.elapsed(), 100);
        EXPECT_EQ(espera.esperas, 1) << "nobody was asked again";
        outra->close(); // a clean-up: waits a moment, unasked
        EXPECT_LT(t.elapsed(), 2000);
        EXPECT_EQ(espera.esperas, 1);
        EXPECT_TRUE(UserAction::givenUp());
    }
    EXPECT_FALSE(UserAction::givenUp());
    EXPECT_THROW(linhas(*outra, "SELECT ID, NOME FROM T"), EGiveUp);
    EXPECT_EQ(espera.esperas, 2) << "a call outside the action asks anew";
    proxy->descongela();
    espera.desisteApos = -1;
    EXPECT_EQ(linhas(*c, "SELECT ID, NOME FROM T"), QStringList{"1|um"});
}

// A wait within a wait on the same connection (what the waiter lets run
// makes a call of its own), both given up: neither waits for the other,
// and the connection serves again afterwards.
TEST_F(ServidorCongelavel, WaitsWithinWaitsOnOneConnectionAreGivenUpCleanly)
{
    auto c = pelaPonte();
    c->open();
    struct Aninhada : EsperaRoteirizada
    {
        SqlConnection *c = nullptr;
        QString dentro;
        bool wait(const DbWait &w) override
        {
            ++esperas;
            if (esperas == 1)
                dentro = comoTermina([&] { c->executeDirect("UPDATE T SET NOME = 'y'"); });
            std::this_thread::sleep_for(Ms(100));
            return w.done();
        }
    } aninhada;
    aninhada.c = c.get();
    Instala instala(&aninhada);
    proxy->congela();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(comoTermina([&] { linhas(*c, "SELECT ID, NOME FROM T"); }), "EAbort");
    EXPECT_EQ(aninhada.dentro, "EAbort");
    EXPECT_LT(t.elapsed(), 1000);
    proxy->descongela();
    EXPECT_EQ(linhas(*c, "SELECT ID, NOME FROM T"), QStringList{"1|um"});
}

// An attachment that the server completes after it was given up is not
// left open on the server: it is detached once it comes back.
TEST_F(ServidorCongelavel, AnAttachmentThatComesBackAfterItsGiveUpIsDetached)
{
    const auto anexos = [&] {
        return testsupport::rows(teste.endereco + ':' + caminho,
                                 "SELECT COUNT(*) FROM MON$ATTACHMENTS "
                                 "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                 "AND MON$REMOTE_PROTOCOL IS NOT NULL")
            .value(0);
    };
    const QString antes = anexos();
    {
        espera.desisteApos = 200;
        Instala instala(&espera);
        auto c = pelaPonte(60);
        proxy->congelaNoPedido(1);
        EXPECT_THROW(c->open(), EGiveUp);
        EXPECT_FALSE(c->connected());
        proxy->descongela();
    }
    // The link of the late attachment lasts as long as the attachment.
    QElapsedTimer t;
    t.start();
    while (proxy->abertas() > 0 && t.elapsed() < 20000)
        std::this_thread::sleep_for(Ms(20));
    EXPECT_EQ(proxy->abertas(), 0);
    EXPECT_EQ(anexos(), antes);
}

// A save of many rows is one call: written on the connection's thread while
// the main thread waits once, keeping its event loop turning (the windows
// paint), instead of thousands of calls too short for the waiter each.
TEST_F(EsperaFixture, ASaveOfManyRowsIsOneCallTheWindowsPaintThrough)
{
    {
        auto c = testsupport::connectTo(db);
        c->executeDirect("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 6000) DO "
                         "BEGIN INSERT INTO T (ID, NOME) VALUES (:I, 'antes'); I = I + 1; END END");
        // Each row takes a moment to write, as on a busy server: every
        // statement alone stays well within the waiter's threshold.
        executeScript(*c, "SET TERM ^ ;\n"
                          "CREATE TRIGGER DEVAGAR FOR T BEFORE UPDATE AS\n"
                          "DECLARE K INTEGER = 0;\n"
                          "BEGIN WHILE (K < 3000) DO K = K + 1; END^\n"
                          "SET TERM ; ^\n");
    }
    struct Pinta : DbWaiter
    {
        int esperas = 0;
        bool wait(const DbWait &w) override
        {
            ++esperas;
            while (!w.done()) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(Ms(1));
            }
            return true;
        }
        void wake() override {}
    } pinta;
    Instala instala(&pinta);
    auto c = testsupport::connectTo(db);
    ClientDataSet cds;
    cds.setConnection(c.get());
    cds.setCommandText("SELECT ID, NOME FROM T");
    cds.open();
    for (cds.first(); !cds.eof(); cds.next()) {
        cds.edit();
        cds.fieldByName("NOME")->setAsString("depois");
        cds.post();
    }
    int batidas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start(5);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(cds.applyUpdatesAllOrNothing(), 0);
    const qint64 levou = t.elapsed();
    relogio.stop();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(testsupport::rows(db, "SELECT COUNT(*) FROM T WHERE NOME = 'depois'"),
              QStringList{"6000"});
    ASSERT_GT(levou, 300) << "too quick to tell";
    EXPECT_LE(pinta.esperas, 3) << "the rows went in calls of their own";
    EXPECT_GE(batidas, int(levou / 5) / 4) << "the event loop did not turn during the save";
}
