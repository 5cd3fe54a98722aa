/*
 * Declares the error hit, which is filled through chained setters and then run as a command. The
 * object plays both roles, so whoever holds the command also keeps the description and the parent
 * alive.
 */
#pragma once

#include "GA.Interfaces.h"

// An error: "en" = "error", with the description and whether it was fatal
// ("-1" or "0") as event parameters.
class TGoogleAnalyticsException final
    : public ICommand,
      public IGoogleException,
      public std::enable_shared_from_this<TGoogleAnalyticsException>
{
public:
    static std::shared_ptr<IGoogleException> New(std::shared_ptr<IGoogleAnalytics> AParent);
    explicit TGoogleAnalyticsException(std::shared_ptr<IGoogleAnalytics> AParent);

    QString Description() const override { return FDescription; }
    std::shared_ptr<IGoogleException> Description(const QString &Value) override;
    bool isFatal() const override { return FisFatal; }
    std::shared_ptr<IGoogleException> isFatal(bool Value) override;
    std::shared_ptr<ICommand> Send() override;

    std::shared_ptr<ICommand> Execute() override;

private:
    // Supplies the common parameters and does the sending; Execute uses it without a null test.
    std::shared_ptr<IGoogleAnalytics> FParent;
    QString FDescription;
    bool FisFatal = false;
};
