/*
 * Builds an error hit from a description and a fatal flag. Send only hands the object over as a
 * command; Execute asks the parent for the common parameters, adds the event name and sends both
 * lists.
 */
#include "GA.Core.Exception.h"

std::shared_ptr<IGoogleException>
TGoogleAnalyticsException::New(std::shared_ptr<IGoogleAnalytics> AParent)
{
    return std::make_shared<TGoogleAnalyticsException>(std::move(AParent));
}

TGoogleAnalyticsException::TGoogleAnalyticsException(std::shared_ptr<IGoogleAnalytics> AParent)
    : FParent(std::move(AParent))
{}

std::shared_ptr<IGoogleException> TGoogleAnalyticsException::Description(const QString &Value)
{
    FDescription = Value;
    return shared_from_this();
}

std::shared_ptr<IGoogleException> TGoogleAnalyticsException::isFatal(bool Value)
{
    FisFatal = Value;
    return shared_from_this();
}

std::shared_ptr<ICommand> TGoogleAnalyticsException::Send()
{
    return shared_from_this();
}

std::shared_ptr<ICommand> TGoogleAnalyticsException::Execute()
{
    TListaParametros params;
    FParent->PrepareParams(params);
    params.DefineValor(QStringLiteral("en"), QStringLiteral("error"));
    // A local list is enough because SendRequest works through it before returning. A fatal error
    // ends up as "ep.fatal=-1".
    const TListaParametros corpo{
        {QStringLiteral("description"), FDescription},
        {QStringLiteral("fatal"), FisFatal ? QStringLiteral("-1") : QStringLiteral("0")},
    };
    FParent->SendRequest(params, &corpo);
    return shared_from_this();
}
