/*
 * Runs the analytics client against a local HTTP server and compares the requests that arrive with
 * the expected ones. A hit passes from the client through the invoker's background threads to the
 * server, so a test waits for a number of requests, or for the threads to end before it claims
 * that nothing came. The environment, the connectivity test, the login and the shared client are
 * global, and the fixture sets or clears them around each test. Later tests cover the settings
 * file and the accessor that builds the client from the program's configuration.
 */
#include "Instalacao.h"
#include "ServidorHttp.h"

#include "Application.h"
#include "BaseDados.h"
#include "Exceptions.h"
#include "GA.Core.GoogleAnalytics.h"
#include "GA.Invoker.h"
#include "GoogleAnalytics.h"
#include "IniFile.h"
#include "Messages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

#include "Impressao.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

using testsupport::Instalacao;
using testsupport::PedidoHttp;
using testsupport::ServidorHttp;

namespace {

const QString kPropriedade = QStringLiteral("G-TESTE12345");

// Used to compare a file byte for byte before and after; one that cannot be opened reads as empty.
QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The target is a relative address such as /g/collect?v=2, which QUrl splits as it would a full
// one. A missing parameter gives an empty string, just like an empty one.
QString valor(const PedidoHttp &p, const QString &nome)
{
    return QUrlQuery(QUrl(QString::fromLatin1(p.alvo)).query())
        .queryItemValue(nome, QUrl::FullyDecoded);
}

// The part of the request target after "_ss=" and its digit: the hit's own
// parameters.
QByteArray proprios(const PedidoHttp &p)
{
    // "&_ss=" has five characters, and its digit and the next & make seven: from "&_ss=1&en=vazio"
    // this leaves "en=vazio". It holds for a one-digit value; without the mark the result is
    // empty.
    const qsizetype i = p.alvo.indexOf("&_ss=");
    return i < 0 ? QByteArray() : p.alvo.mid(i + 7);
}

struct ClienteFixture : ::testing::Test
{
    Instalacao inst;
    ServidorHttp servidor;

    void SetUp() override
    {
        TGoogleAnalyticsInvoker::Reabre();
        // A fixed environment lets a test compare the whole request as text; the real one differs
        // between machines.
        TGoogleAnalytics::DetectaAmbiente = [] {
            return TGoogleAnalytics::Ambiente{QStringLiteral("Debian GNU/Linux 12"),
                                              QStringLiteral("6.1.0-teste"),
                                              QStringLiteral("1920x1080"), 24};
        };
        TGoogleAnalytics::TesteConexao = [] { return true; };
        // City and state are in the file before a test builds its client, so the geoid parameter
        // is known.
        plat::IniFile ini(inst.zeltIni());
        ini.writeString("analytics", "cidade", "São Paulo");
        ini.writeString("analytics", "estado", "SP");
    }

    void TearDown() override
    {
        // The hits are brought to an end before the functions they were given are taken away; the
        // invoker is then reopened, since ending it stops later hits from starting.
        GoogleAnalyticsEncerra();
        TGoogleAnalyticsInvoker::Reabre();
        TGoogleAnalytics::DetectaAmbiente = nullptr;
        TGoogleAnalytics::TesteConexao = nullptr;
        UsuarioGA.clear();
        plat::Application::setExceptionHandler(nullptr);
    }

    // New hands back a client that is still held, so a test gets a fresh one by letting go of the
    // old one first.
    std::shared_ptr<IGoogleAnalytics> cliente(const QString &usuario = QStringLiteral("joao"))
    {
        auto ga = TGoogleAnalytics::New(kPropriedade, usuario);
        ga->URL(servidor.base() + QStringLiteral("/g/collect"));
        ga->AppInfo()->AppName("Gerador SIOPS")->AppVersion("8.0.0.1");
        return ga;
    }

