#pragma once

#include "GA.Interfaces.h"

#include <mutex>

// Name and version of the application that the hits report (parameter "an").
class TGoogleAppInfo final : public IGoogleAppInfo,
                             public std::enable_shared_from_this<TGoogleAppInfo>
{
public:
    static std::shared_ptr<IGoogleAppInfo> New();
    // A separate object with the same values.
    static std::shared_ptr<IGoogleAppInfo> Copia(const IGoogleAppInfo &origem);

    QString AppName() const override;
    std::shared_ptr<IGoogleAppInfo> AppName(const QString &Value) override;
    QString AppVersion() const override;
    std::shared_ptr<IGoogleAppInfo> AppVersion(const QString &Value) override;
    QString AppID() const override;
    std::shared_ptr<IGoogleAppInfo> AppID(const QString &Value) override;
    QString AppInstalerID() const override;
    std::shared_ptr<IGoogleAppInfo> AppInstalerID(const QString &Value) override;
    QString AppLicense() const override;
    std::shared_ptr<IGoogleAppInfo> AppLicense(const QString &Value) override;
    QString AppEdition() const override;
    std::shared_ptr<IGoogleAppInfo> AppEdition(const QString &Value) override;

    // "an" = name, a blank, version (the blank stays when the version is empty).
    void PrepareParams(TListaParametros &Params) const override;

private:
    QString le(const QString &campo) const;
    std::shared_ptr<IGoogleAppInfo> grava(QString &campo, const QString &valor);

    // The client's copy is set on the caller's thread on every access to the
    // client; the lock keeps a reader on another thread from seeing half a text.
    mutable std::mutex m_mutex;
    QString FAppName;
    QString FAppVersion;
    QString FAppID;
    QString FAppInstalerID;
    QString FAppLicense;
    QString FAppEdition;
};
