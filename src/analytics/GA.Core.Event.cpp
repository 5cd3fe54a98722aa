/*
 * Collects the action and parameters of an event and turns them into a request when Execute runs.
 * Setters and Send return the same object, so nothing leaves before Execute.
 */
#include "GA.Core.Event.h"

std::shared_ptr<IGoogleEvent> TGoogleAnalyticsEvent::New(std::shared_ptr<IGoogleAnalytics> AParent)
{
    return std::make_shared<TGoogleAnalyticsEvent>(std::move(AParent));
}

TGoogleAnalyticsEvent::TGoogleAnalyticsEvent(std::shared_ptr<IGoogleAnalytics> AParent)
    : FParent(std::move(AParent))
{}

std::shared_ptr<IGoogleEvent> TGoogleAnalyticsEvent::Action(const QString &Value)
{
    FAction = Value;
    return shared_from_this();
}

// Replaces the whole list, including pairs added before through EventParam.
std::shared_ptr<IGoogleEvent> TGoogleAnalyticsEvent::EventParams(const TListaParametros &Value)
{
    FParams = Value;
    return shared_from_this();
}

std::shared_ptr<IGoogleEvent> TGoogleAnalyticsEvent::EventParam(const QString &Name,
                                                                const QString &Value)
{
    FParams.Adiciona(Name, Value);
    return shared_from_this();
}

std::shared_ptr<ICommand> TGoogleAnalyticsEvent::Send()
{
    return shared_from_this();
}

std::shared_ptr<ICommand> TGoogleAnalyticsEvent::Execute()
{
    TListaParametros params;
    // The event's own pairs stay out of params, because SendRequest is what puts "ep." before
    // their names.
    FParent->PrepareParams(params);
    params.DefineValor(QStringLiteral("en"), FAction);
    FParent->SendRequest(params, &FParams);
    return shared_from_this();
}
