#pragma once

#include "GA.Interfaces.h"

// A custom event: "en" = the action, and the hit's own pairs as event
// parameters ("ep." + name).
//
// Every hit holds its parent: the copy of the client made for it when it was
// queued (see TGoogleAnalytics), so nothing it reads on its thread is shared.
class TGoogleAnalyticsEvent final : public ICommand,
                                    public IGoogleEvent,
                                    public std::enable_shared_from_this<TGoogleAnalyticsEvent>
{
public:
    static std::shared_ptr<IGoogleEvent> New(std::shared_ptr<IGoogleAnalytics> AParent);
    explicit TGoogleAnalyticsEvent(std::shared_ptr<IGoogleAnalytics> AParent);

    QString Action() const override { return FAction; }
    std::shared_ptr<IGoogleEvent> Action(const QString &Value) override;
    TListaParametros EventParams() const override { return FParams; }
    std::shared_ptr<IGoogleEvent> EventParams(const TListaParametros &Value) override;
    std::shared_ptr<IGoogleEvent> EventParam(const QString &Name, const QString &Value) override;
    std::shared_ptr<ICommand> Send() override;

    std::shared_ptr<ICommand> Execute() override;

private:
    std::shared_ptr<IGoogleAnalytics> FParent;
    QString FAction;
    TListaParametros FParams;
};
