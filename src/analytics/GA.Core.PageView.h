#pragma once

#include "GA.Interfaces.h"

// What a page view and a first visit share: "en" = the hit's event name, then
// "dl" = the page and "dt" = the title (left out when empty). The host name is
// kept but not sent.
template <class I>
class TGAHitPagina : public ICommand, public I, public std::enable_shared_from_this<TGAHitPagina<I>>
{
public:
    TGAHitPagina(std::shared_ptr<IGoogleAnalytics> AParent, QString nomeEvento)
        : FParent(std::move(AParent))
        , FNomeEvento(std::move(nomeEvento))
    {}

    QString DocumentHostName() const override { return FHostName; }
    std::shared_ptr<I> DocumentHostName(const QString &Value) override
    {
        FHostName = Value;
        return this->shared_from_this();
    }
    QString Page() const override { return FPage; }
    std::shared_ptr<I> Page(const QString &Value) override
    {
        FPage = Value;
        return this->shared_from_this();
    }
    QString Title() const override { return FTitle; }
    std::shared_ptr<I> Title(const QString &Value) override
    {
        FTitle = Value;
        return this->shared_from_this();
    }
    std::shared_ptr<ICommand> Send() override { return this->shared_from_this(); }

    std::shared_ptr<ICommand> Execute() override
    {
        TListaParametros params;
        FParent->PrepareParams(params);
        params.DefineValor(QStringLiteral("en"), FNomeEvento);
        params.DefineValor(QStringLiteral("dl"), FPage);
        params.DefineValor(QStringLiteral("dt"), FTitle);
        FParent->SendRequest(params, nullptr);
        return this->shared_from_this();
    }

private:
    std::shared_ptr<IGoogleAnalytics> FParent;
    QString FNomeEvento;
    QString FHostName;
    QString FPage;
    QString FTitle;
};

// A page view: "en" = "page_view".
class TGoogleAnalyticsPageView final : public TGAHitPagina<IGooglePageView>
{
public:
    static std::shared_ptr<IGooglePageView> New(std::shared_ptr<IGoogleAnalytics> AParent);
    explicit TGoogleAnalyticsPageView(std::shared_ptr<IGoogleAnalytics> AParent);
};
