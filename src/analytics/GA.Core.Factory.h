/*
 * Declares the factory through which the client gets its hits without naming their classes. It has
 * no state, so a new factory can be made for each use, as the client does.
 */
#pragma once

#include "GA.Interfaces.h"

// Makes the hits and the application information.
class TGoogleAnalyticsFactory final : public IGoogleAnalyticsFactory
{
public:
    static std::shared_ptr<IGoogleAnalyticsFactory> New();

    std::shared_ptr<IGoogleAppInfo> AppInfo() override;
    std::shared_ptr<IGoogleScreenView>
    ScreeView(const std::shared_ptr<IGoogleAnalytics> &AParent) override;
    std::shared_ptr<IGooglePageView>
    PageView(const std::shared_ptr<IGoogleAnalytics> &AParent) override;
    std::shared_ptr<IGoogleFirstVisit>
    FirstVisit(const std::shared_ptr<IGoogleAnalytics> &AParent) override;
    std::shared_ptr<IGoogleEvent> Event(const std::shared_ptr<IGoogleAnalytics> &AParent) override;
    std::shared_ptr<IGoogleException>
    Exception(const std::shared_ptr<IGoogleAnalytics> &AParent) override;
};
