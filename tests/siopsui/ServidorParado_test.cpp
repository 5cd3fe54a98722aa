// A server installation whose server stops answering without closing the
// connection (a stopped server process; a network that drops every
// packet), as the user meets it: a run, the checks before it and a save
// each show that the program waits, and giving up hands the window back
// within a couple of seconds, whatever the server does; nothing is written
// by halves. And a database missing on the server is missing, not damaged.

#include "ProxyCongelavel.h"
#include "QuandoAbrir.h"
#include "RelacionarFixture.h"
#include "ServidorTeste.h"

#include "BaseDados.h"
#include "EsperaBanco.h"
#include "GravaPendentes.h"
#include "JanelasSIOPS.h"
#include "SqlConnection.h"
#include "UAguardeVista.h"
#include "UGeraBimestral.h"
#include "UPrincipalSIOPS.h"
#include "URelacionar.h"
#include "URelacionarFONTESTN.h"
#include "URelatorio.h"
#include "UdmRelatorios.h"
#include "UnitDMPCASP.h"
#include "Verificacoes_Cadastro.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString interrompida = QStringLiteral(
    "Geração interrompida. Os arquivos que não chegaram a ser gravados ficaram como estavam.");

// A window fixture whose installation is reached through the test run's
// server, behind a relay that can freeze; the program's waiter, with the
// box after a second.
template <class Base> struct NoServidorParado : Base
{
    const testsupport::ServidorTeste teste = testsupport::ServidorTeste::doAmbiente();
    std::unique_ptr<testsupport::ProxyCongelavel> proxy;
    std::unique_ptr<EsperaBanco> espera;
    plat::DbWaiter *esperaAntes = plat::mainThreadDbWaiter();

    void SetUp() override
    {
        Base::SetUp();
        SIOPS_EXIGE_SERVIDOR(teste);
        proxy = std::make_unique<testsupport::ProxyCongelavel>(teste.endereco);
        espera = std::make_unique<EsperaBanco>([] { return 1; });
        plat::setMainThreadDbWaiter(espera.get());
    }
    void TearDown() override
    {
        plat::setMainThreadDbWaiter(esperaAntes);
        if (proxy)
            proxy->descongela();
        if (this->mod) {
            this->mod->Conexao.close();
            this->mod->ConexaoSeg.close();
        }
        Base::TearDown();
    }

    // The installation's databases are reached through the server (behind
    // the relay), which finds them where the installation put them.
    void passaAoServidor()
    {
        auto &inst = this->inst;
        auto &mod = this->mod;
        plat::Application::endStartup();
        QFile conf(inst.pastaExe() + "GeradorSIOPS.ini");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[Configuracao]\r\nAvisoServidorSemResposta=1\r\nEsperaConexaoServidor=20\r\n");
        conf.close();
        // The server's folders are the installation's own (one machine).
        const QString raiz = QDir(inst.raizDados() + "..").absolutePath() + "/";
        QDir().mkpath(raiz + QStringLiteral("ARQ%1").arg(inst.ano()));
        inst.escreveZeltIni(
            {"Servidor=" + proxy->servidor(), "SO_Servidor=LINUX", "Diretorio_Servidor=" + raiz});
        mod->Conexao.close();
        mod->ConexaoSeg.close();
        mod->Conexao.setDatabaseName(proxy->servidor() + ":" + inst.caminhoExercicio(inst.ano()));
        mod->Conexao.open();
    }

    // The rows of a query on the exercise database, through the server.
    QStringList noServidor(const QString &consulta)
    {
        return testsupport::rows(
            teste.endereco + ":" + this->inst.caminhoExercicio(this->inst.ano()), consulta);
    }

    // Clicks "Desistir" as soon as the program offers it, in the box of the
    // program's waiter or in the generation window's notice, counting the
    // offers; and watches the main thread: a timer of its own ticks every
    // 10 ms, and the longest silence from the click on until the window is
    // handed back is what the user meets.
    struct Desistencia
    {
        QElapsedTimer relogio;
        qint64 em = -1;
        int vezes = 0;
        QString onde;
        QTimer olha;
        qint64 ultimoTique = -1;
        qint64 silencio = 0; // the longest gap after the first give-up
        Desistencia(EsperaBanco &espera, TfrmGerarBimestral *janela = nullptr)
        {
            relogio.start();
            olha.setInterval(10);
            QObject::connect(&olha, &QTimer::timeout, [this, &espera, janela] {
                const qint64 agora = relogio.elapsed();
                if (em >= 0)
                    silencio = std::max(silencio, agora - std::max(ultimoTique, em));
                ultimoTique = agora;
                if (QDialog *caixa = espera.caixa()) {
                    clicou("caixa");
                    caixa->findChild<QPushButton *>("btnDesistir")->click();
                } else if (janela && janela->pnlEsperaServidor->isVisible() &&
                           janela->btnDesistir->isEnabled()) {
                    clicou("janela");
                    janela->btnDesistir->click();
                }
            });
            olha.start();
        }
        void clicou(const char *aonde)
        {
            if (em < 0) {
                em = relogio.elapsed();
                onde = QString::fromLatin1(aonde);
            }
            ++vezes;
        }
        // Once the window is handed back.
        qint64 depois()
        {
            const qint64 agora = relogio.elapsed();
            if (em >= 0)
                silencio = std::max(silencio, agora - std::max(ultimoTique, em));
            olha.stop();
            return agora - em;
        }
    };

    // Saves with the server stopped at the save's first request (before
    // its commit) and gives the save up as soon as the program offers it:
    // it had waited, hands the window back at once and says the save was
    // interrupted, not in doubt (one message). The server answers again
    // afterwards.
    void gravaComOServidorParado(QAbstractButton &gravar)
    {
        auto &msgs = this->msgs;
        proxy->congelaNoPedido(1);
        msgs.clear();
        Desistencia desiste(*espera);
        gravar.click();
        const qint64 depois = desiste.depois();
        proxy->descongela();
        ASSERT_GE(desiste.em, 1000);
        EXPECT_LT(depois, 500);
        EXPECT_EQ(desiste.vezes, 1);
        EXPECT_LT(desiste.silencio, 500);
        ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join('\n').toStdString();
        EXPECT_TRUE(msgs.shown[0].text.startsWith("A gravação foi interrompida"))
            << msgs.shown[0].text.toStdString();
        EXPECT_FALSE(msgs.shown[0].text.contains("confirmação")) << "the commit was never sent";
    }
};

