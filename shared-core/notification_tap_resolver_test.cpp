#include "shared-core/notification_tap_resolver.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

namespace NTR = NotificationTapResolver;
using NTR::Action;
using ActionKind = Action::Kind;

NTR::Input tap(QString category, QString request, QString action, QVariantMap info = {},
               std::optional<QString> diagnostic = std::nullopt) {
    return {std::move(category), std::move(request), std::move(action), std::move(info), std::move(diagnostic)};
}

Action with(ActionKind kind, const std::function<void(Action&)>& fill = {}) {
    Action action(kind);
    if (fill) {
        fill(action);
    }
    return action;
}

TEST(NotificationTapResolverTest, ResolvesInOrder) {
    const QString plain = NTR::defaultActionIdentifier;
    const QVariantMap partnerPayload = {{"payload", R"({"requestId":"r1"})"}, {"type", "partnerSealRequest"}};
    const QVariantMap emptyRequest = {{"payload", R"({"requestId":""})"}, {"type", "partnerSealRequest"}};
    struct Case {
        const char* name;
        NTR::Input input;
        Action expected;
    };
    const Case cases[] = {
        {"link beats payload", tap("", "", plain, {{"url", "https://example.com/x"}, {"payload", R"({"notificationId":"n"})"}}),
         with(ActionKind::openURL, [](Action& a) { a.url = QUrl("https://example.com/x"); })},
        {"empty link falls through", tap("", "", plain, {{"url", ""}, {"payload", R"({"notificationId":"n"})"}}),
         with(ActionKind::deliverPayload, [](Action& a) { a.text = "n"; })},
        {"unparsable link falls through", tap("", "", plain, {{"url", "not a url"}, {"payload", R"({"notificationId":""})"}}),
         with(ActionKind::deliverPayload, [](Action& a) { a.text = ""; })},
        {"non-string notification id", tap("", "", plain, {{"payload", R"({"notificationId":5})"}}),
         Action{ActionKind::unhandled}},
        {"broken payload", tap("", "", plain, {{"payload", "{"}}), Action{ActionKind::unhandled}},
        {"partner denies", tap("PARTNER_SEAL_REQUEST", "", "PARTNER_DENY", partnerPayload),
         with(ActionKind::partnerRequestVerdict,
              [](Action& a) {
                  a.text = "r1";
                  a.verdict = "denied";
              })},
        {"partner approves", tap("PARTNER_SEAL_REQUEST", "", "PARTNER_APPROVE", partnerPayload),
         with(ActionKind::partnerRequestVerdict,
              [](Action& a) {
                  a.text = "r1";
                  a.verdict = "approved";
              })},
        {"empty request id falls to approval", tap("PARTNER_SEAL_REQUEST", "", "PARTNER_DENY", emptyRequest),
         Action{ActionKind::partnerApprovalTapped}},
        {"pair invite", tap("", "", plain, {{"type", "partnerPairInvite"}}), Action{ActionKind::partnerApprovalTapped}},
        {"replace done", tap("REPLACE_PROMPT", "", "REPLACE_DONE", {{"kivoId", "PL-1"}}),
         with(ActionKind::replaceHabit,
              [](Action& a) {
                  a.text = "PL-1";
                  a.replace = NTR::ReplaceVerdict::done;
              })},
        {"replace skipped", tap("REPLACE_PROMPT", "", "REPLACE_SKIP", {{"kivoId", "PL-1"}}),
         with(ActionKind::replaceHabit,
              [](Action& a) {
                  a.text = "PL-1";
                  a.replace = NTR::ReplaceVerdict::skipped;
              })},
        {"replace opened", tap("REPLACE_PROMPT", "", plain, {{"kivoId", "PL-1"}}),
         with(ActionKind::replaceHabit,
              [](Action& a) {
                  a.text = "PL-1";
                  a.replace = NTR::ReplaceVerdict::opened;
              })},
        {"replace without kivo falls through", tap("REPLACE_PROMPT", "promoTapped", plain, {{"kivoId", ""}}),
         with(ActionKind::routeViaBecameActive, [](Action& a) { a.redirect = NTR::NotificationRedirectKey::promo; })},
        {"social browser", tap("", "socialBrowserTapped", plain),
         with(ActionKind::routeViaBecameActive, [](Action& a) { a.redirect = NTR::NotificationRedirectKey::socialBrowser; })},
        {"unlocking", tap("", "unlocking", plain), Action{ActionKind::unlockSummaryTapped}},
        {"onboarding nudge", tap("ONBOARDING_NUDGE_REMINDER", "", plain), Action{ActionKind::onboardingNudgeReminder}},
        {"nudge tap snoozes", tap("NUDGE_REMINDER", "", plain),
         with(ActionKind::nudge, [](Action& a) { a.nudge = NTR::NudgeAction::snoozed; })},
        {"nudge finished", tap("NUDGE_REMINDER", "", "FINISHED_ACTION"),
         with(ActionKind::nudge, [](Action& a) { a.nudge = NTR::NudgeAction::finished; })},
        {"diagnostic reminder, even empty", tap("", "kivoSurvey1", plain, {}, QString()),
         with(ActionKind::diagnosticReminder, [](Action& a) { a.text = ""; })},
        {"survey prefix", tap("", "kivoSurvey-2024-x", plain), Action{ActionKind::kivoSurvey}},
        {"check-in prefix", tap("", "kivoCheckIn", plain), Action{ActionKind::kivoCheckIn}},
        {"ten-day reactivation", tap("", "reactivate_screentime10", plain),
         with(ActionKind::reactivateScreentime, [](Action& a) { a.variant = NTR::ReactivateVariant::tenDay; })},
        {"four-day reactivation", tap("", "reactivate_screentime4", plain),
         with(ActionKind::reactivateScreentime, [](Action& a) { a.variant = NTR::ReactivateVariant::fourDay; })},
        {"other reactivation", tap("", "reactivate_screentime7", plain), Action{ActionKind::unhandled}},
        {"url that is not a string", tap("", "", plain, {{"url", QUrl("https://x.com")}}), Action{ActionKind::unhandled}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(NTR::resolve(c.input) == c.expected) << c.name;
    }
}

TEST(NotificationTapResolverTest, RawValues) {
    EXPECT_EQ(NTR::reactivateVariantFromRawValue(7), std::nullopt);
    EXPECT_EQ(NTR::reactivateVariantFromRawValue(10), NTR::ReactivateVariant::tenDay);
    EXPECT_EQ(NTR::nudgeActionFromRawValue("finished"), NTR::NudgeAction::finished);
    EXPECT_EQ(NTR::redirectKeyFromRawValue("Promo"), std::nullopt);
    EXPECT_EQ(NTR::replaceVerdictFromRawValue("skipped"), NTR::ReplaceVerdict::skipped);
}

}  // namespace
}  // namespace plumloft
