#pragma once

#include "../siops/GeracaoFixture.h"
#include "../ui/Imagens.h"

#include "Intercept.TForm.h"
#include "SqlQuery.h"
#include "UPrincipalSIOPS.h"
#include "UdmSIOPS.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <functional>

// The generation fixture with the windows' page views recorded instead of
// sent, and a scratch of helpers for window tests.
struct JanelasFixture : testsupport::GeracaoFixture
{
    QStringList paginas;
    // What a main window of the test is given (nothing unless it says).
    ServicosSiops servicos;

    JanelasFixture() = default;
    explicit JanelasFixture(int ano)
        : GeracaoFixture(ano)
    {}

    void SetUp() override
    {
        TForm::EnviaPageView = [this](const QString &p) { paginas << p; };
    }

    void TearDown() override
    {
        TForm::RestauraEnviaPageView();
        plat::Application::setProcessMessagesHook(nullptr);
        GeracaoFixture::TearDown();
    }

    void sql(const QString &comandos)
    {
        testsupport::exec(inst.caminhoExercicio(inst.ano()), comandos);
    }

    // The rows of a query on the exercise database (as committed), or on
    // that of another year, columns joined by "|", "null" for a null.
    QStringList linhas(const QString &consulta, int ano = 0)
    {
        return testsupport::rows(inst.caminhoExercicio(ano ? ano : inst.ano()), consulta);
    }

    // Answers the modal window that the next step opens: f acts on it and
    // must close it. Whatever else is modal then is closed, so a wrong
    // window fails the test instead of hanging it.
    template <class Janela> static void responde(std::function<void(Janela &)> f)
    {
        QTimer::singleShot(0, [f] {
            QWidget *ativa = QApplication::activeModalWidget();
            auto *j = qobject_cast<Janela *>(ativa);
            if (!j) {
                ADD_FAILURE() << "expected modal window not open";
                if (ativa)
                    ativa->close();
                return;
            }
            f(*j);
        });
    }

    // A file of an earlier run of the bimester, which a run that fails must
    // leave as it is.
    static QString arquivoAntigo(const testsupport::TempDir &saida, const QString &bimestre)
    {
        const QString nome = saida.file(
            bimestre +
            QStringLiteral("º_Bimestre_Previsão e Execução das Receitas Orçamentárias.IMPT"));
        QFile f(nome);
        f.open(QIODevice::WriteOnly);
        f.write("antigo");
        return nome;
    }

    static QByteArray conteudo(const QString &arquivo)
    {
        QFile f(arquivo);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // Lets closed windows go (they are freed by the event loop).
    static void liberaFechadas()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};