using ServidorParado = NoServidorParado<JanelasFixture>;
using RelacionarParado = NoServidorParado<FixtureRelacionar>;

} // namespace

// The server stops at a chosen request of a click: in the checks before the
// run (the next exercise's database probed in the 6th bimester, its close
// too), as the run begins, while it loads. Each time the program says it
// waits, once, and one "Desistir" hands the window back at once: the main
// thread is never silent for half a second, nothing asks again, the run
// does not go on, and the files of the earlier run stay as they were.
TEST_F(ServidorParado, GivingUpAlwaysHandsTheWindowBackAtOnce)
{
    prepara("MG", true);
    passaAoServidor();
    TfrmGerarBimestral w;
    w.show();
    w.edCaminho->setText(saida.path());
    for (int bimestre : {2, 6}) {
        w.cboReferencia->setCurrentIndex(bimestre - 1);
        // A whole click, warm, counted in requests.
        msgs.clear();
        w.btnGeraArq->click();
        ASSERT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
        const long antes = proxy->pedidos();
        w.btnGeraArq->click();
        const long pedidos = proxy->pedidos() - antes;
        ASSERT_GT(pedidos, 20);
        for (long n : {1L, 2L, 3L, 4L, pedidos / 4, pedidos / 2, pedidos * 3 / 4}) {
            SCOPED_TRACE(QStringLiteral("bimestre %1, parado no pedido %2 de %3")
                             .arg(bimestre)
                             .arg(n)
                             .arg(pedidos)
                             .toStdString());
            const QString antigo = arquivoAntigo(saida, QString::number(bimestre));
            msgs.clear();
            proxy->congelaNoPedido(n);
            Desistencia desiste(*espera, &w);
            w.btnGeraArq->click();
            const qint64 depois = desiste.depois();
            EXPECT_TRUE(proxy->congelado()) << "the click went past the frozen request";
            proxy->descongela();
            EXPECT_GE(desiste.em, 1000);
            EXPECT_EQ(desiste.vezes, 1) << desiste.onde.toStdString();
            EXPECT_LT(depois, 500);
            EXPECT_LT(desiste.silencio, 500);
            EXPECT_EQ(w.lblStatus->text(), interrompida);
            EXPECT_EQ(conteudo(antigo), "antigo");
            EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join('\n').toStdString();
            EXPECT_TRUE(w.btnGeraArq->isEnabled());
            EXPECT_FALSE(w.EmExecucao());
            QFile::remove(antigo);
        }
    }

    // The server is back: the same window generates, on the same program.
    w.cboReferencia->setCurrentIndex(1);
    msgs.clear();
    w.btnGeraArq->click();
    EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
}

