#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "PlumLoft/browser/browser_scripts.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/published.h"

namespace plumloft {

class SerialQueue;
class Workspace;

// Whether ten supported browsers are installed and accept this program's scripts, found by probing: a tiny
// script that only touches the browser's windows succeeds exactly when the browser accepts being scripted.
// A full check probes all ten in turn; an "appOpened" of one of them probes that browser alone when it is
// known to be installed and not yet granted. Nothing is stored: each launch starts with everything false.
// State is main-thread state; the scripts run one at a time on the queue "BrowserScriptQueue".
class PermissionsStatus final : public ObservableObject {
public:
    PermissionsStatus(Workspace& workspace, BrowserScripting& scripting,
                      NotificationCenter& center = NotificationCenter::defaultCenter());
    ~PermissionsStatus() override;

    Published<bool> chromePermissionGranted{this};
    Published<bool> chromeInstalled{this};
    Published<bool> safariPermissionGranted{this};
    Published<bool> safariInstalled{this};
    Published<bool> bravePermissionGranted{this};
    Published<bool> braveInstalled{this};
    Published<bool> arcPermissionGranted{this};
    Published<bool> arcInstalled{this};
    Published<bool> diaPermissionGranted{this};
    Published<bool> diaInstalled{this};
    Published<bool> vivaldiPermissionGranted{this};
    Published<bool> vivaldiInstalled{this};
    Published<bool> edgePermissionGranted{this};
    Published<bool> edgeInstalled{this};
    Published<bool> operaPermissionGranted{this};
    Published<bool> operaInstalled{this};
    Published<bool> cometPermissionGranted{this};
    Published<bool> cometInstalled{this};
    Published<bool> atlasPermissionGranted{this};
    Published<bool> atlasInstalled{this};
    // Display names of installed browsers that were not running at their last probe.
    Published<std::set<QString>> browsersNeedingRun{this};

    struct ProbedBrowser {
        const char* displayName;
        const char* bundleId;
        const char* scriptName;
        BrowserScripts::ProbeForm form;
        Published<bool> PermissionsStatus::*granted;
        Published<bool> PermissionsStatus::*installed;
    };
    // The ten browsers in the order of the full check.
    static const std::array<ProbedBrowser, 10>& probedBrowsers();

    // Probes all ten one after the other; returns at once.
    void checkBrowsers();
    // Probes the browser with that bundle identifier when it is in the table, known installed and not granted.
    void recheck(const QString& bundleId);

    // Waits for the script queue; for tests.
    void waitForScriptQueueForTesting();

private:
    void probeBrowser(size_t index, std::function<void()> completion);
    void runScript(const BrowserScript& script, std::function<void(std::optional<QString> error)> completion);
    void onAppOpened(const Notification& notification);

    Workspace& workspace_;
    BrowserScripting& scripting_;
    ObserverToken appOpenedObserver_;
    LivenessToken liveness_;
    std::unique_ptr<SerialQueue> scriptQueue_;
};

}  // namespace plumloft
