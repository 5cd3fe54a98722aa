#include "GoogleAnalytics.h"

namespace {

// Until the client lands: accepts every hit and sends nothing.
class SemAnalytics : public IGoogleAnalytics
{
public:
    std::shared_ptr<IGoogleAnalytics> PageView(const QString &, const QString &) override
    {
        return shared_from_this();
    }
};

} // namespace

std::shared_ptr<IGoogleAnalytics> GoogleAnalyticsInstance()
{
    static std::shared_ptr<IGoogleAnalytics> instancia = std::make_shared<SemAnalytics>();
    return instancia;
}
