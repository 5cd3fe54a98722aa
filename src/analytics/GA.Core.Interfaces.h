#pragma once

#include <QString>

#include <memory>

// The usage-analytics client as the rest of the program sees it.
class IGoogleAnalytics : public std::enable_shared_from_this<IGoogleAnalytics>
{
public:
    virtual ~IGoogleAnalytics() = default;
    // Queues a page-view hit; returns at once (the hit goes out on a thread
    // of its own). Raises plat::Exception when the property id is blank.
    virtual std::shared_ptr<IGoogleAnalytics> PageView(const QString &APage,
                                                       const QString &ATitle) = 0;
};
