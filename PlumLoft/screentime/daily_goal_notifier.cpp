#include "PlumLoft/screentime/daily_goal_notifier.h"

#include <algorithm>

#include "PlumLoft/screentime/daily_goal_notification_texts.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/text_logger.h"
#include "platform/notifications/user_notification_center.h"

namespace plumloft {

DailyGoalNotifier::DailyGoalNotifier(UserNotificationCenter& center)
    : center_(center),
      availability_(this, center.availability()),
      availabilityChanged_(center.availabilityChanged.connect(
          [this](UserNotificationCenter::Availability availability) { availability_.set(availability); })) {}

void DailyGoalNotifier::post(const QString& body, const QString& identifier, PostCompletion completion) {
    center_.add({identifier, body, true, std::nullopt},
                [completion = std::move(completion)](const std::optional<QString>& error) {
                    if (error) {
                        log(LogCategory::APP, QStringLiteral("Daily goal notification failed: ") + *error);
                    }
                    if (completion) {
                        completion(error);
                    }
                });
    log(LogCategory::APP, QStringLiteral("Daily goal notification: ") + identifier);
}

void DailyGoalNotifier::schedule(const QString& body, const QString& identifier, Date at) {
    const DateComponents components = Calendar::current().components(at);
    center_.add({identifier, body, true,
                 CalendarTrigger{components.year, components.month, components.day, components.hour, components.minute}});
}

void DailyGoalNotifier::cancel(const QString& identifier) {
    if (identifier == QLatin1String(daily_goal_notification::riskWindow)) {
        riskWindowSignature_.reset();
    }
    center_.removePendingRequests({identifier});
}

bool DailyGoalNotifier::isPending(const QString& identifier) const {
    const std::vector<UserNotificationRequest> pending = center_.pendingRequests();
    return std::any_of(pending.begin(), pending.end(),
                       [&](const UserNotificationRequest& request) { return request.identifier == identifier; });
}

void DailyGoalNotifier::requestPermission() {
    center_.requestAuthorization(&DailyGoalNotifier::logPermission);
}

void DailyGoalNotifier::logPermission(bool granted, const std::optional<QString>& error) {
    log(LogCategory::APP, QStringLiteral("Daily goal notifications ") +
                              (granted ? QStringLiteral("allowed") : QStringLiteral("not allowed")) + QLatin1Char(' ') +
                              error.value_or(QString()));
}

}  // namespace plumloft
