/*
 * Keeps the application's descriptive texts behind one mutex and writes the name and version into
 * a hit's parameters. Getters go through le and setters through grava, so the locking rule sits in
 * those two helpers. Setters return the object itself, which lets Copia fill a fresh object in one
 * chain.
 */
#include "GA.Core.AppInfo.h"

std::shared_ptr<IGoogleAppInfo> TGoogleAppInfo::New()
{
    return std::make_shared<TGoogleAppInfo>();
}

std::shared_ptr<IGoogleAppInfo> TGoogleAppInfo::Copia(const IGoogleAppInfo &origem)
{
    return New()
        ->AppName(origem.AppName())
        ->AppVersion(origem.AppVersion())
        ->AppID(origem.AppID())
        ->AppInstalerID(origem.AppInstalerID())
        ->AppLicense(origem.AppLicense())
        ->AppEdition(origem.AppEdition());
}

// The field comes in by reference so that the copy is made on return, while the lock is still
// held.
QString TGoogleAppInfo::le(const QString &campo) const
{
    std::lock_guard lock(m_mutex);
    return campo;
}

// The object must already be owned by a shared_ptr, as New makes it; otherwise shared_from_this
// raises.
std::shared_ptr<IGoogleAppInfo> TGoogleAppInfo::grava(QString &campo, const QString &valor)
{
    {
        std::lock_guard lock(m_mutex);
        campo = valor;
    }
    return shared_from_this();
}

QString TGoogleAppInfo::AppName() const
{
    return le(FAppName);
}
std::shared_ptr<IGoogleAppInfo> TGoogleAppInfo::AppName(const QString &Value)
{
    return grava(FAppName, Value);
}
QString TGoogleAppInfo::AppVersion() const
{
    return le(FAppVersion);
}
std::shared_ptr<IGoogleAppInfo> TGoogleAppInfo::AppVersion(const QString &Value)
{
    return grava(FAppVersion, Value);
}
QString TGoogleAppInfo::AppID() const
{
    return le(FAppID);
}
std::shared_ptr<IGoogleAppInfo> TGoogleAppInfo::AppID(const QString &Value)
{
    return grava(FAppID, Value);
}
QString TGoogleAppInfo::AppInstalerID() const
{
    return le(FAppInstalerID);
}
std::shared_ptr<IGoogleAppInfo> TGoogleAppInfo::AppInstalerID(const QString &Value)
{
    return grava(FAppInstalerID, Value);
}
QString TGoogleAppInfo::AppLicense() const
{
    return le(FAppLicense);
}
std::shared_ptr<IGoogleAppInfo> TGoogleAppInfo::AppLicense(const QString &Value)
{
    return grava(FAppLicense, Value);
}
QString TGoogleAppInfo::AppEdition() const
{
    return le(FAppEdition);
}
std::shared_ptr<IGoogleAppInfo> TGoogleAppInfo::AppEdition(const QString &Value)
{
    return grava(FAppEdition, Value);
}

void TGoogleAppInfo::PrepareParams(TListaParametros &Params) const
{
    // The fields are read directly here: le would lock the same non-recursive mutex again. Name
    // "Loja" with version "2.1" gives "Loja 2.1".
    std::lock_guard lock(m_mutex);
    Params.DefineValor(QStringLiteral("an"), FAppName + QLatin1Char(' ') + FAppVersion);
}
