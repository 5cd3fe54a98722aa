/*
 * Implements the analytics client, from reading the settings to sending the GET. A hit operation
 * checks the property id, copies the client's values into a parent for the hit and queues the hit.
 * When the hit runs, it calls PrepareParams and then SendRequest on that copy. The client's values
 * sit in an Estado guarded by its own mutex, which is not recursive, so methods that lock it must
 * not call one another while holding it.
 */
#include "GA.Core.GoogleAnalytics.h"

#include "BaseDados.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "GA.Core.AppInfo.h"
#include "GA.Core.Factory.h"
#include "GA.Invoker.h"
#include "IniFile.h"
#include "TrataErros.h"
#include "classe.cadcli.h"

#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QScreen>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <utility>
#include <vector>

std::function<TGoogleAnalytics::Ambiente()> TGoogleAnalytics::DetectaAmbiente;
std::function<bool()> TGoogleAnalytics::TesteConexao;

namespace {

const QString kSecao = QStringLiteral("analytics");

// Guards GAInstancia. The pointer is weak, so the client lives only while some caller holds it;
// after that, New makes another with a new client id and session.
std::mutex g_instanciaMutex;
std::weak_ptr<TGoogleAnalytics> GAInstancia;

// ---- settings file ------------------------------------------------------

// The value of a key of [analytics], written first when it is missing.
// `padrao` may raise (no entity record yet): the key is then left missing,
// to be written at a later start.
QString leOuGrava(plat::IniFile &ini, const QString &chave, const std::function<QString()> &padrao)
{
    if (!ini.valueExists(kSecao, chave)) {
        const QString valor = padrao();
        ini.writeString(kSecao, chave, valor);
        // Read back with the same text as fallback, so the caller gets what the file now holds for
        // the key.
        return ini.readString(kSecao, chave, valor);
    }
    return ini.readString(kSecao, chave, QString());
}

// Raises instead of returning an empty record, so that leOuGrava does not write a blank city or
// state to the file.
const TCadCli &entidade()
{
    if (!dm || !dm->Cadcli)
        throw plat::Exception(QStringLiteral("Registro da entidade não disponível."));
    return *dm->Cadcli;
}

QString GetCidade(plat::IniFile &ini)
{
    return leOuGrava(ini, QStringLiteral("cidade"), [] { return entidade().CIDADE(); });
}

QString GetEstado(plat::IniFile &ini)
{
    return leOuGrava(ini, QStringLiteral("estado"), [] { return entidade().Estado(); });
}

QString GetPais(plat::IniFile &ini)
{
    return leOuGrava(ini, QStringLiteral("pais"), [] { return QStringLiteral("Brasil"); });
}

// A missing key means a first start: "N" is written and true returned, so the next start reads "N"
// and gets false. A key set to "S" gives true at every start, since it is not rewritten here.
bool IsFirstOpen(plat::IniFile &ini)
{
    if (!ini.valueExists(kSecao, QStringLiteral("first_open"))) {
        ini.writeString(kSecao, QStringLiteral("first_open"), QStringLiteral("N"));
        return true;
    }
    return ini.readString(kSecao, QStringLiteral("first_open")) == QLatin1String("S");
}

// Turns any exception of f into the fallback, so one failed setting does not stop the client from
// being made. The type of the fallback follows from what f returns.
template <class F> auto ouPadrao(F &&f, decltype(f()) padrao) -> decltype(f())
{
    try {
        return f();
    } catch (...) {
        return padrao;
    }
}

// ---- workstation --------------------------------------------------------

TGoogleAnalytics::Ambiente ambienteReal()
{
    TGoogleAnalytics::Ambiente a;
    a.Plataforma = QSysInfo::prettyProductName();
    a.Versao = QSysInfo::kernelVersion();
    // Screens may be asked only on the GUI thread of a GUI application.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // On another thread, or without a GUI application, the resolution stays empty and the depth 0.
    if (app && QThread::currentThread() == app->thread()) {
        if (QScreen *tela = QGuiApplication::primaryScreen()) {
            // The size is in device-independent units, so the ratio turns it into real pixels:
            // 1536x864 at 1.25 gives "1920x1080".
            const QSize px = tela->size() * tela->devicePixelRatio();
            a.Resolucao = QStringLiteral("%1x%2").arg(px.width()).arg(px.height());
            a.BitsPorPixel = tela->depth();
        }
    }
    return a;
}

// Looks only at the local interfaces and sends nothing, so true does not mean that the endpoint
// can be reached.
bool conectadoPorInterfaces()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            const QHostAddress ip = e.ip();
            if (!ip.isNull() && !ip.isLoopback() && !ip.isLinkLocal())
                return true;
        }
    }
    return false;
}

