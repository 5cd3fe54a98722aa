// The generation window: its checks and messages, its settings file, the
// entity search, and a whole run from its button.

#include "DiscoPequeno.h"
#include "JanelasFixture.h"
#include "ServidorCalado.h"

#include "BaseDados.h"
#include "DataSetModel.h"
#include "EGauge.h"
#include "IniFile.h"
#include "LocalizaEmpresa.h"
#include "UAguardeVista.h"
#include "UGeraBimestral.h"
#include "UPrincipalSIOPS.h"
#include "UdmGeraBimestral.h"
#include "Win1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::arquivosDe;

namespace {

using Gera = JanelasFixture;

const QString semBimestre = QStringLiteral("Escolha o Bimestre de Referência !");
const QString pastaInvalida = QStringLiteral("Escolha um Diretório Válido para Salvar o Arquivo !");

// The reports the engine asks for after the files.
bool aguardeVisivel()
{
    for (QWidget *j : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmAguardeVista *>(j) && j->isVisible())
            return true;
    return false;
}

// The reports after the files, as asked: whether the wait window was up as
// each was, and the second given up as its figures are read, when asked.
struct RelatorioGravado : IRelatorioGeracao
{
    static inline std::vector<PedidoRelatorio> pedidos;
    static inline std::vector<bool> comAguarde;
    static inline bool desisteDoSegundo = false;
    void IMPRIMIR(const PedidoRelatorio &p) override
    {
        pedidos.push_back(p);
        comAguarde.push_back(aguardeVisivel());
        if (desisteDoSegundo && pedidos.size() == 2)
            throw plat::EAbort();
        if (p.aoImprimir)
            p.aoImprimir();
        comAguarde.push_back(aguardeVisivel());
    }
};

QString ini(const QString &chave)
{
    return plat::IniFile(TfrmGerarBimestral::ArquivoIni()).readString("SIOPS", chave);
}

QStringList linhasStatus(const QTreeWidget &lista, int coluna)
{
    QStringList l;
    for (int i = 0; i < lista.topLevelItemCount(); ++i)
        l << lista.topLevelItem(i)->text(coluna);
    return l;
}

void tecla(QWidget *w, int key, const QString &texto = {})
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

TEST(GeraBimestralPeriodo, RunsFromJanuaryToTheEndOfTheBimester)
{
    struct Caso
    {
        int bimestre, ano;
        const char *fim;
    } casos[] = {{1, 2024, "29.02.2024"},
                 {1, 2025, "28.02.2025"},
                 {2, 2025, "30.04.2025"},
                 {4, 2024, "31.08.2024"},
                 {6, 2025, "31.12.2025"}};
    for (const Caso &c : casos) {
        const Bimestre b = Bimestre::DaLista(c.bimestre - 1, c.ano);
        EXPECT_EQ(DataSql(b.inicio()), QStringLiteral("'01.01.%1'").arg(c.ano));
        EXPECT_EQ(DataSql(b.fim()), QStringLiteral("'%1'").arg(c.fim))
            << c.bimestre << "/" << c.ano;
    }
}

TEST_F(Gera, ChecksTheBimesterAndTheFolderAndKeepsTheSettings)
{
    prepara("MG", false);
    plat::formatSettings().shortDateFormat = QStringLiteral("yyyy-MM-dd");
    TfrmGerarBimestral w;
    w.show();
    EXPECT_EQ(paginas, QStringList{"TfrmGerarBimestral"});
    EXPECT_EQ(plat::formatSettings().shortDateFormat, "dd/MM/yyyy");
    EXPECT_EQ(TfrmGerarBimestral::ArquivoIni(), inst.raizDados() + "ARQ2025/SIOPSZELT.INI");
    EXPECT_EQ(w.cboReferencia->count(), 6);
    EXPECT_EQ(w.cboReferencia->itemText(0), "1º Bimestre (Janeiro -  Fevereiro)");
    EXPECT_EQ(w.cboReferencia->itemText(5), "6º Bimestre (Novembro - Dezembro)");
    EXPECT_EQ(w.cboReferencia->currentIndex(), -1);
    EXPECT_EQ(w.cboReferencia->placeholderText(), " <Escolha o Mês>");
    EXPECT_FALSE(w.grpEntidade->isVisibleTo(&w));
    EXPECT_FALSE(w.CheckRel->isEnabled()) << "no reports until the program gives them";

    // No bimester: the box, and nothing written.
    w.btnGeraArq->click();
    ASSERT_EQ(msgs.shown.size(), 1u);
    EXPECT_EQ(msgs.shown[0].text, semBimestre);
    EXPECT_EQ(msgs.shown[0].caption, "Atenção");
    EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Information);
    EXPECT_FALSE(QFile::exists(TfrmGerarBimestral::ArquivoIni()));

