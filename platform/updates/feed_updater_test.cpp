// The updater against a feed and packages served from this machine's loopback address, installing into a
// scratch prefix.
#include "platform/updates/feed_updater.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <mutex>

#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/network/curl_http_client.h"
#include "platform/network/testing/loopback_http_server.h"
#include "platform/updates/package_verification.h"
#include "platform/updates/prefix_installer.h"

namespace plumloft {
namespace {

using testing::LoopbackHttpServer;

// An Ed25519 key pair made for the test.
struct SigningKey {
    SigningKey() {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY_keygen(context, &key);
        EVP_PKEY_CTX_free(context);
    }
    ~SigningKey() { EVP_PKEY_free(key); }
    QByteArray publicKey() const {
        size_t length = 32;
        QByteArray raw(32, '\0');
        EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &length);
        return raw;
    }
    QByteArray sign(const QByteArray& message) const {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
        size_t length = 64;
        QByteArray signature(64, '\0');
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }
    EVP_PKEY* key = nullptr;
};

bool writeProgram(const QString& path, const QByteArray& says) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\necho " + says + "\n") < 0) {
        return false;
    }
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The list of what an installation put into `prefix`, as `cmake --install` writes it.
bool writeManifest(const QString& prefix, const QByteArray& lines) {
    return writeText(prefix + QStringLiteral("/share/plumloft/install-manifest"),
                     "# PlumLoft install manifest: the files this installation put into its prefix\n" + lines);
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RecordingDelegate final : public SoftwareUpdaterDelegate {
public:
    void standardUserDriverWillHandleShowingUpdate(bool handleShowing, const UpdateItem& item) override {
        announced.push_back({handleShowing, item.version});
    }
    void standardUserDriverDidReceiveUserAttention(const UpdateItem&) override { ++attention; }
    void standardUserDriverWillFinishUpdateSession() override { ++sessionsFinished; }
    bool updaterWillInstallUpdateOnQuit(const UpdateItem& item, std::function<void(bool)> installNow) override {
        offered.push_back(item.version);
        install = std::move(installNow);
        return takeOver;
    }
    void updaterWillRelaunchApplication() override { ++relaunches; }

    std::vector<std::pair<bool, QString>> announced;
    std::vector<QString> offered;
    std::function<void(bool)> install;
    bool takeOver = true;
    int attention = 0;
    int sessionsFinished = 0;
    int relaunches = 0;
};

class RecordingInterface final : public FeedUpdater::UserInterface {
public:
    void showUpdateFound(const UpdateItem& item, std::function<void(bool)> answer) override {
        found.push_back(item.version);
        answer(installWhenAsked);
    }
    void showNoUpdate(const QString& current) override { upToDate.push_back(current); }
    void showUpdateError(const QString& message) override { errors.push_back(message); }
    void showUpdatesUnavailable(const QString& reason) override { unavailable.push_back(reason); }
    void showCheckInProgress() override { ++inProgress; }

    bool installWhenAsked = true;
    std::vector<QString> found;
    std::vector<QString> upToDate;
    std::vector<QString> errors;
    std::vector<QString> unavailable;
    int inProgress = 0;
};

class FeedUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefix_ = root_.path() + QStringLiteral("/opt/plumloft");
        ASSERT_TRUE(writeProgram(prefix_ + QStringLiteral("/bin/plumloft"), "old"));
        ASSERT_TRUE(writeManifest(prefix_, "bin/plumloft\n"));
        package_ = packageDeclaring("1.2.0");
        ASSERT_FALSE(package_.isEmpty());
        servedPackage_ = package_;
        feed_ = feedFor(package_, key_.sign(package_));
    }

    // A package of an install prefix whose program says "new" and whose version file names `version`.
    QByteArray packageDeclaring(const QByteArray& version) {
        const QString next = root_.path() + QStringLiteral("/next-") + QString::fromLatin1(version);
        if (!writeProgram(next + QStringLiteral("/bin/plumloft"), "new") ||
            !QDir().mkpath(next + QStringLiteral("/share/plumloft"))) {
            return {};
        }
        QFile versionFile(next + QStringLiteral("/share/plumloft/VERSION"));
        if (!versionFile.open(QIODevice::WriteOnly) || versionFile.write(version + "\n") < 0) {
            return {};
        }
        versionFile.close();
        const QString archive = next + QStringLiteral(".tar.gz");
        if (QProcess::execute(QStringLiteral("tar"),
                              {QStringLiteral("-czf"), archive, QStringLiteral("-C"), next, QStringLiteral(".")}) != 0) {
            return {};
        }
        return contents(archive);
    }

    QByteArray feedFor(const QByteArray& package, const QByteArray& signature, const QByteArray& version = "1.2.0") const {
        return "{\"version\": \"" + version + "\", \"url\": \"" + server_.baseUrl() +
               "/package.tar.gz\", \"size\": " + QByteArray::number(package.size()) + ", \"sha256\": \"" +
               QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex() + "\", \"signature\": \"" +
               signature.toBase64() + "\"}";
    }

    LoopbackHttpServer::Response serve(const LoopbackHttpServer::Request& request) {
        std::lock_guard lock(mutex_);
        if (request.target == "/feed.json") {
            return {200, {}, feed_};
        }
        if (request.target == "/package.tar.gz") {
            return {200, {}, servedPackage_};
        }
        return {404, {}, {}};
    }

    std::unique_ptr<FeedUpdater> makeUpdater(const QString& currentVersion = QStringLiteral("1.0.0"), bool relaunches = true) {
        FeedUpdater::Settings settings;
        settings.feedURL = QUrl(QString::fromLatin1(server_.baseUrl() + "/feed.json"));
        settings.publicKey = key_.publicKey();
        settings.installPrefix = prefix_;
        settings.currentVersion = currentVersion;
        auto updater = std::make_unique<FeedUpdater>(settings, http_, ui_,
                                                     FeedUpdater::Actions{[this, relaunches](const QString& program) {
                                                                              relaunched_.push_back(program);
                                                                              return relaunches;
                                                                          },
                                                                          [this] { ++terminations_; }});
        updater->setDelegate(&delegate_);
        return updater;
    }

    // Turns the loop until `condition` holds; the network and the file queue work on threads of their own.
    bool pumpUntil(const std::function<bool()>& condition) {
        return testing::waitFor(
            [&] {
                loop_.runUntilIdle();
                return condition();
            },
            20000, 5);
    }

    void setServed(QByteArray feed, QByteArray package) {
        std::lock_guard lock(mutex_);
        feed_ = std::move(feed);
        servedPackage_ = std::move(package);
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    QTemporaryDir root_;
    QString prefix_;
    SigningKey key_;
    QByteArray package_;
    std::mutex mutex_;
    QByteArray feed_;
    QByteArray servedPackage_;
    LoopbackHttpServer server_{[this](const LoopbackHttpServer::Request& request) { return serve(request); }};
    CurlHttpClient http_{&loop_};
    RecordingDelegate delegate_;
    RecordingInterface ui_;
    std::vector<QString> relaunched_;
    int terminations_ = 0;
};

