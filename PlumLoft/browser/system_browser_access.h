#pragma once

#include <QMetaObject>
#include <QString>
#include <QUrl>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class BrowserScripting;
class Defaults;
class SerialQueue;
class Workspace;

// A browser the settings screens know.
struct SystemBrowser {
    QString name;
    QString bundleId;
    // Reached through the companion extension rather than by scripting the browser.
    bool usesExtension = false;

    bool operator==(const SystemBrowser&) const = default;
};

// The sixteen known browsers in screen order, Firefox (the extension browser) last.
const std::vector<SystemBrowser>& knownSystemBrowsers();

// Per installed browser, whether this program may script it; and the one-click way to allow it. It only asks the
// permission state (never runs a script); a browser reached through the extension is shown as needing it. The
// last definite answer per browser is remembered in the standard defaults ("redesign.browserAllowed." and the
// bundle identifier), so a closed browser that allowed scripting still shows allowed.
//
// Rows are written on the main thread; permission queries and the consent loop run on the serial queue
// "SystemBrowserAccess". The loop retries a browser that is not ready yet every half second (21 queries at
// most) by re-queueing itself, never by sleeping. Consent requests run one at a time, in the order they were
// asked for: a second "Allow" waits until the loop before it has answered.
class SystemBrowserAccess final : public ObservableObject {
public:
    enum class Access {
        allowed,
        notAllowed,
        denied,
        needsExtension,
    };
    struct Row {
        SystemBrowser browser;
        Access access = Access::notAllowed;

        bool operator==(const Row&) const = default;
    };

    static constexpr char kRememberedKeyPrefix[] = "redesign.browserAllowed.";
    static constexpr int kMaxNotReadyRetries = 20;
    static constexpr double kRetryInterval = 0.5;

    SystemBrowserAccess(Workspace& workspace, BrowserScripting& scripting, Defaults& standardDefaults);
    ~SystemBrowserAccess() override;

    // The one instance start-up made; none before that.
    static SystemBrowserAccess* shared();
    static void setShared(SystemBrowserAccess* access);

    // One row per installed known browser, in list order.
    Published<std::vector<Row>> rows{this};

    // Installs the observers once (application activation, browser launch and quit), then refreshes.
    void startObserving();
    // Recomputes every row in the background and publishes them on the main thread. Never prompts.
    void refresh();
    // The "Allow" or "Add extension" action.
    void allow(const SystemBrowser& browser);

    // The status of one permission answer as an access, remembering definite answers.
    Access accessFromStatus(int32_t status, const QString& bundleId);

    static QString accessName(Access access);
    // The system's automation privacy settings page.
    static QUrl automationSettingsURL();
    // The add-on gallery's search for the extension; none while its host setting is empty.
    static std::optional<QUrl> extensionSearchURL();

    void waitForQueueForTesting();

private:
    // Queues a consent loop for the browser (main thread).
    void requestAccess(const QString& bundleId);
    void startNextRequest();
    void queryUntilReady(const QString& bundleId, int retriesLeft);
    void finishRequest(const QString& bundleId, int32_t status);
    void setAccess(Access access, const QString& bundleId);
    void openExtensionPage(const QString& bundleId);
    bool rememberedAnswer(const QString& bundleId) const;

    Workspace& workspace_;
    BrowserScripting& scripting_;
    Defaults& standardDefaults_;
    bool observing_ = false;
    // Consent loops waiting for the one in progress (main thread).
    std::deque<QString> waitingRequests_;
    bool requestInProgress_ = false;
    std::vector<Subscription> subscriptions_;
    QMetaObject::Connection activationConnection_;
    LivenessToken liveness_;
    std::unique_ptr<SerialQueue> queue_;
};

}  // namespace plumloft
