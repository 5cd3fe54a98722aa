/*
 * Collects a screen name and sends it as a screen-view hit. Send transmits nothing; it hands back
 * the same object as a command, and the request is built when Execute runs, with the name held at
 * that moment.
 */
#include "GA.Core.ScreenView.h"

std::shared_ptr<IGoogleScreenView>
TGoogleAnalyticsScreenView::New(std::shared_ptr<IGoogleAnalytics> AParent)
{
    return std::make_shared<TGoogleAnalyticsScreenView>(std::move(AParent));
}

TGoogleAnalyticsScreenView::TGoogleAnalyticsScreenView(std::shared_ptr<IGoogleAnalytics> AParent)
    : FParent(std::move(AParent))
{}

std::shared_ptr<IGoogleScreenView> TGoogleAnalyticsScreenView::ScreenName(const QString &Value)
{
    FScreenName = Value;
    return shared_from_this();
}

std::shared_ptr<ICommand> TGoogleAnalyticsScreenView::Send()
{
    return shared_from_this();
}

std::shared_ptr<ICommand> TGoogleAnalyticsScreenView::Execute()
{
    TListaParametros params;
    FParent->PrepareParams(params);
    params.DefineValor(QStringLiteral("en"), QStringLiteral("screen_view"));
    // The list constructor keeps pairs as given, so an empty screen name stays in the body, where
    // DefineValor would leave it out.
    const TListaParametros corpo{
        {QStringLiteral("app_name"), FParent->AppInfo()->AppName()},
        {QStringLiteral("screen_name"), FScreenName},
    };
    FParent->SendRequest(params, &corpo);
    return shared_from_this();
}
