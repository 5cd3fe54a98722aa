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
        PedidoGeracao p = preencha(g, b);
        TelaGravada telaNoLugar;
        g.tela = &telaNoLugar;
        p.caminho = noLugar.path();
        msgs.clear();
        gera(g, p);
        ASSERT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});

        QObject janela;
        TelaDaPrincipal telaAParte;
        TdmGeraBimestral h;
        PedidoGeracao q = preencha(h, b);
        h.tela = &telaAParte;
        q.caminho = aParte.path();
        ExecucaoGeracao execucao(h, &janela);
        int voltas = 0;
        QTimer relogio;
        relogio.setInterval(1);
        QObject::connect(&relogio, &QTimer::timeout, [&] { voltas += execucao.emExecucao(); });
        relogio.start();
        msgs.clear();
        gera(h, q);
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

// A run reads only its request: once it is made, the program's exercise
// context may be forgotten or changed, the number and date formats changed
// and the main data module's connections closed; the run on its own thread
// writes the files the request asks for and touches none of it.
TEST_F(GeracaoFixture, ARunOnItsOwnThreadReadsOnlyItsRequest)
{
    prepara("MG", true);
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    for (const auto &[b, cenario] : {std::pair{2, "mg_2bim"}, std::pair{6, "mg_6bim"}}) {
        SCOPED_TRACE(cenario);
        testsupport::TempDir pasta;
        QObject janela;
        TdmGeraBimestral g;
        PedidoGeracao p = preencha(g, b);
        p.caminho = pasta.path();
        ExecucaoGeracao execucao(g, &janela);

        const int ano = ANO_EXERCICIO;
        const bool seguinte = EXISTE_BASE_SEGUINTE;
        const QString filtro = FILTRO_CODRE_UF;
        const plat::FormatSettings formatos = plat::formatSettings();
        ANO_EXERCICIO = 0;
        EXISTE_BASE_SEGUINTE = !seguinte;
        FILTRO_CODRE_UF = QStringLiteral("nada disto é SQL");
        plat::formatSettings().decimalSeparator = QLatin1Char('.');
        plat::formatSettings().shortDateFormat = QStringLiteral("yyyy");
        mod->qrCliente.close();
        mod->Conexao.close();
        mod->ConexaoSeg.close();

        const ResultadoGeracao r = gera(g, p);
        const bool tocouPrincipal =
            mod->qrCliente.active() || mod->Conexao.connected() || mod->ConexaoSeg.connected();
        const int anoDepois = ANO_EXERCICIO;
        ANO_EXERCICIO = ano;
        EXISTE_BASE_SEGUINTE = seguinte;
        FILTRO_CODRE_UF = filtro;
        plat::formatSettings() = formatos;

        ASSERT_TRUE(r.ok()) << r.falha.texto.toStdString();
        EXPECT_FALSE(tocouPrincipal);
        EXPECT_EQ(anoDepois, 0);
        EXPECT_TRUE(arquivosDe(pasta.path()) ==
                    arquivosDe(testsupport::pastaTestes() + "expected/" + cenario));
        // Each status row names the file written there, marked done on the
        // request's day format.
        ASSERT_EQ(r.arquivos.size(), arquivosDe(pasta.path()).size());
        for (const ResultadoGeracao::Arquivo &a : r.arquivos) {
            EXPECT_EQ(a.imagem, 1) << a.status.toStdString();
            EXPECT_TRUE(QFile::exists(a.caminho)) << a.caminho.toStdString();
        }
        EXPECT_EQ(tela.status.back().data, QDate::currentDate().toString("dd/MM/yyyy"));
    }
}

// A failure on the worker thread comes back to the main thread as a failure
// in place would; nothing is written.
TEST_F(GeracaoFixture, AFailureOnItsOwnThreadComesBackAsInPlace)
{
    prepara("MG", false);
    testsupport::exec(inst.caminhoExercicio(2025), "DROP TABLE CONSORCIO_PDETALHE");
    QObject janela;
    TdmGeraBimestral g;
    const PedidoGeracao p = preencha(g, 2);
    ExecucaoGeracao execucao(g, &janela);
    FalhaGeracao f = gera(g, p).falha;
    EXPECT_EQ(f.tipo, FalhaGeracao::Outra);
    EXPECT_TRUE(f.texto.contains("CONSORCIO_PDETALHE")) << f.texto.toStdString();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(tela.aguardeAberto, 0);
    EXPECT_TRUE(arquivosDe(saida.path()).empty());
    EXPECT_FALSE(execucao.emExecucao());

    // The executor is free again: the next run fails the same way.
    f = gera(g, p).falha;
    EXPECT_TRUE(f.texto.contains("CONSORCIO_PDETALHE")) << f.texto.toStdString();
}