// A window opened while the server is stopped: one "Desistir" gives the
// opening up, the window does not open with rows it never read, and
// nothing asks again. Once the server answers, the same entry opens it.
TEST_F(ServidorParado, AWindowOpenedOnAStoppedServerIsGivenUpOnce)
{
    inst.criaPcasp();
    RegistraPCASP(servicosDados);
    RegistraVerificacoesCadastro(servicosDados);
    RegistraJanelasFonteSTNParametros(servicos);
    RegistraJanelasRelacionamento(servicos);
    prepara("MG", false);
    passaAoServidor();
    TfrmPrincipalSIOPS2022 principal(servicos);
    frmPrincipalSIOPS2022 = &principal;
    principal.show();
    // The funding-source window opens inside the main one; the
    // relationship editor is a dialog of its own.
    const auto abre = [&](QAction *entrada) {
        bool editor = false;
        const auto fecha = testsupport::quandoAbrir<TFRelacionar>([&](TFRelacionar &j) {
            editor = true;
            j.btncancelar->click();
        });
        entrada->trigger();
        const bool abriu = editor || principal.filhaAtiva();
        principal.FechaFilhaAtiva();
        return abriu;
    };
    for (QAction *entrada : {principal.RelacionamentodaFONTSTN1, principal.Relacionamentoda1}) {
        SCOPED_TRACE(entrada->objectName().toStdString());
        for (long n : {1L, 2L, 3L}) {
            SCOPED_TRACE(n);
            msgs.clear();
            proxy->congelaNoPedido(n);
            Desistencia desiste(*espera);
            const bool abriu = abre(entrada);
            const qint64 depois = desiste.depois();
            EXPECT_TRUE(proxy->congelado());
            proxy->descongela();
            EXPECT_EQ(desiste.vezes, 1);
            EXPECT_LT(depois, 500);
            EXPECT_LT(desiste.silencio, 500);
            EXPECT_FALSE(abriu) << "a window without its rows opened";
            EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join('\n').toStdString();
        }
        msgs.clear();
        EXPECT_TRUE(abre(entrada)) << msgs.texts().join('\n').toStdString();
    }
    frmPrincipalSIOPS2022 = nullptr;
}