TEST_F(FeedUpdaterTest, AGoodPackageInstallsAndTheOldPrefixStaysUntilTheNewOneStarted) {
    auto updater = makeUpdater();
    ASSERT_TRUE(updater->isEnabled());
    updater->setAutomaticallyDownloadsUpdates(true);
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(pumpUntil([&] { return !delegate_.offered.empty(); })) << home_.readLog().toStdString();
    EXPECT_EQ(delegate_.offered, std::vector<QString>{QStringLiteral("1.2.0")});
    EXPECT_EQ(updater->stagedVersion(), QStringLiteral("1.2.0"));
    EXPECT_EQ(contents(prefix_ + QStringLiteral("/bin/plumloft")), "#!/bin/sh\necho old\n")
        << "nothing is swapped before the install";

    delegate_.install(false);
    ASSERT_TRUE(pumpUntil([&] { return terminations_ == 1; })) << home_.readLog().toStdString();
    EXPECT_EQ(delegate_.relaunches, 1);
    EXPECT_EQ(relaunched_, std::vector<QString>{prefix_ + QStringLiteral("/bin/plumloft")});
    EXPECT_EQ(contents(prefix_ + QStringLiteral("/bin/plumloft")), "#!/bin/sh\necho new\n");
    EXPECT_TRUE(QFileInfo(prefix_ + QStringLiteral("/bin/plumloft")).isExecutable());
    EXPECT_EQ(contents(prefix_ + QStringLiteral(".previous/bin/plumloft")), "#!/bin/sh\necho old\n");
    EXPECT_FALSE(QFileInfo::exists(prefix_ + QStringLiteral(".update")));
    EXPECT_FALSE(QFileInfo::exists(prefix_ + QStringLiteral(".download")));

    // The new version starts and confirms: only then does the old prefix go.
    updater.reset();
    auto started = makeUpdater(QStringLiteral("1.2.0"));
    started->confirmStarted();
    started->waitForFileWorkForTesting();
    EXPECT_FALSE(QFileInfo::exists(prefix_ + QStringLiteral(".previous")));
    // It finds itself current.
    started->checkForUpdates();
    ASSERT_TRUE(pumpUntil([&] { return !ui_.upToDate.empty(); }));
    EXPECT_EQ(ui_.upToDate, std::vector<QString>{QStringLiteral("1.2.0")});
}