    // Lets every hit end, then answers whether the server saw nothing.
    bool nadaEnviado()
    {
        // An empty list proves nothing while a background thread may still be about to send.
        EXPECT_TRUE(TGoogleAnalyticsInvoker::Aguarda(5000));
        return servidor.pedidos().empty();
    }
};

} // namespace

TEST_F(ClienteFixture, PageViewIsOneGetWithTheCommonParametersAndTheNineHeaders)
{
    auto ga = cliente();
    EXPECT_EQ(ga->PageView("TfrmRelatorio", "TfrmRelatorio"), ga);
    ASSERT_TRUE(servidor.esperaPedidos(1));

    const QString cid = ga->ClienteID();
    // The id is not known beforehand, so its form is checked here and its text is then put into
    // the expected request.
    ASSERT_TRUE(QRegularExpression("^[1-7][0-8]{9}\\.\\d+$").match(cid).hasMatch())
        << qPrintable(cid);
    // The part after the dot comes back in the request as the session id, sid.
    const QString sid = cid.section('.', 1);
    const PedidoHttp p = servidor.pedidos().at(0);
    EXPECT_EQ(p.metodo, "GET");
    // Comparing the full target fixes the order and the encoding of the parameters as well as
    // their values.
    EXPECT_EQ(QString::fromLatin1(p.alvo),
              "/g/collect?v=2&tid=G-TESTE12345&cid=" + cid +
                  "&uid=joao&ul=pt-br&sr=1920x1080&uap=Debian%20GNU/Linux%2012"
                  "&uapv=6.1.0-teste&an=Gerador%20SIOPS%208.0.0.1&ds=app"
                  "&geoid=S%C3%A3o%20Paulo,SP,Brasil&de=UTF-8&sd=24-bits&gtm=2oeb90&uaw=0"
                  "&_s=1&sid=" +
                  sid + "&sct=1&seg=1&_ee=1&_ss=1&en=page_view&dl=TfrmRelatorio&dt=TfrmRelatorio");

    const std::pair<QByteArray, QByteArray> esperados[] = {
        {"authority", "127.0.0.1"},
        {"accept", "*/*"},
        {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"content-length", "0"},
        {"sec-ch-ua", "\"Gerador SIOPS\";v=\"8.0.0.1\""},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", "\"Windows\""},
        {"sec-fetch-mode", "no-cors"},
        {"sec-fetch-site", "cross-site"},
    };
    // Starts below zero so that the first header may stand at index 0. A header that is missing
    // keeps pos at -1 and fails the comparison.
    qsizetype anterior = -1;
    for (const auto &[nome, v] : esperados) {
        EXPECT_EQ(p.cabecalho(nome), v) << nome.constData();
        // In this order among the request's headers.
        qsizetype pos = -1;
        for (size_t i = 0; i < p.cabecalhos.size(); ++i)
            if (p.cabecalhos[i].first.compare(nome, Qt::CaseInsensitive) == 0)
                pos = qsizetype(i);
        // Rising positions are enough: other headers may stand between these.
        EXPECT_GT(pos, anterior) << nome.constData();
        anterior = pos;
    }
}

