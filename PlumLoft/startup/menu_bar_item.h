#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/foundation/run_loop.h"
#include "viewkit/presentation.h"

namespace plumloft {

class Alerts;
class RizovOdurivGlobalSettings;
class RizovOdurivState;

enum class StatusItemClick : uint8_t { primary, secondary };

// The tray item as the menu-bar item drives it. The Qt host implements it on QSystemTrayIcon; tests fake it.
class StatusItemControl {
public:
    virtual ~StatusItemControl() = default;
    virtual void show() = 0;
    virtual bool isVisible() const = 0;
    // The text beside the icon, after the orange dot when `badge` is set.
    virtual void setTitle(const QString& text, bool badge) = 0;
    // Shows the menu at the item and returns once it has closed; the chosen entry's action runs after that.
    virtual void popUpMenu(const std::vector<viewkit::MenuItem>& items) = 0;
    virtual void setClickHandler(std::function<void(StatusItemClick)> handler) = 0;
    // The item appeared (true) or went (false).
    virtual void setVisibilityHandler(std::function<void(bool)> handler) = 0;
};

// The popover a plain click on the tray item toggles. The settings-window screens provide it; until they do,
// none is installed and the click shows the menu instead.
class MenuBarPopover {
public:
    virtual ~MenuBarPopover() = default;
    virtual bool isShown() const = 0;
    virtual void close() = 0;
    // Opens it under the tray item, or closes it when shown. `installUpdate` is set while an update is ready.
    virtual void toggle(std::function<void()> installUpdate) = 0;
};

// The application's permanent handle: the tray item with its one-second title (the time left of an unlock, or
// the daily goal's text), a plain click toggling the popover and a secondary click showing the menu ("Open
// PlumLoft", "Quit", and "Update and Restart…" once an update is ready), and the alert when the item is
// removed. Main thread.
class MenuBarItem {
public:
    static constexpr TimeInterval kTitleInterval = 1.0;

    struct Environment {
        StatusItemControl& item;
        RizovOdurivGlobalSettings& settings;
        // May be null: the unlock part of the title is skipped.
        RizovOdurivState* engine;
        Alerts& alerts;
        std::function<void()> openSettings;
        std::function<void()> quitApp;
        std::function<void()> installPendingUpdate;
    };

    explicit MenuBarItem(Environment environment);
    ~MenuBarItem();
    MenuBarItem(const MenuBarItem&) = delete;
    MenuBarItem& operator=(const MenuBarItem&) = delete;

    void setUpStatusItem();
    void updateMenuBarTitle();
    void setMenuBarTitle(const QString& title);
    void statusItemClicked(StatusItemClick click);
    void statusItemVisibilityChanged(std::optional<bool> visible);
    void showMenuBarIconRemovedAlert();

    // "45s" below a minute, else the minutes plus one and "m" (60 s gives "2m").
    static QString unlockRemainingText(qint64 seconds);

    // The update entry at the top of the menu and the orange dot in the title.
    void showUpdateAvailableItem();
    void hideUpdateAvailableItem();
    bool updateBadgeVisible() const { return updateBadgeVisible_; }
    bool hasUpdateAvailableItem() const { return updateAvailableItem_; }

    // The menu's entries as they stand.
    std::vector<viewkit::MenuItem> menu() const;
    bool statusItemUsesPopover() const { return statusItemUsesPopover_; }

    // --- Hooks later screens fill ---
    // Not owned; null: a plain click shows the menu.
    void setPopover(MenuBarPopover* popover) { popover_ = popover; }
    // The daily goal's title text (a blank and the time left, or a blank, "+" and the time over), or none.
    void setDailyGoalTitle(std::function<std::optional<QString>()> title) { dailyGoalTitle_ = std::move(title); }

private:
    void showMenu();
    void showDailyGoalTitle();
    void handleClick(StatusItemClick click);

    Environment environment_;
    MenuBarPopover* popover_ = nullptr;
    std::function<std::optional<QString>()> dailyGoalTitle_;
    TimerHandle timer_;
    bool isSetUp_ = false;
    bool statusItemUsesPopover_ = false;
    bool isShowingStatusMenu_ = false;
    bool isShowingMenuBarRemovedAlert_ = false;
    bool updateBadgeVisible_ = false;
    bool updateAvailableItem_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
