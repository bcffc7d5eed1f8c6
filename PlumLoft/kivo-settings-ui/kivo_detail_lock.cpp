#include "PlumLoft/kivo-settings-ui/kivo_detail_lock.h"

#include <QLocale>
#include <cmath>

#include "PlumLoft/kivo-members-ui/kivo_detail_members.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "platform/foundation/calendar.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct DetailLockStyle {
    double bannerSpacing = 8;
    double noticeSpacing = 10;
    double noticePadding = 10;
    double noticeRadius = 8;
    double dialogSpacing = 24;
    double dialogPadding = 24;
    double dialogWidth = 380;
    double headerSpacing = 8;
    double choicesSpacing = 12;
    double choiceSpacing = 12;
    double choicePadding = 14;
    double choiceRadius = 12;
    double choiceIcon = 15;
    double buttonsSpacing = 16;
};

const DetailLockStyle& detailLockStyle() {
    static const DetailLockStyle shared;
    return shared;
}

View breakChoice(const AppConfig& theme, const QString& title, std::function<void()> action) {
    const auto& s = detailLockStyle();
    const View label =
        HStack(VerticalAlignment::center(), s.choiceSpacing,
               {View(Image::system(QStringLiteral("timer"))).font(Font::system(s.choiceIcon)).foregroundColor(*theme.grayColor),
                Text(title).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor), Spacer()})
            .padding(s.choicePadding)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
            .background(RoundedRectangle(s.choiceRadius).fill(*theme.lightBackgroundColor))
            .contentShape(RoundedRectangle(s.choiceRadius));
    return handCursor(Button(label, std::move(action)).buttonStyle(buttonstyles::plain())).accessibilityLabel(title);
}

}  // namespace

KivoDetailLockCountdown::KivoDetailLockCountdown(KivoSessionUnlocks& unlocks, EventSink logEvent)
    : unlocks_(unlocks), logEvent_(std::move(logEvent)) {}

bool KivoDetailLockCountdown::timerLockApplies(const Kivo& kivo) const {
    return kivo.lockSettings.value_or(false) && kivo.lockTypeRaw == QLatin1String("timer") &&
           !unlocks_.isSessionUnlocked(kivo.id);
}

void KivoDetailLockCountdown::startIfNeeded(const Kivo& kivo) {
    if (remaining_ != 0 || !timerLockApplies(kivo)) {
        return;
    }
    // A stored length of zero or less would keep the settings locked for good; it counts as the shortest lock.
    remaining_ = lockTimerArmSeconds(kivo);
}

void KivoDetailLockCountdown::advance(const Kivo& kivo) {
    if (!timerLockApplies(kivo)) {
        return;
    }
    if (remaining_ <= 0) {
        // A timer lock that arrived while the page was shown: it counts from now, as if just engaged.
        startIfNeeded(kivo);
        return;
    }
    --remaining_;
    if (remaining_ <= 0) {
        remaining_ = 0;
        unlocks_.setSessionUnlocked(kivo.id, true);
        if (logEvent_) {
            logEvent_(QStringLiteral("kivoLockUnlocked"), {{QStringLiteral("method"), QStringLiteral("timer")}});
        }
    }
}

void KivoDetailLockCountdown::unlockedWithPasscode(const Kivo& kivo) {
    unlocks_.setSessionUnlocked(kivo.id, true);
    if (logEvent_) {
        logEvent_(QStringLiteral("kivoLockUnlocked"), {{QStringLiteral("method"), QStringLiteral("passcode")}});
    }
}

void KivoDetailLockCountdown::lockEngaged(const Kivo& kivo) {
    unlocks_.setSessionUnlocked(kivo.id, false);
    remaining_ = 0;
    startIfNeeded(kivo);
}

QString kivoBreakNoticeText(const Kivo& kivo, Date now, const Calendar& calendar) {
    if (kivo.disabledUntil && qint64(std::floor(now.timeIntervalSince1970())) < *kivo.disabledUntil) {
        const Date end = Date::fromSecondsSince1970(double(*kivo.disabledUntil));
        const QDateTime local = calendar.toDateTime(end);
        const QLocale locale;
        const QString when = calendar.isSameDay(end, now) ? locale.toString(local.time(), QLocale::ShortFormat)
                                                          : locale.toString(local.date(), QStringLiteral("MMM d"));
        return QStringLiteral("Kivo disabled until %1.\nRe-enable now to turn blocks back on.").arg(when);
    }
    return QStringLiteral("Kivo is on break. Re-enable now to turn blocks back on.");
}

