/*
 * Gives the client one place to make its hits and application information, returned as interfaces.
 * Each call makes a new object through the class's own New. The parent passed in is kept by the
 * hit, so the client hands over a copy of its values rather than itself.
 */
#include "GA.Core.Factory.h"

#include "GA.Core.AppInfo.h"
#include "GA.Core.Event.h"
#include "GA.Core.Exception.h"
#include "GA.Core.FirstVisit.h"
#include "GA.Core.PageView.h"
#include "GA.Core.ScreenView.h"

std::shared_ptr<IGoogleAnalyticsFactory> TGoogleAnalyticsFactory::New()
{
    return std::make_shared<TGoogleAnalyticsFactory>();
}

std::shared_ptr<IGoogleAppInfo> TGoogleAnalyticsFactory::AppInfo()
{
    return TGoogleAppInfo::New();
}

// The hit's New takes the pointer by value, so the hit shares ownership of the parent and the
// caller may let go of its own.
std::shared_ptr<IGoogleScreenView>
TGoogleAnalyticsFactory::ScreeView(const std::shared_ptr<IGoogleAnalytics> &AParent)
{
    return TGoogleAnalyticsScreenView::New(AParent);
}

std::shared_ptr<IGooglePageView>
TGoogleAnalyticsFactory::PageView(const std::shared_ptr<IGoogleAnalytics> &AParent)
{
    return TGoogleAnalyticsPageView::New(AParent);
}

std::shared_ptr<IGoogleFirstVisit>
TGoogleAnalyticsFactory::FirstVisit(const std::shared_ptr<IGoogleAnalytics> &AParent)
{
    return TGoogleAnalyticsFirstVisit::New(AParent);
}

std::shared_ptr<IGoogleEvent>
TGoogleAnalyticsFactory::Event(const std::shared_ptr<IGoogleAnalytics> &AParent)
{
    return TGoogleAnalyticsEvent::New(AParent);
}

std::shared_ptr<IGoogleException>
TGoogleAnalyticsFactory::Exception(const std::shared_ptr<IGoogleAnalytics> &AParent)
{
    return TGoogleAnalyticsException::New(AParent);
}
