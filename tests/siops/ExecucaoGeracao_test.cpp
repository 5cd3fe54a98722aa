// A generation whose long part runs on a thread of its own: the same files
// and the same things shown as a run in place, every call to the window made
// on the main thread, and the main thread's event loop turning meanwhile.
#include "GeracaoFixture.h"

#include "ExecucaoGeracao.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

using testsupport::arquivosDe;
using testsupport::GeracaoFixture;

namespace {

// Notes every call made off the main thread.
struct TelaDaPrincipal : TelaGravada
{
    int foraDaPrincipal = 0;
    void conta()
    {
        if (QThread::currentThread() != qApp->thread())
            ++foraDaPrincipal;
    }
    void defineTextoGerando(const QString &t) override
    {
        conta();
        TelaGravada::defineTextoGerando(t);
    }
    void adicionaStatus(const QString &a, int i) override
    {
        conta();
        TelaGravada::adicionaStatus(a, i);
    }
    void concluiStatus(const QString &d, int i) override
    {
        conta();
        TelaGravada::concluiStatus(d, i);
    }
    int posicao(Medidor m) const override
    {
        const_cast<TelaDaPrincipal *>(this)->conta();
        return TelaGravada::posicao(m);
    }
    void definePosicao(Medidor m, int p) override
    {
        conta();
        TelaGravada::definePosicao(m, p);
    }
    void defineMaximo(Medidor m, int p) override
    {
        conta();
        TelaGravada::defineMaximo(m, p);
    }
    void fechaAguarde() override
    {
        conta();
        TelaGravada::fechaAguarde();
    }
};

} // namespace

TEST_F(GeracaoFixture, ARunOnItsOwnThreadWritesTheSameFilesAndShowsTheSame)
{
    prepara("MG", true);
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    for (int b : {2, 6}) {
        testsupport::TempDir noLugar, aParte;
        TdmGeraBimestral g;
        preencha(g, b);
        TelaGravada telaNoLugar;
        g.tela = &telaNoLugar;
        g.CAMINHO_ARQUIVO = noLugar.path();
        msgs.clear();
        g.CALCULA_ARQUIVO();
        ASSERT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});

        QObject janela;
        TelaDaPrincipal telaAParte;
        TdmGeraBimestral h;
        preencha(h, b);
        h.tela = &telaAParte;
        h.CAMINHO_ARQUIVO = aParte.path();
        ExecucaoGeracao execucao(h, &janela);
        int voltas = 0;
        QTimer relogio;
        relogio.setInterval(1);
        QObject::connect(&relogio, &QTimer::timeout, [&] { voltas += execucao.emExecucao(); });
        relogio.start();
        msgs.clear();
        h.CALCULA_ARQUIVO();
        relogio.stop();
        EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"}) << b;
        EXPECT_GT(voltas, 0) << "the main thread's event loop ran during the run";
        EXPECT_FALSE(execucao.emExecucao());
        EXPECT_EQ(h.conexao, nullptr);
        EXPECT_EQ(h.tela, &telaAParte);

        EXPECT_EQ(telaAParte.foraDaPrincipal, 0);
        EXPECT_EQ(telaAParte.eventos, telaNoLugar.eventos) << b;
        EXPECT_EQ(telaAParte.gerando, telaNoLugar.gerando);
        EXPECT_EQ(telaAParte.todos.posicao, telaNoLugar.todos.posicao);
        EXPECT_EQ(telaAParte.parte.posicao, telaNoLugar.parte.posicao);
        EXPECT_EQ(telaAParte.aguardeAberto, 0);
        const auto esperados = arquivosDe(noLugar.path());
        ASSERT_GE(esperados.size(), 9u);
        EXPECT_TRUE(arquivosDe(aParte.path()) == esperados) << b;
    }
}

// A failure on the worker thread comes back to the main thread, which shows
// it as a failure in place would be shown; nothing is written.
TEST_F(GeracaoFixture, AFailureOnItsOwnThreadIsShownAsInPlace)
{
    prepara("MG", false);
    testsupport::exec(inst.caminhoExercicio(2025), "DROP TABLE CONSORCIO_PDETALHE");
    QObject janela;
    TdmGeraBimestral g;
    preencha(g, 2);
    ExecucaoGeracao execucao(g, &janela);
    g.CALCULA_ARQUIVO();
    ASSERT_FALSE(msgs.shown.empty());
    EXPECT_EQ(msgs.shown.back().caption, "Erro");
    EXPECT_TRUE(msgs.shown.back().text.contains("CONSORCIO_PDETALHE"))
        << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(tela.aguardeAberto, 0);
    EXPECT_TRUE(arquivosDe(saida.path()).empty());
    EXPECT_FALSE(execucao.emExecucao());

    // The executor is free again: the next run fails the same way.
    msgs.clear();
    g.CALCULA_ARQUIVO();
    ASSERT_FALSE(msgs.shown.empty());
    EXPECT_TRUE(msgs.shown.back().text.contains("CONSORCIO_PDETALHE"))
        << msgs.texts().join("\n").toStdString();
}
