#include "platform/updates/feed_updater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/foundation/serial_queue.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text_logger.h"
#include "platform/network/http_client.h"
#include "platform/updates/install_manifest.h"
#include "platform/updates/package_verification.h"
#include "platform/updates/prefix_installer.h"

namespace plumloft {
namespace {

constexpr TimeInterval kFeedTimeout = 30;
constexpr TimeInterval kPackageTimeout = 900;

}  // namespace

FeedUpdater::FeedUpdater(Settings settings, HttpClient& http, UserInterface& ui, Actions actions)
    : settings_(std::move(settings)), http_(http), ui_(ui), actions_(std::move(actions)) {
    disabledReason_ = disabledReason(settings_);
    if (settings_.installPrefix) {
        installer_ = std::make_unique<PrefixInstaller>(*settings_.installPrefix);
    }
    files_ = std::make_unique<SerialQueue>("com.plumloft.updates");
}

FeedUpdater::~FeedUpdater() {
    // Finishes file work that already started before anything it reports to goes away.
    files_.reset();
}

std::optional<QString> FeedUpdater::installPrefixOf(const QString& executable) {
    const QFileInfo program(executable);
    const QDir bin = program.absoluteDir();
    if (bin.dirName() != QLatin1String("bin")) {
        return std::nullopt;
    }
    const QString prefix = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("..")));
    const QDir prefixDir(prefix);
    if (!prefixDir.exists(QStringLiteral("share/plumloft")) || prefixDir.exists(QStringLiteral("CMakeCache.txt"))) {
        return std::nullopt;
    }
    return prefix;
}

FeedUpdater::Settings FeedUpdater::settingsFromEnvironment(const QString& currentVersion, const QString& executable) {
    Settings settings;
    const QString feed = serviceSetting(QStringLiteral("update_feed_url")).trimmed();
    settings.feedURL = feed.isEmpty() ? QUrl() : QUrl(feed, QUrl::StrictMode);
    settings.publicKey = parseEd25519PublicKey(serviceSetting(QStringLiteral("update_public_key")));
    settings.installPrefix = installPrefixOf(executable);
    if (settings.installPrefix) {
        settings.package = packageInstallOf(*settings.installPrefix);
    }
    settings.currentVersion = currentVersion;
    return settings;
}

std::optional<QString> FeedUpdater::disabledReason(const Settings& settings) {
    // Whatever the feed says: replacing files the package manager owns would leave it with a false record of them,
    // and superuser rights (a prefix root may write) do not change that.
    if (settings.package) {
        return QStringLiteral("PlumLoft was installed with the package manager, which updates it (package %1)")
            .arg(settings.package->packageName);
    }
    if (settings.feedURL.isEmpty()) {
        return QStringLiteral("no update feed is set");
    }
    if (!isAllowedUpdateURL(settings.feedURL)) {
        return QStringLiteral("the update feed is not an https address");
    }
    if (!settings.publicKey) {
        return QStringLiteral("no valid update key is set");
    }
    if (!settings.installPrefix) {
        return QStringLiteral("PlumLoft does not run from an install prefix");
    }
    const QFileInfo prefix(*settings.installPrefix);
    const QFileInfo parent(prefix.absolutePath());
    if (!prefix.isWritable() || !parent.isWritable()) {
        return QStringLiteral("the install prefix %1 cannot be replaced by this user").arg(*settings.installPrefix);
    }
    // A prefix shared with other files (`--prefix ~/.local`) cannot be swapped whole without taking them along.
    if (const std::optional<QString> foreign = install_manifest::foreignContent(*settings.installPrefix)) {
        return QStringLiteral("PlumLoft replaces only what it installed, and ") + *foreign;
    }
    return std::nullopt;
}

UpdateItem FeedUpdater::itemOf(const UpdateFeedEntry& entry) {
    return {entry.version, entry.version};
}

std::optional<QString> FeedUpdater::stagedVersion() const {
    return staged_ ? std::optional<QString>(staged_->version) : std::nullopt;
}

