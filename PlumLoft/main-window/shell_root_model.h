#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/main-window/redesign_route.h"
#include "PlumLoft/main-window/shell_tool.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/published.h"

namespace plumloft {

class AppService;
class Defaults;
class QuickDisableDrawerState;
class RizovOdurivGlobalSettings;
class RizovOdurivState;

// The main window's root without its pixels: what the window shows (first run, launch-at-login prompt, or the
// sidebar beside the page of the route), the route and its fall-backs when groups or Kivos go, routes asked for
// from outside, quick-disable requests, the first-appearance tasks, the open tool sheet, and adding groups.
// Main thread only. Work that must not run inside a change announcement is queued on the main loop.
class ShellRootModel final : public ObservableObject {
public:
    // The detail page a route shows, after its fall-backs.
    enum class Page { websites, groupEditor, kivoList, kivoEmpty, kivoSettings, dailyGoal };

    struct Environment {
        RizovOdurivState& engine;
        RizovOdurivGlobalSettings& settings;
        Defaults& suite;
        NotificationCenter& center;
        QuickDisableDrawerState& quickDisable;
        // The login item that the first appearance turns on.
        AppService& loginItem;
        // The ids of the paired Kivos, in the engine's order.
        std::function<std::vector<QString>()> pairedKivoIds;
        // Hands every new list of paired Kivos' ids to the slot while the subscription lives; empty: the ids
        // read at creation stay.
        std::function<Subscription(std::function<void(const std::vector<QString>&)>)> observePairedKivoIds;
    };

    explicit ShellRootModel(Environment environment);
    ~ShellRootModel() override;

    Published<RedesignRoute> route{this};
    Published<bool> showsFirstRun{this};
    Published<bool> showsLaunchAtLoginPrompt{this};
    Published<bool> showsPermissionsAfterPrompt{this};
    Published<std::optional<ShellTool>> tool{this};
    Published<std::vector<QString>> kivoIDs{this};
    // The window's two shortcuts are active: neither the first run nor the launch prompt shows.
    Published<bool> shortcutsEnabled{this};
    Published<bool> isSidebarVisible{this, true};

    Page page() const;
    bool isOnboarding() const { return *showsFirstRun || *showsLaunchAtLoginPrompt; }

    // Every appearance of the root on screen.
    void onAppear();
    // The route as the sidebar and the pages write it; a group route selects the group on the next turn.
    void setRoute(const RedesignRoute& next);
    void applyPendingRoute();
    void setShowsFirstRun(bool shows);
    void setShowsLaunchAtLoginPrompt(bool shows);
    void finishFirstRun();
    // Adds a group (none with ten groups or when the engine refuses) and selects it; the route stays.
    std::optional<QUuid> addNewGroup();
    // The websites page's add action: adds a group and opens it.
    void addGroupAndOpen();
    // The Kivo pages' add action, heard when their pairing sheet comes up.
    void addKivo();
    // The paired Kivos changed.
    void setKivoIDs(const std::vector<QString>& ids);
    void toggleSidebar() { isSidebarVisible.set(!*isSidebarVisible); }

private:
    void updateShortcutsEnabled();
    void handleQuickDisableRequest();
    void syncRouteWithGroups(const std::vector<QUuid>& ids);
    void selectGroup(const QUuid& id);
    void later(std::function<void()> work);

    Environment environment_;
    std::vector<QUuid> groupIds_;
    Subscription groupsChanged_;
    Subscription quickDisableRequested_;
    Subscription kivosChanged_;
    ObserverToken openRequested_;
    LivenessToken liveness_;
};

}  // namespace plumloft