// A report reads its figures off the main thread: while the server is
// stopped the windows go on answering (a timer of the main thread keeps
// firing, the wait window is up), the program says it waits once the
// reading has gone a second without a sign of life, and "Desistir" hands
// the window back at once, with nothing printed. Once the server answers,
// the same window prints.
TEST_F(ServidorParado, AReportReadsWhileTheWindowsAnswerAndCanBeGivenUp)
{
    prepara("MG", false);
    testsupport::exec(inst.caminhoExercicio(2025),
                      testsupport::textoDe(testsupport::pastaTestes() + "data/relatorio_2025.sql"));
    passaAoServidor();
    std::vector<rpt::Report> impressos;
    TdmRelatorio::saida = [&](rpt::Report &r) { impressos.push_back(r); };
    TfrmRelatorio w;
    w.show();
    w.cboReferencia->setCurrentIndex(1);
    for (const char *relatorio : {"Receita", "Despesa"}) {
        SCOPED_TRACE(relatorio);
        (relatorio[0] == 'R' ? w.rbReceita : w.rbDespesa)->setChecked(true);
        proxy->congela();
        msgs.clear();
        int batidas = 0;
        bool aguardeVisivel = false;
        QTimer vivo;
        vivo.setInterval(50);
        QObject::connect(&vivo, &QTimer::timeout, [&] {
            ++batidas;
            for (QWidget *j : QApplication::topLevelWidgets())
                aguardeVisivel =
                    aguardeVisivel || (qobject_cast<TfrmAguardeVista *>(j) && j->isVisible());
        });
        vivo.start();
        Desistencia desiste(*espera);
        w.BtnImprimir->click();
        const qint64 depois = desiste.depois();
        vivo.stop();
        proxy->descongela();
        ASSERT_GE(desiste.em, 1000);
        EXPECT_LT(depois, 500);
        EXPECT_EQ(desiste.vezes, 1);
        EXPECT_LT(desiste.silencio, 500);
        EXPECT_GE(batidas, int(desiste.em / 50) / 2) << "the main thread kept answering";
        EXPECT_TRUE(aguardeVisivel);
        EXPECT_TRUE(impressos.empty());
        EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join('\n').toStdString();
        EXPECT_TRUE(w.BtnImprimir->isEnabled());

        w.BtnImprimir->click();
        ASSERT_EQ(impressos.size(), 1u) << msgs.texts().join('\n').toStdString();
        EXPECT_EQ(impressos[0].title, relatorio[0] == 'R' ? "Receitas de 01/01/2025 a 30/04/2025"
                                                          : "Despesas de 01/01/2025 a 30/04/2025");
        impressos.clear();
    }
    TdmRelatorio::saida = nullptr;
}

// Saving the funding sources while the server is stopped: the program says
// it waits, "Desistir" gives the save up at once, and nothing of it is in
// the database once the server answers again; the edits are still there
// and save then.
TEST_F(ServidorParado, ASaveGivenUpWritesNothingAndKeepsTheEdits)
{
    inst.criaPcasp();
    RegistraPCASP(servicosDados);
    RegistraVerificacoesCadastro(servicosDados);
    RegistraJanelasFonteSTNParametros(servicos);
    prepara("MG", false);
    sql("UPDATE DESDIS SET FONTE_STN = NULL WHERE FICHA = 202");
    passaAoServidor();
    TfrmPrincipalSIOPS2022 principal(servicos);
    frmPrincipalSIOPS2022 = &principal;
    principal.show();
    principal.RelacionamentodaFONTSTN1->trigger();
    auto *w = qobject_cast<TfrmRelacionarFONTESTN *>(principal.filhaAtiva());
    ASSERT_NE(w, nullptr) << msgs.texts().join('\n').toStdString();
    plat::ClientDataSet &cds = w->cdsFichas();
    ASSERT_TRUE(cds.locate(QStringLiteral("FICHA"), {202}));
    cds.edit();
    cds.fieldByName("FONTE_STN")->setAsString(QStringLiteral("1.500"));
    cds.post();

    ASSERT_NO_FATAL_FAILURE(gravaComOServidorParado(*w->btnOK));
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(noServidor("SELECT FONTE_STN FROM DESDIS WHERE FICHA = 202"), QStringList{"null"});
    msgs.clear();
    w->btnOK->click();
    EXPECT_EQ(msgs.texts(),
              QStringList{"Alteração Salva Com Sucesso [Bimestral - Exercicio Atual]"});
    EXPECT_EQ(noServidor("SELECT FONTE_STN FROM DESDIS WHERE FICHA = 202"), QStringList{"1.500"});
    frmPrincipalSIOPS2022 = nullptr;
}