TEST_F(ClienteFixture, EachHitKindAddsItsOwnParameters)
{
    auto ga = cliente();
    const struct
    {
        const char *nome;
        std::function<void()> hit;
        QByteArray esperado;
    } casos[] = {
        {"FormOpen", [&] { ga->FormOpen("TfrmParametros"); }, "en=page_view&dl=TfrmParametros"},
        {"PageView sem página", [&] { ga->PageView("", "Título"); }, "en=page_view&dt=T%C3%ADtulo"},
        {"ScreenView", [&] { ga->ScreenView("Geração"); },
         "en=screen_view&ep.app_name=Gerador%20SIOPS&ep.screen_name=Gera%C3%A7%C3%A3o"},
        {"FirstVisit", [&] { ga->FirstVisit("P", "T"); }, "en=first_visit&dl=P&dt=T"},
        {"Event",
         [&] {
             // The pair with the empty value is left out, so y does not appear in the expected
             // text.
             ga->Event("compra", {{"x", "1"}, {"y", ""}});
         },
         "en=compra&ep.x=1"},
        {"Event sem pares", [&] { ga->Event("vazio", {}); }, "en=vazio"},
        {"Exception fatal", [&] { ga->Exception("Falha grave", true); },
         "en=error&ep.description=Falha%20grave&ep.fatal=-1"},
        {"Exception", [&] { ga->Exception("x", false); }, "en=error&ep.description=x&ep.fatal=0"},
    };
    size_t n = 0;
    for (const auto &c : casos) {
        c.hit();
        ++n;
        // Waiting after each hit makes request n - 1 surely the one just sent; hits on separate
        // threads could otherwise arrive in another order.
        ASSERT_TRUE(servidor.esperaPedidos(n)) << c.nome;
        const PedidoHttp p = servidor.pedidos().at(n - 1);
        EXPECT_EQ(proprios(p), c.esperado) << c.nome;
        // seg counts the hits of the client: the third case must carry seg=3.
        EXPECT_EQ(valor(p, "seg"), QString::number(n)) << c.nome;
    }
}

TEST_F(ClienteFixture, SessionStartCarriesTheUserAndTheFirstVisitGoesOnlyOnce)
{
    auto ga = cliente();
    ga->StartSession("TfrmPrincipal", "Principal");
    // One call makes two hits on separate threads, so both must end before they are counted, and
    // they may arrive in either order.
    ASSERT_TRUE(TGoogleAnalyticsInvoker::Aguarda(5000));
    ASSERT_EQ(servidor.pedidos().size(), 2u);
    QStringList vistos;
    for (const PedidoHttp &p : servidor.pedidos()) {
        vistos << valor(p, "en");
        if (valor(p, "en") == "session_start")
            EXPECT_EQ(proprios(p),
                      "en=session_start&ep.user_city=S%C3%A3o%20Paulo&ep.user_region=SP"
                      "&ep.user_country=Brasil&ep.app_version=8.0.0.1"
                      "&ep.user_login=joao");
        else
            EXPECT_EQ(proprios(p), "en=first_visit&dl=TfrmPrincipal&dt=Principal");
    }
    // Sorted because the order of arrival is open.
    vistos.sort();
    EXPECT_EQ(vistos, (QStringList{"first_visit", "session_start"}));

    ga->StartSession("TfrmPrincipal", "Principal");
    ASSERT_TRUE(servidor.esperaPedidos(3));
    // Waits for the threads too, as a wrongly repeated first_visit could still be on its way when
    // the third request arrives.
    EXPECT_TRUE(TGoogleAnalyticsInvoker::Aguarda(5000));
    ASSERT_EQ(servidor.pedidos().size(), 3u);
    EXPECT_EQ(valor(servidor.pedidos().at(2), "en"), "session_start");
}

TEST_F(ClienteFixture, AfterEndSessionTheNextHitStartsASession)
{
    auto ga = cliente();
    ga->PageView("A", "A");
    // The next hit is made after this one has arrived, which keeps the request indexes below
    // reliable.
    ASSERT_TRUE(servidor.esperaPedidos(1));
    ga->EndSession();
    ASSERT_TRUE(servidor.esperaPedidos(2));
    EXPECT_EQ(valor(servidor.pedidos().at(1), "en"), "session_end");
    ga->PageView("B", "B");
    ASSERT_TRUE(servidor.esperaPedidos(3));
    // The mark is 1 again, as on the first hit of a new client.
    EXPECT_EQ(valor(servidor.pedidos().at(2), "_ss"), "1");
}

