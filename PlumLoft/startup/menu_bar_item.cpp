#include "PlumLoft/startup/menu_bar_item.h"

#include <cmath>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/startup/alerts.h"
#include "PlumLoft/ui-kit/shortcut_formatter.h"
#include "PlumLoft/ui-kit/shortcut_recorder.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

MenuBarItem::MenuBarItem(Environment environment) : environment_(std::move(environment)) {}

MenuBarItem::~MenuBarItem() {
    environment_.item.setClickHandler({});
    environment_.item.setVisibilityHandler({});
}

void MenuBarItem::setUpStatusItem() {
    log(LogCategory::APP, QStringLiteral("Setting up menu bar item"));
    const LivenessToken::Watch alive = liveness_.watch();
    environment_.item.setVisibilityHandler([this, alive](bool visible) {
        if (alive.alive()) {
            statusItemVisibilityChanged(visible);
        }
    });
    environment_.item.setClickHandler([this, alive](StatusItemClick click) {
        if (alive.alive()) {
            handleClick(click);
        }
    });
    environment_.item.show();
    isSetUp_ = true;
    timer_ = RunLoop::main().scheduleRepeating(kTitleInterval, [this] { updateMenuBarTitle(); });
    log(LogCategory::APP, QStringLiteral("Menu bar timer started"));
}

void MenuBarItem::handleClick(StatusItemClick click) {
    // Until the first tick the menu is attached to the item: any click shows it.
    if (!statusItemUsesPopover_) {
        showMenu();
        return;
    }
    statusItemClicked(click);
}

std::vector<viewkit::MenuItem> MenuBarItem::menu() const {
    std::vector<viewkit::MenuItem> items;
    if (updateAvailableItem_) {
        items.push_back(viewkit::MenuItem::item(QStringLiteral("Update and Restart\u2026"), environment_.installPendingUpdate));
        items.push_back(viewkit::MenuItem::divider());
    }
    items.push_back(viewkit::MenuItem::item(QStringLiteral("Open PlumLoft"), environment_.openSettings));
    items.push_back(viewkit::MenuItem::divider());
    items.push_back(viewkit::MenuItem::item(QStringLiteral("Quit"), environment_.quitApp)
                        .keyboardShortcut(viewkit::KeyboardShortcut::of(QStringLiteral("q"))));
    return items;
}

void MenuBarItem::showMenu() {
    isShowingStatusMenu_ = true;
    environment_.item.popUpMenu(menu());
    isShowingStatusMenu_ = false;
}

void MenuBarItem::updateMenuBarTitle() {
    if (!statusItemUsesPopover_) {
        statusItemUsesPopover_ = true;
        log(LogCategory::APP, QStringLiteral("Status item uses popover"));
    }
    if (*environment_.settings.hideUnlockTimer) {
        showDailyGoalTitle();
        return;
    }
    RizovOdurivState* engine = environment_.engine;
    if (!engine) {
        return;
    }
    const double now = Clock::current().now().timeIntervalSince1970();
    const UnlockTable& unlocks = engine->unlocksById.get();
    for (const auto& [key, window] : unlocks) {
        const qint64 remaining = static_cast<qint64>(std::trunc(window.until - now));
        if (remaining > 0) {
            setMenuBarTitle(QStringLiteral(" ") + unlockRemainingText(remaining));
            return;
        }
    }
    for (const auto& [key, window] : unlocks) {
        if (static_cast<qint64>(std::trunc(window.until - now)) == 0) {
            // An unlock ends on this tick: block pages ask for their configuration again.
            engine->broadcastRefreshConfig();
            break;
        }
    }
    showDailyGoalTitle();
}

void MenuBarItem::showDailyGoalTitle() {
    const std::optional<QString> title = dailyGoalTitle_ ? dailyGoalTitle_() : std::nullopt;
    setMenuBarTitle(title.value_or(QString()));
}

QString MenuBarItem::unlockRemainingText(qint64 seconds) {
    if (seconds < 60) {
        return QString::number(seconds) + QStringLiteral("s");
    }
    return QString::number(seconds / 60 + 1) + QStringLiteral("m");
}

void MenuBarItem::setMenuBarTitle(const QString& title) {
    if (!isSetUp_) {
        return;
    }
    environment_.item.setTitle(title, updateBadgeVisible_);
}

void MenuBarItem::statusItemClicked(StatusItemClick click) {
    if (isShowingStatusMenu_) {
        return;
    }
    if (click == StatusItemClick::secondary || !popover_) {
        if (popover_ && popover_->isShown()) {
            popover_->close();
        }
        showMenu();
        return;
    }
    std::function<void()> install;
    if (updateBadgeVisible_) {
        const LivenessToken::Watch alive = liveness_.watch();
        install = [this, alive] {
            if (alive.alive() && environment_.installPendingUpdate) {
                environment_.installPendingUpdate();
            }
        };
    }
    popover_->toggle(std::move(install));
}

void MenuBarItem::statusItemVisibilityChanged(std::optional<bool> visible) {
    if (!visible) {
        return;
    }
    if (*visible) {
        log(LogCategory::APP, QStringLiteral("menu bar item restored"));
        return;
    }
    log(LogCategory::APP, QStringLiteral("user removed menu bar item"));
    if (!environment_.item.isVisible()) {
        showMenuBarIconRemovedAlert();
    }
}

void MenuBarItem::showMenuBarIconRemovedAlert() {
    if (isShowingMenuBarRemovedAlert_) {
        return;
    }
    isShowingMenuBarRemovedAlert_ = true;
    log(LogCategory::APP, QStringLiteral("Showing menu bar icon removed alert"));
    // Only a key the desktop really bound is worth pressing; without one, the command opens the window.
    const ShowWindowKeyState& key = *environment_.settings.showWindowKeyState;
    const std::optional<QString> shortcut = ShortcutRecorder::boundKeyText(key, ShortcutFormatter::spokenString);
    const QString open = shortcut
                             ? QStringLiteral("Press ") + *shortcut + QStringLiteral(" to open PlumLoft.")
                             : QStringLiteral("Run \u201c") + key.showWindowCommand + QStringLiteral("\u201d to open PlumLoft.");
    const AlertSpec alert{QStringLiteral("Tray Icon Removed"),
                          QStringLiteral("Your PlumLoft tray icon was removed. ") + open +
                              QStringLiteral(" Until the panel has a system tray again, the icon "
                                             "shows as a small window at the top right of the screen."),
                          // Desktops have no common settings page for tray icons to send the user to.
                          {QStringLiteral("OK")}};
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().post([this, alive, alert] {
        if (!alive.alive()) {
            return;
        }
        environment_.alerts.runModal(alert, [this, alive](int) {
            if (alive.alive()) {
                isShowingMenuBarRemovedAlert_ = false;
            }
        });
    });
}

void MenuBarItem::showUpdateAvailableItem() {
    updateBadgeVisible_ = true;
    // Without a menu yet only the dot shows; the entry is not added later for this update.
    if (isSetUp_) {
        updateAvailableItem_ = true;
    }
}

void MenuBarItem::hideUpdateAvailableItem() {
    updateBadgeVisible_ = false;
    updateAvailableItem_ = false;
}

}  // namespace plumloft
