#pragma once

#include <functional>

#include "PlumLoft/main-window/redesign_route.h"
#include "PlumLoft/main-window/shell_tool.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "viewkit/component.h"

namespace plumloft {

class ShellEnvironment;
class RizovOdurivState;
class ShellRootModel;
class GroupDrafts;
struct SidebarGroupLooks;
class WebsitesEnvironment;

// A generic sidebar row: an icon or a dot, the title, the meta at its end; selected rows sit on a filled
// rounded rectangle, hovered ones on a faint wash.
viewkit::View ShellSidebarButton(const PLSidebarLeading& leading, const QString& title, const std::optional<QString>& meta,
                                 bool isSelected, std::function<void()> action);
// The square button that hides or shows the sidebar.
viewkit::View ShellSidebarToggle(bool isSidebarVisible, std::function<void()> action);

// The left column of the main window: the toggle, the Websites (and, once plugged in, Kivo and Daily goal)
// rows, the groups with their live status under "Rules" or, on the Kivo pages, the paired Kivos under "Kivos",
// and the More menu and Settings button.
class RedesignSidebar : public viewkit::Component {
public:
    RedesignSidebar(std::shared_ptr<ShellRootModel> root, double controlsCenterY);
    viewkit::View body() override;

private:
    viewkit::View rules(Date now);
    // The groups' row looks, following `engine` and the change an open sheet is making (`drafts`, may be null).
    SidebarGroupLooks* groupLooks(RizovOdurivState& engine, GroupDrafts* drafts);
    viewkit::View kivos(Date now);
    std::vector<viewkit::MenuItem> moreItems();

    viewkit::ObservedObject<ShellRootModel> root_;
    double controlsCenterY_ = 14;
    viewkit::EnvironmentObject<WebsitesEnvironment> environment_{this};
    viewkit::EnvironmentObject<ShellEnvironment> shell_{this};
    // The groups' rows as last worked out; a page switch reuses them.
    viewkit::Retained<std::shared_ptr<SidebarGroupLooks>> groupLooks_;
};

}  // namespace plumloft
