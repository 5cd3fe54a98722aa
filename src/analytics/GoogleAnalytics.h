#pragma once

#include "GA.Core.Interfaces.h"

// The process-wide analytics client, made on the first call.
std::shared_ptr<IGoogleAnalytics> GoogleAnalyticsInstance();
