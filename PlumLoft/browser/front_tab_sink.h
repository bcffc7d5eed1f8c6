#pragma once

#include <QString>
#include <optional>

#include "platform/foundation/date.h"

namespace plumloft {

// One read of a browser's front tab.
struct FrontTabReport {
    QString address;
    std::optional<QString> title;
    // The browser's bundle identifier; none for a name outside the browser table.
    std::optional<QString> browserBundleId;
    Date readAt;

    bool operator==(const FrontTabReport&) const = default;
};

// Where the watcher hands every front-tab read (the screen-time recorder, once start-up connects it). Main
// thread.
class FrontTabSink {
public:
    virtual ~FrontTabSink() = default;

    // Whether reads should carry the tab's title (the recorder keeps titles for some hosts).
    virtual bool wantsTitles() const = 0;
    virtual void noteBrowserTab(const FrontTabReport& report) = 0;
};

}  // namespace plumloft
