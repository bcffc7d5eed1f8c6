#pragma once

#include <QString>
#include <optional>

#include "platform/foundation/date.h"
#include "platform/foundation/signal.h"

namespace plumloft {

// One read of the front tab of a supported browser, as the browser watcher hands it to the screen-time recorder.
struct BrowserTabReport {
    QString address;
    std::optional<QString> title;
    // The browser's bundle identifier; absent when the watcher does not know it.
    std::optional<QString> browser;
    // When the tab was read.
    Date at;
};

// Where the recorder hears of tab reads. The browser watcher implements it; start-up connects the two. Reports
// are sent on the main thread.
class BrowserTabReportSource {
public:
    virtual ~BrowserTabReportSource() = default;
    // Whether page titles are wanted: the watcher asks the browser for titles only while this says true.
    virtual void setTitlesWanted(bool wanted) = 0;

    Signal<BrowserTabReport> tabReported;
};

}  // namespace plumloft
