#pragma once

// The "Websites and Apps" section of the classic group page: a "Sites" / "Apps" selector over either the group's
// website side (allow-list mode, the adult-site block and the rule list) or its applications with "Add App".
// Its decisions are AppsSitesModel's.
//
//   Make<AppsSitesView>(appsSitesModel, unownedShared(engine), 35, 250)

#include <memory>

#include "viewkit/component.h"

namespace plumloft {

class AppsSitesModel;
class RizovOdurivState;
struct BlockedAppInfo;

class AppsSitesView final : public viewkit::Component {
public:
    // `height`: the rows' and the selector's; `width`: the selector's and "Add App"'s.
    AppsSitesView(std::shared_ptr<AppsSitesModel> model, std::shared_ptr<RizovOdurivState> engine, double height, double width);
    viewkit::View body() override;

private:
    viewkit::View appsSide();
    viewkit::View appRow(const BlockedAppInfo& app);
    viewkit::View sitesSide();

    std::shared_ptr<AppsSitesModel> model_;
    viewkit::ObservedObject<RizovOdurivState> engine_;
    double height_ = 0;
    double width_ = 0;
    viewkit::State<bool> appsSelected_{this, false};
};

}  // namespace plumloft
