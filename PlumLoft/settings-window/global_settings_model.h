#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "PlumLoft/settings-window/system_general_settings_model.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class KivoMac;
class PasswordGateManager;
class RizovOdurivGlobalSettings;
class SettingsAppServices;

// The older design's "General Settings" page without drawing. The page keeps its controls hidden until the
// settings gate has granted access (it asks when shown), and each control that loosens a protection asks the gate
// again before it applies, so the page stays safe whichever window hosts it. Tightening edits apply at once.
// Every edit sets the property, stores its key in the shared suite and sends its analytics event.
//
// The quick-disable lock counts whole seconds down once a second while it runs; it restarts from the full wait
// each time the page is shown and on "globalSettingsWindowActivated". Main thread.
class GlobalSettingsModel final : public ObservableObject {
public:
    static constexpr char kWindowActivatedNotification[] = "globalSettingsWindowActivated";
    static constexpr char kCheckForUpdatesNotification[] = "CheckForUpdatesNotification";

    GlobalSettingsModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate, SettingsAppServices& services,
                        NotificationCenter& center = NotificationCenter::defaultCenter(), KivoMac* kivo = nullptr);
    ~GlobalSettingsModel() override;
    GlobalSettingsModel(const GlobalSettingsModel&) = delete;
    GlobalSettingsModel& operator=(const GlobalSettingsModel&) = delete;

    // The gate granted access: the controls show.
    Published<bool> isGranted{this, false};
    Published<int> quickDisableRemainingTime{this, 0};
    Published<bool> isQuickDisableLocked{this, false};

    // The page appeared: asks the gate (once granted, the controls show) and starts the quick-disable lock.
    void pageAppeared();
    void startQuickDisableCountdown();
    void quickDisableCountdownTick();

    // --- Left column ---
    void setLaunchAtLogin(bool value);
    std::optional<SystemStatusNoteContent> launchAtLoginNote() const;
    void setRelaunchAfterForceQuit(bool value);
    // The relaunch service's line under its toggle (none while it is off) and its button.
    struct RelaunchLine {
        QString text;
        std::optional<QString> buttonTitle;
        std::function<void()> action;
    };
    std::optional<RelaunchLine> relaunchLine() const;
    void setHideUnlockTimer(bool value);
    void setStartOfDayHour(int hour);
    void selectCountOpens(int index);
    void checkForUpdates();
    // "2.1 (40)"; a value that is not known shows as "?".
    static QString versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build);
    // "Per app", "per app group".
    static QStringList countOpenOptions();

    // --- Right column ---
    void disableBlocking();
    void cancelBlockingDisable();
    void selectDisableBlockingTime(int index);
    void setLockQuickDisableButton(bool value);
    void selectLockQuickDisableDuration(int index);
    void setLockSettings(bool value);
    void selectLockSettingsTime(int index);
    void setAllowForgotPasscode(bool value);
    void setReEnableLockWhenAppLosesFocus(bool value);
    void setDisableQuit(bool value);
    // Quits once despite "Disable 'Quit'": the stored key stays on; a refused quit leaves it on in memory too.
    void quit();
    // "Quick Disable is locked for 15 seconds".
    QString quickDisableLockedText() const;
    // "12 minutes": the whole minutes left of the running quick disable.
    QString blockingDisabledMinutesText() const;

private:
    // Runs `apply` once the gate (and any Kivo lock) lets a loosening edit through.
    void whenAllowed(std::function<void()> apply);
    KivoMac& kivo() const;

    RizovOdurivGlobalSettings& settings_;
    PasswordGateManager& gate_;
    SettingsAppServices& services_;
    KivoMac* kivo_;
    SystemGeneralSettingsModel general_;
    TimerHandle countdown_;
    ObserverToken activatedObserver_;
    LivenessToken liveness_;
};

}  // namespace plumloft
