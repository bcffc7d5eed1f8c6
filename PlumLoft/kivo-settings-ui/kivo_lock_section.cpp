#include "PlumLoft/kivo-settings-ui/kivo_lock_section.h"

#include <QVariantMap>

#include "PlumLoft/kivo-settings-ui/kivo_capsule_button.h"
#include "PlumLoft/kivo-setup-ui/kivo_section_card.h"
#include "PlumLoft/model/kivo_status.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "platform/analytics/logger.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct LockSectionStyle {
    double spacing = 10;
    double passcodeWidth = 160;
    double timerWidth = 150;
    double unlockSpacing = 8;
    double sheetWidth = 380;
    double sheetPadding = 24;
    double sheetSpacing = 24;
    double sheetTextSpacing = 8;
    double sheetButtonSpacing = 16;
};

const LockSectionStyle& lockSectionStyle() {
    static const LockSectionStyle shared;
    return shared;
}

}  // namespace

KivoLockSectionState kivoLockSectionState(const Kivo& kivo, bool canEdit, bool isLocked) {
    if (!canEdit) {
        return KivoLockSectionState::member;
    }
    if (!kivo.lockSettings.value_or(false)) {
        return KivoLockSectionState::setUp;
    }
    return isLocked ? KivoLockSectionState::holding : KivoLockSectionState::open;
}

bool kivoLockSwitchEnabled(const Kivo& kivo, bool canEdit, bool isLocked, const KivoLockDrafts& drafts) {
    if (!canEdit || isLocked) {
        return false;
    }
    return kivo.lockSettings.value_or(false) || drafts.isComplete();
}

bool kivoLockPasscodeMatches(const Kivo& kivo, const QString& entry) {
    return !entry.isEmpty() && entry == kivo.lockPasscode.value_or(QString());
}

KivoLockSection::KivoLockSection(Binding<Kivo> kivo, bool isLocked, bool canEdit, QString warningMessage,
                                 std::function<void()> onUnlockedWithPasscode, std::function<void(const Kivo&)> onLockEngaged)
    : kivo_(std::move(kivo)),
      isLocked_(isLocked),
      canEdit_(canEdit),
      warningMessage_(std::move(warningMessage)),
      onUnlockedWithPasscode_(std::move(onUnlockedWithPasscode)),
      onLockEngaged_(std::move(onLockEngaged)) {}

void KivoLockSection::switchTurned(bool on) {
    if (on) {
        // Nothing is stored before the confirmation.
        showLockConfirm_ = true;
        return;
    }
    Kivo edited = kivo_.get();
    edited.lockSettings = false;
    kivo_.set(edited);
    // The binding reads the stored record: a refused write (the lock holds after all, the Kivo is gone) left it on.
    if (kivo_.get().lockSettings.value_or(false)) {
        return;
    }
    Logger::logEvent(QStringLiteral("kivoLockDisabled"), {{QStringLiteral("lockType"), rawValue(lockType(edited))}});
}

void KivoLockSection::engage() {
    showLockConfirm_ = false;
    const Kivo edited = drafts_->engaged(kivo_.get());
    kivo_.set(edited);
    passcodeEntry_ = QString();
    passcodeWrong_ = false;
    const Kivo stored = kivo_.get();
    if (!stored.lockSettings.value_or(false) || stored.lockTypeRaw != edited.lockTypeRaw) {
        return;
    }
    Logger::logEvent(QStringLiteral("kivoLockEnabled"), {{QStringLiteral("lockType"), rawValue(lockType(edited))},
                                                         {QStringLiteral("timerSeconds"), edited.lockTimerSeconds.value_or(0)}});
    if (onLockEngaged_) {
        onLockEngaged_(edited);
    }
}

void KivoLockSection::unlock() {
    if (!kivoLockPasscodeMatches(kivo_.get(), *passcodeEntry_)) {
        passcodeWrong_ = true;
        return;
    }
    passcodeEntry_ = QString();
    passcodeWrong_ = false;
    if (onUnlockedWithPasscode_) {
        onUnlockedWithPasscode_();
    }
}

