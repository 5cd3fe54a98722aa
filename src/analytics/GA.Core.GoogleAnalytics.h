#pragma once

#include "GA.Interfaces.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// The values every hit carries, one set per process (the client's state).
struct GAValores
{
    QString PropertyID;       // "tid"
    QString ClienteID;        // "cid"
    QString UserID;           // "uid"; no request leaves without one
    QString SystemPlatform;   // "uap"
    QString SystemVersion;    // "uapv"
    QString ScreenResolution; // "sr"
    QString Cidade;           // "geoid" = city,state,country
    QString Estado;
    QString Pais;
    QString ColorDepth;      // "sd"
    qint64 ContadorHits = 0; // "seg": hits prepared so far
    qint64 SessionID = 0;    // "sid"
    qint64 UltimoHit = 0;    // hit clock of the last hit queued; decides "_ss"
    bool FirstOpen = false;  // first start on this installation
    QString URL;             // base URL + "/g/collect"
    std::shared_ptr<IGoogleAppInfo> AppInfo;
};

// The analytics client: sends usage hits to a measurement-protocol collection
// endpoint, each as one HTTP GET from a short-lived thread of its own.
//
// There is one client per process (New). Its hit operations run on the
// caller's thread: they check the property id, make the hit, give it a copy
// of the client's values taken at that moment (the hit's parent) and hand it
// to an invoker. The hit's thread then works only on that copy, so nothing
// mutable is shared between the caller and the hits; the hit counter is
// counted on the caller's side when the copy is taken.
class TGoogleAnalytics final : public IGoogleAnalytics
{
public:
    // The one client, made on the first call (reads and, where missing, writes
    // the [analytics] keys of ZELT.INI); later calls set its property id and
    // user id and return it.
    static std::shared_ptr<IGoogleAnalytics> New(const QString &AGooglePropertyID,
                                                 const QString &AUserID);
    // A client that builds and sends nothing and never fails: what an
    // installation without a property id gets.
    static std::shared_ptr<IGoogleAnalytics> NewInativo();

    // What the workstation reports of itself; tests put fixed values here.
    struct Ambiente
    {
        QString Plataforma;   // "uap": operating-system name
        QString Versao;       // "uapv": kernel version
        QString Resolucao;    // "sr": width x height in pixels, empty without a screen
        int BitsPorPixel = 0; // "sd", 0 without a screen
    };
    static std::function<Ambiente()> DetectaAmbiente; // empty: the real workstation
    // Whether the workstation is connected; empty: some network interface
    // other than loopback is up with an address beyond link-local. A hit takes
    // the test in force when it is queued. May raise: the hit then ends unsent.
    static std::function<bool()> TesteConexao;

    // base, then "?" and the parameters joined by "&". Blanks, control
    // characters, non-ASCII and * < > # % " { } | \ ^ [ ] ` become %XX (UTF-8
    // bytes, upper-case hex); in the base an existing %XX is kept. In names and
    // values every "%" is encoded, and so are & = + ;, so that no value can
    // end its parameter or start another.
    static QString MontaURL(const QString &base, const TListaParametros &params);
    // Seconds since 1970-01-01 00:00 of the local date and time, read as if UTC.
    static qint64 RelogioHit();
    // How long a request may take before it is dropped.
    static constexpr int TempoLimiteMs = 10000;

    QString GooglePropertyID() const override;
    std::shared_ptr<IGoogleAnalytics> GooglePropertyID(const QString &Value) override;
    QString ClienteID() const override;
    std::shared_ptr<IGoogleAnalytics> ClienteID(const QString &Value) override;
    QString UserID() const override;
    std::shared_ptr<IGoogleAnalytics> UserID(const QString &Value) override;
    QString SystemPlatform() const override;
    QString ScreenResolution() const override;
    QString URL() const override;
    std::shared_ptr<IGoogleAnalytics> URL(const QString &Value) override;
    std::shared_ptr<IGoogleAppInfo> AppInfo() const override;

    std::shared_ptr<IGoogleAnalytics> Event(const QString &AAction,
                                            const TListaParametros &AParams) override;
    std::shared_ptr<IGoogleAnalytics> Exception(const QString &ADescription,
                                                bool AIsFatal) override;
    std::shared_ptr<IGoogleAnalytics> ScreenView(const QString &AScreenName) override;
    std::shared_ptr<IGoogleAnalytics> PageView(const QString &APage,
                                               const QString &ATitle) override;
    std::shared_ptr<IGoogleAnalytics> FirstVisit(const QString &APage,
                                                 const QString &ATitle) override;
    std::shared_ptr<IGoogleAnalytics> FormOpen(const QString &pFormName) override;
    std::shared_ptr<IGoogleAnalytics> StartSession(const QString &APage,
                                                   const QString &ATitle) override;
    std::shared_ptr<IGoogleAnalytics> EndSession() override;

    void PrepareParams(TListaParametros &Params) override;
    void SendRequest(TListaParametros &pParams, const TListaParametros *pBody) override;

    // A hit's own copy of the values (also for tests that inspect them).
    GAValores Valores() const;

private:
    enum class Papel { Cliente, CopiaDeHit, Inativo };
    struct Estado
    {
        mutable std::mutex mutex;
        GAValores v;
        std::function<bool()> testeConexao; // a hit's copy of TesteConexao
    };

    TGoogleAnalytics(std::shared_ptr<Estado> estado, Papel papel);
    static std::shared_ptr<Estado> Create(const QString &AGooglePropertyID, const QString &AUserID);

    std::shared_ptr<IGoogleAnalytics> self();
    void CheckPropertyID() const;
    std::shared_ptr<IGoogleAnalytics> CopiaParaHit();
    void Enfileira(std::shared_ptr<ICommand> hit);
    bool IsConnected() const;

    std::shared_ptr<Estado> FEstado;
    Papel FPapel;
};
