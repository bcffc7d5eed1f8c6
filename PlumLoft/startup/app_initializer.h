#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "PlumLoft/browser/pause_config.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class AppWindow;
class BlockWindowRegistry;
class WindowManager;
class Workspace;
struct RunningApplication;

// The block-window presenter. When the engine asks for a block screen ("shouldActivateBlockScreen") it ignores
// a request that follows the last accepted one within half a second, hides the application, and half a second
// later shows a block window over the whole screen under the pointer. After an unlock the pause screen posts
// "SCHEDULE_RELOCK"; one second after that unlock has run out, the window comes back if the application is
// still in front. Main thread.
class AppInitializer {
public:
    static constexpr char kShouldActivateBlockScreen[] = "shouldActivateBlockScreen";
    static constexpr char kScheduleRelock[] = "SCHEDULE_RELOCK";
    static constexpr char kPauseConfigKey[] = "pauseConfig";
    static constexpr TimeInterval kDebounce = 0.5;
    static constexpr TimeInterval kShowDelay = 0.5;
    static constexpr TimeInterval kRelockGrace = 1.0;

    // Makes the block window for a configuration (its content shows the pause screen); null when none can be
    // made.
    using BlockWindowMaker = std::function<std::shared_ptr<AppWindow>(const PauseConfig&)>;

    struct Environment {
        Workspace& workspace;
        NotificationCenter& center;
        BlockWindowRegistry& blockWindows;
        WindowManager& windows;
        BlockWindowMaker makeBlockWindow;
    };

    explicit AppInitializer(Environment environment);
    ~AppInitializer();
    AppInitializer(const AppInitializer&) = delete;
    AppInitializer& operator=(const AppInitializer&) = delete;

    void setUpObservers();

    void handleBlockRequest(const Notification& notification);
    void blockApp(const PauseConfig& config);
    void showBlockWindow(const std::optional<RunningApplication>& hidden, const PauseConfig& config);
    void scheduleRelock(const Notification& notification);
    void relockFired(const PauseConfig& config);
    void cancelRelockTimer(const QString& bundleId);
    void cancelAllRelockTimers();

    std::optional<Date> lastTryToUnlockCall() const { return lastTryToUnlockCall_; }
    bool hasRelockTimer(const QString& bundleId) const;

private:
    Environment environment_;
    std::optional<Date> lastTryToUnlockCall_;
    std::map<QString, TimerHandle> relockTimers_;
    ObserverToken blockRequestObserver_;
    ObserverToken relockObserver_;
    LivenessToken liveness_;
};

}  // namespace plumloft
