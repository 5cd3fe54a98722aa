/*
 * Makes page-view hits: the base template keeps the fields and does the sending, this code fixes
 * the event name.
 */
#include "GA.Core.PageView.h"

std::shared_ptr<IGooglePageView>
TGoogleAnalyticsPageView::New(std::shared_ptr<IGoogleAnalytics> AParent)
{
    return std::make_shared<TGoogleAnalyticsPageView>(std::move(AParent));
}

TGoogleAnalyticsPageView::TGoogleAnalyticsPageView(std::shared_ptr<IGoogleAnalytics> AParent)
    : TGAHitPagina(std::move(AParent), QStringLiteral("page_view"))
{}
