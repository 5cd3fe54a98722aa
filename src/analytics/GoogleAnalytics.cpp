/*
 * Creates the shared client on first use, refreshes its application data and user id on each call,
 * and drops it at shutdown, with one mutex guarding the pointer.
 */
#include "GoogleAnalytics.h"

#include "BaseDados.h"
#include "Configuracao.h"
#include "GA.Core.GoogleAnalytics.h"
#include "GA.Invoker.h"

#include <mutex>

namespace {

std::mutex g_mutex;
std::shared_ptr<IGoogleAnalytics> GAInterfaceGlobal;

} // namespace

std::shared_ptr<IGoogleAnalytics> GoogleAnalyticsInstance()
{
    std::lock_guard lock(g_mutex);
    if (!GAInterfaceGlobal) {
        const QString propriedade = Configuracao::AnalyticsPropertyID().trimmed();
        GAInterfaceGlobal = propriedade.isEmpty() ? TGoogleAnalytics::NewInativo()
                                                  : TGoogleAnalytics::New(propriedade, QString());
    }
    GAInterfaceGlobal->AppInfo()
        ->AppName(Configuracao::AnalyticsAppName())
        ->AppVersion(VersaoExe());
    // A failure to set the user id leaves it blank and the caller still gets the client.
    try {
        GAInterfaceGlobal->UserID(UsuarioGA);
    } catch (...) {
        GAInterfaceGlobal->UserID(QString());
    }
    return GAInterfaceGlobal;
}

void GoogleAnalyticsEncerra()
{
    // Waits before taking g_mutex, so callers of GoogleAnalyticsInstance are not held up
    // meanwhile.
    TGoogleAnalyticsInvoker::Encerra();
    std::lock_guard lock(g_mutex);
    GAInterfaceGlobal.reset();
}