View KivoLockSection::setUpForm(const Kivo& kivo) {
    const AppConfig& theme = themeOf(environment());
    const auto drafts = drafts_.binding();
    const auto small = [&theme](const QString& text) {
        return Text(text).font(theme.regularSmallFont).foregroundColor(*theme.grayColor).fixedSize(false, true);
    };
    std::vector<PickerOption<KivoLockType>> types;
    for (const KivoLockType type : kAllKivoLockTypes) {
        types.push_back({type, kivoLockTypeTitle(type)});
    }
    Views rows{small(QStringLiteral("Prevent impulsive changes with kivo")),
               Picker(QStringLiteral("Lock type"),
                      drafts.map<KivoLockType>([](const KivoLockDrafts& d) { return d.type; },
                                               [](KivoLockDrafts& d, const KivoLockType& type) { d.type = type; }),
                      std::move(types))
                   .pickerStyle(PickerStyle::Segmented)
                   .labelsHidden()
                   .accessibilityLabel(QStringLiteral("Lock type")),
               small(kivoLockExplanation(drafts_->type, kivo))};
    if (drafts_->type == KivoLockType::passcode) {
        rows.push_back(SecureField(QStringLiteral("Passcode"),
                                   drafts.map<QString>([](const KivoLockDrafts& d) { return d.passcode; },
                                                       [](KivoLockDrafts& d, const QString& text) { d.passcode = text; }))
                           .textFieldStyle(TextFieldStyle::RoundedBorder)
                           .font(theme.regularMediumFont)
                           .frame({.width = lockSectionStyle().passcodeWidth}));
    } else if (drafts_->type == KivoLockType::timer) {
        std::vector<PickerOption<KivoLockTimerOption>> lengths;
        for (const KivoLockTimerOption option : kAllKivoLockTimerOptions) {
            lengths.push_back({option, title(option)});
        }
        rows.push_back(HStack(
            VerticalAlignment::center(), 0,
            {Text(QStringLiteral("Timer")).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
             Spacer(),
             Picker(QStringLiteral("Timer"),
                    drafts.map<KivoLockTimerOption>([](const KivoLockDrafts& d) { return d.timer; },
                                                    [](KivoLockDrafts& d, const KivoLockTimerOption& timer) { d.timer = timer; }),
                    std::move(lengths))
                 .labelsHidden()
                 .frame({.width = lockSectionStyle().timerWidth})
                 .accessibilityLabel(QStringLiteral("Timer"))}));
    }
    return VStack(HorizontalAlignment::leading(), lockSectionStyle().spacing, std::move(rows));
}

View KivoLockSection::holdingContent(const Kivo& kivo) {
    const AppConfig& theme = themeOf(environment());
    Views rows{Text(warningMessage_)
                   .font(theme.regularSmallFont)
                   .foregroundColor(*theme.mainThemeHighlightColor)
                   .fixedSize(false, true)};
    if (kivo.lockTypeRaw == QLatin1String("passcode")) {
        rows.push_back(HStack(
            VerticalAlignment::center(), lockSectionStyle().unlockSpacing,
            {SecureField(QStringLiteral("Passcode"), passcodeEntry_.binding())
                 .textFieldStyle(TextFieldStyle::RoundedBorder)
                 .font(theme.regularMediumFont)
                 .frame({.width = lockSectionStyle().passcodeWidth})
                 .onSubmit([this] { unlock(); }),
             Button(Text(QStringLiteral("Unlock")).font(theme.mediumBoldFont).foregroundColor(*theme.mainThemeForegroundColor),
                    [this] { unlock(); })
                 .buttonStyle(buttonstyles::plain())
                 .cursor(CursorShape::PointingHand)}));
        if (*passcodeWrong_) {
            rows.push_back(Text(QStringLiteral("Incorrect passcode."))
                               .font(theme.regularSmallFont)
                               .foregroundColor(*theme.mainThemeNegativeActionForegroundColor));
        }
    }
    return VStack(HorizontalAlignment::leading(), lockSectionStyle().spacing, std::move(rows));
}

