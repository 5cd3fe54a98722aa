#pragma once

#include "../siops/GeracaoFixture.h"
#include "../ui/Imagens.h"

#include "Intercept.TForm.h"
#include "UdmSIOPS.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

// The generation fixture with the windows' page views recorded instead of
// sent, and a scratch of helpers for window tests.
struct JanelasFixture : testsupport::GeracaoFixture
{
    QStringList paginas;

    void SetUp() override
    {
        TForm::EnviaPageView = [this](const QString &p) { paginas << p; };
    }

    void TearDown() override
    {
        TForm::RestauraEnviaPageView();
        plat::Application::setProcessMessagesHook(nullptr);
        TdmGeraBimestral::fabricaRelatorio = nullptr;
        GeracaoFixture::TearDown();
    }

    void sql(const QString &comandos) { testsupport::exec(inst.caminhoExercicio(2025), comandos); }

    // Lets closed windows go (they are freed by the event loop).
    static void liberaFechadas()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};
