#pragma once

#include "PlumLoft/main-window/shell_root_model.h"
#include "viewkit/component.h"

namespace plumloft {

class ShellEnvironment;
class WebsitesEnvironment;

// The main window's content: the first run, the launch-at-login prompt, or the sidebar beside the page of the
// route, with the tool sheets and the window's two shortcuts (Ctrl+, opens the settings window, Ctrl+Super+S
// toggles the sidebar). Needs a WebsitesEnvironment and a ShellEnvironment in its environment.
class RedesignRootView : public viewkit::Component {
public:
    RedesignRootView();
    viewkit::View body() override;

    ShellRootModel& modelForTesting() { return *model_; }

private:
    viewkit::View detailPage();
    viewkit::View toolSheet(ShellTool tool);
    viewkit::View workingLayout();

    viewkit::EnvironmentObject<WebsitesEnvironment> environment_{this};
    viewkit::EnvironmentObject<ShellEnvironment> shell_{this};
    viewkit::StateObject<ShellRootModel> model_;
};

// The question whether PlumLoft opens at login, in place of the whole window.
class ShellLaunchAtLoginPrompt : public viewkit::Component {
public:
    explicit ShellLaunchAtLoginPrompt(std::function<void()> onDone) : onDone_(std::move(onDone)) {}
    viewkit::View body() override;

private:
    std::function<void()> onDone_;
    viewkit::EnvironmentObject<WebsitesEnvironment> environment_{this};
    viewkit::EnvironmentObject<ShellEnvironment> shell_{this};
};

}  // namespace plumloft
