#pragma once

#include "PlumLoft/websites-home/quick_disable.h"
#include "viewkit/component.h"

namespace plumloft {

class QuickDisableDrawerModel;
class QuickDisableSquareModel;
class WebsitesEnvironment;

// The quick-disable tile of the Websites page: Running, Waiting or Ready, redrawn every second, shaking when a
// tap is refused; it presents the drawer.
class QuickDisableSquare : public viewkit::Component {
public:
    viewkit::View body() override;

private:
    viewkit::EnvironmentObject<WebsitesEnvironment> environment_{this};
    viewkit::StateObject<QuickDisableSquareModel> model_;

public:
    QuickDisableSquare();
};

// The sheet in which the suspension's length is chosen and started, and the quick-disable button's lock set.
class QuickDisableDrawer : public viewkit::Component {
public:
    viewkit::View body() override;

private:
    viewkit::EnvironmentObject<WebsitesEnvironment> environment_{this};
    viewkit::StateObject<QuickDisableDrawerModel> model_;

public:
    QuickDisableDrawer();
};

}  // namespace plumloft
