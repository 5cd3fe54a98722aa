// The window base class and its page views, and the wait window.

#include "Imagens.h"

#include "Exceptions.h"
#include "Intercept.TForm.h"
#include "UAguardeVista.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <stdexcept>

// Windows of later work, as far as these tests need them.
class TFrmFonteSTN : public TForm
{
    Q_OBJECT
public:
    // Not owned, and null means that nothing is logged. The test points it at the list that also
    // receives the pages, so one list shows the order of both.
    QStringList *log = nullptr;

protected:
    void FormShow() override
    {
        if (log)
            *log << QStringLiteral("FormShow");
    }
};

// Needs Q_OBJECT to have a class name of its own; the exclusion test expects that showing it
// reports no page.
class TForm1 : public TForm
{
    Q_OBJECT
};

namespace {

// Collects the reported pages in place of sending them. The hook is static, shared by every TForm,
// and the lambda holds this fixture's address, so TearDown must put the program's own hook back
// before the fixture is gone.
struct PaginasFixture : ::testing::Test
{
    QStringList paginas;

    void SetUp() override
    {
        TForm::EnviaPageView = [this](const QString &p) { paginas << p; };
    }
    void TearDown() override { TForm::RestauraEnviaPageView(); }
};

} // namespace

TEST_F(PaginasFixture, ShowingAWindowReportsItsClassAsThePage)
{
    TFrmFonteSTN janela;
    janela.log = &paginas;
    janela.show();
    EXPECT_EQ(paginas, (QStringList{"FormShow", "TFrmFonteSTN"})) << "the window's own show first";
    janela.hide();
    janela.show();
    EXPECT_EQ(paginas.count("TFrmFonteSTN"), 2) << "each time it is shown";
}

TEST_F(PaginasFixture, ExcludedClassesReportNothing)
{
    // The number pins the whole list, so adding or removing an excluded class means changing it
    // here as well.
    EXPECT_EQ(FormulariosSemAnalytics().size(), 23);
    EXPECT_TRUE(FormulariosSemAnalytics().contains("TFrmPesquisaEmpresa"));
    TfrmAguardeVista espera;
    EXPECT_EQ(espera.NomeClasse(), "TfrmAguardeVista");
    espera.show();
    TForm1 novo;
    novo.show();
    EXPECT_TRUE(paginas.isEmpty()) << paginas.join(",").toStdString();
}

TEST_F(PaginasFixture, AnAnalyticsFailureNeverReachesTheCaller)
{
    TForm::EnviaPageView = [](const QString &) { throw plat::Exception("sem rede"); };
    TFrmFonteSTN janela;
    EXPECT_NO_THROW(janela.show());
    EXPECT_TRUE(janela.isVisible());
    // Hidden first because show() on a window already visible would not show it anew, and the hook
    // would not be tried again.
    janela.hide();
    // A second exception type, since a handler for plat::Exception alone would let this one
    // through.
    TForm::EnviaPageView = [](const QString &) { throw std::runtime_error("qualquer"); };
    EXPECT_NO_THROW(janela.show());

    // The program's own analytics, with no property id set.
    TForm::RestauraEnviaPageView();
    TFrmFonteSTN outra;
    EXPECT_NO_THROW(outra.show());
    EXPECT_TRUE(outra.isVisible());
}

// ------------------------------------------------------------------ wait window

namespace {

// overrideCursor() is null when no override is set, so the pointer is tested before its shape.
bool cursorDeEspera()
{
    const QCursor *c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

} // namespace

TEST(AguardeVista, LooksAsTheFamilysWaitWindow)
{
    TfrmAguardeVista espera;
    EXPECT_EQ(espera.size(), QSize(400, 100));
    EXPECT_TRUE(espera.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(espera.lblCaption->text(), "Aguarde...");
    EXPECT_EQ(espera.lblCaption->font().pixelSize(), 16);
    EXPECT_EQ(espera.Lmens1->text(), "...");
    EXPECT_TRUE(espera.Progress->isHidden());
    espera.Lmens1->setText("Abrindo a geração dos arquivos...");
    espera.show();
    const QString png = SalvaImagem(espera, "TfrmAguardeVista");
    EXPECT_FALSE(QImage(png).isNull());
    espera.hide();
}

TEST(AguardeVista, TheWaitCursorLastsWhileShownAndNoLonger)
{
    // The override cursor belongs to the whole application; one left by an earlier test would
    // spoil the checks below.
    ASSERT_FALSE(QApplication::overrideCursor());
    {
        TfrmAguardeVista espera;
        espera.show();
        EXPECT_TRUE(cursorDeEspera());
        espera.hide();
        EXPECT_FALSE(QApplication::overrideCursor());
        espera.show();
        EXPECT_TRUE(cursorDeEspera());
        // Destroyed while shown.
    }
    EXPECT_FALSE(QApplication::overrideCursor());

    // A cursor another part of the program set stays.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    {
        // Qt keeps override cursors on a stack. The window may take off only the one it put there,
        // which leaves the cross on top again.
        TfrmAguardeVista espera;
        espera.show();
    }
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Takes off the test's own cross, so the next test starts without an override.
    QApplication::restoreOverrideCursor();
}

TEST(AguardeVista, ProgressBarOnlyWithTag99AndARange)
{
    // The bar needs both the tag 99 and a maximum above 1. The caption depends on the tag alone:
    // with 99 and a maximum of 1 the bar stays hidden, yet "Outro" still gives way to
    // "Aguarde...".
    struct Caso
    {
        int tag, maximo;
        bool visivel;
    } casos[] = {{99, 10, true}, {99, 1, false}, {0, 10, false}};
    for (const Caso &c : casos) {
        TfrmAguardeVista espera;
        // Tag, maximum and caption are set before show(), which is when the window acts on them.
        espera.Tag = c.tag;
        espera.Progress->setMaximum(c.maximo);
        espera.lblCaption->setText("Outro");
        espera.show();
        EXPECT_EQ(espera.Progress->isVisible(), c.visivel) << c.tag << " " << c.maximo;
        EXPECT_EQ(espera.lblCaption->text(), c.tag == 99 ? "Aguarde..." : "Outro");
    }
}

TEST(AguardeVista, NoKeyClosesItAndItsReferenceGoesWithIt)
{
    auto *espera = new TfrmAguardeVista;
    frmAguardeVista = espera;
    espera->show();
    // Escape is the key that closes an ordinary QDialog, so it is the one worth trying.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(espera, &esc);
    EXPECT_TRUE(espera->isVisible());
    delete espera;
    // The global pointer must be cleared by the window's destruction, or later users would reach a
    // deleted object.
    EXPECT_EQ(frmAguardeVista, nullptr);
}

TEST(AguardeVista, AsAnMdiChildItFreesItselfOnClose)
{
    QMdiArea area;
    // QPointer turns null by itself when the window is destroyed, which is how the test sees the
    // deletion.
    QPointer<TfrmAguardeVista> espera = new TfrmAguardeVista;
    QMdiSubWindow *sub = area.addSubWindow(espera);
    area.show();
    sub->show();
    EXPECT_TRUE(cursorDeEspera());
    espera->close();
    // No event loop runs here, so the deferred deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(espera.isNull());
    EXPECT_FALSE(QApplication::overrideCursor());
}

#include "Formularios_test.moc"
