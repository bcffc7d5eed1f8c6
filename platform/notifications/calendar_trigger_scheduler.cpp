#include "platform/notifications/calendar_trigger_scheduler.h"

#include <algorithm>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace plumloft {
namespace {

// A trigger matches during its whole minute.
constexpr TimeInterval kTriggerMinute = 60;
// Run-loop timers follow a monotonic clock that stops while the machine sleeps; looking at the wall clock this
// often bounds how late a trigger can be after waking.
constexpr TimeInterval kLongestWait = 60;

}  // namespace

CalendarTriggerScheduler::CalendarTriggerScheduler(Deliver deliver) : deliver_(std::move(deliver)) {}

std::optional<Date> CalendarTriggerScheduler::fireDate(const CalendarTrigger& trigger) {
    return Calendar::current().date(trigger.year, trigger.month, trigger.day, trigger.hour, trigger.minute, 0);
}

bool CalendarTriggerScheduler::schedule(const UserNotificationRequest& request) {
    pending_.erase(request.identifier);
    std::optional<Date> fire = request.trigger ? fireDate(*request.trigger) : std::nullopt;
    const Date now = Clock::current().now();
    if (!fire || *fire + kTriggerMinute <= now) {
        rearm();
        return false;
    }
    pending_[request.identifier] = Entry{request, *fire, nextOrder_++};
    rearm();
    return true;
}

void CalendarTriggerScheduler::remove(const QStringList& identifiers) {
    for (const QString& identifier : identifiers) {
        pending_.erase(identifier);
    }
    rearm();
}

std::vector<UserNotificationRequest> CalendarTriggerScheduler::pending() const {
    std::vector<const Entry*> entries;
    for (const auto& [identifier, entry] : pending_) {
        entries.push_back(&entry);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
    std::vector<UserNotificationRequest> requests;
    for (const Entry* entry : entries) {
        requests.push_back(entry->request);
    }
    return requests;
}

void CalendarTriggerScheduler::rearm() {
    timer_.cancel();
    if (pending_.empty()) {
        return;
    }
    Date earliest = Date::distantFuture();
    for (const auto& [identifier, entry] : pending_) {
        earliest = std::min(earliest, entry.fireDate);
    }
    const TimeInterval wait = std::clamp(earliest - Clock::current().now(), 0.0, kLongestWait);
    timer_ = RunLoop::main().scheduleOnce(wait, [this] { fireDue(); });
}

void CalendarTriggerScheduler::fireDue() {
    const Date now = Clock::current().now();
    std::vector<Entry> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.fireDate <= now) {
            due.push_back(std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.fireDate != b.fireDate ? a.fireDate < b.fireDate : a.order < b.order;
    });
    rearm();
    for (const Entry& entry : due) {
        deliver_(entry.request);
    }
}

}  // namespace plumloft