void FeedUpdater::waitForFileWorkForTesting() {
    files_->waitUntilIdleForTesting();
}

void FeedUpdater::startUpdater() {
    if (started_) {
        return;
    }
    started_ = true;
    if (disabledReason_) {
        log(LogCategory::APP, QStringLiteral("Updates are off: ") + *disabledReason_);
    }
}

void FeedUpdater::setAutomaticallyChecksForUpdates(bool on) {
    automaticallyChecks_ = on;
    if (!on || disabledReason_) {
        checkTimer_.cancel();
        return;
    }
    if (!checkTimer_.isActive()) {
        checkTimer_ = RunLoop::main().scheduleRepeating(settings_.checkInterval, [this] { checkForUpdatesInBackground(); });
    }
}

void FeedUpdater::checkForUpdatesInBackground() {
    check(Origin::scheduled);
}

void FeedUpdater::checkForUpdates() {
    // A check the user asked for always ends in something they see.
    if (disabledReason_) {
        log(LogCategory::APP, QStringLiteral("Update check not possible: ") + *disabledReason_);
        ui_.showUpdatesUnavailable(*disabledReason_);
        return;
    }
    if (busy_) {
        log(LogCategory::APP, QStringLiteral("Update check asked for while one is under way"));
        ui_.showCheckInProgress();
        return;
    }
    check(Origin::user);
}

void FeedUpdater::check(Origin origin) {
    if (disabledReason_ || busy_) {
        return;
    }
    busy_ = true;
    HttpRequest request;
    request.url = settings_.feedURL;
    request.timeout = kFeedTimeout;
    // A feed is a few hundred bytes; a larger answer is refused as it arrives, never held whole.
    request.maxBodyBytes = kMaxUpdateFeedBytes;
    const LivenessToken::Watch alive = liveness_.watch();
    http_.send(std::move(request), [this, alive, origin](HttpResponse response) {
        if (alive.alive()) {
            feedArrived(origin, response.body, response.error, response.statusCode);
        }
    });
}

void FeedUpdater::finish(const QString& logLine, Origin origin, bool asError) {
    busy_ = false;
    log(LogCategory::APP, logLine);
    if (origin == Origin::user) {
        if (asError) {
            ui_.showUpdateError(logLine);
        } else {
            ui_.showNoUpdate(settings_.currentVersion);
        }
    }
}

void FeedUpdater::feedArrived(Origin origin, const QByteArray& body, const QString& transportError, int status) {
    if (!transportError.isEmpty() || status < 200 || status >= 300) {
        finish(QStringLiteral("Update check failed: ") +
                   (transportError.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : transportError),
               origin, true);
        return;
    }
    QString error;
    const std::optional<UpdateFeedEntry> entry = parseUpdateFeed(body, &error);
    if (!entry) {
        finish(QStringLiteral("Update feed refused: ") + error, origin, true);
        return;
    }
    const std::optional<int> order = compareVersions(entry->version, settings_.currentVersion);
    if (!order || *order <= 0) {
        finish(QStringLiteral("No update: %1 is current (the feed lists %2)").arg(settings_.currentVersion, entry->version),
               origin, false);
        return;
    }
    const UpdateItem item = itemOf(*entry);
    if (origin == Origin::user) {
        if (delegate_) {
            delegate_->standardUserDriverDidReceiveUserAttention(item);
        }
        showToUser(*entry);
        return;
    }
    if (staged_ && staged_->version == entry->version) {
        busy_ = false;
        return;  // already waiting to be installed
    }
    if (automaticallyDownloads_) {
        const LivenessToken::Watch alive = liveness_.watch();
        download(*entry, Origin::scheduled, [this, alive, item] {
            if (alive.alive()) {
                offerInstallOnQuit(item);
            }
        });
        return;
    }
    busy_ = false;
    const bool updaterShows = !delegate_ || !delegate_->supportsGentleScheduledUpdateReminders() ||
                              delegate_->standardUserDriverShouldHandleShowingScheduledUpdate(item, false);
    if (delegate_) {
        delegate_->standardUserDriverWillHandleShowingUpdate(updaterShows, item);
    }
    if (updaterShows) {
        showToUser(*entry);
    }
}

