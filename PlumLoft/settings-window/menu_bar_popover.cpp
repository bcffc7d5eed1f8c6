#include "PlumLoft/settings-window/menu_bar_popover.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-window/menu_bar_popover_view.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

SystemMenuBarPopover::SystemMenuBarPopover(std::shared_ptr<RizovOdurivState> engine,
                                           std::shared_ptr<RizovOdurivGlobalSettings> settings,
                                           MenuBarPopoverPresenter& presenter, MenuBarPopoverActions actions)
    : engine_(std::move(engine)), settings_(std::move(settings)), presenter_(presenter), actions_(std::move(actions)) {
    const LivenessToken::Watch alive = liveness_.watch();
    presenter_.setDidClose([this, alive] {
        if (alive.alive()) {
            popoverDidClose();
        }
    });
}

SystemMenuBarPopover::~SystemMenuBarPopover() {
    presenter_.setDidClose(nullptr);
}

void SystemMenuBarPopover::toggle(std::function<void()> installUpdate) {
    if (presenter_.isShown()) {
        presenter_.performClose();
        return;
    }
    // The click that closed the popover by landing on the tray icon arrives here right after the close. (The
    // microsecond keeps a wait that makes 0.3 s on paper from falling short of it in the rounding of dates.)
    if (lastClosed_ && Clock::current().now() - *lastClosed_ < kReopenDelay - 1e-6) {
        return;
    }
    show(std::move(installUpdate));
}

void SystemMenuBarPopover::show(std::function<void()> installUpdate) {
    isUpdateAvailable.set(static_cast<bool>(installUpdate));
    installUpdate_ = std::move(installUpdate);
    log(LogCategory::APP, QStringLiteral("Opening menu bar popover"));
    presenter_.show([] { return content(); }, environment());
    presenter_.setAnchorHighlighted(true);
}

void SystemMenuBarPopover::popoverDidClose() {
    lastClosed_ = Clock::current().now();
    presenter_.setAnchorHighlighted(false);
}

bool SystemMenuBarPopover::isShown() const {
    return presenter_.isShown();
}

void SystemMenuBarPopover::closeIfShown() {
    if (presenter_.isShown()) {
        presenter_.performClose();
    }
}

void SystemMenuBarPopover::openRoute(const std::optional<RedesignRoute>& route) {
    closeIfShown();
    if (!actions_.openMainWindow) {
        return;
    }
    if (route) {
        openShellRoute(*route, actions_.openMainWindow);
    } else {
        actions_.openMainWindow();
    }
}

void SystemMenuBarPopover::installUpdate() {
    closeIfShown();
    if (installUpdate_) {
        installUpdate_();
    }
}

void SystemMenuBarPopover::quit() {
    closeIfShown();
    if (actions_.quitApp) {
        actions_.quitApp();
    }
}

void SystemMenuBarPopover::openQuickDisable() {
    closeIfShown();
    QuickDisableDrawerState::shared().requestFromMenuBar(actions_.openMainWindow ? actions_.openMainWindow : [] {});
}

viewkit::View SystemMenuBarPopover::content() {
    return viewkit::Make<MenuBarPopoverView>().preferredColorScheme(viewkit::ColorScheme::Dark);
}

viewkit::EnvironmentValues SystemMenuBarPopover::environment() {
    viewkit::EnvironmentValues values;
    values.setObject(typeid(RizovOdurivState), engine_);
    values.setObject(typeid(RizovOdurivGlobalSettings), settings_);
    // The controller outlives every content it builds.
    values.setObject(typeid(SystemMenuBarPopover), std::shared_ptr<SystemMenuBarPopover>(std::shared_ptr<void>(), this));
    return values;
}

}  // namespace plumloft
