#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

#include "platform/foundation/published.h"

namespace plumloft {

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
// The installed browsers holding the extension, in table order.
std::vector<Browser> detectInstalled(const Workspace& workspace, const QString& configFolder);
// Sends "trimlyExtensionStoreOpened" {"source"}, logs, and opens the store page in the first installed browser
// of the table, else with the default handler.
void openStore(Workspace& workspace, const QString& source);
// "", "Chrome", "Chrome and Arc", "Chrome, Arc and Brave".
QString joinedNames(const QStringList& names);

}  // namespace TrimlyExtension

// The browsers that hold the companion extension, refreshed when the application becomes active and when a
// screen asks. Main thread.
class TrimlyExtensionStatus final : public ObservableObject {
public:
    // Refreshes at once from the user's configuration folder (or `configFolder`).
    explicit TrimlyExtensionStatus(Workspace& workspace, QString configFolder = {});
    ~TrimlyExtensionStatus() override;

    // The one instance start-up made; none before that.
    static TrimlyExtensionStatus* shared();
    static void setShared(TrimlyExtensionStatus* status);

    Published<std::vector<TrimlyExtension::Browser>> installedIn{this};

    // Publishes only a changed list.
    void refresh();

private:
    Workspace& workspace_;
    QString configFolder_;
    QMetaObject::Connection activationConnection_;
};

}  // namespace plumloft
