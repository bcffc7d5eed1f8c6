#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/main-window/redesign_route.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"
#include "viewkit/view.h"

namespace plumloft {

class RizovOdurivGlobalSettings;
class RizovOdurivState;
class Workspace;

// Where the popover is drawn: the Qt host hangs it under the tray icon and closes it on a click elsewhere; tests
// fake it. `setDidClose`'s callback runs after every close, however it came about.
class MenuBarPopoverPresenter {
public:
    virtual ~MenuBarPopoverPresenter() = default;
    virtual void show(std::function<viewkit::View()> root, viewkit::EnvironmentValues environment) = 0;
    virtual bool isShown() const = 0;
    virtual void performClose() = 0;
    // The tray icon's pressed look while the popover hangs from it.
    virtual void setAnchorHighlighted(bool highlighted) = 0;
    virtual void setDidClose(std::function<void()> didClose) = 0;
};

// What the popover's rows do in the rest of the application.
struct MenuBarPopoverActions {
    // Brings the main window to the front on whatever page it shows.
    std::function<void()> openMainWindow;
    std::function<void()> quitApp;
    // The daily-goal row and what it opens, present once the daily goal is set up.
    std::function<std::optional<viewkit::View>(std::function<void()> open)> dailyGoalRow;
    // Running applications, for naming an unlocked application no group lists.
    const Workspace* workspace = nullptr;
};

// The popover under the tray icon: a plain click opens it with a freshly built `MenuBarPopoverView`, the next
// click (or a click elsewhere, or any of its rows) closes it and releases the content. A click that lands within
// 0.3 s of a close does nothing, so the click that closed it by landing on the icon does not reopen it. Main
// thread.
class SystemMenuBarPopover final : public ObservableObject {
public:
    static constexpr double kReopenDelay = 0.3;
    static constexpr double kContentWidth = 300;

    SystemMenuBarPopover(std::shared_ptr<RizovOdurivState> engine, std::shared_ptr<RizovOdurivGlobalSettings> settings,
                         MenuBarPopoverPresenter& presenter, MenuBarPopoverActions actions);
    ~SystemMenuBarPopover() override;
    SystemMenuBarPopover(const SystemMenuBarPopover&) = delete;
    SystemMenuBarPopover& operator=(const SystemMenuBarPopover&) = delete;

    // An install action was handed over at the last opening; "Update and Restart…" shows while it is true.
    Published<bool> isUpdateAvailable{this, false};

    // Opens, or closes when shown. `installUpdate` is given while an update waits.
    void toggle(std::function<void()> installUpdate);
    void closeIfShown();
    bool isShown() const;
    void popoverDidClose();

    // --- For the content ---
    // Closes the popover, then opens the main window on `route`, or as it is without one.
    void openRoute(const std::optional<RedesignRoute>& route);
    void installUpdate();
    void quit();
    void openQuickDisable();
    const MenuBarPopoverActions& actions() const { return actions_; }

    // The root as the popover shows it, with its environment objects; the gallery and tests mount it.
    static viewkit::View content();
    viewkit::EnvironmentValues environment();

private:
    void show(std::function<void()> installUpdate);

    std::shared_ptr<RizovOdurivState> engine_;
    std::shared_ptr<RizovOdurivGlobalSettings> settings_;
    MenuBarPopoverPresenter& presenter_;
    MenuBarPopoverActions actions_;
    std::function<void()> installUpdate_;
    std::optional<Date> lastClosed_;
    LivenessToken liveness_;
};

}  // namespace plumloft
