#pragma once

#include <QUuid>
#include <functional>
#include <memory>

#include "PlumLoft/websites-home/websites_home_model.h"
#include "viewkit/component.h"

namespace plumloft {

class WebsitesEnvironment;
class WebsitesHomeModel;

// The full-page settings lock over the main window's gate, as the websites pages show it while the lock holds.
viewkit::View websitesLockScreen(WebsitesEnvironment& environment);

// The "Websites" page: the quick-disable and lock tiles, one card per group with its close button, and "Add
// websites"; while the settings lock is locked the tiles and cards give way to the full-page lock.
class WebsitesHomeView : public viewkit::Component {
public:
    WebsitesHomeView(std::function<void(const QUuid&)> onOpenGroup, std::function<void()> onAddWebsites);
    viewkit::View body() override;

private:
    struct ChoiceGroups;

    std::function<void(const QUuid&)> onOpenGroup_;
    std::function<void()> onAddWebsites_;
    viewkit::EnvironmentObject<WebsitesEnvironment> environment_{this};
    viewkit::StateObject<WebsitesHomeModel> model_;
    // The groups the choice sheet lists, shared by its rebuilds while the engine's group list stays the same.
    viewkit::Retained<std::shared_ptr<ChoiceGroups>> choiceGroups_;
};

}  // namespace plumloft