// Ten random digits, a point and the hit clock, for example "3081726450.1700000000". The first
// digit runs from 1 to 7, so it is not zero, and the others from 0 to 8. The same clock value goes
// out through sessionID, so both ids carry one start time.
QString NewClientID(qint64 &sessionID)
{
    QRandomGenerator *r = QRandomGenerator::global();
    QString digitos;
    digitos += QChar(u'1' + char16_t(r->bounded(7)));
    for (int i = 0; i < 9; ++i)
        digitos += QChar(u'0' + char16_t(r->bounded(9)));
    sessionID = TGoogleAnalytics::RelogioHit();
    return digitos + QLatin1Char('.') + QString::number(sessionID);
}

// ---- request ------------------------------------------------------------

bool ehHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Percent-encodes a text. In a name or a value (`componente`) every "%" and
// the separators & = + ; are encoded too; elsewhere an existing %XX is kept.
QString codifica(const QString &texto, bool componente)
{
    static const QByteArray sempre = QByteArrayLiteral("*<>#%\"{}|\\^[]`");
    static const QByteArray separadores = QByteArrayLiteral("&=+;");
    const QByteArray utf8 = texto.toUtf8();
    QByteArray r;
    r.reserve(utf8.size());
    // Works on UTF-8 bytes, so one character may give several escapes: "é" becomes "%C3%A9".
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // char may be signed; without the cast, bytes from 0x80 up could be negative and miss the
        // range test.
        const auto u = static_cast<unsigned char>(c);
        // The length test comes first so that a "%" near the end is not read past. "a%20b" stays
        // as it is in the base but becomes "a%2520b" as a component.
        const bool jaCodificado = !componente && c == '%' && i + 2 < utf8.size() &&
                                  ehHex(utf8[i + 1]) && ehHex(utf8[i + 2]);
        if (!jaCodificado && (u <= 0x20 || u >= 0x7F || sempre.contains(c) ||
                              (componente && separadores.contains(c)))) {
            r += '%';
            // Padding keeps two digits for small codes: a line feed is "A" in hex and becomes
            // "%0A".
            r += QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        } else {
            r += c;
        }
    }
    // Only ASCII is left at this point, so the conversion loses nothing.
    return QString::fromLatin1(r);
}

// A header value without line breaks or other control characters.
QByteArray valorCabecalho(const QString &v)
{
    QByteArray r = v.toUtf8();
    // A line break in the application name would otherwise end the header early. Bytes from 0x80
    // up are kept.
    r.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return r;
}

using Cabecalhos = std::vector<std::pair<QByteArray, QByteArray>>;

// One GET; the response is not read and every failure is ignored. Runs an
// event loop of its own, which the end of the run can interrupt.
void EnviaGet(const QUrl &url, const Cabecalhos &cabecalhos)
{
    // May be null, in which case the request runs without a way to interrupt it before its time
    // limit.
    const auto cancelamento = TGoogleAnalyticsInvoker::CancelamentoAtual();
    if (cancelamento && cancelamento->Cancelado())
        return;
    QNetworkAccessManager nam;
    // A redirect answer ends the request, so the hit's parameters are not passed on to another
    // address.
    nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest pedido(url);
    pedido.setTransferTimeout(TGoogleAnalytics::TempoLimiteMs);
    for (const auto &[nome, valor] : cabecalhos)
        pedido.setRawHeader(nome, valor);
    QEventLoop laco;
    // Declared after the manager and the loop, so it is destroyed before both.
    std::unique_ptr<QNetworkReply> resposta(nam.get(pedido));
    QNetworkReply *r = resposta.get();
    QObject::connect(r, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // The registered function only queues the abort, so it runs in the reply's own thread through
    // the loop below. A false result means the function will not be relied on, and the abort is
    // made here at once.
    if (cancelamento && !cancelamento->AoCancelar([r] {
            QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
        }))
        r->abort();
    // An abort made above has already emitted finished, and quitting a loop that is not running
    // has no effect. Entering the loop then would wait for a signal that does not come again.
    if (!r->isFinished())
        laco.exec();
    // Must come before the reply is destroyed at the end of the function, because the registered
    // function holds a bare pointer to it.
    if (cancelamento)
        cancelamento->Limpa();
}

} // namespace

