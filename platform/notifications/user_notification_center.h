#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/signal.h"

namespace plumloft {

// The local date and minute at which a scheduled notification fires, once. Seconds are not part of it: the
// trigger matches during its whole minute.
struct CalendarTrigger {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;

    bool operator==(const CalendarTrigger&) const = default;
};

struct UserNotificationRequest {
    // Adding a request whose identifier is pending replaces the pending one.
    QString identifier;
    QString body;
    bool defaultSound = true;
    // Absent delivers at once.
    std::optional<CalendarTrigger> trigger;

    bool operator==(const UserNotificationRequest&) const = default;
};

// Local notifications shown by the desktop. Immediate requests are handed to the desktop at once; requests
// with a calendar trigger wait in the center until their minute comes and are then delivered like immediate
// ones. Removing by identifier touches only pending requests, never shown ones. Main thread only; completions
// run on the main run loop.
class UserNotificationCenter {
public:
    // Absent error: the desktop took the notification.
    using Completion = std::function<void(const std::optional<QString>& error)>;
    using AuthorizationCompletion = std::function<void(bool granted, const std::optional<QString>& error)>;
    // Whether the desktop can show notifications now: unknown until it has answered the centre's first question,
    // which the centre asks when it starts, without waiting for the answer.
    enum class Availability { unknown, available, unavailable };

    virtual ~UserNotificationCenter() = default;

    Availability availability() const { return availability_; }
    // Sent on the main run loop when the availability changes (a notification service starts or ends).
    Signal<Availability> availabilityChanged;

    // Reaches the desktop's notification service where that is another program. The application starts the centre
    // once its first window is on the screen; requests and questions before then wait for it. Starting again does nothing.
    virtual void start() {}
    // Whether notifications can be shown. The desktop asks the user nothing; it answers whether it can show them.
    virtual void requestAuthorization(AuthorizationCompletion completion) = 0;
    // A trigger whose minute is already over never fires, as a calendar match that cannot come again.
    virtual void add(UserNotificationRequest request, Completion completion = {}) = 0;
    virtual void removePendingRequests(const QStringList& identifiers) = 0;
    virtual std::vector<UserNotificationRequest> pendingRequests() const = 0;

protected:
    void setAvailability(Availability availability) {
        if (availability == availability_) {
            return;
        }
        availability_ = availability;
        availabilityChanged.send(availability);
    }

private:
    Availability availability_ = Availability::unknown;
};

}  // namespace plumloft
