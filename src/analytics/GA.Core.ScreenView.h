#pragma once

#include "GA.Interfaces.h"

// A screen view: "en" = "screen_view", with the application name and the
// screen name as event parameters.
class TGoogleAnalyticsScreenView final
    : public ICommand,
      public IGoogleScreenView,
      public std::enable_shared_from_this<TGoogleAnalyticsScreenView>
{
public:
    static std::shared_ptr<IGoogleScreenView> New(std::shared_ptr<IGoogleAnalytics> AParent);
    explicit TGoogleAnalyticsScreenView(std::shared_ptr<IGoogleAnalytics> AParent);

    QString ScreenName() const override { return FScreenName; }
    std::shared_ptr<IGoogleScreenView> ScreenName(const QString &Value) override;
    std::shared_ptr<ICommand> Send() override;

    std::shared_ptr<ICommand> Execute() override;

private:
    std::shared_ptr<IGoogleAnalytics> FParent;
    QString FScreenName;
};