void FeedUpdater::showToUser(const UpdateFeedEntry& entry) {
    busy_ = true;
    const LivenessToken::Watch alive = liveness_.watch();
    ui_.showUpdateFound(itemOf(entry), [this, alive, entry](bool install) {
        if (!alive.alive()) {
            return;
        }
        if (!install) {
            busy_ = false;
            if (delegate_) {
                delegate_->standardUserDriverWillFinishUpdateSession();
            }
            return;
        }
        if (staged_ && staged_->version == entry.version) {
            installNow(Origin::user);
            return;
        }
        download(entry, Origin::user, [this, alive] {
            if (alive.alive()) {
                installNow(Origin::user);
            }
        });
    });
}

void FeedUpdater::failed(const QString& logLine, Origin origin) {
    busy_ = false;
    log(LogCategory::APP, logLine);
    if (origin == Origin::user) {
        ui_.showUpdateError(logLine);
    }
}

void FeedUpdater::download(const UpdateFeedEntry& entry, Origin origin, std::function<void()> then) {
    busy_ = true;
    const QString archive = installer_->prefix() + QStringLiteral(".download");
    HttpRequest request;
    request.url = entry.packageURL;
    request.timeout = kPackageTimeout;
    // Straight to the disk, and no more than the feed announced: nothing larger is taken in.
    request.bodyFile = archive;
    request.maxBodyBytes = std::min(entry.size, kMaxUpdatePackageBytes);
    const LivenessToken::Watch alive = liveness_.watch();
    http_.send(std::move(request), [this, alive, entry, origin, archive, then = std::move(then)](HttpResponse response) mutable {
        if (!alive.alive()) {
            return;
        }
        if (!response.isSuccess()) {
            QFile::remove(archive);
            failed(QStringLiteral("Update download failed: ") +
                       (response.error.isEmpty() ? QStringLiteral("HTTP %1").arg(response.statusCode) : response.error),
                   origin);
            return;
        }
        packageArrived(entry, origin, archive, std::move(then));
    });
}

void FeedUpdater::packageArrived(const UpdateFeedEntry& entry, Origin origin, const QString& archive,
                                 std::function<void()> then) {
    const QByteArray publicKey = settings_.publicKey.value_or(QByteArray());
    PrefixInstaller* installer = installer_.get();
    const QString currentVersion = settings_.currentVersion;
    const LivenessToken::Watch alive = liveness_.watch();
    files_->async([this, alive, installer, publicKey, entry, origin, archive, currentVersion, then = std::move(then)]() mutable {
        // Nothing of an unverified package is unpacked.
        std::optional<QString> refusal = verifyUpdatePackageFile(archive, entry, publicKey);
        if (!refusal) {
            refusal = installer->stage(archive);
        }
        if (!refusal) {
            // The feed's version is only as good as the connection that brought it; the package's own is signed.
            const std::optional<QString> declared = installer->stagedVersion();
            const std::optional<int> againstFeed = declared ? compareVersions(*declared, entry.version) : std::nullopt;
            const std::optional<int> againstRunning = declared ? compareVersions(*declared, currentVersion) : std::nullopt;
            if (!declared) {
                refusal = QStringLiteral("the package names no version");
            } else if (againstFeed != 0) {
                refusal = QStringLiteral("the package is version %1, the feed says %2").arg(*declared, entry.version);
            } else if (!againstRunning || *againstRunning <= 0) {
                refusal =
                    QStringLiteral("the package's version %1 is not newer than the running %2").arg(*declared, currentVersion);
            }
            if (refusal) {
                installer->discardStaged();
            }
        }
        QFile::remove(archive);
        RunLoop::main().post([this, alive, entry, origin, refusal, then = std::move(then)] {
            if (!alive.alive()) {
                return;
            }
            if (refusal) {
                failed(QStringLiteral("Update %1 refused: %2").arg(entry.version, *refusal), origin);
                return;
            }
            busy_ = false;
            staged_ = entry;
            log(LogCategory::APP,
                QStringLiteral("Update %1 verified and unpacked beside %2").arg(entry.version, installer_->prefix()));
            if (then) {
                then();
            }
        });
    });
}

