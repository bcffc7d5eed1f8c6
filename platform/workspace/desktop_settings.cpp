#include "platform/workspace/desktop_settings.h"

#include <QStringList>
#include <span>

namespace plumloft {
namespace {

struct SettingsProgram {
    // Its desktop-file id.
    const char* id;
    // The desktops that ship it, as XDG_CURRENT_DESKTOP names them.
    const char* desktops;
};

// Each desktop's panel or program for the Bluetooth radio; Blueman serves the desktops that have none of their own.
constexpr SettingsProgram kBluetoothPrograms[] = {
    {"gnome-bluetooth-panel", "GNOME:Unity:Budgie"},
    {"kcm_bluetooth", "KDE"},
    {"blueberry", "X-Cinnamon:Cinnamon"},
    {"blueman-manager", "XFCE:MATE:LXDE:LXQt"},
};

// Where each desktop's panel shows or hides status icons: GNOME through its status-icon extension, turned on in
// Extensions; Xfce in its panel preferences. Only the running desktop's own serves: another desktop's panel
// settings would change a panel that is not on screen.
constexpr SettingsProgram kPanelPrograms[] = {
    {"org.gnome.Extensions", "GNOME"},
    {"panel-preferences", "XFCE"},
};

bool shippedBy(const SettingsProgram& program, const QStringList& desktops) {
    const QStringList shippers = QString::fromLatin1(program.desktops).split(QLatin1Char(':'));
    for (const QString& desktop : desktops) {
        if (shippers.contains(desktop, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<InstalledApplication> desktopSettingsApplication(const Workspace& workspace, DesktopSettingsPane pane,
                                                               const QString& currentDesktop) {
    std::span<const SettingsProgram> programs;
    bool othersServe = false;
    switch (pane) {
    case DesktopSettingsPane::bluetooth:
        programs = kBluetoothPrograms;
        othersServe = true;
        break;
    case DesktopSettingsPane::panel:
        programs = kPanelPrograms;
        break;
    }
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const bool own : {true, false}) {
        if (!own && !othersServe) {
            break;
        }
        for (const SettingsProgram& program : programs) {
            if (shippedBy(program, desktops) != own) {
                continue;
            }
            if (auto installed = workspace.installedApplication(QString::fromLatin1(program.id))) {
                return installed;
            }
        }
    }
    return std::nullopt;
}

std::optional<InstalledApplication> desktopSettingsApplication(const Workspace& workspace, DesktopSettingsPane pane) {
    return desktopSettingsApplication(workspace, pane, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

}  // namespace plumloft
