#pragma once

#include <QString>
#include <QStringList>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/published.h"

namespace plumloft {

class PasswordGateManager;
class RizovOdurivGlobalSettings;

// Whether the lock settings sheet of the websites home is presented. One instance for the process, so the
// sheet's state survives the home view being rebuilt.
class LockSettingsSheetState final : public ObservableObject {
public:
    Published<bool> isOpen{this, false};
    void close() { isOpen.setIfChanged(false); }

    static LockSettingsSheetState& shared();
};

// The "Lock settings" tile of the websites home without drawing: its status and the click that asks the gate and
// then opens the sheet. The sheet closes when the tile goes away and when the locks re-engage. Main thread.
class LockSettingsSquareModel {
public:
    // Posted by the main window when losing the focus re-engaged the settings locks.
    static constexpr char kLocksReengagedNotification[] = "ShellWindowDelegate.locksReengaged";

    LockSettingsSquareModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate, LockSettingsSheetState& sheet,
                            NotificationCenter& center = NotificationCenter::defaultCenter());

    // "Passcode", "Timer", passcode first; the methods kept while the lock is off do not count.
    static QStringList activeMethodNames(const RizovOdurivGlobalSettings& settings);
    // "Off", or the names joined with " + ".
    QString statusText() const;
    // With the lock on the tile shows the "On" pill; off, the open-lock image.
    bool isLockOn() const;

    // The plain request: a Kivo holding the settings lock does not block this tile.
    void tap();
    void disappeared();

private:
    RizovOdurivGlobalSettings& settings_;
    PasswordGateManager& gate_;
    LockSettingsSheetState& sheet_;
    ObserverToken reengaged_;
};

}  // namespace plumloft
