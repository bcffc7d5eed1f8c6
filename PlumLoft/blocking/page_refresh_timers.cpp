#include "PlumLoft/blocking/page_refresh_timers.h"

#include <cmath>

#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace plumloft {

PageRefreshTimers::PageRefreshTimers(std::function<void()> refresh) : refresh_(std::move(refresh)) {
    scheduleMinuteCheck();
}

PageRefreshTimers::~PageRefreshTimers() = default;

void PageRefreshTimers::unlockStarted(const QString& key, TimeInterval seconds) {
    if (!(seconds > 0)) {
        unlockEnds_.erase(key);
        return;
    }
    unlockEnds_[key] = RunLoop::main().scheduleOnce(seconds, [this, key] {
        // The handle only cancels; the running task belongs to the loop.
        unlockEnds_.erase(key);
        refresh_();
    });
}

void PageRefreshTimers::quickDisableUntil(std::optional<Date> until) {
    quickDisableUntil_ = until;
    scheduleQuickDisableEnd();
}

void PageRefreshTimers::scheduleQuickDisableEnd() {
    quickDisableEnd_.cancel();
    if (!quickDisableUntil_) {
        return;
    }
    const TimeInterval left = *quickDisableUntil_ - Clock::current().now();
    if (left <= 0) {
        return;
    }
    quickDisableEnd_ = RunLoop::main().scheduleOnce(left, [this] {
        // The end is a wall-clock instant: when the clock was set back meanwhile, wait for the rest.
        if (quickDisableUntil_ && Clock::current().now() < *quickDisableUntil_) {
            scheduleQuickDisableEnd();
            return;
        }
        quickDisableUntil_.reset();
        refresh_();
    });
}

void PageRefreshTimers::watchGroups(const std::vector<RizovOdurivInstance>& groups) {
    groups_ = groups;
    known_ = activities(groups_);
}

PageRefreshTimers::Activities PageRefreshTimers::activities(const std::vector<RizovOdurivInstance>& groups) {
    const Date now = Clock::current().now();
    const Calendar calendar = Calendar::current();
    Activities result;
    for (const RizovOdurivInstance& group : groups) {
        Activity activity = Activity::off;
        if (group.isActive(now, calendar)) {
            activity = group.isStrictBlocked(now, calendar) ? Activity::strict : Activity::on;
        }
        result[group.id] = activity;
    }
    return result;
}

void PageRefreshTimers::scheduleMinuteCheck() {
    // Computed afresh each time from the wall clock, so that a change of the time is followed within a minute.
    const double seconds = Clock::current().now().timeIntervalSince1970();
    const TimeInterval untilNextMinute = 60.0 - std::fmod(seconds, 60.0);
    minuteCheck_ = RunLoop::main().scheduleOnce(untilNextMinute + kAfterMinuteStart, [this] {
        checkGroups();
        scheduleMinuteCheck();
    });
}

void PageRefreshTimers::checkGroups() {
    Activities now = activities(groups_);
    bool changed = false;
    for (const auto& [id, activity] : now) {
        const auto before = known_.find(id);
        const Activity was = before == known_.end() ? Activity::off : before->second;
        if (activity != Activity::off && activity != was) {
            changed = true;
        }
    }
    known_ = std::move(now);
    if (changed) {
        refresh_();
    }
}

}  // namespace plumloft
