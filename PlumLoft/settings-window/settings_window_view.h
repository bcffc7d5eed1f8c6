#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "PlumLoft/main-window/this_desktop_row.h"
#include "PlumLoft/settings-window/settings_window_controller.h"
#include "viewkit/component.h"

namespace plumloft {

class AccountSession;
class PasswordGateManager;
class RizovOdurivGlobalSettings;
class SettingsAppServices;
class PermissionsStatus;
class TrimlyExtensionStatus;
class Workspace;

// The settings window's content: the sidebar of the four sections, a hairline, and the selected page, or the
// gate prompt while the window's lock is closed. Command-W closes the window. A Kivo lock that refuses a page's
// action shows as a sheet over the pages. Takes the controller, its gate, the settings, the theme and the
// application services from the environment.
class SettingsWindowView final : public viewkit::Component {
public:
    viewkit::View body() override;

private:
    viewkit::View sidebar();

    viewkit::EnvironmentObject<SystemSettingsWindowController> controller_{this};
    viewkit::EnvironmentObject<PasswordGateManager> gate_{this};
};

// A page with its heading ("Check again" beside Browsers), scrolled to the controller's target once it shows.
class SystemSettingsPane final : public viewkit::Component {
public:
    explicit SystemSettingsPane(SystemSettingsSection section) : section_(section) {}
    viewkit::View body() override;

private:
    viewkit::View page();

    SystemSettingsSection section_;
    viewkit::EnvironmentObject<SystemSettingsWindowController> controller_{this};
    viewkit::EnvironmentObject<SettingsAppServices> services_{this};
};

// The rows of a page grouped on a rounded bgSecondary card, and the inset hairline between them.
viewkit::View SystemSettingsCard(viewkit::Views content);
viewkit::View SystemCardDivider();
// A warning under a toggle with its action.
viewkit::View SystemStatusNote(const QString& text, const QString& actionTitle, std::function<void()> action);

class SystemGeneralSettings final : public viewkit::Component {
public:
    viewkit::View body() override;

private:
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    viewkit::EnvironmentObject<PasswordGateManager> gate_{this};
    viewkit::EnvironmentObject<SettingsAppServices> services_{this};
    viewkit::State<bool> confirmsUninstall_{this, false};
    viewkit::State<ShellExtensionRequest> extensionRequest_{this, ShellExtensionRequest::notAsked};
    // Lives as long as the page: a late answer of GNOME Shell checks it before it touches the page.
    viewkit::State<std::shared_ptr<const bool>> alive_{this, std::make_shared<const bool>(true)};
};

// The account: signed in with name and address and "Sign out", or "Sign in" opening the sign-in panel.
class SystemAccountRow final : public viewkit::Component {
public:
    explicit SystemAccountRow(std::shared_ptr<AccountSession> session, std::function<bool()> hasKeyWindow);
    viewkit::View body() override;

private:
    viewkit::ObservedObject<AccountSession> session_;
    std::function<bool()> hasKeyWindow_;
    viewkit::State<bool> showsSignIn_{this, false};
};

// The companion extension's card: where it is installed, else "Add to Chrome" opening its store page.
class TrimlySettingsCard final : public viewkit::Component {
public:
    TrimlySettingsCard(std::shared_ptr<TrimlyExtensionStatus> status, Workspace* workspace);
    viewkit::View body() override;

private:
    viewkit::ObservedObject<TrimlyExtensionStatus> status_;
    Workspace* workspace_;
};

// The browser permissions page behind a button of the Browsers page: opening it checks every browser again, and
// the page follows the checks as they finish.
class BrowserPermissionsCard final : public viewkit::Component {
public:
    explicit BrowserPermissionsCard(std::shared_ptr<PermissionsStatus> status);
    viewkit::View body() override;

private:
    std::shared_ptr<PermissionsStatus> status_;
    viewkit::State<bool> isShown_{this, false};
};

class SystemAdvancedSettings final : public viewkit::Component {
public:
    viewkit::View body() override;

    // The count-opens options with a capital first letter ("Per app", "Per app group").
    static QStringList countOpensLabels();
    static void selectCountOpensOption(RizovOdurivGlobalSettings& settings, int index);

private:
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
};

class SystemAboutSettings final : public viewkit::Component {
public:
    viewkit::View body() override;

    // "2.4 (118)"; "?" for a value that is not known.
    static QString versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build);

private:
    viewkit::EnvironmentObject<SettingsAppServices> services_{this};
};

}  // namespace plumloft
