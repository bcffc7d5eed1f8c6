#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/signal.h"
#include "platform/input-state/input_state.h"
#include "platform/input-state/input_state_logind.h"

struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

namespace plumloft {

class WaylandConnection;

// The user's idle time as a Wayland compositor tells it: a notification that fires once no input came for a
// second, and again when input resumes (ext_idle_notifier_v1, or org_kde_kwin_idle where only that exists).
// While idle, the idle time is that second plus the time since the notification; while not, it is under a second
// and read as 0. Unknown without either protocol or a seat, and from the moment the compositor withdraws them or
// quits. The compositor counts an idle inhibitor (a video player's) as activity, as its screen blanking does.
class WaylandIdleMonitor {
public:
    static constexpr uint32_t kThresholdMilliseconds = 1000;

    explicit WaylandIdleMonitor(WaylandConnection& connection);
    ~WaylandIdleMonitor();
    WaylandIdleMonitor(const WaylandIdleMonitor&) = delete;
    WaylandIdleMonitor& operator=(const WaylandIdleMonitor&) = delete;

    enum class Source { none, idleNotify, kdeIdle };
    static Source offeredBy(const WaylandConnection& connection);
    Source source() const { return source_; }

    std::optional<double> secondsSinceLastInput() const;

    // The compositor's two events, for its listeners.
    void idled();
    void resumed();

private:
    void release();

    WaylandConnection& connection_;
    Source source_ = Source::none;
    wl_seat* seat_ = nullptr;
    ext_idle_notifier_v1* notifier_ = nullptr;
    ext_idle_notification_v1* notification_ = nullptr;
    org_kde_kwin_idle* kdeIdle_ = nullptr;
    org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
    std::vector<uint32_t> globalNames_;
    std::optional<MonotonicTime> idleSince_;
    std::vector<Subscription> subscriptions_;
};

// The input state of a Wayland session: idle time from the compositor, the lock and the idle inhibitors from
// logind. A Wayland compositor lets no client count another's input, and tells nothing of the display's power:
// those answers are unknown, never zero.
class WaylandInputState final : public InputState {
public:
    WaylandInputState(WaylandConnection& connection, std::unique_ptr<LogindSessionState> session);

    std::optional<double> secondsSinceLastInput() override;
    std::optional<InputCounts> inputCounts() override;
    std::optional<bool> isScreenLocked() override;
    std::optional<bool> isDisplayAsleep() override;
    std::vector<qint64> displaySleepAssertionHolders() override;

private:
    WaylandIdleMonitor idle_;
    std::unique_ptr<LogindSessionState> session_;
};

}  // namespace plumloft