    // The list takes no key: the bimester is chosen with the mouse.
    tecla(w.cboReferencia, Qt::Key_Down);
    tecla(w.cboReferencia, Qt::Key_2, "2");
    EXPECT_EQ(w.cboReferencia->currentIndex(), -1);
    w.cboReferencia->setCurrentIndex(1);
    tecla(w.cboReferencia, Qt::Key_Down);
    EXPECT_EQ(w.cboReferencia->currentIndex(), 1);

    // An empty or missing folder fails the check after the settings are kept.
    struct Caso
    {
        QString caminho;
    } casos[] = {{""}, {saida.path() + "nao/existe/"}, {"relativo"}};
    for (const Caso &c : casos) {
        msgs.clear();
        w.edCaminho->setText(c.caminho);
        w.edEmpresa->setText("2");
        w.lblNome->setText("FUNDO");
        w.btnGeraArq->click();
        EXPECT_EQ(msgs.texts(), QStringList{pastaInvalida}) << c.caminho.toStdString();
        EXPECT_EQ(msgs.shown[0].caption, "Information");
        EXPECT_EQ(ini("CAMINHO"), c.caminho);
        EXPECT_EQ(ini("EMPRESA"), "2");
        EXPECT_EQ(ini("NOME"), "FUNDO");
        EXPECT_TRUE(w.btnGeraArq->isEnabled());
    }

    // The folder dialog fills the box with a closing "/".
    msgs.fileAnswers = {saida.path() + "escolhida", std::nullopt};
    w.edCaminho->setText("/inicio/");
    w.btnAbrir->click();
    EXPECT_EQ(w.edCaminho->text(), saida.path() + "escolhida/");
    ASSERT_EQ(msgs.dialogs.size(), 1u);
    EXPECT_EQ(msgs.dialogs[0].caption, "Selecione o Diretório");
    EXPECT_EQ(msgs.dialogs[0].directory, "/inicio/");
    w.btnAbrir->click();
    EXPECT_EQ(w.edCaminho->text(), saida.path() + "escolhida/") << "cancelled: unchanged";

    // A blank entity code clears its name.
    w.edEmpresa->setText("  ");
    w.edEmpresaExit();
    EXPECT_EQ(w.lblNome->text(), "");
}

TEST_F(Gera, SettingsFileRoundTrip)
{
    prepara("MG", false);
    QDir().mkpath(QFileInfo(TfrmGerarBimestral::ArquivoIni()).path());
    {
        QFile f(TfrmGerarBimestral::ArquivoIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plat::toWin1252("; do usuário\r\n[siops]\r\nempresa=2\r\nnome=FUNDO DE SAÚDE\r\n"
                                "caminho=/dados/siops/\r\n[OUTRA]\r\nchave=1\r\n"));
    }
    {
        TfrmGerarBimestral w;
        w.show();
        EXPECT_EQ(w.edEmpresa->text(), "2");
        EXPECT_EQ(w.lblNome->text(), "FUNDO DE SAÚDE");
        EXPECT_EQ(w.edCaminho->text(), "/dados/siops/");
        w.cboReferencia->setCurrentIndex(0);
        w.edCaminho->setText("/nao/ha/pasta/");
        w.edEmpresa->setText("7");
        w.lblNome->setText("OUTRA ENTIDADE");
        w.btnGeraArq->click();
        EXPECT_EQ(msgs.texts(), QStringList{pastaInvalida});
    }
    TfrmGerarBimestral w;
    w.show();
    EXPECT_EQ(w.edCaminho->text(), "/nao/ha/pasta/")
        << "the last click's folder comes back even though it failed the check";
    EXPECT_EQ(w.edEmpresa->text(), "7");
    EXPECT_EQ(w.lblNome->text(), "OUTRA ENTIDADE");
    EXPECT_EQ(plat::IniFile(TfrmGerarBimestral::ArquivoIni()).readString("OUTRA", "chave"), "1");

    // A settings file that cannot be written is reported; the check goes on.
    QFile::remove(TfrmGerarBimestral::ArquivoIni());
    QDir().mkpath(TfrmGerarBimestral::ArquivoIni());
    msgs.clear();
    w.cboReferencia->setCurrentIndex(0);
    w.btnGeraArq->click();
    ASSERT_EQ(msgs.shown.size(), 2u) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(msgs.shown[1].text, pastaInvalida);
    EXPECT_TRUE(w.btnGeraArq->isEnabled());
}