QString kivoDisableDialogMessage(const Kivo& kivo, int people, bool hideStreaks, Date now, const Calendar& calendar) {
    const qint64 days = kivo.streakDays(now, calendar);
    if (days <= 0 || hideStreaks) {
        return QStringLiteral("Select how long you want to take a break.");
    }
    const QString whose = people < 2 ? QStringLiteral("your") : QStringLiteral("the group's");
    return QStringLiteral("Disabling or taking a break will end %1\n%2-day streak.").arg(whose).arg(days);
}

View KivoDetailLockBanner(const AppConfig& theme, const QString& text) {
    const auto& s = detailLockStyle();
    return HStack(
               VerticalAlignment::center(), s.bannerSpacing,
               {View(Image::system(QStringLiteral("lock.fill"))).foregroundColor(*theme.mainThemeHighlightColor),
                Text(text).font(theme.regularSmallFont).foregroundColor(*theme.mainThemeHighlightColor).fixedSize(false, true)})
        .padding(s.noticePadding)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(RoundedRectangle(s.noticeRadius).fill(*theme.lightBackgroundColor));
}

View KivoDetailBreakNotice(const AppConfig& theme, const QString& text, std::function<void()> onReenable) {
    const auto& s = detailLockStyle();
    return HStack(VerticalAlignment::center(), s.noticeSpacing,
                  {Text(text).font(theme.regularSmallFont).foregroundColor(*theme.mainThemeHighlightColor).fixedSize(false, true),
                   Spacer(),
                   handCursor(Button(Text(QStringLiteral("Re-enable"))
                                         .font(theme.mediumBoldFont)
                                         .foregroundColor(*theme.mainThemeForegroundColor),
                                     std::move(onReenable))
                                  .buttonStyle(buttonstyles::plain()))
                       .accessibilityLabel(QStringLiteral("Re-enable"))})
        .padding(s.noticePadding)
        .background(RoundedRectangle(s.noticeRadius).fill(*theme.lightBackgroundColor));
}

View KivoDetailDisableDialog(const AppConfig& theme, const QString& message, KivoDisableDialogActions actions) {
    const auto& s = detailLockStyle();
    const auto capsule = [&theme](const QString& title, bool filled, std::function<void()> action) {
        return handCursor(
                   Button(filled ? filledCapsuleLabel(theme, title) : outlinedCapsuleLabel(theme, title), std::move(action))
                       .buttonStyle(buttonstyles::plain()))
            .accessibilityLabel(title);
    };
    return VStack(HorizontalAlignment::center(), s.dialogSpacing,
                  {VStack(HorizontalAlignment::center(), s.headerSpacing,
                          {Text(QStringLiteral("Disable kivo?"))
                               .font(theme.boldSuperLargeFont)
                               .foregroundColor(*theme.mainThemeDarkForegroundColor),
                           Text(message)
                               .font(theme.regularMediumFont)
                               .foregroundColor(*theme.grayColor)
                               .multilineTextAlignment(TextAlignment::Center)
                               .fixedSize(false, true)}),
                   VStack(HorizontalAlignment::center(), s.choicesSpacing,
                          {breakChoice(theme, QStringLiteral("Take a break for 1 hour"), std::move(actions.breakForAnHour)),
                           breakChoice(theme, QStringLiteral("Take a break until tomorrow"),
                                       std::move(actions.breakUntilTomorrow))}),
                   HStack(VerticalAlignment::center(), s.buttonsSpacing,
                          {capsule(QStringLiteral("Cancel"), false, std::move(actions.cancel)),
                           capsule(QStringLiteral("Yes, disable"), true, std::move(actions.disable))})})
        .padding(s.dialogPadding)
        .frame({.width = s.dialogWidth})
        .background(View(*theme.mainThemeBackgroundColor).ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
