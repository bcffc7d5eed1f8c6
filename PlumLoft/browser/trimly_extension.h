#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class SerialQueue;
class Workspace;

// The companion extension for Chromium browsers: in which installed browsers a profile holds it, and the way to
// its store page. The program does not talk to it beyond accepting its origin on the local WebSocket.
namespace TrimlyExtension {

struct Browser {
    QString name;
    QString bundleId;
    // The browser's data folder, relative to the user's configuration folder.
    QString profiles;

    bool operator==(const Browser&) const = default;
};

// The Chromium browsers looked at, in order.
const std::vector<Browser>& browsers();

// The extension's store identifier (it also forms the accepted WebSocket origin): the setting
// "companion_extension_id"; empty while unset, and then no browser is found holding the extension.
QString storeIdentifier();
// The store page; none while its setting ("companion_extension_store_url") is empty.
std::optional<QUrl> storePageURL();

// The table rows the workspace knows as installed, in table order.
std::vector<Browser> installedBrowsers(const Workspace& workspace);
// Whether the browser's data folder under `configFolder` holds the extension, directly or in any profile.
bool hasExtension(const Browser& browser, const QString& configFolder);
// The same for the extension `identifier`; any thread.
bool hasExtension(const Browser& browser, const QString& configFolder, const QString& identifier);
// The installed browsers holding the extension, in table order.
std::vector<Browser> detectInstalled(const Workspace& workspace, const QString& configFolder);
// Sends "trimlyExtensionStoreOpened" {"source"}, logs, and opens the store page in the first installed browser
// of the table, else with the default handler.
void openStore(Workspace& workspace, const QString& source);
// "", "Chrome", "Chrome and Arc", "Chrome, Arc and Brave".
QString joinedNames(const QStringList& names);

}  // namespace TrimlyExtension

// The browsers that hold the companion extension, refreshed when the application becomes active and when a
// screen asks. Main thread; the profiles are read on a queue of the status's own (a profile's preferences may
// be tens of megabytes of JSON), and what it found is published on the main run loop while the status lives.
class TrimlyExtensionStatus final : public ObservableObject {
public:
    // Starts a refresh from the user's configuration folder (or `configFolder`).
    explicit TrimlyExtensionStatus(Workspace& workspace, QString configFolder = {});
    ~TrimlyExtensionStatus() override;
    TrimlyExtensionStatus(const TrimlyExtensionStatus&) = delete;
    TrimlyExtensionStatus& operator=(const TrimlyExtensionStatus&) = delete;

    // The one instance start-up made; none before that.
    static TrimlyExtensionStatus* shared();
    static void setShared(TrimlyExtensionStatus* status);

    Published<std::vector<TrimlyExtension::Browser>> installedIn{this};

    // Looks again; publishes only a changed list. Asked while a look runs, one more follows it.
    void refresh();
    // Whether a look is under way or waiting.
    bool isRefreshing() const { return refreshing_; }

private:
    void look();

    Workspace& workspace_;
    QString configFolder_;
    QMetaObject::Connection activationConnection_;
    std::unique_ptr<SerialQueue> queue_;
    bool refreshing_ = false;
    bool lookAgain_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
