#pragma once

#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/main-window/shell_tool.h"
#include "platform/foundation/date.h"
#include "platform/foundation/published.h"
#include "viewkit/view.h"

namespace plumloft {

class AppService;
class ShellGatePresenter;
class ShellNotices;
class SystemBrowserAccess;
class BrowserConnectionStatus;
class TrimlyExtensionStatus;
class Workspace;

// What the main window needs beyond the Websites page's objects: the login item, the settings window, the paired
// Kivos, and the slots through which other screens plug their pages and tools into the main window's routes.
// Filled once by whoever makes the window. An empty slot leaves its route on the Websites page and its sidebar
// row or menu item out.
// One paired Kivo as its sidebar row shows it.
struct KivoSidebarEntry {
    QString id;
    QString name;
    // The short status word; none while the Kivo's position is unknown.
    std::optional<QString> meta;
    bool isBlocking = false;
    bool operator==(const KivoSidebarEntry&) const = default;
};

class ShellEnvironment final : public ObservableObject {
public:
    // The page of one group; `onBack` returns to the Websites page.
    using GroupEditorFactory = std::function<viewkit::View(const QUuid& groupId, std::function<void()> onBack)>;
    // The daily-goal page; `onAddGroup` adds a group (none with ten) without leaving the page.
    using DailyGoalFactory = std::function<viewkit::View(std::function<void(const QUuid&)> onOpenGroup,
                                                         std::function<std::optional<QUuid>()> onAddGroup)>;
    // The Kivo list (or the empty page when none is paired) and one Kivo's settings.
    using KivoPageFactory =
        std::function<viewkit::View(std::function<void(const QString&)> onOpenKivo, std::function<void()> onAddKivo)>;
    using KivoSettingsFactory = std::function<viewkit::View(const QString& kivoId, std::function<void()> onBack)>;

    ShellEnvironment(AppService& loginItem, std::shared_ptr<SystemBrowserAccess> browserAccess)
        : loginItem(loginItem), browserAccess(std::move(browserAccess)) {}

    AppService& loginItem;
    std::shared_ptr<SystemBrowserAccess> browserAccess;
    // PlumLoft's GNOME Shell extension is off or not loaded yet, where GNOME runs: the first run offers to turn it
    // on through `enableShellExtension` (empty: not offered), which tells whether GNOME Shell did.
    Published<bool> shellExtensionOff{this, false};
    std::function<void(std::function<void(bool enabled)> done)> enableShellExtension;
    // Opens the settings window at its current page.
    std::function<void()> openSettingsWindow;
    // Shows the settings lock's prompts in the main window; none in screens that ask nothing of the gate.
    std::shared_ptr<ShellGatePresenter> gatePresenter;
    // Opens the feedback form in the user's browser; empty: no "Share feedback" item.
    std::function<void()> openFeedbackForm;
    std::function<std::vector<QString>()> pairedKivoIds;
    // Hands every new list of the paired Kivos' ids to the slot while the subscription lives.
    std::function<Subscription(std::function<void(const std::vector<QString>&)>)> observePairedKivoIds;
    // The paired Kivos' sidebar rows at a moment, in the engine's order.
    std::function<std::vector<KivoSidebarEntry>(Date now)> kivoSidebarEntries;
    // Announces changes of the paired Kivos and their states; the sidebar's Kivo rows redraw on it.
    std::shared_ptr<ObservableObject> kivoChanges;

    GroupEditorFactory groupEditor;
    DailyGoalFactory dailyGoalPage;
    // Asks the daily-goal page for its overview; the sidebar's entry calls it before it shows the page's route.
    std::function<void()> requestDailyGoalOverview;
    // The Daily goal row's meta now ("3h left", "1h 15m over"; none before the goal is set up), and the objects
    // whose changes redraw it (the goal model with today's use, the goal's settings); empty: no meta.
    std::function<std::optional<QString>()> dailyGoalMeta;
    std::shared_ptr<ObservableObject> dailyGoalModel;
    std::shared_ptr<ObservableObject> dailyGoalSettings;
    KivoPageFactory kivoPage;
    KivoSettingsFactory kivoSettingsPage;
    // The companion extension's status and the workspace its store page opens with; none: no sidebar row.
    std::shared_ptr<TrimlyExtensionStatus> companionExtension;
    Workspace* workspace = nullptr;
    // Whether the browsers can reach PlumLoft; a banner above every page says why websites are not being paused.
    std::shared_ptr<BrowserConnectionStatus> browserConnection;
    // Tools other than the browser permissions, which the main window draws itself.
    std::map<ShellTool, std::function<viewkit::View()>> tools;
    // A bug report on a fresh form at each call, for a sheet that reports on its own (the main window's tool keeps
    // one half-filled report for the process); none: such sheets offer no report.
    std::function<viewkit::View()> newBugReport;
    // What the window tells the user above its content (documents set aside, a crash report); none: nothing.
    std::shared_ptr<ShellNotices> notices;

    // Opens the settings window (logged); a prompt its gate asks for meanwhile is not the main window's.
    void openSettings() const;
};

}  // namespace plumloft
