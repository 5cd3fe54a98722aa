// A server installation whose server stops answering without closing the
// connection (a stopped server process; a network that drops every
// packet), as the user meets it: a run, the checks before it and a save
// each show that the program waits, and giving up hands the window back
// within a couple of seconds, whatever the server does; nothing is written
// by halves. And a database missing on the server is missing, not damaged.

#include "ProxyCongelavel.h"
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
    // program's waiter or in the generation window's notice; when it did.
    struct Desistencia
    {
        QElapsedTimer relogio;
        qint64 em = -1;
        QString onde;
        QTimer olha;
        Desistencia(EsperaBanco &espera, TfrmGerarBimestral *janela = nullptr)
        {
            relogio.start();
            olha.setInterval(20);
            QObject::connect(&olha, &QTimer::timeout, [this, &espera, janela] {
                if (em >= 0)
                    return;
                if (QDialog *caixa = espera.caixa()) {
                    em = relogio.elapsed();
                    onde = "caixa";
                    caixa->findChild<QPushButton *>("btnDesistir")->click();
                } else if (janela && janela->pnlEsperaServidor->isVisible()) {
                    em = relogio.elapsed();
                    onde = "janela";
                    janela->btnDesistir->click();
                }
            });
            olha.start();
        }
        qint64 depois() const { return relogio.elapsed() - em; }
    };

    // Saves with the server stopped and gives the save up as soon as the
    // program offers it: it had waited, hands the window back at once and
    // says the save was interrupted (one message). The server answers again
    // afterwards.
    void gravaComOServidorParado(QAbstractButton &gravar)
    {
        auto &msgs = this->msgs;
        proxy->congela();
        msgs.clear();
        Desistencia desiste(*espera);
        gravar.click();
        const qint64 depois = desiste.depois();
        proxy->descongela();
        ASSERT_GE(desiste.em, 1000);
        EXPECT_LT(depois, 3000);
        ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join('\n').toStdString();
        EXPECT_TRUE(msgs.shown[0].text.startsWith("A gravação foi interrompida"))
            << msgs.shown[0].text.toStdString();
    }
};

using ServidorParado = NoServidorParado<JanelasFixture>;
using RelacionarParado = NoServidorParado<FixtureRelacionar>;

} // namespace

// The server stops at a different moment of each click: before it (so in
// the checks before the run), as the run begins, while it loads. Each time the program
// says it waits, and "Desistir" hands the window back within a couple of
// seconds, with the files of the earlier run as they were.
TEST_F(ServidorParado, GivingUpAlwaysHandsTheWindowBackAtOnce)
{
    prepara("MG", true);
    passaAoServidor();
    TfrmGerarBimestral w;
    w.show();
    w.edCaminho->setText(saida.path());
    int desistencias = 0;
    for (int bimestre : {2, 6}) {
        for (int atraso : {-1, 0, 20, 60, 150, 300, 600}) {
            SCOPED_TRACE(QStringLiteral("bimestre %1, parado após %2 ms")
                             .arg(bimestre)
                             .arg(atraso)
                             .toStdString());
            const QString antigo = arquivoAntigo(saida, QString::number(bimestre));
            w.cboReferencia->setCurrentIndex(bimestre - 1);
            msgs.clear();
            QTimer para;
            para.setSingleShot(true);
            QObject::connect(&para, &QTimer::timeout, [&] { proxy->congela(); });
            Desistencia desiste(*espera, &w);
            if (atraso < 0)
                proxy->congela(); // stopped before the click: in the 6th's checks
            else
                para.start(atraso);
            w.btnGeraArq->click();
            const qint64 depois = desiste.depois();
            if (desiste.em >= 0) {
                EXPECT_LT(depois, 3000) << desiste.onde.toStdString() << " at " << desiste.em;
            }
            if (atraso < 0 && bimestre == 6) {
                EXPECT_EQ(desiste.onde, "caixa") << "the checks wait as the run does";
            }
            if (msgs.texts().contains("Arquivos Gerados Com Sucesso!")) {
                // Over, every file written, before the server stopped (or
                // just as it was given up).
                EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
            } else {
                ++desistencias;
                EXPECT_GE(desiste.em, 0);
                EXPECT_EQ(w.lblStatus->text(), interrompida);
                EXPECT_EQ(conteudo(antigo), "antigo");
                EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join('\n').toStdString();
            }
            EXPECT_TRUE(w.btnGeraArq->isEnabled());
            EXPECT_FALSE(w.EmExecucao());
            proxy->descongela();
            QFile::remove(antigo);
        }
    }
    EXPECT_GE(desistencias, 10);

    // The server is back: the same window generates, on the same program.
    w.cboReferencia->setCurrentIndex(1);
    msgs.clear();
    w.btnGeraArq->click();
    EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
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
        EXPECT_LT(depois, 3000);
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
    const QStringList fonte = noServidor("SELECT FONTE_STN FROM DESDIS WHERE FICHA = 202");
    // Given up before the commit nothing is there; given up on the commit,
    // the server applies it whole or not at all.
    if (msgs.shown[0].text.contains("confirmação")) {
        EXPECT_TRUE(fonte == QStringList{"null"} || fonte == QStringList{"1.500"});
    } else {
        EXPECT_EQ(fonte, QStringList{"null"});
    }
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
    if (!msgs.shown[0].text.contains("confirmação")) {
        EXPECT_EQ(noServidor("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 105"),
                  QStringList{"null"});
    }
    msgs.clear();
    j.btnOK->click();
    EXPECT_EQ(msgs.texts(),
              QStringList{"Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]"});
    EXPECT_EQ(noServidor("SELECT CONTA_SIOPS_2016 FROM RECDIS WHERE FICHA = 105"),
              QStringList{"11180111"});
}

// The program itself, ended (as the system ends it) while its server is
// stopped: it does not hang on the links it cannot close.
TEST_F(ServidorParado, TheProgramEndsWhileItsServerIsStopped)
{
    inst.criaPcasp();
    prepara("MG", false);
    passaAoServidor();
    mod->ConexaoPCASP.close();
    // The program finds ZELT.INI beside itself.
    const QString programa = QCoreApplication::applicationDirPath() + "/../src/app/siops";
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << programa.toStdString();
    const QString copia = inst.pastaExe() + "siops";
    if (::link(QFile::encodeName(programa).constData(), QFile::encodeName(copia).constData()) !=
        0) {
        ASSERT_TRUE(QFile::copy(programa, copia));
    }
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const int antes = proxy->conexoes();
    p.start(copia, {});
    ASSERT_TRUE(p.waitForStarted());
    // Up once it reached both of its databases, and a moment later.
    QElapsedTimer espera;
    espera.start();
    while (proxy->conexoes() < antes + 2 && espera.elapsed() < 60000 &&
           p.state() == QProcess::Running)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAll().toStdString();
    std::this_thread::sleep_for(std::chrono::seconds(2));

    proxy->congela();
    QElapsedTimer fim;
    fim.start();
    ::kill(pid_t(p.processId()), SIGTERM);
    const bool terminou = p.waitForFinished(30000);
    const qint64 levou = fim.elapsed();
    if (!terminou)
        p.kill();
    EXPECT_TRUE(terminou) << p.readAll().toStdString();
    EXPECT_LT(levou, 10000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
}