TEST_F(FeedUpdaterTest, TamperedPackagesAndFeedsAreRefusedBeforeAnythingIsUnpacked) {
    QByteArray tampered = package_;
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x40);
    struct Case {
        const char* name;
        QByteArray feed;
        QByteArray package;
        const char* logged;
    };
    const Case cases[] = {
        {"package changed after signing", feedFor(package_, key_.sign(package_)), tampered, "SHA-256 differs"},
        {"feed rewritten to the changed package", feedFor(tampered, key_.sign(package_)), tampered, "signature does not verify"},
        {"signed by another key", feedFor(package_, SigningKey().sign(package_)), package_, "signature does not verify"},
        {"feed that is not one", "<html>oops</html>", package_, "Update feed refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setServed(c.feed, c.package);
        const qsizetype logged = home_.readLog().size();
        auto updater = makeUpdater();
        updater->setAutomaticallyDownloadsUpdates(true);
        updater->checkForUpdatesInBackground();
        ASSERT_TRUE(pumpUntil([&] { return home_.readLog().mid(logged).contains(c.logged) && !updater->isBusy(); }))
            << home_.readLog().toStdString();
        EXPECT_FALSE(updater->stagedVersion());
        EXPECT_TRUE(delegate_.offered.empty());
        EXPECT_FALSE(QFileInfo::exists(prefix_ + QStringLiteral(".update")));
        EXPECT_FALSE(QFileInfo::exists(prefix_ + QStringLiteral(".download")));
        EXPECT_EQ(contents(prefix_ + QStringLiteral("/bin/plumloft")), "#!/bin/sh\necho old\n");
    }
}

// Without automatic downloads the application announces the update; a check the user asks for shows it and
// installs at once when the user agrees.
TEST_F(FeedUpdaterTest, ScheduledChecksLeaveTheAnnouncementToTheApplication) {
    auto updater = makeUpdater();
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(pumpUntil([&] { return !delegate_.announced.empty(); }));
    EXPECT_EQ(delegate_.announced, (std::vector<std::pair<bool, QString>>{{false, QStringLiteral("1.2.0")}}));
    EXPECT_TRUE(ui_.found.empty());

    ui_.installWhenAsked = false;
    updater->checkForUpdates();
    ASSERT_TRUE(pumpUntil([&] { return delegate_.sessionsFinished == 1; }));
    EXPECT_EQ(ui_.found, std::vector<QString>{QStringLiteral("1.2.0")});
    EXPECT_EQ(delegate_.attention, 1);
    EXPECT_EQ(terminations_, 0);

    ui_.installWhenAsked = true;
    updater->checkForUpdates();
    ASSERT_TRUE(pumpUntil([&] { return terminations_ == 1; })) << home_.readLog().toStdString();
    EXPECT_EQ(contents(prefix_ + QStringLiteral("/bin/plumloft")), "#!/bin/sh\necho new\n");
}

TEST_F(FeedUpdaterTest, AnUpdateLeftToTheQuitIsSwappedInAtQuit) {
    delegate_.takeOver = false;
    auto updater = makeUpdater();
    updater->setAutomaticallyDownloadsUpdates(true);
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(pumpUntil([&] { return updater->stagedVersion().has_value(); }));
    updater->installUpdateOnQuitIfPending();
    EXPECT_EQ(contents(prefix_ + QStringLiteral("/bin/plumloft")), "#!/bin/sh\necho new\n");
    EXPECT_EQ(terminations_, 0) << "the application is quitting already";
    EXPECT_TRUE(relaunched_.empty());
}