// A settings file saved as UTF-8 (with its mark) keeps any name the user's
// file holds and is written back as UTF-8; a Windows-1252 one that must keep
// a name its code page lacks becomes UTF-8 with a mark. Neither refuses the
// write on every click.
TEST_F(Gera, TheSettingsFileKeepsAnyNameInUtf8)
{
    prepara("MG", false);
    QDir().mkpath(QFileInfo(TfrmGerarBimestral::ArquivoIni()).path());
    struct Caso
    {
        const char *nome;
        QByteArray antes;
        QString entidade; // the name the window shows, then keeps
        QByteArray depois;
    } casos[] = {
        {"UTF-8",
         "\xEF\xBB\xBF[SIOPS]\r\nEMPRESA=3\r\nNOME=Gerg\xc5\x91 Eg\xc3\xa9szs\xc3\xa9g\r\n",
         QStringLiteral("Gergő Egészség"),
         "\xEF\xBB\xBF[SIOPS]\r\nEMPRESA=3\r\nNOME=Gerg\xc5\x91 Eg\xc3\xa9szs\xc3\xa9g\r\n"
         "CAMINHO=/nao/ha/\xc5\x91/\r\n"},
        {"Windows-1252", "[SIOPS]\r\nEMPRESA=3\r\nNOME=Sa\xfa\x64\x65\r\n", QStringLiteral("Saúde"),
         "\xEF\xBB\xBF[SIOPS]\r\nEMPRESA=3\r\nNOME=Sa\xc3\xba\x64\x65\r\nCAMINHO=/nao/ha/\xc5\x91/"
         "\r\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        {
            QFile f(TfrmGerarBimestral::ArquivoIni());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.antes);
        }
        TfrmGerarBimestral w;
        w.show();
        EXPECT_EQ(w.lblNome->text(), c.entidade);
        w.cboReferencia->setCurrentIndex(0);
        w.edCaminho->setText(QStringLiteral("/nao/ha/ő/"));
        for (int clique = 0; clique < 2; ++clique) {
            msgs.clear();
            w.btnGeraArq->click();
            EXPECT_EQ(msgs.texts(), QStringList{pastaInvalida});
        }
        QFile f(TfrmGerarBimestral::ArquivoIni());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.depois);
        EXPECT_EQ(ini(QStringLiteral("CAMINHO")), QStringLiteral("/nao/ha/ő/"));
    }
}

