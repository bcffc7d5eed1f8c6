#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/liveness.h"
#include "platform/foundation/run_loop.h"
#include "platform/updates/package_install.h"
#include "platform/updates/software_updater.h"
#include "platform/updates/update_feed.h"

namespace plumloft {

class HttpClient;
class PrefixInstaller;
class SerialQueue;

// Our software-update framework: a JSON feed (see UpdateFeedEntry) and packages fetched over HTTPS, each
// package downloaded to a file beside the prefix (never more than the feed announced) and checked for its
// size, its SHA-256 and its detached Ed25519 signature against the public key of the settings before anything
// is unpacked, then unpacked beside the install prefix, accepted only when the version it names (signed with it)
// is the feed's and newer than the running one, and swapped in by renames (PrefixInstaller). The previous prefix stays until the
// new program confirms its start. Off without a feed address or a valid key, and when the program does not run from an install
// prefix it may replace (a build tree, a prefix the user cannot write). Main thread; file work runs on a queue of its own.
class FeedUpdater final : public SoftwareUpdater {
public:
    struct Settings {
        QUrl feedURL;
        std::optional<QByteArray> publicKey;
        // The install prefix of the running program; absent when it runs from a build tree.
        std::optional<QString> installPrefix;
        // The package that owns that prefix, when the package manager installed it: it alone updates it.
        std::optional<PackageInstall> package;
        QString currentVersion;
        TimeInterval checkInterval = 86400;
    };

    // The updater's own alerts, for checks the user asked for.
    class UserInterface {
    public:
        virtual ~UserInterface() = default;
        virtual void showUpdateFound(const UpdateItem& item, std::function<void(bool install)> answer) = 0;
        virtual void showNoUpdate(const QString& currentVersion) = 0;
        virtual void showUpdateError(const QString& message) = 0;
        // Updates are off in this installation, for `reason`.
        virtual void showUpdatesUnavailable(const QString& reason) = 0;
        // A check or download is under way already.
        virtual void showCheckInProgress() = 0;
    };

    struct Actions {
        // Starts `executable` once this process has ended; false when that could not be arranged.
        std::function<bool(const QString& executable)> relaunchAfterExit;
        // Ends this process (the quit decision lets an update's relaunch through).
        std::function<void()> terminate;
    };

    FeedUpdater(Settings settings, HttpClient& http, UserInterface& ui, Actions actions);
    ~FeedUpdater() override;
    FeedUpdater(const FeedUpdater&) = delete;
    FeedUpdater& operator=(const FeedUpdater&) = delete;

    // The settings "update_feed_url" and "update_public_key", this program's prefix (see installPrefixOf).
    static Settings settingsFromEnvironment(const QString& currentVersion, const QString& executable);
    // The prefix of an installed program ("<prefix>/bin/plumloft" beside "<prefix>/share/plumloft"); absent for
    // a build tree.
    static std::optional<QString> installPrefixOf(const QString& executable);
    // Why updates are off for these settings, or none.
    static std::optional<QString> disabledReason(const Settings& settings);

    // --- SoftwareUpdater ---
    bool isEnabled() const override { return !disabledReason_; }
    void setDelegate(SoftwareUpdaterDelegate* delegate) override { delegate_ = delegate; }
    void startUpdater() override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    void setAutomaticallyDownloadsUpdates(bool on) override { automaticallyDownloads_ = on; }
    void checkForUpdatesInBackground() override;
    void checkForUpdates() override;
    void installUpdateOnQuitIfPending() override;
    void confirmStarted() override;

    bool automaticallyDownloadsUpdates() const { return automaticallyDownloads_; }
    bool isBusy() const { return busy_; }
    // The version unpacked beside the prefix and ready to swap in.
    std::optional<QString> stagedVersion() const;
    void waitForFileWorkForTesting();

private:
    enum class Origin { scheduled, user };

    void check(Origin origin);
    void feedArrived(Origin origin, const QByteArray& body, const QString& transportError, int status);
    void download(const UpdateFeedEntry& entry, Origin origin, std::function<void()> then);
    void packageArrived(const UpdateFeedEntry& entry, Origin origin, const QString& archive, std::function<void()> then);
    // Ends the work under way with `logLine`, which the user sees when they asked for it.
    void failed(const QString& logLine, Origin origin);
    void offerInstallOnQuit(const UpdateItem& item);
    void showToUser(const UpdateFeedEntry& entry);
    void installNow(Origin origin);
    void finish(const QString& logLine, Origin origin, bool asError);
    static UpdateItem itemOf(const UpdateFeedEntry& entry);

    Settings settings_;
    HttpClient& http_;
    UserInterface& ui_;
    Actions actions_;
    std::optional<QString> disabledReason_;
    SoftwareUpdaterDelegate* delegate_ = nullptr;
    std::unique_ptr<PrefixInstaller> installer_;
    std::unique_ptr<SerialQueue> files_;
    bool automaticallyChecks_ = false;
    bool automaticallyDownloads_ = false;
    bool started_ = false;
    bool busy_ = false;
    bool installOnQuit_ = false;
    std::optional<UpdateFeedEntry> staged_;
    TimerHandle checkTimer_;
    LivenessToken liveness_;
};

}  // namespace plumloft