void FeedUpdater::offerInstallOnQuit(const UpdateItem& item) {
    const LivenessToken::Watch alive = liveness_.watch();
    const bool takenOver = delegate_ && delegate_->updaterWillInstallUpdateOnQuit(item, [this, alive](bool userAsked) {
        if (alive.alive()) {
            installNow(userAsked ? Origin::user : Origin::scheduled);
        }
    });
    installOnQuit_ = !takenOver;
}

void FeedUpdater::installNow(Origin origin) {
    if (!staged_ || !installer_) {
        log(LogCategory::APP, QStringLiteral("No unpacked update to install"));
        return;
    }
    busy_ = true;
    PrefixInstaller* installer = installer_.get();
    const LivenessToken::Watch alive = liveness_.watch();
    files_->async([this, alive, installer, origin] {
        const std::optional<QString> failure = installer->swap();
        RunLoop::main().post([this, alive, failure, origin] {
            if (!alive.alive()) {
                return;
            }
            if (failure) {
                failed(QStringLiteral("Update could not be installed: ") + *failure, origin);
                return;
            }
            busy_ = false;
            const QString version = staged_->version;
            staged_.reset();
            installOnQuit_ = false;
            log(LogCategory::APP, QStringLiteral("Update %1 installed into %2").arg(version, installer_->prefix()));
            const QString program = QDir(installer_->prefix()).filePath(QString::fromLatin1(PrefixInstaller::kMainProgram));
            // Only with the successor arranged does this process end as an update's relaunch: otherwise nothing
            // would start PlumLoft again, and the relaunch helper, told of a clean quit, would not either.
            if (!actions_.relaunchAfterExit || !actions_.relaunchAfterExit(program)) {
                log(LogCategory::APP, QStringLiteral("Could not arrange the relaunch of %1; PlumLoft keeps running and "
                                                     "starts version %2 the next time it starts")
                                          .arg(program, version));
                if (origin == Origin::user) {
                    ui_.showUpdateError(QStringLiteral("PlumLoft %1 is installed, but PlumLoft could not restart itself. "
                                                       "It keeps running and starts the new version the next time it starts.")
                                            .arg(version));
                }
                return;
            }
            if (delegate_) {
                delegate_->updaterWillRelaunchApplication();
            }
            if (actions_.terminate) {
                actions_.terminate();
            }
        });
    });
}

void FeedUpdater::installUpdateOnQuitIfPending() {
    if (!installOnQuit_ || !staged_ || !installer_) {
        return;
    }
    // The process is ending: the swap runs now, and the next start is the new version.
    std::optional<QString> failure;
    files_->sync([&] { failure = installer_->swap(); });
    log(LogCategory::APP, failure ? QStringLiteral("Update could not be installed at quit: ") + *failure
                                  : QStringLiteral("Update %1 installed at quit").arg(staged_->version));
    staged_.reset();
    installOnQuit_ = false;
}

void FeedUpdater::confirmStarted() {
    if (!installer_ || !QFileInfo::exists(installer_->previousPath())) {
        return;
    }
    PrefixInstaller* installer = installer_.get();
    const QString version = settings_.currentVersion;
    files_->async([installer, version] {
        const std::optional<QString> kept = installer->removePrevious();
        log(LogCategory::APP,
            kept ? QStringLiteral("Version %1 started; the previous install prefix stays: %2").arg(version, *kept)
                 : QStringLiteral("Version %1 started; the previous install prefix is removed").arg(version));
    });
}

}  // namespace plumloft