TEST_F(Gera, EntitySearchPicksARowOfTabempresa)
{
    prepara("MG", false);
    sql("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 11);"
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'FUNDO DE SAÚDE', 2, "
        "12);"
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (3, 'CÂMARA', 3, NULL)");
    {
        TFrmPesquisaEmpresa p;
        p.show();
        EXPECT_EQ(p.windowTitle(), "Pesquisa de Empresas");
        ASSERT_EQ(p.modelo->rowCount(), 3);
        ASSERT_EQ(p.modelo->columnCount(), 2) << "EMPRESA and NOME";
        EXPECT_EQ(p.modelo->headerData(1, Qt::Horizontal).toString(), "NOME");
        EXPECT_EQ(p.modelo->index(0, 1).data().toString(), "CÂMARA");
        EXPECT_EQ(p.modelo->index(2, 1).data().toString(), "PREFEITURA");
        EXPECT_EQ(p.gridpesquisa->columnWidth(1), 413);
        EXPECT_NE(TFrmPesquisaEmpresa::CorLinha(1, false), TFrmPesquisaEmpresa::CorLinha(2, false));
        SalvaImagem(p, "pesquisa_empresa");
        // A double-click chooses the row.
        emit p.gridpesquisa->doubleClicked(p.modelo->index(1, 1));
        EXPECT_EQ(p.result(), QDialog::Accepted);
        EXPECT_EQ(p.cdsLocEmpresa.fieldByName("EMPRESA")->asInteger(), 2);
        EXPECT_EQ(p.cdsLocEmpresa.fieldByName("CODAUDESP")->asInteger(), 12);
    }
    EXPECT_TRUE(paginas.isEmpty()) << "the search window sends no page view";

    // From the generation window: OK fills code and name, Cancel nothing.
    TfrmGerarBimestral w;
    w.show();
    paginas.clear();
    const auto responde = [](bool ok, int linha) {
        QTimer::singleShot(0, [ok, linha] {
            auto *p = qobject_cast<TFrmPesquisaEmpresa *>(QApplication::activeModalWidget());
            ASSERT_NE(p, nullptr);
            p->gridpesquisa->selectRow(linha);
            (ok ? p->btnOk : p->btnCancela)->click();
        });
    };
    responde(true, 2);
    w.btnEntidadeClick();
    EXPECT_EQ(w.edEmpresa->text(), "1");
    EXPECT_EQ(w.lblNome->text(), "PREFEITURA");
    responde(false, 0);
    w.btnEntidadeClick();
    EXPECT_EQ(w.edEmpresa->text(), "1");
    EXPECT_EQ(w.lblNome->text(), "PREFEITURA");
    EXPECT_TRUE(paginas.isEmpty());
}

TEST_F(Gera, SixthBimesterWithoutTheNextExerciseWarnsAndGoesOn)
{
    prepara("MG", false);
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    TfrmGerarBimestral w;
    w.show();
    w.cboReferencia->setCurrentIndex(5);
    // Typed without its closing "/", the last part is the files' prefix.
    w.edCaminho->setText(saida.path() + "SIOPS");
    w.btnGeraArq->click();
    ASSERT_EQ(msgs.shown.size(), 2u) << msgs.texts().join("\n").toStdString();
    EXPECT_EQ(msgs.shown[0].text,
              "Base de 2026 não encontrada. Arquivo será gerado sem a parte de previsão.");
    EXPECT_EQ(msgs.shown[0].caption, "Information");
    EXPECT_EQ(msgs.shown[1].text, "Arquivos Gerados Com Sucesso!");
    EXPECT_EQ(w.pedido().bimestre.prefixoArquivos(), "6º_Bimestre_");
    EXPECT_EQ(DataSql(w.pedido().bimestre.inicio()), "'01.01.2025'");
    EXPECT_EQ(DataSql(w.pedido().bimestre.fim()), "'31.12.2025'");
    const auto feitos = arquivosDe(saida.path());
    ASSERT_FALSE(feitos.empty());
    for (const auto &[nome, _] : feitos)
        EXPECT_TRUE(nome.startsWith("SIOPS6º_Bimestre_")) << nome.toStdString();
}

namespace {

// The program has been running on a database server that is now at
// `servidor`: its connection is closed (as after a lost link) and connects
// there again when next used; start-up is over.
void servidorPassaA(testsupport::Instalacao &inst, Tdm &mod, const QString &servidor)
{
    plat::Application::endStartup();
    // The server's folders are the installation's own (one machine).
    const QString raiz = QDir(inst.raizDados() + "..").absolutePath() + "/";
    QDir().mkpath(raiz + QStringLiteral("ARQ%1").arg(inst.ano()));
    inst.escreveZeltIni(
        {"Servidor=" + servidor, "SO_Servidor=LINUX", "Diretorio_Servidor=" + raiz});
    mod.Conexao.close();
    mod.Conexao.setDatabaseName(servidor + ":" + inst.caminhoExercicio(inst.ano()));
}

void configura(const testsupport::Instalacao &inst, const QByteArray &linhas)
{
    QFile conf(inst.pastaExe() + "GeradorSIOPS.ini");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[Configuracao]\r\n" + linhas);
}

} // namespace

// The server is gone and the user clicks "Gerar Arquivos", again and again:
// each click gives one message, which says the server did not answer and
// what to do; nothing says the program ends, the 6th bimester does not take
// the next exercise's database for missing, and the earlier files stay.
TEST_F(Gera, AServerThatIsGoneGivesOneMessagePerClick)
{
    prepara("MG", true);
    TfrmGerarBimestral w;
    w.show();
    w.edCaminho->setText(saida.path());
    servidorPassaA(inst, *mod, testsupport::servidorAusente());
    struct Caso
    {
        int item;
        const char *bimestre;
        QString inicio;
    } casos[] = {
        {1, "2",
         "O servidor de banco de dados \"127.0.0.1\" não respondeu.\rOs arquivos que não chegaram "
         "a "
         "ser gravados ficaram como estavam. Verifique se o servidor está ligado e acessível pela "
         "rede e gere os arquivos novamente.\r\rErro: Unable to complete network request to host "
         "\"127.0.0.1\""},
        {5, "6",
         "O servidor de banco de dados \"127.0.0.1\" não respondeu !!! Verifique se ele está "
         "ligado "
         "e acessível pela rede. Depois, tente novamente.\r\rErro: Unable to complete network "
         "request to host \"127.0.0.1\""},
    };
    for (const Caso &c : casos) {
        const QString antigo = arquivoAntigo(saida, c.bimestre);
        w.cboReferencia->setCurrentIndex(c.item);
        for (int clique = 0; clique < 2; ++clique) {
            SCOPED_TRACE(std::string(c.bimestre) + " click " + std::to_string(clique));
            msgs.clear();
            w.btnGeraArq->click();
            ASSERT_EQ(msgs.shown.size(), 1u) << msgs.texts().join("\n").toStdString();
            EXPECT_TRUE(msgs.shown[0].text.startsWith(c.inicio))
                << msgs.shown[0].text.toStdString();
            EXPECT_EQ(msgs.shown[0].icon, plat::MsgIcon::Warning);
            EXPECT_FALSE(msgs.shown[0].text.contains("finalizado"));
            EXPECT_TRUE(w.btnGeraArq->isEnabled());
            EXPECT_FALSE(plat::Application::terminated());
        }
        EXPECT_EQ(conteudo(antigo), "antigo");
        EXPECT_EQ(arquivosDe(saida.path()).size(), 1u);
        QFile::remove(antigo);
    }
}

// A server that took the connection and says nothing more: after the time
// the settings give, the window says it is waiting and offers to give up;
// given up, the run ends without an error box and the earlier files stay.
TEST_F(Gera, AFrozenServerIsWaitedForAndTheRunCanBeGivenUp)
{
    prepara("MG", false);
    TfrmGerarBimestral w;
    w.show();
    w.cboReferencia->setCurrentIndex(1);
    w.edCaminho->setText(saida.path());
    const QString antigo = arquivoAntigo(saida, "2");
    configura(inst, "AvisoServidorSemResposta=1\r\nEsperaConexaoServidor=3\r\n");
    testsupport::ServidorCalado calado;
    servidorPassaA(inst, *mod, calado.servidor());

    QElapsedTimer relogio;
    qint64 avisoEm = -1;
    QString aviso;
    QTimer olha;
    olha.setInterval(20);
    QObject::connect(&olha, &QTimer::timeout, [&] {
        if (avisoEm >= 0 || !w.pnlEsperaServidor->isVisible())
            return;
        avisoEm = relogio.elapsed();
        aviso = w.lblEsperaServidor->text();
        SalvaImagem(w, "geracao_aguardando_servidor");
        w.btnDesistir->click();
    });
    olha.start();
    relogio.start();
    w.btnGeraArq->click();
    olha.stop();

    EXPECT_GE(avisoEm, 1000);
    EXPECT_TRUE(aviso.startsWith("Aguardando resposta do servidor de banco de dados há 1 segundo."))
        << aviso.toStdString();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    EXPECT_FALSE(w.pnlEsperaServidor->isVisible());
    EXPECT_EQ(w.lblStatus->text(), "Geração interrompida. Os arquivos que não chegaram a ser "
                                   "gravados ficaram como estavam.");
    EXPECT_TRUE(w.btnGeraArq->isEnabled());
    EXPECT_FALSE(w.EmExecucao());
    EXPECT_EQ(conteudo(antigo), "antigo");
    EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_FALSE(plat::Application::terminated());
}

// Folder names of the family were typed on Windows, where case does not
// count: the folder the files would go to passes the check too.
TEST_F(Gera, AFolderTypedInAnotherCaseIsValid)
{
    prepara("MG", false);
    ASSERT_TRUE(QDir().mkpath(saida.path() + "Saida SIOPS"));
    TfrmGerarBimestral w;
    w.show();
    w.cboReferencia->setCurrentIndex(1);
    w.edCaminho->setText(saida.path() + "SAIDA siops/");
    w.btnGeraArq->click();
    EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
    EXPECT_FALSE(arquivosDe(saida.path() + "Saida SIOPS").empty());
}

// Typed without its closing "/", a text that names a whole folder is that
// folder; otherwise its last part starts the files' names in the folder
// before it.
TEST_F(Gera, AFolderTypedWithoutItsClosingSlash)
{
    prepara("MG", false);
    const QString destino = saida.path() + "destino";
    ASSERT_TRUE(QDir().mkpath(destino));
    TfrmGerarBimestral w;
    w.show();
    w.cboReferencia->setCurrentIndex(1);
    struct Caso
    {
        QString digitado;
        QString prefixo;
    } casos[] = {{destino, "2º_Bimestre_"},
                 {destino + "/", "2º_Bimestre_"},
                 {destino + "/SIOPS", "SIOPS2º_Bimestre_"}};
    for (const Caso &c : casos) {
        for (const auto &[nome, _] : arquivosDe(destino))
            QFile::remove(destino + "/" + nome);
        msgs.clear();
        w.edCaminho->setText(c.digitado);
        w.btnGeraArq->click();
        EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"})
            << c.digitado.toStdString();
        EXPECT_EQ(ini("CAMINHO"), c.digitado) << "kept as typed";
        const auto feitos = arquivosDe(destino);
        EXPECT_GE(feitos.size(), 9u) << c.digitado.toStdString();
        for (const auto &[nome, _] : feitos)
            EXPECT_TRUE(nome.startsWith(c.prefixo)) << nome.toStdString();
        EXPECT_TRUE(arquivosDe(saida.path()).empty()) << c.digitado.toStdString();
    }
}

// A folder that is there but takes no new file is told as such before the
// figures are loaded: not as a folder that does not exist, nor by the first
// file of the run. Permission bits do not stop root, so as root the folder is
// a disk that only reads.
TEST_F(Gera, AFolderThatTakesNoFileIsToldBeforeTheRun)
{
    prepara("MG", false);
    struct Caso
    {
        QString pasta;
        QString motivo;
    };
    std::vector<Caso> casos{
        {"/proc/",
         QStringLiteral("A pasta não aceita arquivos novos. (código %1 do sistema)").arg(ENOENT)}};
    testsupport::DiscoPequeno disco;
    const QString fechada = saida.path() + "fechada/";
    ASSERT_TRUE(QDir().mkpath(fechada));
    if (::geteuid() != 0) {
        ::chmod(QFile::encodeName(fechada).constData(), 0555);
        casos.push_back(
            {fechada, QStringLiteral("Permissão negada. (código %1 do sistema)").arg(EACCES)});
    } else if (disco.somenteLeitura()) {
        casos.push_back(
            {disco.path(),
             QStringLiteral("O disco só permite leitura. (código %1 do sistema)").arg(EROFS)});
    }
    TfrmGerarBimestral w;
    w.show();
    w.cboReferencia->setCurrentIndex(1);
    for (const Caso &c : casos) {
        msgs.clear();
        w.edCaminho->setText(c.pasta);
        w.btnGeraArq->click();
        EXPECT_EQ(msgs.texts(),
                  QStringList{"Não é possível gravar arquivos na pasta \"" + c.pasta + "\". " +
                              c.motivo + "\rEscolha outra pasta para salvar os arquivos."});
        EXPECT_EQ(w.lstStatus->topLevelItemCount(), 0) << "nothing loaded";
        EXPECT_EQ(ini("CAMINHO"), c.pasta);
        EXPECT_TRUE(w.btnGeraArq->isEnabled());
    }
    ::chmod(QFile::encodeName(fechada).constData(), 0755);
}

// A path prefix long enough that one file's name passes the 255 bytes a
// folder takes is told, naming that file, before any file is written: not
// after the files that fit. The longest name of a run, by the rules, is that
// of SUS Federal table III, subfunction 302, whether or not it has figures.
TEST_F(Gera, ANameTooLongForTheFolderIsToldBeforeAnyFileIsWritten)
{
    prepara("MG", false);
    const QString maisLongo = QStringLiteral(
        "2º_Bimestre_Previsão e Execução das Despesas Orçamentárias_Total_III_Fonte - SUS "
        "Federal_Subfunção - 302 Assistência Hospitalar Ambulatorial.IMPT");
    const int livre = 255 - int(maisLongo.toUtf8().size());
    TfrmGerarBimestral w;
    w.show();
    w.cboReferencia->setCurrentIndex(1);

    const QString prefixo(livre + 1, QLatin1Char('P'));
    w.edCaminho->setText(saida.path() + prefixo);
    w.btnGeraArq->click();
    EXPECT_EQ(msgs.texts(),
              QStringList{"Não é possível gravar o arquivo \"" + prefixo + maisLongo +
                          "\": O nome do arquivo tem 256 bytes; a pasta aceita nomes de até 255 "
                          "bytes.\rNenhum arquivo foi gravado. Escolha uma pasta de caminho mais "
                          "curto ou encurte o início dos nomes dos arquivos."});
    EXPECT_TRUE(arquivosDe(saida.path()).empty());
    EXPECT_EQ(w.lstStatus->topLevelItemCount(), 0);
    EXPECT_TRUE(w.btnGeraArq->isEnabled());

    // A byte less, every name fits and every file is written.
    msgs.clear();
    w.edCaminho->setText(saida.path() + QString(livre, QLatin1Char('P')));
    w.btnGeraArq->click();
    EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
    EXPECT_GE(arquivosDe(saida.path()).size(), 9u);
}

TEST_F(Gera, AWholeRunFromTheMainWindow)
{
    prepara("MG", true);
    sql("UPDATE PARAMSIOPS SET USA_FUNDO = 'S'");
    plat::formatSettings().decimalSeparator = QLatin1Char(',');
    RelatorioGravado::pedidos.clear();
    RelatorioGravado::comAguarde.clear();
    servicos.fabricaRelatorio = [] { return std::make_unique<RelatorioGravado>(); };

    TfrmPrincipalSIOPS2022 principal(servicos);
    principal.resize(1100, 760);
    principal.show();
    principal.spGeraBim->click();
    auto *w = qobject_cast<TfrmGerarBimestral *>(principal.filhaAtiva());
    ASSERT_NE(w, nullptr) << msgs.texts().join("\n").toStdString();
    EXPECT_TRUE(msgs.shown.empty());

    w->cboReferencia->setCurrentIndex(1);
    w->edCaminho->setText(saida.path());
    ASSERT_TRUE(w->CheckRel->isEnabled());
    w->CheckRel->click();
    EXPECT_FALSE(w->chDespesas->isEnabled());
    EXPECT_TRUE(w->chDespesas->isChecked());

    // The run goes on off the main thread, whose event loop keeps turning:
    // timers fire and the window repaints, and neither a second click nor the
    // main window can start another run or take the window away. Only the
    // main thread touches the window.
    int voltas = 0;
    bool tentou = false;
    bool botaoDesligado = false;
    bool foraDaPrincipal = false;
    QObject::connect(w->lstStatus->model(), &QAbstractItemModel::rowsInserted, w, [&] {
        foraDaPrincipal = foraDaPrincipal || QThread::currentThread() != qApp->thread();
    });
    QTimer relogio;
    relogio.setInterval(1);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (!w->EmExecucao())
            return;
        ++voltas;
        if (std::exchange(tentou, true))
            return;
        botaoDesligado = !w->btnGeraArq->isEnabled();
        w->btnGeraArqClick();
        principal.btnFechar->click();
        principal.spGeraBim->click();
        principal.close();
    });
    relogio.start();
    w->btnGeraArq->click();
    relogio.stop();
    liberaFechadas();

    EXPECT_TRUE(tentou);
    EXPECT_GT(voltas, 1);
    EXPECT_TRUE(botaoDesligado);
    EXPECT_FALSE(foraDaPrincipal);
    EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
    ASSERT_EQ(principal.filhaAtiva(), w);
    EXPECT_TRUE(principal.isVisible());
    EXPECT_TRUE(w->btnGeraArq->isEnabled());
    EXPECT_FALSE(w->EmExecucao());

    // The status list: one row per file with the day and the done image.
    const QStringList arquivos = linhasStatus(*w->lstStatus, 0);
    ASSERT_GE(arquivos.size(), 9);
    EXPECT_EQ(arquivos.first(), "Previsão e Execução das Receitas Orçamentárias ");
    EXPECT_EQ(arquivos.last(),
              "Restos a Pagar Cancelados/Preescritos Até o Bimestre - por Exercício de Inscrição");
    const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(linhasStatus(*w->lstStatus, 1), QStringList(QList<QString>(arquivos.size(), hoje)));
    const QImage feito = TfrmGerarBimestral::imagemStatus(1).pixmap(16, 16).toImage();
    for (int i = 0; i < w->lstStatus->topLevelItemCount(); ++i) {
        EXPECT_EQ(w->lstStatus->topLevelItem(i)->icon(0).pixmap(16, 16).toImage(), feito) << i;
        // The column may cut a long name; its tooltip holds all of it.
        EXPECT_EQ(w->lstStatus->topLevelItem(i)->toolTip(0), arquivos[i]) << i;
    }
    EXPECT_EQ(w->lblStatus->text(), arquivos.last());
    EXPECT_EQ(w->GTodos->MaxValue(), 3);
    EXPECT_EQ(w->GTodos->Progress(), 3);
    EXPECT_EQ(w->GParte->Progress(), w->GParte->MaxValue());

    // The files are those the rules give for this bimester, byte for byte.
    const auto esperados = arquivosDe(testsupport::pastaTestes() + "expected/mg_2bim");
    const auto feitos = arquivosDe(saida.path());
    ASSERT_EQ(feitos.size(), esperados.size());
    for (const auto &[nome, bytes] : esperados) {
        auto it = feitos.find(nome);
        ASSERT_NE(it, feitos.end()) << nome.toStdString();
        EXPECT_TRUE(it->second == bytes) << nome.toStdString();
    }

    // Then the two reports of the bimester.
    ASSERT_EQ(RelatorioGravado::pedidos.size(), 2u);
    EXPECT_EQ(RelatorioGravado::pedidos[0].relatorio, "Receita");
    EXPECT_EQ(RelatorioGravado::pedidos[1].relatorio, "Despesa");
    EXPECT_EQ(RelatorioGravado::pedidos[0].bimestre.numero(), 2);
    EXPECT_EQ(RelatorioGravado::pedidos[0].bimestre.fim(), QDate(2025, 4, 30));
    // Each with the wait window up while its figures are read, gone before
    // it shows.
    EXPECT_EQ(RelatorioGravado::comAguarde, (std::vector<bool>{true, false, true, false}));

    SalvaImagem(principal, "principal_apos_geracao");
    SalvaImagem(*w, "geracao_apos_execucao");

    // A report given up is told in the status line, and its wait window goes.
    RelatorioGravado::pedidos.clear();
    RelatorioGravado::desisteDoSegundo = true;
    msgs.clear();
    w->btnGeraArq->click();
    RelatorioGravado::desisteDoSegundo = false;
    EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
    EXPECT_EQ(RelatorioGravado::pedidos.size(), 2u);
    EXPECT_EQ(w->lblStatus->text(), "Impressão dos relatórios interrompida.");
    EXPECT_FALSE(aguardeVisivel());

    // A run refused by its checks leaves no file of the earlier run in the
    // list, as if it had just been written.
    msgs.clear();
    w->edCaminho->setText(saida.path() + "nao/existe/");
    w->btnGeraArq->click();
    EXPECT_EQ(msgs.texts(), QStringList{pastaInvalida});
    EXPECT_EQ(w->lstStatus->topLevelItemCount(), 0);
    EXPECT_EQ(w->lblStatus->text(), "");
}

TEST_F(Gera, TheDemoInstallationGeneratesEveryBimester)
{
    preparaDemo();
    plat::formatSettings().decimalSeparator = QLatin1Char(',');

    TfrmPrincipalSIOPS2022 principal;
    principal.resize(1100, 760);
    principal.show();
    SalvaImagem(principal, "principal_demo");
    principal.spGeraBim->click();
    auto *w = qobject_cast<TfrmGerarBimestral *>(principal.filhaAtiva());
    ASSERT_NE(w, nullptr) << msgs.texts().join("\n").toStdString();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join("\n").toStdString();
    for (int b = 1; b <= 6; ++b) {
        testsupport::TempDir pasta;
        msgs.clear();
        w->cboReferencia->setCurrentIndex(b - 1);
        w->edCaminho->setText(pasta.path());
        w->btnGeraArq->click();
        EXPECT_EQ(msgs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"}) << b;
        EXPECT_GE(int(arquivosDe(pasta.path()).size()), 19) << b;
        EXPECT_EQ(w->lstStatus->topLevelItemCount(), int(arquivosDe(pasta.path()).size())) << b;
    }
}