TEST_F(ClienteFixture, NoRequestWithoutAUserOrForMasterButTheHitsStillCount)
{
    auto ga = cliente();
    // The login with blanks around it is held back like the plain one, and a login of one blank
    // like an empty one.
    for (const char *usuario : {"", "MASTER", "  MASTER  ", " "}) {
        ga->UserID(usuario);
        ga->PageView("TfrmX", "TfrmX");
    }
    EXPECT_TRUE(nadaEnviado());

    ga->UserID("master"); // only the upper-case login is kept back
    ga->PageView("TfrmX", "TfrmX");
    ASSERT_TRUE(servidor.esperaPedidos(1));
    EXPECT_EQ(valor(servidor.pedidos().at(0), "uid"), "master");
    // The four hits held back above were counted, so this one is number 5.
    EXPECT_EQ(valor(servidor.pedidos().at(0), "seg"), "5");
}

TEST_F(ClienteFixture, NoRequestWhileOfflineOrWhenTheConnectivityTestFails)
{
    auto ga = cliente();
    TGoogleAnalytics::TesteConexao = [] { return false; };
    ga->PageView("TfrmX", "TfrmX");
    // A connectivity test that throws counts as no connection; the exception must not reach the
    // caller of PageView.
    TGoogleAnalytics::TesteConexao = []() -> bool { throw std::runtime_error("sem rede"); };
    ga->PageView("TfrmX", "TfrmX");
    EXPECT_TRUE(nadaEnviado());

    // The test in force when a hit is queued is the one it uses.
    TGoogleAnalytics::TesteConexao = [] { return true; };
    ga->PageView("TfrmX", "TfrmX");
    // Swapped while the hit may still be waiting on its thread: it has to go out all the same.
    TGoogleAnalytics::TesteConexao = [] { return false; };
    ASSERT_TRUE(servidor.esperaPedidos(1));
    // Two unsent hits come before it, so it is the third.
    EXPECT_EQ(valor(servidor.pedidos().at(0), "seg"), "3");
}

TEST_F(ClienteFixture, HostileValuesStayInsideTheirParameter)
{
    auto ga = cliente();
    ga->PageView("a&uid=x#frag", "50%+1=2;b");
    ga->Event("e", {{"k&uid", "v=w&tid=G-OUTRO"}});
    ASSERT_TRUE(servidor.esperaPedidos(2));
    // The two hits may arrive in either order, so the checks go by the kind of hit and not by the
    // index.
    for (const PedidoHttp &p : servidor.pedidos()) {
        const QUrlQuery q(QUrl(QString::fromLatin1(p.alvo)).query());
        // If a value broke out of its parameter, this list would hold a second uid.
        EXPECT_EQ(q.allQueryItemValues("uid"), QStringList{"joao"}) << p.alvo.constData();
        EXPECT_EQ(q.allQueryItemValues("tid"), QStringList{kPropriedade}) << p.alvo.constData();
        if (valor(p, "en") == "page_view") {
            EXPECT_TRUE(p.alvo.endsWith("&dl=a%26uid%3Dx%23frag&dt=50%25%2B1%3D2%3Bb"))
                << p.alvo.constData();
            EXPECT_EQ(valor(p, "dl"), "a&uid=x#frag");
            EXPECT_EQ(valor(p, "dt"), "50%+1=2;b");
        } else {
            // The name of a pair is encoded like its value, so the & stays inside the name.
            EXPECT_EQ(valor(p, "ep.k&uid"), "v=w&tid=G-OUTRO") << p.alvo.constData();
        }
    }
}