namespace {

// The revenue figures of the exercise never come while ESPERA holds a row:
// a server that does not answer, as the run sees it.
const char *const kReceitaSemFim =
    "CREATE TABLE ESPERA (X INTEGER);\n"
    "INSERT INTO ESPERA VALUES (1);\n"
    "SET TERM ^ ;\n"
    "ALTER PROCEDURE RECEITA_NIVEL (DATA_INI DATE, DATA_FIM DATE)\n"
    "RETURNS (FICHA INTEGER, ORCADA_INICIAL NUMERIC(15,2), ORCADA_ATUAL NUMERIC(15,2),\n"
    "         ANTERIOR NUMERIC(15,2), MES NUMERIC(15,2), ATUAL NUMERIC(15,2))\n"
    "AS\n"
    "DECLARE VARIABLE I BIGINT = 0;\n"
    "BEGIN\n"
    "  WHILE (EXISTS (SELECT 1 FROM ESPERA)) DO I = I + 1;\n"
    "  IF (I < 0) THEN SUSPEND;\n"
    "END^\n"
    "SET TERM ; ^\n";

// Gives the run up the first time it is said to wait on the server.
struct TelaQueDesiste : TelaGravada
{
    std::function<void()> desiste;
    QList<int> avisos;
    int respondeu = 0;
    void aguardandoServidor(int segundos) override
    {
        avisos << segundos;
        if (desiste)
            std::exchange(desiste, nullptr)();
    }
    void servidorRespondeu() override { ++respondeu; }
};

} // namespace

// A run waiting on the database server is said to wait after the time the
// settings give; given up, it ends at once, shows nothing, and the files of
// the earlier run stay as they were. The next run works as any other.
TEST_F(GeracaoFixture, ARunGivenUpWhileWaitingOnTheServerLeavesTheEarlierFiles)
{
    prepara("MG", false);
    QObject janela;
    TdmGeraBimestral g;
    const PedidoGeracao p = preencha(g, 2);
    ExecucaoGeracao execucao(g, &janela);
    ASSERT_EQ(gera(g, p).falha.tipo, FalhaGeracao::Nenhuma);
    auto antes = arquivosDe(saida.path());
    ASSERT_GE(antes.size(), 9u);
    for (auto &[nome, bytes] : antes) {
        bytes = "antigo " + nome.toUtf8();
        QFile f(saida.file(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QFile conf(inst.pastaExe() + "GeradorSIOPS.ini");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[Configuracao]\r\nAvisoServidorSemResposta=1\r\n");
    conf.close();
    auto con = testsupport::connectTo(inst.caminhoExercicio(2025));
    plat::executeScript(*con, QString::fromUtf8(kReceitaSemFim));
    con->close();

    TelaQueDesiste t;
    t.desiste = [&] { execucao.desiste(); };
    g.tela = &t;
    msgs.clear();
    const FalhaGeracao f = gera(g, p).falha;
    EXPECT_EQ(f.tipo, FalhaGeracao::Interrompida) << f.texto.toStdString();
    ASSERT_FALSE(t.avisos.isEmpty());
    EXPECT_GE(t.avisos.front(), 1);
    EXPECT_EQ(t.respondeu, 1) << "the notice goes with the run";
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(t.aguardeAberto, 0);
    EXPECT_TRUE(t.status.empty());
    EXPECT_FALSE(execucao.emExecucao());
    EXPECT_TRUE(arquivosDe(saida.path()) == antes);
    EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files | QDir::Hidden).size(), int(antes.size()));

    testsupport::exec(inst.caminhoExercicio(2025), "DELETE FROM ESPERA");
    g.tela = &tela;
    EXPECT_EQ(gera(g, p).falha.tipo, FalhaGeracao::Nenhuma);
    EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
}
