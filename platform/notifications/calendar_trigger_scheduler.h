#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/notifications/user_notification_center.h"

namespace plumloft {

// Keeps the requests that wait for their calendar trigger and hands each to `deliver` when its minute comes,
// on the main run loop. A trigger is resolved in the current time zone when it is added (a skipped local time
// becomes the next existing one). The clock is looked at again at least once a minute, so a suspended machine
// delivers what fell due while it slept within a minute of waking, not hours later.
//
// Unlike the system centre of other desktops, pending requests live in this process: they are lost when it
// quits.
class CalendarTriggerScheduler {
public:
    using Deliver = std::function<void(const UserNotificationRequest& request)>;

    explicit CalendarTriggerScheduler(Deliver deliver);
    CalendarTriggerScheduler(const CalendarTriggerScheduler&) = delete;
    CalendarTriggerScheduler& operator=(const CalendarTriggerScheduler&) = delete;

    // Replaces a pending request of the same identifier. False, with nothing kept, when the request has no
    // trigger, the trigger names no valid local time, or its minute is over.
    bool schedule(const UserNotificationRequest& request);
    // Drops pending requests; unknown identifiers are ignored.
    void remove(const QStringList& identifiers);
    std::vector<UserNotificationRequest> pending() const;
    // The instant at which a trigger's minute begins in the current time zone.
    static std::optional<Date> fireDate(const CalendarTrigger& trigger);

private:
    struct Entry {
        UserNotificationRequest request;
        Date fireDate;
        uint64_t order = 0;
    };
    void rearm();
    void fireDue();

    Deliver deliver_;
    std::map<QString, Entry> pending_;
    uint64_t nextOrder_ = 0;
    TimerHandle timer_;
};

}  // namespace plumloft
