#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/model/blocked_app_info.h"
#include "viewkit/binding.h"
#include "viewkit/component.h"

namespace plumloft {

class Workspace;

// Whether the apps hold a known browser (exact, case-sensitive bundle ids). An allow list without one blocks the
// browser too.
bool appsIncludeBrowser(const std::vector<BlockedAppInfo>& apps);

// The installed application of a bundle id as an app entry: its entry's name, else its file name without the
// extension; none when it is not installed.
std::optional<BlockedAppInfo> installedAppInfo(const Workspace& workspace, const QString& bundleId);
// The known browsers installed here, in the known list's order.
std::vector<BlockedAppInfo> installedBrowsers(const Workspace& workspace);

// Under an allow list without a browser: says the browser is blocked too and offers each installed known browser
// as a one-click addition. Draws nothing once the list holds a known browser. The installed browsers are looked
// up each time the hint comes on screen.
class KivoBrowserHint : public viewkit::Component {
public:
    // `form` sits in a settings form, `card` under the websites card's app list.
    enum class Look { form, card };

    KivoBrowserHint(viewkit::Binding<std::vector<BlockedAppInfo>> allowedApps, Look look,
                    std::function<std::vector<BlockedAppInfo>()> installedBrowsers);
    viewkit::View body() override;

private:
    viewkit::View browserButton(const BlockedAppInfo& browser) const;

    viewkit::Binding<std::vector<BlockedAppInfo>> allowedApps_;
    Look look_;
    std::function<std::vector<BlockedAppInfo>()> lookUpInstalled_;
    viewkit::State<std::vector<BlockedAppInfo>> installed_{this};
};

}  // namespace plumloft
