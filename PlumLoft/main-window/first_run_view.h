#pragma once

#include <functional>

#include "PlumLoft/main-window/first_run.h"
#include "PlumLoft/main-window/this_desktop_row.h"
#include "viewkit/component.h"

namespace plumloft {

class ShellEnvironment;
class WebsitesEnvironment;

// A site of the first run's website step: a capsule, accent-filled with a check mark when picked.
viewkit::View SystemSiteChip(const QString& site, bool isOn, std::function<void()> action);

// The first run's button row: the continue pill and "Not now"; the launch-at-login prompt uses it too.
viewkit::View SystemFirstRunButtons(const QString& continueTitle, bool continueEnabled, bool returnContinues,
                                    std::function<void()> onContinue, std::function<void()> onNotNow);

// The two-step first run: pick websites to limit, then allow browser access.
class FirstRunView : public viewkit::Component {
public:
    explicit FirstRunView(std::function<void()> onFinish);
    viewkit::View body() override;

private:
    viewkit::View websiteStep();
    viewkit::View browserStep();
    // The offer to turn PlumLoft's GNOME Shell extension on, and what remains once it is; empty where none is due.
    viewkit::View shellExtensionOffer();

    std::function<void()> onFinish_;
    viewkit::EnvironmentObject<WebsitesEnvironment> environment_{this};
    viewkit::EnvironmentObject<ShellEnvironment> shell_{this};
    viewkit::StateObject<FirstRunModel> model_;
    viewkit::State<ShellExtensionRequest> extensionRequest_{this, ShellExtensionRequest::notAsked};
    // GNOME Shell may answer after the first run closed: only a live view hears it.
    viewkit::State<std::shared_ptr<const bool>> alive_{this, std::make_shared<const bool>(true)};
};

}  // namespace plumloft
