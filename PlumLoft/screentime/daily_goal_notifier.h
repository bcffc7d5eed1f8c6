#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/foundation/date.h"
#include "platform/foundation/published.h"
#include "platform/notifications/user_notification_center.h"

namespace plumloft {

// Hands the daily goal's notifications to the notification centre: immediate ones with a log line, scheduled
// ones by the minute of their instant, removal of pending ones. It also keeps the signature of the pending
// evening reminder, so that an unchanged reminder is not added again, and publishes whether the desktop can show
// notifications now, for the screens that offer them. Main thread only.
class DailyGoalNotifier final : public ObservableObject {
public:
    // Told whether the centre took an immediate notification: no error, or the centre's reason for refusing it.
    using PostCompletion = std::function<void(const std::optional<QString>& error)>;

    explicit DailyGoalNotifier(UserNotificationCenter& center);

    // Whether the desktop can show the goal's notifications now, as the centre knows it.
    UserNotificationCenter::Availability availability() const { return *availability_; }

    // Shows `body` now and logs "Daily goal notification: <identifier>"; a refusal by the centre is logged. The
    // completion, when given, hears the centre's answer on the main run loop.
    void post(const QString& body, const QString& identifier, PostCompletion completion = {});
    // Shows `body` at the minute of `at` in the current time zone (its seconds are dropped).
    void schedule(const QString& body, const QString& identifier, Date at);
    // Removes a pending request; removing the evening reminder also forgets its signature.
    void cancel(const QString& identifier);
    // Whether a scheduled request of that identifier still waits for its minute.
    bool isPending(const QString& identifier) const;
    // Asks whether notifications can be shown and logs the answer.
    void requestPermission();
    // The permission answer's log line: "Daily goal notifications allowed " or "... not allowed " and the error.
    static void logPermission(bool granted, const std::optional<QString>& error);

    const std::optional<QString>& riskWindowSignature() const { return riskWindowSignature_; }
    void setRiskWindowSignature(std::optional<QString> signature) { riskWindowSignature_ = std::move(signature); }

private:
    UserNotificationCenter& center_;
    std::optional<QString> riskWindowSignature_;
    Published<UserNotificationCenter::Availability> availability_;
    Subscription availabilityChanged_;
};

}  // namespace plumloft