View KivoLockSection::confirmation() {
    const AppConfig& theme = themeOf(environment());
    return VStack(
               HorizontalAlignment::center(), lockSectionStyle().sheetSpacing,
               {VStack(HorizontalAlignment::center(), lockSectionStyle().sheetTextSpacing,
                       {Text(QStringLiteral("Lock settings?"))
                            .font(theme.boldSuperLargeFont)
                            .foregroundColor(*theme.mainThemeDarkForegroundColor),
                        Text(QStringLiteral("You will not be able to change any settings once the lock is on."))
                            .font(theme.regularMediumFont)
                            .foregroundColor(*theme.grayColor)
                            .multilineTextAlignment(TextAlignment::Center)
                            .fixedSize(false, true)}),
                HStack(
                    VerticalAlignment::center(), lockSectionStyle().sheetButtonSpacing,
                    {KivoCapsuleButton(theme, QStringLiteral("Cancel"), *theme.mainThemeDarkForegroundColor,
                                       View(Capsule().strokeBorder(*theme.grayColor, 1)), [this] { showLockConfirm_ = false; })
                         .keyboardShortcut(KeyboardShortcut::cancelAction()),
                     KivoCapsuleButton(theme, QStringLiteral("Lock"), *theme.mainThemeDarkForegroundColor,
                                       View(Capsule()).foregroundColor(*theme.mainThemeForegroundColor), [this] { engage(); })})})
        .padding(lockSectionStyle().sheetPadding)
        .frame({.width = lockSectionStyle().sheetWidth})
        .background((*theme.mainThemeBackgroundColor).ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

View KivoLockSection::body() {
    const AppConfig& theme = themeOf(environment());
    const Kivo kivo = kivo_.get();
    const KivoLockSectionState state = kivoLockSectionState(kivo, canEdit_, isLocked_);
    const View toggle = Toggle(QStringLiteral("Lock settings"),
                               Binding<bool>([record = kivo_] { return record.get().lockSettings.value_or(false); },
                                             [this](bool on) { switchTurned(on); }))
                            .toggleStyle(PLSwitchStyle())
                            .labelsHidden()
                            .disabled(!kivoLockSwitchEnabled(kivo, canEdit_, isLocked_, *drafts_))
                            .accessibilityLabel(QStringLiteral("Lock settings"));
    View content;
    switch (state) {
    case KivoLockSectionState::member:
        content = Text(kivo.lockSettings.value_or(false) ? QStringLiteral("The owner locked these settings.")
                                                         : QStringLiteral("Only the owner can lock settings."))
                      .font(theme.regularSmallFont)
                      .foregroundColor(*theme.grayColor);
        break;
    case KivoLockSectionState::setUp:
        content = setUpForm(kivo);
        break;
    case KivoLockSectionState::holding:
        content = holdingContent(kivo);
        break;
    case KivoLockSectionState::open:
        content = Text(QStringLiteral("Settings are unlocked for now. Turn the lock off to change how it works."))
                      .font(theme.regularSmallFont)
                      .foregroundColor(*theme.grayColor)
                      .fixedSize(false, true);
        break;
    }
    const auto drafts = drafts_.binding();
    // The older pages that place the card are dark; its theme colours are made for that.
    return KivoSectionBackground(
               VStack(
                   HorizontalAlignment::leading(), lockSectionStyle().spacing,
                   {HStack(
                        VerticalAlignment::center(), 0,
                        {Text(QStringLiteral("LOCK SETTINGS")).font(theme.smallBoldFont).foregroundColor(*theme.lightGrayColor),
                         Spacer(), toggle}),
                    content}))
        .colorScheme(ColorScheme::Dark)
        .onAppear([drafts, record = kivo_] { drafts.set(KivoLockDrafts::of(record.get())); })
        .sheet(showLockConfirm_.binding(), [this] { return confirmation(); });
}

}  // namespace plumloft
