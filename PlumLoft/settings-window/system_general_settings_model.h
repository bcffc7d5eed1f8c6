#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "PlumLoft/settings-window/settings_app_services.h"

namespace plumloft {

class KivoMac;
class PasswordGateManager;
class RizovOdurivGlobalSettings;

// A warning under a toggle with the one action that helps.
struct SystemStatusNoteContent {
    QString text;
    QString actionTitle;
    std::function<void()> action;
};

// The General page without drawing: every control applies its change at once (property, its key in the shared
// suite, its analytics event). The page sits behind the window's gate; only the three loosening actions
// (launch at login off, relaunch off, uninstall) also check whether a Kivo holds the settings lock. Main thread.
class SystemGeneralSettingsModel {
public:
    SystemGeneralSettingsModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate, SettingsAppServices& services,
                               KivoMac* kivo = nullptr);

    // Runs `setter` with `value`, unless switching off while a Kivo holds the settings lock: then the gate shows
    // the Kivo's prompt and nothing changes.
    void applyUnlessKivoLocked(bool value, const std::function<void(bool)>& setter);

    void setLaunchAtLogin(bool value);
    void retryLaunchAtLogin();
    void setRelaunchAfterForceQuit(bool value);
    void storeRelaunchSetting();
    void setHideUnlockTimer(bool value);
    void setStartOfDayHour(int hour);
    void setDisableQuit(bool value);
    void setReEnableLockWhenAppLosesFocus(bool value);
    // Quits even with "Disable Quit" on, without storing it off; a refused quit leaves it on.
    void quitNow();
    // False when a Kivo holds the settings lock (its prompt is shown); true when the confirmation is due.
    bool uninstallClicked();
    void uninstallConfirmed();
    void uninstallCanceled();

    std::optional<SystemStatusNoteContent> launchAtLoginNote() const;
    std::optional<SystemStatusNoteContent> relaunchNote() const;

    // "12:00 AM" … "11:00 PM" by hour, or "00:00" … "23:00" where the user's locale writes the 24-hour clock.
    static QStringList startOfDayHourLabels();

private:
    KivoMac& kivo() const;
    void openLoginItems() const;

    RizovOdurivGlobalSettings& settings_;
    PasswordGateManager& gate_;
    SettingsAppServices& services_;
    KivoMac* kivo_;
};

}  // namespace plumloft
