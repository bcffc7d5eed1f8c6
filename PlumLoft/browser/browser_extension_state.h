#pragma once

#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

// Where the settings screens learn each browser's extension state. `read` runs on a worker queue: it may read
// files, and is called again and again while the Browsers page shows.
class BrowserExtensionStateSource {
public:
    virtual ~BrowserExtensionStateSource() = default;
    // The state of each named browser (the host's names) that this source serves; the others are left out.
    virtual std::map<QString, BrowserExtensionState> read(const std::vector<QString>& browsers) = 0;
};

// The real source: the browsers' profiles under a home and the host's presence records. A browser whose profile
// files are unchanged since the last read (same names, sizes and modification times) is not parsed again, so
// reading every few seconds costs a few directory listings.
class ProfileExtensionStateSource final : public BrowserExtensionStateSource {
public:
    ProfileExtensionStateSource(BrowserExtensionStateReader reader, std::vector<BrowserProfileFolders> folders,
                                QString presenceDirectory);
    // The extension's ids, this user's browser folders and the host's record folder.
    static std::unique_ptr<ProfileExtensionStateSource> forThisUser();

    std::map<QString, BrowserExtensionState> read(const std::vector<QString>& browsers) override;

private:
    struct Cached {
        QString fingerprint;
        BrowserExtensionState state = BrowserExtensionState::browserNotFound;
    };
    const BrowserExtensionStateReader reader_;
    const std::vector<BrowserProfileFolders> folders_;
    const QString presenceDirectory_;
    std::mutex mutex_;
    std::map<QString, Cached> cache_;
};

// The host's name of the browser a known browser row stands for ("chromium", "chrome", "brave", "edge",
// "firefox"), from its bundle identifier and the desktop entry it was found by; none for a browser the host does
// not serve, a Flatpak's or a Snap's included.
std::optional<QString> hostBrowserName(const QString& bundleId, const QString& desktopEntry);

}  // namespace plumloft