// ---- creation -----------------------------------------------------------

TGoogleAnalytics::TGoogleAnalytics(std::shared_ptr<Estado> estado, Papel papel)
    : FEstado(std::move(estado))
    , FPapel(papel)
{}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::New(const QString &AGooglePropertyID,
                                                        const QString &AUserID)
{
    // Held during the whole creation, so two threads making the first call cannot end up with two
    // clients.
    std::lock_guard lock(g_instanciaMutex);
    if (auto existente = GAInstancia.lock()) {
        existente->GooglePropertyID(AGooglePropertyID);
        existente->UserID(AUserID);
        return existente;
    }
    // The constructor is private, so make_shared cannot be used.
    std::shared_ptr<TGoogleAnalytics> novo(
        new TGoogleAnalytics(Create(AGooglePropertyID, AUserID), Papel::Cliente));
    GAInstancia = novo;
    return novo;
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::NewInativo()
{
    auto estado = std::make_shared<Estado>();
    // AppInfo is set even here, so callers can chain on AppInfo() without a null test. This client
    // is not stored in GAInstancia, so New does not return it.
    estado->v.AppInfo = TGoogleAnalyticsFactory::New()->AppInfo();
    return std::shared_ptr<TGoogleAnalytics>(new TGoogleAnalytics(estado, Papel::Inativo));
}

// Builds the starting values. Each setting is read under its own ouPadrao, so a failure costs only
// that one value.
std::shared_ptr<TGoogleAnalytics::Estado> TGoogleAnalytics::Create(const QString &AGooglePropertyID,
                                                                   const QString &AUserID)
{
    auto estado = std::make_shared<Estado>();
    GAValores &v = estado->v;
    v.PropertyID = AGooglePropertyID;
    v.UserID = AUserID;

    // ZELT.INI is found without regard to the case of its name.
    std::unique_ptr<plat::IniFile> ini;
    // A failure leaves ini null; comIni then raises for each read and ouPadrao supplies the
    // fallback.
    try {
        ini = std::make_unique<plat::IniFile>(CaminhoZeltIni());
    } catch (...) {
    }

    v.ClienteID = NewClientID(v.SessionID);
    const Ambiente a = DetectaAmbiente ? DetectaAmbiente() : ambienteReal();
    v.SystemPlatform = a.Plataforma;
    v.SystemVersion = a.Versao;
    v.ScreenResolution = a.Resolucao;
    // Gives for example "24-bits", or "0-bits" when no screen could be asked.
    v.ColorDepth = QString::number(a.BitsPorPixel) + QStringLiteral("-bits");
    v.ContadorHits = 0;
    v.UltimoHit = 0;

    auto comIni = [&](auto leitura) {
        if (!ini)
            throw plat::Exception(QStringLiteral("ZELT.INI não encontrado."));
        return leitura(*ini);
    };
    v.Cidade = ouPadrao([&] { return comIni(GetCidade); }, QString());
    v.Estado = ouPadrao([&] { return comIni(GetEstado); }, QString());
    v.Pais = ouPadrao([&] { return comIni(GetPais); }, QString());
    // Without a usable settings file the start counts as a first one.
    v.FirstOpen = ouPadrao([&] { return comIni(IsFirstOpen); }, true);

    // Trailing slashes go, so a base ending in "/ga//" becomes "/ga/g/collect". An empty setting
    // leaves just "/g/collect", which has no host and is turned away by SendRequest.
    QString base = Configuracao::AnalyticsBaseURL().trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    v.URL = base + QStringLiteral("/g/collect");
    v.AppInfo = TGoogleAnalyticsFactory::New()->AppInfo();
    return estado;
}

// ---- properties ---------------------------------------------------------

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::self()
{
    return shared_from_this();
}

// Copies the whole set under one lock, so the values belong together. AppInfo is copied as a
// pointer and still refers to the same object.
GAValores TGoogleAnalytics::Valores() const
{
    std::lock_guard lock(FEstado->mutex);
    return FEstado->v;
}

QString TGoogleAnalytics::GooglePropertyID() const
{
    return Valores().PropertyID;
}
QString TGoogleAnalytics::ClienteID() const
{
    return Valores().ClienteID;
}
QString TGoogleAnalytics::UserID() const
{
    return Valores().UserID;
}
QString TGoogleAnalytics::SystemPlatform() const
{
    return Valores().SystemPlatform;
}
QString TGoogleAnalytics::ScreenResolution() const
{
    return Valores().ScreenResolution;
}
QString TGoogleAnalytics::URL() const
{
    return Valores().URL;
}
std::shared_ptr<IGoogleAppInfo> TGoogleAnalytics::AppInfo() const
{
    return Valores().AppInfo;
}

// Like the other setters, this reaches only hits copied afterwards; those already queued keep
// their own values.
std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::GooglePropertyID(const QString &Value)
{
    std::lock_guard lock(FEstado->mutex);
    FEstado->v.PropertyID = Value;
    return self();
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::ClienteID(const QString &Value)
{
    std::lock_guard lock(FEstado->mutex);
    FEstado->v.ClienteID = Value;
    return self();
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::UserID(const QString &Value)
{
    std::lock_guard lock(FEstado->mutex);
    FEstado->v.UserID = Value;
    return self();
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::URL(const QString &Value)
{
    std::lock_guard lock(FEstado->mutex);
    FEstado->v.URL = Value;
    return self();
}

// ---- hits ---------------------------------------------------------------

void TGoogleAnalytics::CheckPropertyID() const
{
    // Raises on the caller's thread, before a copy is taken, so a refused hit does not advance the
    // counter. An id of blanks counts as missing.
    if (GooglePropertyID().trimmed().isEmpty())
        throw plat::Exception(QStringLiteral("Google Property ID \"TID\" não informado!"));
}

// Takes the values a hit will work with and moves the client's counter on under the same lock, so
// two callers cannot get the same number. With the counter at 4, the copy holds 4 and the client
// 5; PrepareParams raises the copy to 5, and the next hit reports 6.
std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::CopiaParaHit()
{
    auto copia = std::make_shared<Estado>();
    std::lock_guard lock(FEstado->mutex);
    copia->v = FEstado->v;
    // The plain copy above shares the AppInfo pointer; a separate object keeps later changes of
    // name or version out of this hit.
    copia->v.AppInfo = TGoogleAppInfo::Copia(*FEstado->v.AppInfo);
    // Taken now, on the caller's side, so the hit does not read the static function from its own
    // thread.
    copia->testeConexao = FPapel == Papel::CopiaDeHit ? FEstado->testeConexao : TesteConexao;
    // The copy's PrepareParams makes this same step on its own values.
    ++FEstado->v.ContadorHits;
    return std::shared_ptr<TGoogleAnalytics>(new TGoogleAnalytics(copia, Papel::CopiaDeHit));
}

// The time is noted after the hit has its copy, so each hit compares itself with the one queued
// before it.
void TGoogleAnalytics::Enfileira(std::shared_ptr<ICommand> hit)
{
    TGoogleAnalyticsInvoker::New()->Add(std::move(hit))->Execute();
    std::lock_guard lock(FEstado->mutex);
    FEstado->v.UltimoHit = RelogioHit();
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::Event(const QString &AAction,
                                                          const TListaParametros &AParams)
{
    // Tested before the property id, because an inactive client has none and must not raise.
    if (FPapel == Papel::Inativo)
        return self();
    CheckPropertyID();
    auto hit = TGoogleAnalyticsFactory::New()->Event(CopiaParaHit());
    // Everything is set before queuing, since the hit may be running on another thread afterwards.
    hit->Action(AAction)->EventParams(AParams);
    Enfileira(hit->Send());
    return self();
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::Exception(const QString &ADescription,
                                                              bool AIsFatal)
{
    if (FPapel == Papel::Inativo)
        return self();
    CheckPropertyID();
    auto hit = TGoogleAnalyticsFactory::New()->Exception(CopiaParaHit());
    hit->Description(ADescription)->isFatal(AIsFatal);
    Enfileira(hit->Send());
    return self();
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::ScreenView(const QString &AScreenName)
{
    if (FPapel == Papel::Inativo)
        return self();
    CheckPropertyID();
    auto hit = TGoogleAnalyticsFactory::New()->ScreeView(CopiaParaHit());
    hit->ScreenName(AScreenName);
    Enfileira(hit->Send());
    return self();
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::PageView(const QString &APage,
                                                             const QString &ATitle)
{
    if (FPapel == Papel::Inativo)
        return self();
    CheckPropertyID();
    auto hit = TGoogleAnalyticsFactory::New()->PageView(CopiaParaHit());
    hit->Page(APage)->Title(ATitle);
    Enfileira(hit->Send());
    return self();
}

// Sends the hit whatever FirstOpen says and leaves the flag alone; StartSession is what tests and
// clears it.
std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::FirstVisit(const QString &APage,
                                                               const QString &ATitle)
{
    if (FPapel == Papel::Inativo)
        return self();
    CheckPropertyID();
    auto hit = TGoogleAnalyticsFactory::New()->FirstVisit(CopiaParaHit());
    hit->Page(APage)->Title(ATitle);
    Enfileira(hit->Send());
    return self();
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::FormOpen(const QString &pFormName)
{
    if (FPapel == Papel::Inativo)
        return self();
    CheckPropertyID();
    auto hit = TGoogleAnalyticsFactory::New()->PageView(CopiaParaHit());
    // A form is reported as a page view with the application name as host, the form name as page
    // and an empty title.
    hit->DocumentHostName(AppInfo()->AppName())->Page(pFormName)->Title(QString());
    Enfileira(hit->Send());
    return self();
}

// Queues "session_start" with place, version and user as event parameters, then a first visit if
// the flag is still set.
std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::StartSession(const QString &APage,
                                                                 const QString &ATitle)
{
    if (FPapel == Papel::Inativo)
        return self();
    const GAValores v = Valores();
    TListaParametros pares;
    pares.Adiciona(QStringLiteral("user_city"), v.Cidade);
    pares.Adiciona(QStringLiteral("user_region"), v.Estado);
    pares.Adiciona(QStringLiteral("user_country"), v.Pais);
    pares.Adiciona(QStringLiteral("app_version"), v.AppInfo->AppVersion());
    pares.Adiciona(QStringLiteral("user_login"), v.UserID);
    Event(QStringLiteral("session_start"), pares);
    if (Valores().FirstOpen) {
        // The flag is cleared only after the visit is queued, so if this raises, a later
        // StartSession tries again. The lock comes afterwards because FirstVisit takes the same
        // mutex itself.
        FirstVisit(APage, ATitle);
        std::lock_guard lock(FEstado->mutex);
        FEstado->v.FirstOpen = false;
    }
    return self();
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::EndSession()
{
    if (FPapel == Papel::Inativo)
        return self();
    Event(QStringLiteral("session_end"), TListaParametros());
    std::lock_guard lock(FEstado->mutex);
    // Must follow Event, which sets UltimoHit while queuing. With zero here, the next hit gets
    // "_ss" = "1".
    FEstado->v.UltimoHit = 0;
    return self();
}

// ---- on the hit's thread ------------------------------------------------

void TGoogleAnalytics::PrepareParams(TListaParametros &Params)
{
    GAValores v;
    {
        // Counting and copying under one lock ties the number to this set of values; the rest
        // works on the local copy without holding the mutex.
        std::lock_guard lock(FEstado->mutex);
        ++FEstado->v.ContadorHits;
        v = FEstado->v;
    }
    auto define = [&Params](const char *nome, const QString &valor) {
        Params.DefineValor(QLatin1String(nome), valor);
    };
    define("v", QStringLiteral("2"));
    define("tid", v.PropertyID);
    define("cid", v.ClienteID);
    if (!v.UserID.isEmpty())
        define("uid", v.UserID);
    define("ul", QStringLiteral("pt-br"));
    define("sr", v.ScreenResolution);
    define("uap", v.SystemPlatform);
    define("uapv", v.SystemVersion);
    v.AppInfo->PrepareParams(Params);
    define("ds", QStringLiteral("app"));
    // Missing parts leave their commas in place: with only the country known, the value is
    // ",,Brasil".
    define("geoid", v.Cidade + QLatin1Char(',') + v.Estado + QLatin1Char(',') + v.Pais);
    define("de", QStringLiteral("UTF-8"));
    define("sd", v.ColorDepth);
    define("gtm", QStringLiteral("2oeb90"));
    define("uaw", QStringLiteral("0"));
    define("_s", QStringLiteral("1"));
    define("sid", QString::number(v.SessionID));
    define("sct", QStringLiteral("1"));
    define("seg", QString::number(v.ContadorHits));
    define("_ee", QStringLiteral("1"));
    // If the previous hit was queued at clock 1000, a hit prepared in that same second gets "0"
    // and one prepared at 1001 gets "1". The first hit compares with zero and gets "1".
    define("_ss", RelogioHit() > v.UltimoHit ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TGoogleAnalytics::IsConnected() const
{
    std::function<bool()> teste;
    if (FPapel == Papel::CopiaDeHit) {
        std::lock_guard lock(FEstado->mutex);
        teste = FEstado->testeConexao;
    } else {
        teste = TesteConexao;
    }
    // An exception from the test passes through to SendRequest's caller, so no request is made.
    return teste ? teste() : conectadoPorInterfaces();
}

// Applies the conditions for sending, adds the event parameters to pParams and makes the request.
// It returns without any report when a condition fails.
void TGoogleAnalytics::SendRequest(TListaParametros &pParams, const TListaParametros *pBody)
{
    const GAValores v = Valores();
    const QString usuario = v.UserID.trimmed();
    // The connection test stands last, so it runs only for a user whose hits may be sent. The
    // comparison with "MASTER" is case-sensitive, after outer blanks are removed.
    if (usuario.isEmpty() || usuario == QLatin1String("MASTER") || !IsConnected())
        return;
    // Only an absolute http(s) address with a host is ever contacted; an
    // installation without the base URL setting sends nothing.
    const QUrl base(v.URL);
    if (!base.isValid() || base.host().isEmpty() ||
        (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")))
        return;

    const QString app = v.AppInfo->AppName();
    const QString versao = v.AppInfo->AppVersion();
    const Cabecalhos cabecalhos = {
        {"authority", valorCabecalho(base.host())},
        {"accept", "*/*"},
        {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"content-length", "0"},
        {"sec-ch-ua", valorCabecalho(QStringLiteral("\"%1\";v=\"%2\"").arg(app, versao))},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", "\"Windows\""},
        {"sec-fetch-mode", "no-cors"},
        {"sec-fetch-site", "cross-site"},
    };

    // The prefix keeps event parameters apart from the common ones: a pair named "v" goes out as
    // "ep.v" and leaves the protocol's "v" untouched.
    if (pBody) {
        try {
            for (const auto &[nome, valor] : pBody->Pares())
                pParams.DefineValor(QStringLiteral("ep.") + nome, valor);
        } catch (...) {
            // The hit still goes without the rest of its event parameters.
        }
    }

    // MontaURL returns only ASCII, so toLatin1 loses nothing. The text is already encoded, and
    // strict mode makes a malformed address invalid instead of repairing it.
    const QUrl url = QUrl::fromEncoded(MontaURL(v.URL, pParams).toLatin1(), QUrl::StrictMode);
    if (url.isValid())
        EnviaGet(url, cabecalhos);
}

// ---- helpers ------------------------------------------------------------

QString TGoogleAnalytics::MontaURL(const QString &base, const TListaParametros &params)
{
    // With one pair "a" = "1&2", the result is the base followed by "?a=1%262". Without
    // parameters, no "?" is added.
    QString r = codifica(base, false);
    if (params.isEmpty())
        return r;
    QStringList linhas;
    for (const auto &[nome, valor] : params.Pares())
        linhas << codifica(nome, true) + QLatin1Char('=') + codifica(valor, true);
    return r + QLatin1Char('?') + linhas.join(QLatin1Char('&'));
}

qint64 TGoogleAnalytics::RelogioHit()
{
    const QDateTime agora = QDateTime::currentDateTime();
    // Adding the offset moves the count to local time: at UTC-3 the result is 10800 less than the
    // UTC count.
    return agora.toSecsSinceEpoch() + agora.offsetFromUtc();
}