// The 6th bimester on a server where the next exercise's database is not:
// as on the local engine, the files are written without the forecast.
TEST_F(ServidorParado, TheNextExerciseMissingOnTheServerIsMissing)
{
    prepara("MG", false);
    passaAoServidor();
    TfrmGerarBimestral w;
    w.show();
    w.cboReferencia->setCurrentIndex(5);
    w.edCaminho->setText(saida.path());
    w.btnGeraArq->click();
    EXPECT_EQ(msgs.texts().join('\n').toStdString(),
              (QStringList{"Base de 2026 não encontrada. Arquivo será gerado sem a parte de "
                           "previsão.",
                           "Arquivos Gerados Com Sucesso!"})
                  .join('\n')
                  .toStdString());
}

// Saving the relationships while the server is stopped: as for the sources,
// the save is given up at once and nothing of it reaches the database.
TEST_F(RelacionarParado, ASaveGivenUpWritesNothingAndKeepsTheEdits)
{
    preparaBases(false);
    passaAoServidor();
    TFRelacionar &j = abre(Pagina::Receita);
    escolheNaLista(QString(), QStringLiteral("11180111"));
    j.DBGridR_BIM->selectRow(0); // 105 IPTU
    tecla(j.DBGridR_BIM, Qt::Key_F2);
    const int pendentes = j.dados.cdsRECEITA.changeCount();
    ASSERT_GT(pendentes, 0);

    ASSERT_NO_FATAL_FAILURE(gravaComOServidorParado(*j.btnOK));
    EXPECT_EQ(j.dados.cdsRECEITA.changeCount(), pendentes);
    EXPECT_EQ(noServidor("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 105"),
              QStringList{"null"});
    msgs.clear();
    j.btnOK->click();
    EXPECT_EQ(msgs.texts(),
              QStringList{"Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]"});
    EXPECT_EQ(noServidor("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 105"),
              QStringList{"11180111"});
}

namespace {

// The program (or the same program driven by a script, siops-roteiro) run
// as a process of its own from the installation's folder, where it finds
// ZELT.INI.
struct Processo
{
    QProcess p;
    QByteArray saida;

    void inicia(const testsupport::Instalacao &inst, const QString &nome)
    {
        // Built beside the test programs.
        const QString programa = QCoreApplication::applicationDirPath() +
                                 (nome == "siops" ? "/../src/app/siops" : "/" + nome);
        ASSERT_TRUE(QFileInfo(programa).isExecutable()) << programa.toStdString();
        const QString copia = inst.pastaExe() + nome;
        if (!QFileInfo::exists(copia) && ::link(QFile::encodeName(programa).constData(),
                                                QFile::encodeName(copia).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(programa, copia));
        }
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(copia, {});
        ASSERT_TRUE(p.waitForStarted());
    }
    // Until the program says the line (a minute at most).
    bool espera(const QByteArray &linha)
    {
        QElapsedTimer t;
        t.start();
        while (!saida.contains(linha + '\n')) {
            if (p.state() != QProcess::Running || t.elapsed() > 60000)
                return false;
            p.waitForReadyRead(100);
            saida += p.readAll();
        }
        saida.clear();
        return true;
    }
    void diz(const QByteArray &linha)
    {
        p.write(linha + '\n');
        p.waitForBytesWritten(5000);
    }
    // Sends SIGTERM; how long the program took to end (-1: it did not end
    // within 30 seconds, and was killed).
    qint64 termina()
    {
        QElapsedTimer fim;
        fim.start();
        ::kill(pid_t(p.processId()), SIGTERM);
        if (p.waitForFinished(30000))
            return fim.elapsed();
        p.kill();
        p.waitForFinished();
        return -1;
    }
};

} // namespace

