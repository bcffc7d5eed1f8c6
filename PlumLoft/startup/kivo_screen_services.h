#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/group-editor/settings_access.h"
#include "platform/foundation/date.h"
#include "viewkit/view.h"

namespace plumloft {

class AccountIdentity;
class KivoCloudService;
class KivoDetailEngine;
class KivoFocusMac;
class KivoListEngine;
class KivoMacEngine;
class KivoMemberStatusStore;
class KivoMembersSource;
class KivoSettingsEngine;
class ObservableObject;
class PasswordGateManager;
class RizovOdurivGlobalSettings;
class ShellEnvironment;
class Workspace;
struct Kivo;
struct KivoSidebarEntry;

// The Kivo screens' view of the presence engine, the Kivo cloud and the account: one object the settings pages
// read and write through (KivoSettingsEngine) and one the members sheets read (KivoMembersSource). Both announce
// every change of the engine and of the cloud's Kivo state. Main thread.
class KivoScreenServices {
public:
    struct Environment {
        KivoMacEngine* engine = nullptr;
        KivoCloudService* cloud = nullptr;
        KivoMemberStatusStore* memberStatuses = nullptr;
        AccountIdentity* account = nullptr;
        // The app-wide settings (whether streaks are hidden); none hides nothing.
        RizovOdurivGlobalSettings* settings = nullptr;
        // Explains a refused edit; the main window shows its Kivo-lock prompt.
        std::function<void(const Kivo&)> showKivoLockPrompt;
        // The sign-in panel the members sheet opens; `done` runs when it closes itself.
        std::function<viewkit::View(std::function<void()> done)> signInPanel;
        QString inviteLinkHost;
        // What the settings page's sheets use besides the engine: the list engine of the disable and leave
        // sheets and the member presence, the range sheet, the application picker and the installed browsers.
        std::shared_ptr<KivoListEngine> kivoList;
        std::function<viewkit::View(const QString& kivoId, std::function<void()> onClose)> rangeSheet;
        PresentApplicationPicker pickApp;
        std::function<std::vector<BlockedAppInfo>()> installedBrowsers;
        // Where the Bluetooth warning finds the desktop's Bluetooth settings; none offers no settings.
        Workspace* workspace = nullptr;
    };

    explicit KivoScreenServices(Environment environment);
    ~KivoScreenServices();
    KivoScreenServices(const KivoScreenServices&) = delete;
    KivoScreenServices& operator=(const KivoScreenServices&) = delete;

    std::shared_ptr<KivoSettingsEngine> settingsEngine() const;
    // The same engine with what the older detail page needs besides.
    std::shared_ptr<KivoDetailEngine> detailEngine() const;
    std::shared_ptr<KivoMembersSource> membersSource() const;

    // The paired Kivos' ids and sidebar rows, in the engine's order.
    std::vector<QString> pairedKivoIds() const;
    std::vector<KivoSidebarEntry> sidebarEntries(Date now) const;

    // Fills the main window's Kivo slots other than the Kivo list: the settings page, the sidebar rows and the
    // paired ids. The environment keeps the adapters alive; this object must outlive its windows.
    void install(ShellEnvironment& shell);

private:
    class SettingsEngine;
    class MembersSource;

    Environment environment_;
    std::shared_ptr<SettingsEngine> settings_;
    std::shared_ptr<MembersSource> members_;
};

// The process's Kivo screen services over the running presence engine, the shared cloud service, member
// statuses and account; refused edits show the Kivo-lock prompt of the main window's `gate`. Fills `shell`.
// Without `settings` and `focus` the settings page offers no disable or leave sheet; without `workspace` no browser
// to allow.
std::unique_ptr<KivoScreenServices> installKivoScreens(KivoMacEngine& engine, std::shared_ptr<PasswordGateManager> gate,
                                                       ShellEnvironment& shell, RizovOdurivGlobalSettings* settings = nullptr,
                                                       Workspace* workspace = nullptr, KivoFocusMac* focus = nullptr);

}  // namespace plumloft
