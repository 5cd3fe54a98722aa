#pragma once

#include "GA.Interfaces.h"

// The process-wide analytics client, the program's only way to it. The first
// call makes it: the real client when the installation has a property id
// (GeradorSIOPS.ini, [Configuracao] AnalyticsPropertyID), otherwise a client
// that builds and sends nothing. Every call then sets the application name
// (setting AnalyticsAppName), the program's version and the user id (the
// data layer's UsuarioGA, empty in this program: no request ever leaves).
std::shared_ptr<IGoogleAnalytics> GoogleAnalyticsInstance();

// End of the run: waits a bounded time for the hits under way (interrupting
// their requests if need be), refuses new ones, and releases the client.
void GoogleAnalyticsEncerra();

// Calls GoogleAnalyticsEncerra when it goes out of scope; main() keeps one
// for the whole run, so every way out of it waits for the hits.
struct GoogleAnalyticsFimDaExecucao
{
    GoogleAnalyticsFimDaExecucao() = default;
    GoogleAnalyticsFimDaExecucao(const GoogleAnalyticsFimDaExecucao &) = delete;
    GoogleAnalyticsFimDaExecucao &operator=(const GoogleAnalyticsFimDaExecucao &) = delete;
    ~GoogleAnalyticsFimDaExecucao() { GoogleAnalyticsEncerra(); }
};
