#pragma once

#include <QString>
#include <vector>

#include "platform/native-messaging/extension_presence.h"

namespace plumloft {

// Whether a browser holds PlumLoft's extension, read from the browser's own profiles on disk and from what the
// native host reports of the profiles running it now.
enum class BrowserExtensionState {
    browserNotFound,
    notInstalled,
    installedButDisabled,
    installedAndEnabled,
    // Installed and enabled, but a version from before the authenticated bridge: it can't be verified.
    needsUpdate,
};

struct BrowserProfileFolders {
    QString browser;  // the host's name for it: "chromium", "chrome", "brave", "edge", "firefox"
    bool firefox = false;
    // The browser's user-data folder (Chromium family) or its profiles' folder (Firefox).
    QString root;
};

// The folders of the browsers the host serves, for a home and config home.
std::vector<BrowserProfileFolders> browserProfileFolders(const QString& home, const QString& configHome);

class BrowserExtensionStateReader {
public:
    struct Ids {
        QString chromium;  // 32 letters a-p
        QString firefox;   // the add-on id
    };
    // The first version of the extension that speaks the authenticated handshake.
    static constexpr char kFirstVerifiedVersion[] = "1.1.0";

    explicit BrowserExtensionStateReader(Ids ids) : ids_(std::move(ids)) {}

    // Reads the profiles' files (a few small reads per profile; call off the main thread). A live presence record
    // of the browser wins over the files, which a running browser writes only now and then.
    BrowserExtensionState read(const BrowserProfileFolders& folders, const std::vector<ExtensionPresence>& live) const;

    // The text a Settings row shows.
    static QString describe(BrowserExtensionState state);
    // Whether `version` predates the handshake (dotted numbers).
    static bool predatesHandshake(const QString& version);

private:
    struct ProfileState {
        bool installed = false;
        bool enabled = false;
        QString version;
    };
    std::vector<ProfileState> chromiumProfiles(const QString& root) const;
    std::vector<ProfileState> firefoxProfiles(const QString& root) const;

    Ids ids_;
};

}  // namespace plumloft
