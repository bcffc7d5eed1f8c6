#include "PlumLoft/settings-lock/settings_lock_screen.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "platform/foundation/clock.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct LockScreenStyleTable {
    double spacing = 24;
    double titleSize = 24;
    double rowSpacing = 8;
    double rowGap = 8;
    double rowVertical = 16;
    double arrowSide = 14;
    double cardSpacing = 16;
    double keySide = 24;
    double keyTop = 16;
    EdgeInsets cardPadding{4, 16, 4, 16};
    double radius = 16;
    double disabledSpacing = 12;
    double disabledTextSpacing = 6;
    double pillSide = 12;
    double pillHeight = 24;
    EdgeInsets disabledPadding{12, 16, 12, 16};
};

const LockScreenStyleTable& lockScreenStyle() {
    static const LockScreenStyleTable s;
    return s;
}

}  // namespace

SettingsLockScreen::SettingsLockScreen(SettingsLockScreenModel::Services services)
    : services_(std::move(services)),
      model_(this, [this] { return std::make_shared<SettingsLockScreenModel>(*gate_, *settings_, services_); }) {}

View SettingsLockScreen::lockRow(const SettingsLockScreenModel::LockRow& row,
                                 const std::shared_ptr<SettingsLockScreenModel>& model) {
    const auto& s = lockScreenStyle();
    View mark;
    switch (row.mark) {
    case SettingsLockScreenModel::LockRow::Mark::done:
        mark = Text(QStringLiteral("Done")).font(DSFont::regular16()).foregroundStyle(DSColor::fgAccent());
        break;
    case SettingsLockScreenModel::LockRow::Mark::arrow:
        mark = DSAssetView(QStringLiteral("arrowRight"), s.arrowSide).foregroundStyle(DSColor::fgSecondary());
        break;
    case SettingsLockScreenModel::LockRow::Mark::none:
        break;
    }
    const View content =
        HStack(
            VerticalAlignment::center(), s.rowSpacing,
            {Text(row.text).font(DSFont::regular16()).foregroundStyle(DSColor::fgPrimary()).monospacedDigit().layoutPriority(1),
             Spacer(s.rowGap), mark})
            .padding(EdgeInsets{s.rowVertical, 0, s.rowVertical, 0})
            .contentShape(Rectangle())
            .accessibilityElement(AccessibilityChildBehavior::Combine);
    if (!row.asksForPasscode) {
        return content;
    }
    return handCursor(Button(content, [model] { model->enterPasscode(); }).buttonStyle(buttonstyles::plain()));
}

View SettingsLockScreen::blockingDisabledRow(const SettingsLockScreenModel& model) {
    const auto& s = lockScreenStyle();
    return HStack(
               VerticalAlignment::center(), s.disabledSpacing,
               {VStack(
                    HorizontalAlignment::leading(), s.disabledTextSpacing,
                    {Text(model.blockingDisabledRemaining())
                         .font(DSFont::regular14())
                         .foregroundStyle(DSColor::fgPrimary())
                         .padding(EdgeInsets{0, s.pillSide, 0, s.pillSide})
                         .frame({.height = s.pillHeight})
                         .background(Capsule().fill(DSColor::bgAccent())),
                     Text(QStringLiteral("Blocking disabled")).font(DSFont::medium16()).foregroundStyle(DSColor::fgPrimary())}),
                Spacer(s.rowGap), Text(QStringLiteral("Cancel")).font(DSFont::regular14()).foregroundStyle(DSColor::fgAccent())})
        .padding(s.disabledPadding)
        .background(RoundedRectangle(s.radius).fill(DSColor::bgAccentInverse()))
        .contentShape(RoundedRectangle(s.radius));
}

View SettingsLockScreen::body() {
    const auto model = model_.get();
    return TimelineView(
               TimelineSchedule::periodic(Clock::current().now(), 1),
               [this, model](Date) {
                   const auto& s = lockScreenStyle();
                   Views rows;
                   if (const auto passcode = model->passcodeRow()) {
                       rows.push_back(lockRow(*passcode, model));
                   }
                   if (const auto timer = model->timerRow()) {
                       rows.push_back(lockRow(*timer, model));
                   }
                   Views stack{Text(QStringLiteral("Settings locked"))
                                   .font(designFont(s.titleSize, Font::Weight::Medium))
                                   .foregroundStyle(DSColor::fgPrimary())
                                   .frame({.maxWidth = kInfinity})
                                   .accessibilityAddTraits(traits::header),
                               HStack(VerticalAlignment::top(), s.cardSpacing,
                                      {DSIconView(DSIcon::key, s.keySide)
                                           .foregroundStyle(DSColor::fgSecondary())
                                           .padding(EdgeInsets{s.keyTop, 0, 0, 0})
                                           .accessibilityHidden(),
                                       VStack(HorizontalAlignment::leading(), 0, std::move(rows))
                                           .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                                           .layoutPriority(1)})
                                   .padding(s.cardPadding)
                                   .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                                   .background(RoundedRectangle(s.radius).fill(DSColor::bgSecondary()))};
                   if (model->showsBlockingDisabled()) {
                       stack.push_back(handCursor(Button(blockingDisabledRow(*model), [model] { model->askToTurnBlockingOn(); })
                                                      .buttonStyle(buttonstyles::plain())
                                                      .accessibilityHint(QStringLiteral("Turns blocking back on"))));
                   }
                   return VStack(HorizontalAlignment::center(), s.spacing, std::move(stack));
               })
        .alert(QStringLiteral("Turn blocking back on?"),
               Binding<bool>([model] { return *model->confirmTurnOn; },
                             [model](bool shown) {
                                 if (!shown) {
                                     model->dismissTurnOnAlert();
                                 }
                             }),
               {AlertButton::cancel(QStringLiteral("Cancel"), [model] { model->dismissTurnOnAlert(); }),
                AlertButton::normal(QStringLiteral("Turn blocking on"), [model] { model->turnBlockingOn(); })},
               QStringLiteral("Your apps and websites will be blocked again right away."));
}

}  // namespace plumloft
