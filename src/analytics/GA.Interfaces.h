#pragma once

#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// Interfaces of the usage-analytics client, its hits and its factory. Objects
// are shared through std::shared_ptr; every setter returns the object's own
// interface so that calls can be chained.

// The parameters of a hit, in order, as name=value pairs.
class TListaParametros
{
public:
    using Par = std::pair<QString, QString>;

    TListaParametros() = default;
    TListaParametros(std::initializer_list<Par> pares);

    // The value of a name (compared without regard to case); empty when absent.
    QString Valor(const QString &nome) const;
    // Replaces the value of that name or appends the pair at the end; an empty
    // value removes the name instead, so an empty parameter is never sent.
    void DefineValor(const QString &nome, const QString &valor);
    // Appends the pair as it is, also with an empty value.
    void Adiciona(const QString &nome, const QString &valor);

    bool isEmpty() const { return m_pares.empty(); }
    int size() const { return int(m_pares.size()); }
    const std::vector<Par> &Pares() const { return m_pares; }

private:
    std::vector<Par> m_pares;
};

class ICommand
{
public:
    virtual ~ICommand() = default;
    virtual std::shared_ptr<ICommand> Execute() = 0;
};

class IGoogleAppInfo
{
public:
    virtual ~IGoogleAppInfo() = default;
    virtual QString AppName() const = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppName(const QString &Value) = 0;
    virtual QString AppVersion() const = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppVersion(const QString &Value) = 0;
    virtual QString AppID() const = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppID(const QString &Value) = 0;
    virtual QString AppInstalerID() const = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppInstalerID(const QString &Value) = 0;
    virtual QString AppLicense() const = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppLicense(const QString &Value) = 0;
    virtual QString AppEdition() const = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppEdition(const QString &Value) = 0;
    virtual void PrepareParams(TListaParametros &Params) const = 0;
};

class IGoogleEvent
{
public:
    virtual ~IGoogleEvent() = default;
    virtual QString Action() const = 0;
    virtual std::shared_ptr<IGoogleEvent> Action(const QString &Value) = 0;
    virtual TListaParametros EventParams() const = 0;
    virtual std::shared_ptr<IGoogleEvent> EventParams(const TListaParametros &Value) = 0;
    virtual std::shared_ptr<IGoogleEvent> EventParam(const QString &Name, const QString &Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGoogleException
{
public:
    virtual ~IGoogleException() = default;
    virtual QString Description() const = 0;
    virtual std::shared_ptr<IGoogleException> Description(const QString &Value) = 0;
    virtual bool isFatal() const = 0;
    virtual std::shared_ptr<IGoogleException> isFatal(bool Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGooglePageView
{
public:
    virtual ~IGooglePageView() = default;
    virtual QString DocumentHostName() const = 0;
    virtual std::shared_ptr<IGooglePageView> DocumentHostName(const QString &Value) = 0;
    virtual QString Page() const = 0;
    virtual std::shared_ptr<IGooglePageView> Page(const QString &Value) = 0;
    virtual QString Title() const = 0;
    virtual std::shared_ptr<IGooglePageView> Title(const QString &Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGoogleScreenView
{
public:
    virtual ~IGoogleScreenView() = default;
    virtual QString ScreenName() const = 0;
    virtual std::shared_ptr<IGoogleScreenView> ScreenName(const QString &Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

class IGoogleFirstVisit
{
public:
    virtual ~IGoogleFirstVisit() = default;
    virtual QString DocumentHostName() const = 0;
    virtual std::shared_ptr<IGoogleFirstVisit> DocumentHostName(const QString &Value) = 0;
    virtual QString Page() const = 0;
    virtual std::shared_ptr<IGoogleFirstVisit> Page(const QString &Value) = 0;
    virtual QString Title() const = 0;
    virtual std::shared_ptr<IGoogleFirstVisit> Title(const QString &Value) = 0;
    virtual std::shared_ptr<ICommand> Send() = 0;
};

// The usage-analytics client as the rest of the program sees it.
class IGoogleAnalytics : public std::enable_shared_from_this<IGoogleAnalytics>
{
public:
    virtual ~IGoogleAnalytics() = default;

    virtual QString GooglePropertyID() const = 0;
    virtual std::shared_ptr<IGoogleAnalytics> GooglePropertyID(const QString &Value) = 0;
    virtual QString ClienteID() const = 0;
    virtual std::shared_ptr<IGoogleAnalytics> ClienteID(const QString &Value) = 0;
    virtual QString UserID() const = 0;
    virtual std::shared_ptr<IGoogleAnalytics> UserID(const QString &Value) = 0;
    virtual QString SystemPlatform() const = 0;
    virtual QString ScreenResolution() const = 0;
    virtual QString URL() const = 0;
    virtual std::shared_ptr<IGoogleAnalytics> URL(const QString &Value) = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppInfo() const = 0;

    // The hits. Each is built on the caller's thread and sent from a thread
    // of its own; the call returns at once. A blank property id raises
    // plat::Exception and queues nothing.
    virtual std::shared_ptr<IGoogleAnalytics> Event(const QString &AAction,
                                                    const TListaParametros &AParams) = 0;
    virtual std::shared_ptr<IGoogleAnalytics> Exception(const QString &ADescription,
                                                        bool AIsFatal) = 0;
    virtual std::shared_ptr<IGoogleAnalytics> ScreenView(const QString &AScreenName) = 0;
    virtual std::shared_ptr<IGoogleAnalytics> PageView(const QString &APage,
                                                       const QString &ATitle) = 0;
    virtual std::shared_ptr<IGoogleAnalytics> FirstVisit(const QString &APage,
                                                         const QString &ATitle) = 0;
    virtual std::shared_ptr<IGoogleAnalytics> FormOpen(const QString &pFormName) = 0;
    virtual std::shared_ptr<IGoogleAnalytics> StartSession(const QString &APage,
                                                           const QString &ATitle) = 0;
    virtual std::shared_ptr<IGoogleAnalytics> EndSession() = 0;

    // Called by the hits on their own thread.
    virtual void PrepareParams(TListaParametros &Params) = 0;
    virtual void SendRequest(TListaParametros &pParams, const TListaParametros *pBody) = 0;
};

class IGoogleAnalyticsFactory
{
public:
    virtual ~IGoogleAnalyticsFactory() = default;
    virtual std::shared_ptr<IGoogleAppInfo> AppInfo() = 0;
    virtual std::shared_ptr<IGoogleScreenView>
    ScreeView(const std::shared_ptr<IGoogleAnalytics> &AParent) = 0;
    virtual std::shared_ptr<IGooglePageView>
    PageView(const std::shared_ptr<IGoogleAnalytics> &AParent) = 0;
    virtual std::shared_ptr<IGoogleFirstVisit>
    FirstVisit(const std::shared_ptr<IGoogleAnalytics> &AParent) = 0;
    virtual std::shared_ptr<IGoogleEvent>
    Event(const std::shared_ptr<IGoogleAnalytics> &AParent) = 0;
    virtual std::shared_ptr<IGoogleException>
    Exception(const std::shared_ptr<IGoogleAnalytics> &AParent) = 0;
};
