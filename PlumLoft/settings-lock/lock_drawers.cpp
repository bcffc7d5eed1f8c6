#include "PlumLoft/settings-lock/lock_drawers.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/lock_drawer_scaffold.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-lock/system_passcode_prompt.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/system_controls.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct DrawerStyleTable {
    double radius = 16;
    double sidePadding = 16;
    double stackSpacing = 12;
    double changeSpacing = 12;
    double dotSize = 10;
    double dotSpacing = 12;
    double changeVertical = 16;
    double toggleVertical = 4;
};

const DrawerStyleTable& drawerStyle() {
    static const DrawerStyleTable s;
    return s;
}

}  // namespace

LockTimerDrawer::LockTimerDrawer(std::function<void()> onClose)
    : onClose_(std::move(onClose)),
      model_(this, [this] { return std::make_shared<LockTimerDrawerModel>(*settings_, *gate_, onClose_); }) {}

View LockTimerDrawer::body() {
    const auto& s = drawerStyle();
    const auto model = model_.get();
    const View content = SystemValueRow(QStringLiteral("Timer"), std::nullopt,
                                        SystemMenuPicker(QStringLiteral("Timer"), LockTimerDrawerModel::lengthOptions(),
                                                         model->selection(), [model](int index) { model->chooseLength(index); }))
                             .background(RoundedRectangle(s.radius).fill(DSColor::bgSecondary()))
                             .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding});
    const View footer = model->footer() == LockDrawerFooter::armed
                            ? LockArmedFooter([model] { model->remove(); }, [model] { model->close(); })
                            : LockPrimaryPill(QStringLiteral("Use this timer"), [model] { model->use(); });
    return LockDrawerScaffold(
               LockTimerDrawerModel::title(), LockTimerDrawerModel::description(), [model] { model->close(); }, content, footer)
        .sheet(
            Binding<std::optional<LockTimerDrawerModel::Confirm>>([model] { return *model->confirm; },
                                                                  [model](std::optional<LockTimerDrawerModel::Confirm> value) {
                                                                      if (!value) {
                                                                          model->cancelConfirmation();
                                                                      }
                                                                  }),
            [](const LockTimerDrawerModel::Confirm& confirm) { return confirm.id(); },
            std::function<View(const LockTimerDrawerModel::Confirm&)>([model](const LockTimerDrawerModel::Confirm&) {
                const auto content = model->confirmation();
                return content
                           ? LockConfirmDialog(
                                 *content, [model] { model->cancelConfirmation(); }, [model] { model->confirmConfirmation(); })
                           : EmptyView();
            }),
            [model] { model->confirmationDismissed(); });
}

LockPasscodeDrawer::LockPasscodeDrawer(std::function<void()> onClose)
    : onClose_(std::move(onClose)),
      model_(this, [this] { return std::make_shared<LockPasscodeDrawerModel>(*settings_, *gate_, onClose_); }) {}

View LockPasscodeDrawer::body() {
    const auto& s = drawerStyle();
    const auto model = model_.get();
    View content;
    if (model->hasStoredPasscode()) {
        const View changeLabel =
            VStack(HorizontalAlignment::center(), s.changeSpacing,
                   {SystemPasscodeDots(0, s.dotSize, s.dotSpacing, DSColor::fgAccent()),
                    Text(QStringLiteral("Change passcode")).font(DSFont::medium16()).foregroundStyle(DSColor::fgAccent())})
                .frame({.maxWidth = kInfinity})
                .padding(EdgeInsets{s.changeVertical, 0, s.changeVertical, 0})
                .background(RoundedRectangle(s.radius).fill(DSColor::bgSecondary()))
                .contentShape(RoundedRectangle(s.radius));
        content = VStack(HorizontalAlignment::center(), s.stackSpacing,
                         {handCursor(Button(changeLabel, [model] { model->changePasscode(); })
                                         .buttonStyle(buttonstyles::plain())
                                         .accessibilityLabel(QStringLiteral("Change passcode"))),
                          PLToggleRow(LockPasscodeDrawerModel::forgotPasscodeTitle(),
                                      LockPasscodeDrawerModel::forgotPasscodeSubtitle(), std::nullopt,
                                      Binding<bool>([model] { return model->allowsForgotPasscode(); },
                                                    [model](bool allowed) { model->setAllowsForgotPasscode(allowed); }))
                              .padding(EdgeInsets{s.toggleVertical, 0, s.toggleVertical, 0})
                              .background(RoundedRectangle(s.radius).fill(DSColor::bgSecondary()))})
                      .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding});
    }
    View footer;
    switch (model->footer()) {
    case LockDrawerFooter::armed:
        footer = LockArmedFooter([model] { model->remove(); }, [model] { model->close(); });
        break;
    case LockDrawerFooter::use:
        footer = LockPrimaryPill(QStringLiteral("Use this passcode"), [model] { model->use(); });
        break;
    case LockDrawerFooter::set:
        footer = LockPrimaryPill(QStringLiteral("Set passcode"), [model] { model->setPasscode(); });
        break;
    }
    const auto settings = settings_.get();
    return LockDrawerScaffold(
               LockPasscodeDrawerModel::title(), LockPasscodeDrawerModel::description(), [model] { model->close(); }, content,
               footer)
        .sheet(
            Binding<std::optional<LockPasscodeDrawerModel::Child>>([model] { return *model->child; },
                                                                   [model](std::optional<LockPasscodeDrawerModel::Child> value) {
                                                                       if (!value) {
                                                                           model->promptCancelled();
                                                                       }
                                                                   }),
            [](LockPasscodeDrawerModel::Child child) { return QString::number(static_cast<int>(child)); },
            std::function<View(const LockPasscodeDrawerModel::Child&)>(
                [model, settings](const LockPasscodeDrawerModel::Child& child) {
                    if (child == LockPasscodeDrawerModel::Child::remove) {
                        return LockConfirmDialog(
                            LockPasscodeDrawerModel::removeConfirmation(), [model] { model->cancelRemove(); },
                            [model] { model->confirmRemove(); });
                    }
                    SystemPasscodePromptModel::Handlers handlers;
                    handlers.verifyCurrent = verifyingSettingsPasscode(settings);
                    handlers.onSuccess = [model](const std::optional<QString>& passcode) { model->promptFinished(passcode); };
                    handlers.onCancel = [model] { model->promptCancelled(); };
                    return Make<SystemPasscodePrompt>(child == LockPasscodeDrawerModel::Child::change
                                                          ? SystemPasscodePromptModel::Mode::change
                                                          : SystemPasscodePromptModel::Mode::set,
                                                      false, handlers);
                }),
            [model] { model->childDismissed(); });
}

}  // namespace plumloft
