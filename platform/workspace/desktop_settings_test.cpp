#include "platform/workspace/desktop_settings.h"

#include <gtest/gtest.h>

#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

InstalledApplication installedEntry(const char* id) {
    const QString name = QString::fromLatin1(id);
    return {name, name, QStringLiteral("/usr/share/applications/") + name + QStringLiteral(".desktop"), {}};
}

struct Case {
    const char* name;
    std::vector<const char*> installed;
    const char* desktop;
    std::optional<const char*> expected;
};

void expectChoices(DesktopSettingsPane pane, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWorkspace workspace;
        for (const char* id : c.installed) {
            workspace.addInstalled(installedEntry(id));
        }
        const auto found = desktopSettingsApplication(workspace, pane, QString::fromLatin1(c.desktop));
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(found->bundleIdentifier, QString::fromLatin1(*c.expected));
            EXPECT_EQ(found->location, installedEntry(*c.expected).location);
        }
    }
}

TEST(DesktopSettingsTest, BluetoothSettingsPreferTheRunningDesktopsOwn) {
    expectChoices(
        DesktopSettingsPane::bluetooth,
        {
            {"nothing installed: nothing to open", {}, "GNOME", std::nullopt},
            {"an unrelated program is not a settings program", {"org.gnome.Nautilus"}, "GNOME", std::nullopt},
            {"the desktop's own panel", {"blueman-manager", "gnome-bluetooth-panel"}, "GNOME", "gnome-bluetooth-panel"},
            {"a desktop listed after another", {"gnome-bluetooth-panel", "kcm_bluetooth"}, "ubuntu:KDE", "kcm_bluetooth"},
            {"desktop names ignore case", {"gnome-bluetooth-panel", "blueman-manager"}, "xfce", "blueman-manager"},
            {"no own one: another desktop's", {"kcm_bluetooth"}, "GNOME", "kcm_bluetooth"},
            {"a bare window manager takes what there is", {"blueman-manager"}, "", "blueman-manager"},
        });
}

TEST(DesktopSettingsTest, PanelSettingsAreOnlyTheRunningDesktopsOwn) {
    expectChoices(
        DesktopSettingsPane::panel,
        {
            {"GNOME's extensions", {"org.gnome.Extensions", "panel-preferences"}, "ubuntu:GNOME", "org.gnome.Extensions"},
            {"Xfce's panel", {"org.gnome.Extensions", "panel-preferences"}, "XFCE", "panel-preferences"},
            {"another desktop's panel is not this one's", {"org.gnome.Extensions"}, "KDE", std::nullopt},
            {"a bare window manager has none", {"panel-preferences"}, "", std::nullopt},
        });
}

}  // namespace
}  // namespace plumloft
