#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/browser/pause_config.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft {

// What the browser side (the front-tab watcher and the WebSocket server) asks of the blocking engine, which
// owns both. The engine implements it; the browser side never includes the engine itself.
class SiteBlockerEngine {
public:
    virtual ~SiteBlockerEngine() = default;

    // The website decision for a page address: the pause or block screen due for it, or none. Callable from any
    // thread: it reads one immutable view of the engine's state, the one the main thread published last.
    virtual std::optional<PauseConfig> blockingConfigForSite(const QString& address) const = 0;
    // Quick disable is on and no engaged Kivo keeps blocking through it: pages are only read for screen time
    // and every page is answered as accessible. Callable from any thread.
    virtual bool isBlockingSuspended() const = 0;
    // The groups in list order, for the check of schedules about to end. Main thread.
    virtual const std::vector<RizovOdurivInstance>& blockingGroups() const = 0;
};

}  // namespace plumloft
