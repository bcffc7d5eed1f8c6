#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

struct RizovOdurivInstance;

// The moments at which a page's decision changes while nobody saves anything: an unlock that ends, quick disable
// that runs out, and a group whose schedule or time window starts (or whose strict window starts or ends). At each
// such moment it calls `refresh` once, so that open pages and the extension ask again. A group that stops applying
// is not one of them: the watcher tells pages so with its own "blockScheduleIsInactive" frame.
//
// Schedules and time windows are whole minutes, so groups are looked at just after every minute of the wall clock.
// The other timers are run-loop timers, which follow the monotonic clock. Main thread.
class PageRefreshTimers {
public:
    // Just after a minute starts, so that a window starting on it is already on.
    static constexpr TimeInterval kAfterMinuteStart = 0.25;

    explicit PageRefreshTimers(std::function<void()> refresh);
    ~PageRefreshTimers();
    PageRefreshTimers(const PageRefreshTimers&) = delete;
    PageRefreshTimers& operator=(const PageRefreshTimers&) = delete;

    // `key` is unlocked for `seconds` from now; a later unlock of the same key replaces the earlier end.
    void unlockStarted(const QString& key, TimeInterval seconds);
    // Quick disable now lasts until `until` (wall clock), or is off.
    void quickDisableUntil(std::optional<Date> until);
    // The groups to follow. Their state now is taken as known: whoever changed the list refreshes pages for it.
    void watchGroups(const std::vector<RizovOdurivInstance>& groups);

    size_t pendingUnlockEndsForTesting() const { return unlockEnds_.size(); }

private:
    // Per group: whether it applies, and whether a strict window is on while it does.
    enum class Activity { off, on, strict };
    using Activities = std::map<QUuid, Activity>;

    static Activities activities(const std::vector<RizovOdurivInstance>& groups);
    void scheduleMinuteCheck();
    void checkGroups();
    void scheduleQuickDisableEnd();

    std::function<void()> refresh_;
    std::map<QString, TimerHandle> unlockEnds_;
    std::optional<Date> quickDisableUntil_;
    TimerHandle quickDisableEnd_;
    std::vector<RizovOdurivInstance> groups_;
    Activities known_;
    TimerHandle minuteCheck_;
};

}  // namespace plumloft
