#pragma once

#include <QMetaObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/browser/browser_extension_state.h"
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

// Per installed browser, whether this program reaches it (its PlumLoft extension is connected), what its profiles
// say of the extension, and the way to add the extension. It only asks the state (never runs a script); a browser
// reached only through the add-on gallery's extension is shown as needing it. The last definite answer per browser
// is remembered in the standard defaults ("redesign.browserAllowed." and the bundle identifier), so a closed
// browser that was reached still shows allowed, unless its profiles tell the truth of today: a browser whose
// extension state is known reads "allowed" only while its extension is connected.
//
// While a Browsers page shows (`watchWhileShown`), the rows are read again every `kPollSeconds`, so an extension
// added, switched off or removed in the browser shows without a "Check again".
//
// Rows are written on the main thread; the state queries run on the serial queue "SystemBrowserAccess".
class SystemBrowserAccess final : public ObservableObject {
public:
    enum class Access {
        allowed,
        notAllowed,
        denied,
        needsExtension,
    };
    struct Row {
        Row() = default;
        Row(SystemBrowser browser, Access access, std::optional<BrowserExtensionState> extension = std::nullopt)
            : browser(std::move(browser)), access(access), extension(extension) {}

        SystemBrowser browser;
        Access access = Access::notAllowed;
        // What the browser's profiles and its running extension say; none for a browser whose profiles PlumLoft
        // cannot read (or when no state source was given).
        std::optional<BrowserExtensionState> extension;

        bool operator==(const Row&) const = default;
    };
    // What the last "Add extension" did, for the screen to say: the browser, the extensions page it was opened
    // on, the folder the extension loads from, whether the browser is known to have come up (one of its windows
    // is open), and why the browser could not be opened, if it could not.
    struct ExtensionHelp {
        // What the button asked for: add the extension, switch the disabled one on, or replace an old version.
        enum class Step { add, turnOn, update };
        Step step = Step::add;
        QString browserName;
        QString page;
        QString folder;
        // The package Firefox ESR installs for good (made by "Add extension" there), shown instead of the folder;
        // empty elsewhere.
        QString package;
        std::optional<QString> openError;
        bool opened = false;

        bool operator==(const ExtensionHelp&) const = default;
    };

    static constexpr char kRememberedKeyPrefix[] = "redesign.browserAllowed.";
    // A started browser that shows no window of its own within this time is taken as not opened: a browser
    // process that exits at once (a broken profile, a refused sandbox) is started as well as one that stays.
    static constexpr double kLaunchWatchSeconds = 15;
    // How often a shown Browsers page reads the browsers again. A read costs a few directory listings while
    // nothing changed (see ProfileExtensionStateSource).
    static constexpr double kPollSeconds = 3;

    SystemBrowserAccess(Workspace& workspace, BrowserScripting& scripting, Defaults& standardDefaults,
                        std::shared_ptr<BrowserExtensionStateSource> extensionStates = nullptr);
    ~SystemBrowserAccess() override;

    // The one instance start-up made; none before that.
    static SystemBrowserAccess* shared();
    static void setShared(SystemBrowserAccess* access);

    // One row per installed known browser, in list order.
    Published<std::vector<Row>> rows{this};
    // Set by "Add extension".
    Published<std::optional<ExtensionHelp>> extensionHelp{this};

    // Installs the observers once (application activation, browser launch and quit), then refreshes.
    void startObserving();
    // Recomputes every row in the background and publishes them on the main thread. Never prompts.
    void refresh();
    // Keeps the rows fresh while the returned subscription lives (a page on screen): a refresh every
    // `kPollSeconds` on the main run loop, each read off it.
    [[nodiscard]] Subscription watchWhileShown();
    // The action of the row's button: a browser is reached only through PlumLoft's extension here, so it opens the
    // browser where it takes the extension (or, for a disabled one, where it is switched on) and tells
    // `extensionHelp` what to do there.
    void allow(const SystemBrowser& browser);

    // The status of one permission answer as an access, remembering definite answers.
    Access accessFromStatus(int32_t status, const QString& bundleId);

    static QString accessName(Access access);
    // The add-on gallery's search for the extension; none while its host setting is empty.
    static std::optional<QUrl> extensionSearchURL();
    // Where the browser takes PlumLoft's extension: the extensions page of the Chromium family; for Firefox the
    // add-on gallery's page of the extension where its host is set, else its debugging page, which loads it
    // from a folder.
    static QUrl extensionsPage(const SystemBrowser& browser);
    // Where the browser switches PlumLoft's installed extension on.
    static QUrl managePage(const SystemBrowser& browser);
    // The store page of PlumLoft's extension for the Chromium family; none while the store's host setting
    // ("extension_store_host") is empty, that is while the extension is not listed there.
    static std::optional<QUrl> extensionStoreURL();
    // The folder of PlumLoft's browser extension, which both families load.
    // Empty when the resources are missing.
    static QString extensionFolder();
    // Screenshots show the same folder wherever they are made; nullopt returns to the real one.
    static void setExtensionFolderForTesting(std::optional<QString> folder);

    void waitForQueueForTesting();

private:
    // An installed browser as a refresh found it, with the host's name for it (none: its profiles are not read).
    struct InstalledBrowser {
        SystemBrowser browser;
        std::optional<QString> hostName;
    };
    // Reads the rows of `installed` on the queue and publishes them.
    void readRows(std::vector<InstalledBrowser> installed);
    void openExtensionPage(const SystemBrowser& browser, ExtensionHelp::Step step);
    void schedulePoll();
    void watchLaunch(const SystemBrowser& browser, ExtensionHelp help);
    bool rememberedAnswer(const QString& bundleId) const;

    Workspace& workspace_;
    BrowserScripting& scripting_;
    Defaults& standardDefaults_;
    std::shared_ptr<BrowserExtensionStateSource> extensionStates_;
    bool observing_ = false;
    // Pages on screen, and the poll that serves them (a later one replaces an earlier).
    int shownPages_ = 0;
    uint64_t pollGeneration_ = 0;
    // Refreshes asked for and not yet published; a poll waits for them rather than pile up behind a slow read.
    int refreshesInFlight_ = 0;
    // The browsers the last refresh found installed. A poll reads their states again without asking the
    // workspace, whose lookups read the application folders on this thread.
    std::vector<InstalledBrowser> installed_;
    std::vector<Subscription> subscriptions_;
    // The launch of the last "Add extension" being watched; a later one replaces it.
    Subscription launchWatch_;
    uint64_t launchGeneration_ = 0;
    QMetaObject::Connection activationConnection_;
    LivenessToken liveness_;
    std::unique_ptr<SerialQueue> queue_;
};

}  // namespace plumloft