TEST_F(ClienteFixture, ABlankPropertyIdFailsAndQueuesNothing)
{
    // A property id made of blanks counts as missing.
    auto ga = TGoogleAnalytics::New("  ", "joao");
    ga->URL(servidor.base() + QStringLiteral("/g/collect"));
    const std::function<void()> hits[] = {
        [&] { ga->PageView("P", "T"); },     [&] { ga->FormOpen("P"); },
        [&] { ga->ScreenView("S"); },        [&] { ga->FirstVisit("P", "T"); },
        [&] { ga->Event("e", {}); },         [&] { ga->Exception("d", false); },
        [&] { ga->StartSession("P", "T"); }, [&] { ga->EndSession(); },
    };
    for (const auto &hit : hits) {
        try {
            hit();
            // Records the failure and goes on, so one hit that does not throw leaves the others
            // checked.
            ADD_FAILURE() << "sem exceção";
        } catch (const plat::Exception &e) {
            EXPECT_EQ(e.message(), "Google Property ID \"TID\" não informado!");
        }
    }
    // The exception comes before anything is queued, so no thread was started.
    EXPECT_EQ(TGoogleAnalyticsInvoker::EmAndamento(), 0);
    EXPECT_TRUE(nadaEnviado());

    // A later New sets the id on the same client.
    EXPECT_EQ(TGoogleAnalytics::New(kPropriedade, "joao"), ga);
    ga->PageView("P", "T");
    ASSERT_TRUE(servidor.esperaPedidos(1));
    // The eight refused hits were not counted, unlike hits held back for the user or the
    // connection.
    EXPECT_EQ(valor(servidor.pedidos().at(0), "seg"), "1");
}

TEST_F(ClienteFixture, OnlyAnHttpAddressIsEverContacted)
{
    auto ga = cliente();
    // No scheme, a local file and another protocol: the paths end like the accepted address, so
    // the scheme is what keeps them back.
    for (const char *url : {"/g/collect", "file:///tmp/g/collect", "ftp://127.0.0.1/g/collect"}) {
        ga->URL(url);
        ga->PageView("P", "T");
    }
    EXPECT_TRUE(nadaEnviado());
}

TEST_F(ClienteFixture, TheEndOfTheRunInterruptsARequestThatGetsNoAnswer)
{
    // This server takes the request but does not answer, which leaves the hit waiting.
    ServidorHttp mudo(false);
    auto ga = cliente();
    ga->URL(mudo.base() + QStringLiteral("/g/collect"));
    ga->PageView("P", "T");
    // The request must be under way, or the end of the run would find nothing to interrupt.
    ASSERT_TRUE(mudo.esperaPedidos(1));
    // The test lets go of its client here, so the running hit must do without the test's pointer.
    ga.reset();

    const auto inicio = std::chrono::steady_clock::now();
    GoogleAnalyticsEncerra();
    EXPECT_EQ(TGoogleAnalyticsInvoker::EmAndamento(), 0);
    // The bound shows that the hit was interrupted and not waited for until the network gave up.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(3));

    // Nothing starts after it.
    ga = cliente();
    ga->PageView("P", "T");
    // The invoker stays closed until Reabre, which TearDown calls, and a new client does not open
    // it.
    EXPECT_EQ(TGoogleAnalyticsInvoker::EmAndamento(), 0);
    EXPECT_TRUE(nadaEnviado());
}

// ---- settings file --------------------------------------------------------

TEST_F(ClienteFixture, AnalyticsKeysAreWrittenWhenMissingAndReadAfterwards)
{
    // Removes the city and state written by SetUp, so that the file starts without analytics keys.
    QFile::remove(inst.zeltIni());
    inst.escreveZeltIni();
    {
        auto ga = std::dynamic_pointer_cast<TGoogleAnalytics>(cliente());
        const GAValores v = ga->Valores();
        // A missing first_open key means a first opening.
        EXPECT_TRUE(v.FirstOpen);
        EXPECT_EQ(v.Pais, "Brasil");
        // Without an entity record city and state stay empty and unwritten.
        EXPECT_EQ(v.Cidade, "");
        EXPECT_EQ(v.Estado, "");
    }
    plat::IniFile ini(inst.zeltIni());
    EXPECT_EQ(ini.readSection("analytics"), (QStringList{"pais", "first_open"}));
    // The file already says N while the client above still reported a first opening: the written
    // value is for the next start.
    EXPECT_EQ(ini.readString("analytics", "first_open"), "N");

    // Next start: values as the file has them, nothing rewritten.
    ini.writeString("analytics", "pais", "Portugal");
    // Taken after the change to the country, so any later difference comes from the client. The
    // first client was released with its block, and the next one reads the file again.
    const QByteArray antes = ler(inst.zeltIni());
    {
        auto ga = std::dynamic_pointer_cast<TGoogleAnalytics>(cliente());
        EXPECT_FALSE(ga->Valores().FirstOpen);
        EXPECT_EQ(ga->Valores().Pais, "Portugal");
    }
    EXPECT_EQ(ler(inst.zeltIni()), antes);

    // S brings the first opening back, so the value is read from the file and not just from the
    // presence of the key.
    ini.writeString("analytics", "first_open", "S");
    auto ga = std::dynamic_pointer_cast<TGoogleAnalytics>(cliente());
    EXPECT_TRUE(ga->Valores().FirstOpen);
}