// The feed's version comes over TLS alone; the package's own, signed with it, must be the feed's and newer than
// the running one. What is refused leaves the prefix as it was and, for a check the user asked for, says why.
TEST_F(FeedUpdaterTest, OnlyANewerSignedVersionIsInstalled) {
    const QByteArray older = packageDeclaring("0.9.0");
    const QByteArray same = packageDeclaring("1.0.0");
    const QByteArray mislabelled = packageDeclaring("1.1.0");
    struct Case {
        const char* name;
        QByteArray feed;
        QByteArray package;
        const char* seen;  // in the log and in what the user is shown
        bool asError;
    };
    const Case cases[] = {
        {"the feed lists an older version", feedFor(older, key_.sign(older), "0.9.0"), older, "No update: 1.0.0 is current",
         false},
        {"the feed lists the running version", feedFor(same, key_.sign(same), "1.0.0"), same, "No update: 1.0.0 is current",
         false},
        {"an old signed package sold as new", feedFor(older, key_.sign(older), "1.2.0"), older,
         "the package is version 0.9.0, the feed says 1.2.0", true},
        {"the running version's package sold as new", feedFor(same, key_.sign(same), "1.0.0.1"), same,
         "the package is version 1.0.0, the feed says 1.0.0.1", true},
        {"a package that names another newer version", feedFor(mislabelled, key_.sign(mislabelled), "1.2.0"), mislabelled,
         "the package is version 1.1.0, the feed says 1.2.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setServed(c.feed, c.package);
        ui_.errors.clear();
        ui_.upToDate.clear();
        const qsizetype logged = home_.readLog().size();
        auto updater = makeUpdater();
        updater->checkForUpdates();
        ASSERT_TRUE(pumpUntil([&] { return !ui_.errors.empty() || !ui_.upToDate.empty(); })) << home_.readLog().toStdString();
        EXPECT_TRUE(home_.readLog().mid(logged).contains(c.seen)) << home_.readLog().mid(logged).toStdString();
        if (c.asError) {
            ASSERT_EQ(ui_.errors.size(), 1u);
            EXPECT_TRUE(ui_.errors[0].contains(QString::fromLatin1(c.seen))) << ui_.errors[0].toStdString();
        } else {
            EXPECT_EQ(ui_.upToDate, std::vector<QString>{QStringLiteral("1.0.0")});
        }
        EXPECT_EQ(terminations_, 0);
        EXPECT_FALSE(QFileInfo::exists(prefix_ + QStringLiteral(".update")));
        EXPECT_FALSE(QFileInfo::exists(prefix_ + QStringLiteral(".download")));
        EXPECT_EQ(contents(prefix_ + QStringLiteral("/bin/plumloft")), "#!/bin/sh\necho old\n");
    }
}

// Feeds and packages larger than they may be are cut off as they arrive, not read whole and judged after.
TEST_F(FeedUpdaterTest, OversizeFeedsAndPackagesAreRefusedAsTheyArrive) {
    QByteArray hugeFeed = feed_;
    hugeFeed.insert(1, "\"padding\": \"" + QByteArray(kMaxUpdateFeedBytes, 'x') + "\", ");
    QByteArray longer = package_ + QByteArray(4096, '\0');
    const struct {
        const char* name;
        QByteArray feed;
        QByteArray package;
        const char* logged;
    } cases[] = {
        {"a feed over 64 KiB", hugeFeed, package_, "Update check failed: Response body larger than 65536 bytes"},
        {"a package longer than the feed says", feed_, longer, "Update download failed: Response body larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServed(c.feed, c.package);
        ui_.errors.clear();
        auto updater = makeUpdater();
        updater->checkForUpdates();
        ASSERT_TRUE(pumpUntil([&] { return !ui_.errors.empty(); })) << home_.readLog().toStdString();
        EXPECT_TRUE(home_.readLog().contains(c.logged)) << home_.readLog().toStdString();
        EXPECT_FALSE(updater->isBusy());
        EXPECT_FALSE(QFileInfo::exists(prefix_ + QStringLiteral(".download")));
        EXPECT_EQ(contents(prefix_ + QStringLiteral("/bin/plumloft")), "#!/bin/sh\necho old\n");
    }
}

// An update whose relaunch cannot be arranged does not end the program: nothing would start it again, and the
// relaunch helper, told of a clean quit, would not either.
TEST_F(FeedUpdaterTest, NoQuitForAnUpdateWithoutARelaunchInPlace) {
    auto updater = makeUpdater(QStringLiteral("1.0.0"), false);
    updater->checkForUpdates();
    ASSERT_TRUE(pumpUntil([&] { return !ui_.errors.empty(); })) << home_.readLog().toStdString();
    EXPECT_EQ(relaunched_.size(), 1u) << "the relaunch was tried";
    EXPECT_EQ(terminations_, 0);
    EXPECT_EQ(delegate_.relaunches, 0) << "the relaunch suite is not marked for an update's quit";
    EXPECT_TRUE(ui_.errors[0].contains(QStringLiteral("could not restart itself")));
    EXPECT_EQ(contents(prefix_ + QStringLiteral("/bin/plumloft")), "#!/bin/sh\necho new\n") << "it starts next time";
    EXPECT_FALSE(updater->isBusy());
}

// A prefix may be shared with the user's own files (`--prefix ~/.local`): the updater swaps a prefix only when it
// holds nothing but what its manifest lists, says why otherwise, and leaves every file of the user's where it was.
TEST_F(FeedUpdaterTest, APrefixThatHoldsTheUsersFilesIsNeverReplaced) {
    struct Case {
        const char* name;
        QString userFile;  // relative to the prefix's parent folder; empty for none
        bool dropManifest;
        const char* reason;
    };
    const Case cases[] = {
        {"a program of the user's beside PlumLoft's", QStringLiteral("plumloft/bin/their-tool"), false, "bin/their-tool"},
        {"a folder of the user's in the prefix", QStringLiteral("plumloft/notes/todo.txt"), false, "notes"},
        {"a hidden file of the user's", QStringLiteral("plumloft/share/.mine"), false, "share/.mine"},
        {"no list of what was installed", QString(), true, "no readable list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(prefix_).removeRecursively();
        QDir(prefix_ + QStringLiteral(".previous")).removeRecursively();
        ASSERT_TRUE(writeProgram(prefix_ + QStringLiteral("/bin/plumloft"), "old"));
        ASSERT_TRUE(writeManifest(prefix_, "bin/plumloft\n"));
        const QString userFile = c.userFile.isEmpty() ? QString() : root_.path() + QStringLiteral("/opt/") + c.userFile;
        if (!userFile.isEmpty()) {
            ASSERT_TRUE(writeText(userFile, "the user's own\n"));
        }
        if (c.dropManifest) {
            QFile::remove(prefix_ + QStringLiteral("/share/plumloft/install-manifest"));
        }

        auto refused = makeUpdater();
        EXPECT_FALSE(refused->isEnabled());
        ui_.unavailable.clear();
        refused->checkForUpdates();
        ASSERT_EQ(ui_.unavailable.size(), 1u);
        EXPECT_TRUE(ui_.unavailable[0].contains(QLatin1String(c.reason))) << ui_.unavailable[0].toStdString();
        if (!userFile.isEmpty()) {
            EXPECT_EQ(contents(userFile), "the user's own\n");
        }
    }

    // A file of the user's that arrives after the update was unpacked stops the swap at the last moment.
    QDir(prefix_).removeRecursively();
    ASSERT_TRUE(writeProgram(prefix_ + QStringLiteral("/bin/plumloft"), "old"));
    ASSERT_TRUE(writeManifest(prefix_, "bin/plumloft\n"));
    delegate_.takeOver = false;
    auto updater = makeUpdater();
    ASSERT_TRUE(updater->isEnabled());
    updater->setAutomaticallyDownloadsUpdates(true);
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(pumpUntil([&] { return updater->stagedVersion().has_value(); })) << home_.readLog().toStdString();
    const QString lateFile = prefix_ + QStringLiteral("/bin/their-tool");
    ASSERT_TRUE(writeText(lateFile, "the user's own\n"));
    updater->installUpdateOnQuitIfPending();
    EXPECT_EQ(contents(prefix_ + QStringLiteral("/bin/plumloft")), "#!/bin/sh\necho old\n");
    EXPECT_EQ(contents(lateFile), "the user's own\n");
    EXPECT_FALSE(QFileInfo::exists(prefix_ + QStringLiteral(".previous")));
    EXPECT_TRUE(home_.readLog().contains("holds bin/their-tool, which PlumLoft did not install"));
}

// The folders beside the prefix that the updater works in are removed only when they are its own.
TEST_F(FeedUpdaterTest, FoldersBesideThePrefixThatAreNotTheUpdatersStay) {
    const QString theirs = prefix_ + QStringLiteral(".previous/diary.txt");
    ASSERT_TRUE(writeText(theirs, "the user's own\n"));
    const QString theirStaging = prefix_ + QStringLiteral(".update/photo.jpg");
    ASSERT_TRUE(writeText(theirStaging, "the user's own\n"));
    delegate_.takeOver = false;
    auto updater = makeUpdater();
    updater->setAutomaticallyDownloadsUpdates(true);
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(pumpUntil([&] { return !updater->isBusy(); }));
    EXPECT_FALSE(updater->stagedVersion()) << "nothing is unpacked over a folder of the user's";
    EXPECT_EQ(contents(theirStaging), "the user's own\n");

    QDir(prefix_ + QStringLiteral(".update")).removeRecursively();
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(pumpUntil([&] { return updater->stagedVersion().has_value(); })) << home_.readLog().toStdString();
    updater->installUpdateOnQuitIfPending();
    EXPECT_EQ(contents(prefix_ + QStringLiteral("/bin/plumloft")), "#!/bin/sh\necho old\n")
        << "the previous prefix's place is taken";
    EXPECT_EQ(contents(theirs), "the user's own\n");
    updater->confirmStarted();
    updater->waitForFileWorkForTesting();
    EXPECT_EQ(contents(theirs), "the user's own\n");
}

// A check the user asks for always ends in something they see: here, that updates are off, or that a check is
// under way.
TEST_F(FeedUpdaterTest, AUserCheckThatCannotRunSaysWhy) {
    FeedUpdater::Settings settings;
    FeedUpdater off(settings, http_, ui_, {});
    off.checkForUpdates();
    EXPECT_EQ(ui_.unavailable, std::vector<QString>{QStringLiteral("no update feed is set")});

    auto updater = makeUpdater();
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(updater->isBusy());
    updater->checkForUpdates();
    EXPECT_EQ(ui_.inProgress, 1);
    ASSERT_TRUE(pumpUntil([&] { return !updater->isBusy(); }));
}

TEST(FeedUpdaterSettingsTest, UpdatesAreOffWhereNothingCanBeReplaced) {
    testing::TemporaryHome home;
    QTemporaryDir root;
    const QString prefix = root.path() + QStringLiteral("/opt/plumloft");
    QDir().mkpath(prefix + QStringLiteral("/bin"));
    writeManifest(prefix, "bin/plumloft\n");
    QDir().mkpath(root.path() + QStringLiteral("/build/bin"));
    QFile(root.path() + QStringLiteral("/build/CMakeCache.txt")).open(QIODevice::WriteOnly);
    QDir().mkpath(root.path() + QStringLiteral("/build/share/plumloft"));

    EXPECT_EQ(FeedUpdater::installPrefixOf(prefix + QStringLiteral("/bin/plumloft")), prefix);
    EXPECT_FALSE(FeedUpdater::installPrefixOf(root.path() + QStringLiteral("/build/bin/plumloft"))) << "a build tree";
    EXPECT_FALSE(FeedUpdater::installPrefixOf(root.path() + QStringLiteral("/plumloft")));

    FeedUpdater::Settings settings;
    settings.feedURL = QUrl(QStringLiteral("https://updates.example/feed.json"));
    settings.publicKey = QByteArray(32, '\x01');
    settings.installPrefix = prefix;
    EXPECT_FALSE(FeedUpdater::disabledReason(settings));
    struct Case {
        const char* name;
        std::function<void(FeedUpdater::Settings&)> change;
    };
    const Case cases[] = {
        {"no feed", [](auto& s) { s.feedURL = QUrl(); }},
        {"plain http feed", [](auto& s) { s.feedURL = QUrl(QStringLiteral("http://updates.example/feed.json")); }},
        {"no key", [](auto& s) { s.publicKey.reset(); }},
        {"a build tree", [](auto& s) { s.installPrefix.reset(); }},
        {"an install the package manager owns", [](auto& s) { s.package = PackageInstall{QStringLiteral("plumloft")}; }},
    };
    for (const Case& c : cases) {
        FeedUpdater::Settings changed = settings;
        c.change(changed);
        EXPECT_TRUE(FeedUpdater::disabledReason(changed)) << c.name;
    }
    if (::geteuid() != 0) {  // permissions do not bind the superuser
        QFile::setPermissions(root.path() + QStringLiteral("/opt"), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_TRUE(FeedUpdater::disabledReason(settings)) << "a prefix whose folder the user cannot write";
        QFile::setPermissions(root.path() + QStringLiteral("/opt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    EXPECT_EQ(parseEd25519PublicKey(QString::fromLatin1(QByteArray(32, '\x01').toBase64())), QByteArray(32, '\x01'));
    EXPECT_EQ(parseEd25519PublicKey(QString::fromLatin1(QByteArray(32, '\x02').toHex())), QByteArray(32, '\x02'));
    EXPECT_FALSE(parseEd25519PublicKey(QStringLiteral("short")));
}

}  // namespace
}  // namespace plumloft
