#pragma once

#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/main-window/shell_tool.h"
#include "platform/foundation/published.h"
#include "viewkit/view.h"

namespace plumloft {

class AppService;
class SystemBrowserAccess;

// What the main window needs beyond the Websites page's objects: the login item, the settings window, the paired
// Kivos, and the slots through which other screens plug their pages and tools into the main window's routes.
// Filled once by whoever makes the window. An empty slot leaves its route on the Websites page and its sidebar
// row or menu item out.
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
    // Opens the settings window at its current page.
    std::function<void()> openSettingsWindow;
    // Opens the feedback form in the user's browser; empty: no "Share feedback" item.
    std::function<void()> openFeedbackForm;
    std::function<std::vector<QString>()> pairedKivoIds;

    GroupEditorFactory groupEditor;
    DailyGoalFactory dailyGoalPage;
    KivoPageFactory kivoPage;
    KivoSettingsFactory kivoSettingsPage;
    // Tools other than the browser permissions, which the main window draws itself.
    std::map<ShellTool, std::function<viewkit::View()>> tools;
};

}  // namespace plumloft
