/*
 * Makes the first-visit hit, which differs from its shared page-hit base only in the event name
 * given here.
 */
#include "GA.Core.FirstVisit.h"

std::shared_ptr<IGoogleFirstVisit>
TGoogleAnalyticsFirstVisit::New(std::shared_ptr<IGoogleAnalytics> AParent)
{
    return std::make_shared<TGoogleAnalyticsFirstVisit>(std::move(AParent));
}

TGoogleAnalyticsFirstVisit::TGoogleAnalyticsFirstVisit(std::shared_ptr<IGoogleAnalytics> AParent)
    : TGAHitPagina(std::move(AParent), QStringLiteral("first_visit"))
{}
