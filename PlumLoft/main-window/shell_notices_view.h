#pragma once

#include <functional>
#include <memory>

#include "PlumLoft/main-window/shell_notices.h"
#include "viewkit/component.h"

namespace plumloft {

class Workspace;

// The notices above the main window's content: for each, a warning mark, what happened, the file's path with
// buttons that copy it and show it in its folder, "Report a bug" where the notice offers it (and `reportBug` is
// given), and a button that dismisses it. Nothing at all while there is no notice.
class ShellNoticesView final : public viewkit::Component {
public:
    // `workspace` may be null: no "Show in folder".
    ShellNoticesView(std::shared_ptr<ShellNotices> notices, Workspace* workspace, std::function<void()> reportBug);
    viewkit::View body() override;

private:
    viewkit::View notice(const ShellNotice& notice);

    viewkit::ObservedObject<ShellNotices> notices_;
    Workspace* workspace_;
    std::function<void()> reportBug_;
};

}  // namespace plumloft