TEST_F(ClienteFixture, AnUnwritableSettingsFileLeavesTheValuesEmpty)
{
    QFile::remove(inst.zeltIni());
    ASSERT_TRUE(QDir().mkdir(inst.zeltIni())); // a folder where the file should be
    auto ga = cliente();
    const GAValores v = std::dynamic_pointer_cast<TGoogleAnalytics>(ga)->Valores();
    EXPECT_TRUE(v.FirstOpen);
    // The joined text is empty just when all three are; even the country loses the "Brasil" it
    // gets when the file can be written.
    EXPECT_EQ(v.Cidade + v.Estado + v.Pais, "");
    ga->PageView("P", "T");
    ASSERT_TRUE(servidor.esperaPedidos(1));
    // Three empty values leave their two commas, and the hit is still sent.
    EXPECT_EQ(valor(servidor.pedidos().at(0), "geoid"), ",,");
}

// ---- the accessor -----------------------------------------------------------

namespace {

void escreveConfiguracao(const Instalacao &inst, const QString &base)
{
    plat::IniFile cfg(inst.pastaExe() + QStringLiteral("GeradorSIOPS.ini"));
    cfg.writeString("Configuracao", "AnalyticsPropertyID", kPropriedade);
    // The base ends in a slash here, and the accessor test still expects a single slash before
    // g/collect.
    cfg.writeString("Configuracao", "AnalyticsBaseURL", base + QStringLiteral("/"));
    cfg.writeString("Configuracao", "AnalyticsAppName", "Gerador SIOPS");
}

} // namespace

TEST_F(ClienteFixture, WithoutAPropertyIdTheAccessorBuildsNothingAndNeverFails)
{
    QFile::remove(inst.zeltIni());
    inst.escreveZeltIni();
    const QByteArray antes = ler(inst.zeltIni());
    // With a login present, the missing property id is what keeps the hits back.
    UsuarioGA = "joao";

    auto ga = GoogleAnalyticsInstance();
    EXPECT_EQ(GoogleAnalyticsInstance(), ga);
    // A client built directly with a blank id throws on these calls; the object from the accessor
    // takes them and can still be chained.
    EXPECT_NO_THROW(ga->PageView("TfrmX", "TfrmX")->FormOpen("TfrmX")->StartSession("a", "b"));
    EXPECT_EQ(TGoogleAnalyticsInvoker::EmAndamento(), 0);
    EXPECT_TRUE(nadaEnviado());
    // Without a property id the settings file is not touched either, not even for first_open.
    EXPECT_EQ(ler(inst.zeltIni()), antes);
    EXPECT_EQ(ga->AppInfo()->AppVersion(), VersaoExe());
}

