#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace plumloft::NotificationTapResolver {

// Turns a tapped notification (or one of its buttons) into the one action the phone application carries
// out. The order of the tests is the contract: one response may satisfy several of them.

enum class NotificationRedirectKey { exercise, socialSummary, promo, socialBrowser };
enum class NudgeAction { finished, snoozed };
enum class ReplaceVerdict { done, skipped, opened };
enum class ReactivateVariant { fourDay = 4, tenDay = 10 };

QString rawValue(NotificationRedirectKey key);
std::optional<NotificationRedirectKey> redirectKeyFromRawValue(const QString& text);
QString rawValue(NudgeAction action);
std::optional<NudgeAction> nudgeActionFromRawValue(const QString& text);
QString rawValue(ReplaceVerdict verdict);
std::optional<ReplaceVerdict> replaceVerdictFromRawValue(const QString& text);
std::optional<ReactivateVariant> reactivateVariantFromRawValue(qint64 value);

// The default action identifier of a plain tap.
inline const QString defaultActionIdentifier = QStringLiteral("com.apple.UNNotificationDefaultActionIdentifier");

struct Input {
    QString categoryIdentifier;
    QString requestIdentifier;
    QString actionIdentifier;
    QVariantMap userInfo;
    std::optional<QString> diagnosticReminderKivoId;  // set by the caller for a diagnostic reminder
};

struct Action {
    enum class Kind {
        openURL,
        deliverPayload,
        routeViaBecameActive,
        nudge,
        diagnosticReminder,
        reactivateScreentime,
        partnerRequestVerdict,
        replaceHabit,
        unlockSummaryTapped,
        onboardingNudgeReminder,
        kivoSurvey,
        kivoCheckIn,
        partnerApprovalTapped,
        unhandled,
    };
    explicit Action(Kind kind = Kind::unhandled) : kind(kind) {}

    Kind kind;
    QUrl url;                                                              // openURL
    QString text;                                                          // notificationId, kivoId or requestId
    QString verdict;                                                       // partnerRequestVerdict: "approved" or "denied"
    NotificationRedirectKey redirect = NotificationRedirectKey::exercise;  // routeViaBecameActive
    NudgeAction nudge = NudgeAction::snoozed;                              // nudge
    ReplaceVerdict replace = ReplaceVerdict::opened;                       // replaceHabit
    ReactivateVariant variant = ReactivateVariant::fourDay;                // reactivateScreentime

    static Action simple(Kind kind) { return Action(kind); }
    friend bool operator==(const Action& a, const Action& b);
};

Action resolve(const Input& input);

}  // namespace plumloft::NotificationTapResolver
