#pragma once

#include <QUuid>
#include <functional>

#include "PlumLoft/websites-home/websites_home_model.h"
#include "viewkit/component.h"

namespace plumloft {

class WebsitesEnvironment;
class WebsitesHomeModel;

// The "Websites" page: the quick-disable tile, one card per group with its close button, and "Add websites";
// while the settings lock is locked the tile and cards give way to the lock's rows.
class WebsitesHomeView : public viewkit::Component {
public:
    WebsitesHomeView(std::function<void(const QUuid&)> onOpenGroup, std::function<void()> onAddWebsites);
    viewkit::View body() override;

private:
    viewkit::View lockedContent();

    std::function<void(const QUuid&)> onOpenGroup_;
    std::function<void()> onAddWebsites_;
    viewkit::EnvironmentObject<WebsitesEnvironment> environment_{this};
    viewkit::StateObject<WebsitesHomeModel> model_;
};

}  // namespace plumloft
