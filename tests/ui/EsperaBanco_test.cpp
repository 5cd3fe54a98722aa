// The main thread's wait for a long database call: the windows keep
// painting, the user's clicks meanwhile go nowhere, and after the seconds
// of the setting a box offers to give the call up.

#include "DbFixture.h"
#include "Imagens.h"

#include "EsperaBanco.h"
#include "Exceptions.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "UserAction.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void clica(QWidget *w)
{
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent prende(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QMouseEvent solta(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &prende);
    QCoreApplication::sendEvent(w, &solta);
}

} // namespace

TEST(EsperaBanco, ALongCallKeepsTheWindowsAliveAndCanBeGivenUp)
{
    testsupport::TempDir dir;
    const QString db = testsupport::createDatabase(
        dir.file("T.FDB"),
        {QStringLiteral("CREATE TABLE T (ID INTEGER)"), testsupport::procedimentoSemFim()});
    EsperaBanco espera([] { return 1; });
    struct Troca
    {
        plat::DbWaiter *antes = plat::mainThreadDbWaiter();
        ~Troca() { plat::setMainThreadDbWaiter(antes); }
    } troca;
    plat::setMainThreadDbWaiter(&espera);

    QPushButton outro(QStringLiteral("Outra coisa"));
    outro.show();
    int cliquesOutro = 0;
    QObject::connect(&outro, &QPushButton::clicked, [&] { ++cliquesOutro; });

    auto c = testsupport::connectTo(db);
    int batidas = 0;
    qint64 caixaEm = -1;
    QString texto;
    QElapsedTimer relogio;
    QTimer olha;
    olha.setInterval(20);
    QObject::connect(&olha, &QTimer::timeout, [&] {
        ++batidas;
        // What the user clicks while the program waits goes nowhere.
        clica(&outro);
        QDialog *caixa = espera.caixa();
        if (!caixa || caixaEm >= 0)
            return;
        caixaEm = relogio.elapsed();
        for (QLabel *l : caixa->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texto = l->text();
        EXPECT_TRUE(caixa->isModal());
        SalvaImagem(*caixa, "espera_banco");
        caixa->findChild<QPushButton *>(QStringLiteral("btnDesistir"))->click();
    });
    olha.start();
    relogio.start();
    plat::SqlQuery q(c.get());
    q.setSql("SELECT X FROM SEM_FIM");
    EXPECT_THROW(q.open(), plat::EAbort);
    const qint64 voltou = relogio.elapsed();
    olha.stop();

    EXPECT_GE(caixaEm, 1000);
    EXPECT_LT(voltou - caixaEm, 3000);
    EXPECT_GT(batidas, 20) << "the event loop ran while the call went on";
    EXPECT_EQ(cliquesOutro, 0);
    EXPECT_TRUE(texto.startsWith("Aguardando resposta do banco de dados há 1 segundo."))
        << texto.toStdString();
    EXPECT_EQ(espera.caixa(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Afterwards the clicks count again, and the connection serves.
    clica(&outro);
    EXPECT_EQ(cliquesOutro, 1);
    EXPECT_EQ(c->execute("INSERT INTO T (ID) VALUES (1)"), 1);
}

// Closing the main window while a call waits ends the program: the call is
// given up at once, without the box, and the end is asked for (the
// application then ends its event loops); the window itself is left to the
// end, not closed from under the call. Any other window stays open, as
// before.
TEST(EsperaBanco, ClosingTheMainWindowWhileACallWaitsEndsTheProgram)
{
    testsupport::TempDir dir;
    const QString db = testsupport::createDatabase(
        dir.file("T.FDB"),
        {QStringLiteral("CREATE TABLE T (ID INTEGER)"), testsupport::procedimentoSemFim()});
    EsperaBanco espera([] { return 30; });
    struct Troca
    {
        plat::DbWaiter *antes = plat::mainThreadDbWaiter();
        ~Troca()
        {
            plat::setMainThreadDbWaiter(antes);
            plat::resetEndRequest();
        }
    } troca;
    plat::setMainThreadDbWaiter(&espera);

    QMainWindow principal;
    EsperaBanco::marcaJanelaPrincipal(&principal);
    principal.show();
    QDialog outra;
    outra.show();
    auto c = testsupport::connectTo(db);
    bool outraFechou = true;
    QTimer::singleShot(300, [&] {
        outraFechou = outra.close();
        principal.close();
    });
    QElapsedTimer relogio;
    relogio.start();
    plat::SqlQuery q(c.get());
    q.setSql("SELECT X FROM SEM_FIM");
    EXPECT_THROW(q.open(), plat::EGiveUp);
    EXPECT_LT(relogio.elapsed(), 1500);
    EXPECT_TRUE(plat::endRequested());
    EXPECT_EQ(espera.caixa(), nullptr);
    EXPECT_TRUE(principal.isVisible());
    EXPECT_FALSE(outraFechou) << "another window would go from under the call";
}
