#include "AbasConfirmadas.h"
#include "Clique.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Abas
{
    Abas()
    {
        for (const char *t : {"Atual", "Seguinte", "Outra"})
            abas.addTab(new QLabel(QString::fromLatin1(t)), QString::fromLatin1(t));
        abas.podeTrocar = [this](int de, int para) {
            perguntas.push_back({de, para, abas.currentIndex(), trocas});
            return permite;
        };
        QObject::connect(&abas, &QTabWidget::currentChanged, [this] { ++trocas; });
        abas.resize(500, 200);
        abas.show();
        QCoreApplication::processEvents();
    }

    struct Pergunta
    {
        int de, para;
        int atualAoPerguntar;  // the tab shown while the question is up
        int trocasAoPerguntar; // changes told before it
    };

    TAbasConfirmadas abas;
    std::vector<Pergunta> perguntas;
    int trocas = 0;
    bool permite = false;
};

void clica(QTabBar *barra, int aba)
{
    testsupport::clica(barra, barra->tabRect(aba).center());
}

void tecla(QWidget *w, int qual, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, qual, mod);
    QApplication::sendEvent(w, &e);
}

void roda(QTabBar *barra, int delta)
{
    const QPointF p = barra->tabRect(0).center();
    QWheelEvent e(p, barra->mapToGlobal(p), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(barra, &e);
}

} // namespace

// Every way the user changes tab asks first, with the tab still shown and
// the change not yet told; a refusal leaves everything as it was, an
// approval makes the change the user asked for.
TEST(AbasConfirmadas, TheUserChangesTabOnlyAfterTheQuestion)
{
    struct Caso
    {
        const char *como;
        std::function<void(TAbasConfirmadas &)> faz;
        int para;
    };
    const Caso casos[] = {
        {"click", [](TAbasConfirmadas &a) { clica(a.tabBar(), 2); }, 2},
        {"arrow", [](TAbasConfirmadas &a) { tecla(a.tabBar(), Qt::Key_Right); }, 1},
        {"wheel", [](TAbasConfirmadas &a) { roda(a.tabBar(), -120); }, 1},
        {"ctrl+tab", [](TAbasConfirmadas &a) { tecla(&a, Qt::Key_Tab, Qt::ControlModifier); }, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.como);
        for (bool permite : {false, true}) {
            Abas t;
            t.permite = permite;
            c.faz(t.abas);
            ASSERT_EQ(t.perguntas.size(), 1u);
            EXPECT_EQ(t.perguntas[0].de, 0);
            EXPECT_EQ(t.perguntas[0].para, c.para);
            EXPECT_EQ(t.perguntas[0].atualAoPerguntar, 0);
            EXPECT_EQ(t.perguntas[0].trocasAoPerguntar, 0);
            EXPECT_EQ(t.abas.currentIndex(), permite ? c.para : 0);
            EXPECT_EQ(t.abas.tabBar()->currentIndex(), t.abas.currentIndex());
            EXPECT_EQ(t.trocas, permite ? 1 : 0);
        }
    }

    // A click on the tab already shown, and the program's own change, ask
    // nothing.
    Abas t;
    clica(t.abas.tabBar(), 0);
    t.abas.setCurrentIndex(2);
    EXPECT_TRUE(t.perguntas.empty());
    EXPECT_EQ(t.abas.currentIndex(), 2);
}
