#pragma once

#include "GA.Core.PageView.h"

// The first visit on an installation: like a page view, "en" = "first_visit".
class TGoogleAnalyticsFirstVisit final : public TGAHitPagina<IGoogleFirstVisit>
{
public:
    static std::shared_ptr<IGoogleFirstVisit> New(std::shared_ptr<IGoogleAnalytics> AParent);
    explicit TGoogleAnalyticsFirstVisit(std::shared_ptr<IGoogleAnalytics> AParent);
};