// The program ended by the system (SIGTERM) while a click waits on its
// stopped server: a generation, a save, a report reading its figures. It
// ends within a few seconds, normally, whatever the server does, and what
// the click would have written is not written later, when the server
// answers again.
TEST_F(ServidorParado, TheProgramEndsWhileAClickWaitsOnItsStoppedServer)
{
    inst.criaPcasp();
    prepara("MG", false);
    testsupport::exec(inst.caminhoExercicio(2025),
                      testsupport::textoDe(testsupport::pastaTestes() + "data/relatorio_2025.sql"));
    sql("UPDATE DESDIS SET FONTE_STN = '1.500' WHERE FONTE_STN IS NULL");
    sql("UPDATE PARAMSIOPS SET USA_FUNDO = 'N'");
    passaAoServidor();
    mod->Conexao.close();
    mod->ConexaoPCASP.close();
    // The server has nothing of a program's left when it lists no
    // attachment of the exercise's database but the one that asks.
    const auto semProgramas = [&] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            if (noServidor("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                           "CURRENT_CONNECTION AND MON$REMOTE_PROTOCOL IS NOT NULL") ==
                QStringList{"0"})
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    struct Caso
    {
        const char *nome;
        QByteArray prepara;
        long pedido;   // the request of the click the server stops at
        QString fonte; // of record 202, before the click and after it
    } casos[] = {
        {"geracao", "geracao 2 " + QFile::encodeName(saida.path()), 5, "1.500"},
        {"relatorio", "relatorio 2", 1, "1.500"},
        // The save changes the source of a record without one.
        {"gravacao", "gravacao", 1, "null"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        testsupport::exec(teste.endereco + ":" + inst.caminhoExercicio(inst.ano()),
                          caso.fonte == "null"
                              ? QString("UPDATE DESDIS SET FONTE_STN = NULL WHERE FICHA = 202")
                              : "UPDATE DESDIS SET FONTE_STN = '" + caso.fonte +
                                    "' WHERE FICHA = 202");
        const QString antigo = arquivoAntigo(saida, "2");
        Processo programa;
        ASSERT_NO_FATAL_FAILURE(programa.inicia(inst, "siops-roteiro"));
        ASSERT_TRUE(programa.espera("pronto")) << programa.saida.toStdString();
        programa.diz(caso.prepara);
        ASSERT_TRUE(programa.espera("preparado")) << programa.saida.toStdString();
        proxy->congelaNoPedido(caso.pedido);
        programa.diz("vai");
        QElapsedTimer t;
        t.start();
        while (!proxy->congelado() && t.elapsed() < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(proxy->congelado()) << "the click never reached the server: "
                                        << (programa.saida + programa.p.readAll()).toStdString();
        const qint64 levou = programa.termina();
        EXPECT_GE(levou, 0) << "the program did not end";
        EXPECT_LT(levou, 5000);
        EXPECT_EQ(programa.p.exitStatus(), QProcess::NormalExit);
        proxy->descongela();
        // What the program had sent reaches the server, which then sees it gone.
        EXPECT_TRUE(semProgramas());
        EXPECT_EQ(noServidor("SELECT FONTE_STN FROM DESDIS WHERE FICHA = 202"),
                  QStringList{caso.fonte});
        EXPECT_EQ(conteudo(antigo), "antigo");
        EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files).size(), 1);
        QFile::remove(antigo);
    }
}

// The program itself, ended (as the system ends it) while its server is
// stopped and it is idle: it does not hang on the links it cannot close.
TEST_F(ServidorParado, TheProgramEndsWhileItsServerIsStopped)
{
    inst.criaPcasp();
    prepara("MG", false);
    passaAoServidor();
    mod->ConexaoPCASP.close();
    Processo programa;
    const int antes = proxy->conexoes();
    ASSERT_NO_FATAL_FAILURE(programa.inicia(inst, "siops"));
    // Up once it reached both of its databases, and a moment later.
    QElapsedTimer espera;
    espera.start();
    while (proxy->conexoes() < antes + 2 && espera.elapsed() < 60000 &&
           programa.p.state() == QProcess::Running)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(programa.p.state(), QProcess::Running) << programa.p.readAll().toStdString();
    std::this_thread::sleep_for(std::chrono::seconds(2));

    proxy->congela();
    const qint64 levou = programa.termina();
    EXPECT_GE(levou, 0) << programa.p.readAll().toStdString();
    EXPECT_LT(levou, 5000);
    EXPECT_EQ(programa.p.exitStatus(), QProcess::NormalExit);
}