TEST_F(ClienteFixture, TheAccessorSendsOnlyWithTheProgramsUserLogin)
{
    // Must come before the first call of the accessor, which builds the client from this
    // configuration.
    escreveConfiguracao(inst, servidor.base());

    auto ga = GoogleAnalyticsInstance(); // UsuarioGA empty, as in this program
    EXPECT_EQ(ga->URL(), servidor.base() + "/g/collect");
    ga->PageView("TfrmX", "TfrmX");
    EXPECT_TRUE(nadaEnviado());
    // The settings are written when the client is built, whether or not a hit may be sent.
    EXPECT_EQ(plat::IniFile(inst.zeltIni()).readString("analytics", "first_open"), "N");

    UsuarioGA = "joao";
    // This call is more than a comparison: it passes the changed login on to the existing client.
    EXPECT_EQ(GoogleAnalyticsInstance(), ga);
    ga->PageView("TfrmX", "TfrmX");
    ASSERT_TRUE(servidor.esperaPedidos(1));
    const PedidoHttp p = servidor.pedidos().at(0);
    EXPECT_EQ(valor(p, "an"), "Gerador SIOPS " + VersaoExe());
    // The hit held back for want of a login was the first.
    EXPECT_EQ(valor(p, "seg"), "2");
    EXPECT_EQ(p.cabecalho("sec-ch-ua"), "\"Gerador SIOPS\";v=\"" + VersaoExe().toLatin1() + "\"");

    UsuarioGA.clear(); // the next call takes the login away again
    GoogleAnalyticsInstance()->PageView("TfrmX", "TfrmX");
    EXPECT_TRUE(TGoogleAnalyticsInvoker::Aguarda(5000));
    // Still the one request from before, checked after the threads have ended.
    EXPECT_EQ(servidor.pedidos().size(), 1u);
}

// The first window of a run on an installation with an entity record.
TEST(GoogleAnalyticsEntidade, KeysTakeTheEntitysCityAndStateAndAreWrittenOnce)
{
    // This test stands outside the fixture, so it has to end the analytics and reset the global
    // state itself.
    Instalacao inst{2025};
    inst.criaExercicio(2025);
    inst.criaPcasp();
    // The login is empty here, so the hits are held back and this address is not contacted.
    escreveConfiguracao(inst, QStringLiteral("http://127.0.0.1:9"));
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard{&msgs};
    auto mod = std::make_unique<Tdm>();
    // Creating the data module sets the global dm, and the entity's city and state come from
    // there.
    ASSERT_TRUE(dm && dm->Cadcli);

    // The first use builds the client, which finds no keys and writes them from the entity record.
    GoogleAnalyticsInstance()->PageView("TfrmPrincipalSIOPS2022", "TfrmPrincipalSIOPS2022");
    plat::IniFile ini(inst.zeltIni());
    EXPECT_EQ(ini.readString("analytics", "cidade"), "TESTE");
    EXPECT_EQ(ini.readString("analytics", "estado"), "MG");
    EXPECT_EQ(ini.readString("analytics", "pais"), "Brasil");
    EXPECT_EQ(ini.readString("analytics", "first_open"), "N");

    // Later windows of the run leave the file alone.
    ini.writeString("analytics", "cidade", "Outra");
    // The city now differs from the entity's, so a second write from the record would show in the
    // bytes.
    const QByteArray antes = ler(inst.zeltIni());
    GoogleAnalyticsInstance()->PageView("TfrmOutra", "TfrmOutra");
    EXPECT_EQ(ler(inst.zeltIni()), antes);

    // The next run reads what is there.
    GoogleAnalyticsEncerra();
    // Ending and reopening stands for a restart: the shared client is gone, and the next accessor
    // call builds one from the file.
    TGoogleAnalyticsInvoker::Reabre();
    auto ga = std::dynamic_pointer_cast<TGoogleAnalytics>(GoogleAnalyticsInstance());
    ASSERT_TRUE(ga);
    // The value in the file wins over the entity's city, which is still TESTE.
    EXPECT_EQ(ga->Valores().Cidade, "Outra");
    EXPECT_FALSE(ga->Valores().FirstOpen);
    EXPECT_EQ(ler(inst.zeltIni()), antes);

    // The test's own pointer goes first, so that it does not keep the client alive past the end of
    // the run.
    ga.reset();
    GoogleAnalyticsEncerra();
    TGoogleAnalyticsInvoker::Reabre();
    // The data module goes after the analytics have ended, since the client takes values from it.
    mod.reset();
    plat::Application::setExceptionHandler(nullptr);
}
