#include "PlumLoft/main-window/trimly_sidebar_row.h"

#include "PlumLoft/browser/trimly_extension.h"
#include "PlumLoft/main-window/redesign_sidebar.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/websites-home/websites_environment.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

TrimlySidebarRow::TrimlySidebarRow(std::shared_ptr<TrimlyExtensionStatus> status, Workspace* workspace)
    : status_(this, std::move(status)), workspace_(workspace) {}

View TrimlySidebarRow::body() {
    // Installed somewhere, or no store page to send the user to in this install: nothing to offer.
    if (!status_->installedIn->empty() || !TrimlyExtension::storePageURL()) {
        return EmptyView();
    }
    Workspace* workspace = workspace_;
    return ShellSidebarButton(PLSidebarLeading::icon(DSIcon::dotRectangle), QStringLiteral("Trimly"),
                              QStringLiteral("Add to Chrome"), false,
                              [workspace] {
                                  if (workspace) {
                                      TrimlyExtension::openStore(*workspace, QStringLiteral("sidebar"));
                                  }
                              })
        .accessibilityHint(QStringLiteral("Opens the Trimly extension in the Chrome Web Store"));
}

}  // namespace plumloft
