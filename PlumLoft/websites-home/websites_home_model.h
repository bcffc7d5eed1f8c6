#pragma once

#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/model/add_websites_choice.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/published.h"

namespace plumloft {

class PasswordGateManager;
class RizovOdurivState;

// The Websites page without its pixels: adding websites to a new or an existing group, the close-group sheet
// behind the settings gate, and closing that sheet when the settings re-lock. The page's navigation goes back
// to the main window through the two callbacks. Main thread only.
class WebsitesHomeModel final : public ObservableObject {
public:
    struct Callbacks {
        std::function<void(const QUuid&)> onOpenGroup;
        // The root's add action: adds, selects and opens a group, or does nothing with ten groups.
        std::function<void()> onAddWebsites;
    };

    WebsitesHomeModel(RizovOdurivState& engine, PasswordGateManager& gate, NotificationCenter& center, Callbacks callbacks);
    ~WebsitesHomeModel() override;

    Published<bool> showAddChoice{this};
    Published<std::optional<AddWebsitesChoice>> pendingAddChoice{this};
    // The group whose close-group sheet shows.
    Published<std::optional<QUuid>> closingGroup{this};

    // The "Add websites" button is left out only when the gate is locked and ten groups exist.
    bool showsAddButton() const;
    // The choice sheet may offer a new group.
    bool canAddGroup() const;

    void addWebsitesTapped();
    void chooseAddTarget(const AddWebsitesChoice& choice);
    // The choice sheet has gone: applies what was chosen there.
    void applyPendingChoice();
    void startNewGroupFlow();
    void requestCloseGroup(const QUuid& id);

private:
    RizovOdurivState& engine_;
    PasswordGateManager& gate_;
    Callbacks callbacks_;
    ObserverToken locksReengaged_;
    Subscription gateChanged_;
    LivenessToken liveness_;
};

}  // namespace plumloft
