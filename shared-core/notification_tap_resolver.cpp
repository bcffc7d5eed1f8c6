#include "shared-core/notification_tap_resolver.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "shared-core/replace_prompt_identifiers.h"
#include "shared-core/web_url.h"

namespace plumloft::NotificationTapResolver {
namespace {

std::optional<QString> stringValue(const QVariantMap& userInfo, const QString& key) {
    const auto it = userInfo.constFind(key);
    if (it == userInfo.constEnd() || it->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return it->toString();
}

// The "payload" entry as a JSON object.
std::optional<QJsonObject> payloadObject(const QVariantMap& userInfo) {
    const auto payload = stringValue(userInfo, QStringLiteral("payload"));
    if (!payload) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(payload->toUtf8());
    return document.isObject() ? std::optional<QJsonObject>(document.object()) : std::nullopt;
}

Action withText(Action::Kind kind, const QString& text) {
    Action action(kind);
    action.text = text;
    return action;
}

Action redirect(NotificationRedirectKey key) {
    Action action(Action::Kind::routeViaBecameActive);
    action.redirect = key;
    return action;
}

}  // namespace

QString rawValue(NotificationRedirectKey key) {
    switch (key) {
    case NotificationRedirectKey::exercise:
        return QStringLiteral("exercise");
    case NotificationRedirectKey::socialSummary:
        return QStringLiteral("socialSummary");
    case NotificationRedirectKey::promo:
        return QStringLiteral("promo");
    case NotificationRedirectKey::socialBrowser:
        return QStringLiteral("socialBrowser");
    }
    return QString();
}

std::optional<NotificationRedirectKey> redirectKeyFromRawValue(const QString& text) {
    for (const auto key : {NotificationRedirectKey::exercise, NotificationRedirectKey::socialSummary,
                           NotificationRedirectKey::promo, NotificationRedirectKey::socialBrowser}) {
        if (rawValue(key) == text) {
            return key;
        }
    }
    return std::nullopt;
}

QString rawValue(NudgeAction action) {
    return action == NudgeAction::finished ? QStringLiteral("finished") : QStringLiteral("snoozed");
}

std::optional<NudgeAction> nudgeActionFromRawValue(const QString& text) {
    if (text == QLatin1String("finished")) {
        return NudgeAction::finished;
    }
    if (text == QLatin1String("snoozed")) {
        return NudgeAction::snoozed;
    }
    return std::nullopt;
}

QString rawValue(ReplaceVerdict verdict) {
    switch (verdict) {
    case ReplaceVerdict::done:
        return QStringLiteral("done");
    case ReplaceVerdict::skipped:
        return QStringLiteral("skipped");
    case ReplaceVerdict::opened:
        return QStringLiteral("opened");
    }
    return QString();
}

std::optional<ReplaceVerdict> replaceVerdictFromRawValue(const QString& text) {
    for (const auto verdict : {ReplaceVerdict::done, ReplaceVerdict::skipped, ReplaceVerdict::opened}) {
        if (rawValue(verdict) == text) {
            return verdict;
        }
    }
    return std::nullopt;
}

std::optional<ReactivateVariant> reactivateVariantFromRawValue(qint64 value) {
    if (value == 4) {
        return ReactivateVariant::fourDay;
    }
    if (value == 10) {
        return ReactivateVariant::tenDay;
    }
    return std::nullopt;
}

bool operator==(const Action& a, const Action& b) {
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
    case Action::Kind::openURL:
        return a.url == b.url;
    case Action::Kind::deliverPayload:
    case Action::Kind::diagnosticReminder:
        return a.text == b.text;
    case Action::Kind::routeViaBecameActive:
        return a.redirect == b.redirect;
    case Action::Kind::nudge:
        return a.nudge == b.nudge;
    case Action::Kind::reactivateScreentime:
        return a.variant == b.variant;
    case Action::Kind::partnerRequestVerdict:
        return a.text == b.text && a.verdict == b.verdict;
    case Action::Kind::replaceHabit:
        return a.text == b.text && a.replace == b.replace;
    default:
        return true;
    }
}

Action resolve(const Input& input) {
    const QVariantMap& info = input.userInfo;

    if (const auto link = stringValue(info, QStringLiteral("url")); link && !link->isEmpty()) {
        if (const auto url = web_url::parse(*link)) {
            Action action(Action::Kind::openURL);
            action.url = *url;
            return action;
        }
    }
    const auto payload = payloadObject(info);
    if (payload && payload->value(QStringLiteral("notificationId")).isString()) {
        return withText(Action::Kind::deliverPayload, payload->value(QStringLiteral("notificationId")).toString());
    }
    if (input.categoryIdentifier == QLatin1String("PARTNER_SEAL_REQUEST") &&
        (input.actionIdentifier == QLatin1String("PARTNER_APPROVE") || input.actionIdentifier == QLatin1String("PARTNER_DENY"))) {
        const QJsonValue requestId = payload ? payload->value(QStringLiteral("requestId")) : QJsonValue();
        if (requestId.isString() && !requestId.toString().isEmpty()) {
            Action action = withText(Action::Kind::partnerRequestVerdict, requestId.toString());
            action.verdict = input.actionIdentifier == QLatin1String("PARTNER_APPROVE") ? QStringLiteral("approved")
                                                                                        : QStringLiteral("denied");
            return action;
        }
    }
    if (const auto type = stringValue(info, QStringLiteral("type"));
        type && (*type == QLatin1String("partnerSealRequest") || *type == QLatin1String("partnerPairInvite"))) {
        return Action::simple(Action::Kind::partnerApprovalTapped);
    }
    if (input.categoryIdentifier == ReplacePromptIdentifiers::category) {
        if (const auto kivoId = stringValue(info, QStringLiteral("kivoId")); kivoId && !kivoId->isEmpty()) {
            Action action = withText(Action::Kind::replaceHabit, *kivoId);
            action.replace = input.actionIdentifier == ReplacePromptIdentifiers::doneAction   ? ReplaceVerdict::done
                             : input.actionIdentifier == ReplacePromptIdentifiers::skipAction ? ReplaceVerdict::skipped
                                                                                              : ReplaceVerdict::opened;
            return action;
        }
    }
    const QString& request = input.requestIdentifier;
    if (request == QLatin1String("exerciseTapped")) {
        return redirect(NotificationRedirectKey::exercise);
    }
    if (request == QLatin1String("socialSummaryTapped")) {
        return redirect(NotificationRedirectKey::socialSummary);
    }
    if (request == QLatin1String("promoTapped")) {
        return redirect(NotificationRedirectKey::promo);
    }
    if (request == QLatin1String("socialBrowserTapped")) {
        return redirect(NotificationRedirectKey::socialBrowser);
    }
    if (request == QLatin1String("unlocking")) {
        return Action::simple(Action::Kind::unlockSummaryTapped);
    }
    if (input.categoryIdentifier == QLatin1String("ONBOARDING_NUDGE_REMINDER")) {
        return Action::simple(Action::Kind::onboardingNudgeReminder);
    }
    if (input.categoryIdentifier == QLatin1String("NUDGE_REMINDER")) {
        // A plain tap counts as a snooze.
        Action action(Action::Kind::nudge);
        action.nudge = input.actionIdentifier == QLatin1String("FINISHED_ACTION") ? NudgeAction::finished : NudgeAction::snoozed;
        return action;
    }
    if (input.diagnosticReminderKivoId) {
        return withText(Action::Kind::diagnosticReminder, *input.diagnosticReminderKivoId);
    }
    if (request.startsWith(QLatin1String("kivoSurvey"))) {
        return Action::simple(Action::Kind::kivoSurvey);
    }
    if (request.startsWith(QLatin1String("kivoCheckIn"))) {
        return Action::simple(Action::Kind::kivoCheckIn);
    }
    if (request == QLatin1String("reactivate_screentime10") || request == QLatin1String("reactivate_screentime4")) {
        Action action(Action::Kind::reactivateScreentime);
        action.variant = request.endsWith(QLatin1String("10")) ? ReactivateVariant::tenDay : ReactivateVariant::fourDay;
        return action;
    }
    return Action::simple(Action::Kind::unhandled);
}

}  // namespace plumloft::NotificationTapResolver
