#include "platform/native-messaging/native_host_manifest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using NativeHostManifest::Family;
using NativeHostManifest::Outcome;

const QStringList kChromiumIds{QStringLiteral("jpiahoepcepnapippjdfngjchjocaaig")};

NativeHostManifest::Folder folderOf(const QString& home, const QString& browser) {
    for (const auto& folder :
         NativeHostManifest::userFolders(home, home + QStringLiteral("/.config"), home + QStringLiteral("/root"))) {
        if (folder.browser == browser) {
            return folder;
        }
    }
    ADD_FAILURE() << "no folder for " << browser.toStdString();
    return {};
}

TEST(NativeHostManifestTest, ManifestsNameTheHostAndOnlyOurExtension) {
    const QByteArray chromium = NativeHostManifest::manifest(Family::chromium, "/usr/libexec/plumloft/host", kChromiumIds);
    const auto object = QJsonDocument::fromJson(chromium).object();
    EXPECT_EQ(object.value("name").toString(), "app.plumloft.bridge");
    EXPECT_EQ(object.value("type").toString(), "stdio");
    EXPECT_EQ(object.value("path").toString(), "/usr/libexec/plumloft/host");
    EXPECT_EQ(object.value("allowed_origins").toArray(), QJsonArray{"chrome-extension://jpiahoepcepnapippjdfngjchjocaaig/"});
    EXPECT_FALSE(object.contains("allowed_extensions"));

    const QByteArray firefox = NativeHostManifest::manifest(Family::firefox, "/h", {"blocker@plumloft.app"});
    EXPECT_EQ(QJsonDocument::fromJson(firefox).object().value("allowed_extensions").toArray(),
              QJsonArray{"blocker@plumloft.app"});
}

TEST(NativeHostManifestTest, RegistersOnlyWhereTheBrowserExistsAndRewritesOnlyWhenStale) {
    testing::TemporaryHome home;
    const auto chromium = folderOf(home.path(), "chromium");
    const auto brave = folderOf(home.path(), "brave");
    const QString host = home.path() + QStringLiteral("/bin/plumloft-native-host");

    EXPECT_EQ(NativeHostManifest::registerHost(brave, host, kChromiumIds), Outcome::browserAbsent);
    EXPECT_FALSE(QFileInfo::exists(brave.browserRoot));

    ASSERT_TRUE(QDir().mkpath(chromium.browserRoot));
    EXPECT_EQ(NativeHostManifest::registerHost(chromium, host, kChromiumIds), Outcome::written);
    EXPECT_EQ(NativeHostManifest::registerHost(chromium, host, kChromiumIds), Outcome::current);

    // Another build or install of the host, another id, or a damaged file: rewritten to this one.
    const QByteArray stale[] = {
        NativeHostManifest::manifest(Family::chromium, "/elsewhere/host", kChromiumIds),
        NativeHostManifest::manifest(Family::chromium, host, {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}),
        NativeHostManifest::manifest(Family::chromium, host, kChromiumIds + QStringList{"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"}),
        "{ not json",
    };
    for (const QByteArray& bytes : stale) {
        ASSERT_TRUE(testing::writeFile(NativeHostManifest::manifestPath(chromium), bytes));
        EXPECT_EQ(NativeHostManifest::registerHost(chromium, host, kChromiumIds), Outcome::written) << bytes.constData();
        const auto parsed =
            NativeHostManifest::parse(Family::chromium, testing::readFile(NativeHostManifest::manifestPath(chromium)));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->hostPath, host);
        EXPECT_EQ(parsed->extensionIds, kChromiumIds);
    }

    // Another installation's host is not unregistered by this one.
    EXPECT_FALSE(NativeHostManifest::unregisterHost(chromium, QStringLiteral("/elsewhere/host")));
    EXPECT_TRUE(QFileInfo::exists(NativeHostManifest::manifestPath(chromium)));

    // Unregistering removes our manifest and leaves the browser's folder and other hosts alone.
    const QString otherHost = chromium.folder + QStringLiteral("/org.example.other.json");
    ASSERT_TRUE(testing::writeFile(otherHost, "{}"));
    EXPECT_TRUE(NativeHostManifest::unregisterHost(chromium, host));
    EXPECT_FALSE(QFileInfo::exists(NativeHostManifest::manifestPath(chromium)));
    EXPECT_TRUE(QFileInfo::exists(otherHost));
    EXPECT_TRUE(NativeHostManifest::unregisterHost(brave));
}

TEST(NativeHostManifestTest, FirefoxFolderIsBesideItsProfiles) {
    testing::TemporaryHome home;
    const auto firefox = folderOf(home.path(), "firefox");
    ASSERT_TRUE(QDir().mkpath(firefox.browserRoot));
    EXPECT_EQ(NativeHostManifest::registerHost(firefox, "/h", {"blocker@plumloft.app"}), Outcome::written);
    EXPECT_EQ(NativeHostManifest::manifestPath(firefox),
              home.path() + QStringLiteral("/.mozilla/native-messaging-hosts/app.plumloft.bridge.json"));
    EXPECT_EQ(NativeHostManifest::registerHost(firefox, "/h", {"blocker@plumloft.app"}), Outcome::current);
}

TEST(NativeHostManifestTest, APackagesManifestForThisHostReplacesThePerUserOne) {
    testing::TemporaryHome home;
    const auto chromium = folderOf(home.path(), "chromium");
    ASSERT_TRUE(QDir().mkpath(chromium.browserRoot));
    const QString installed = QStringLiteral("/usr/libexec/plumloft/plumloft-native-host");
    ASSERT_EQ(NativeHostManifest::registerHost(chromium, installed, kChromiumIds), Outcome::written);

    ASSERT_TRUE(QDir().mkpath(chromium.systemFolder));
    const QString systemManifest = chromium.systemFolder + QStringLiteral("/app.plumloft.bridge.json");
    ASSERT_TRUE(testing::writeFile(systemManifest, NativeHostManifest::manifest(Family::chromium, installed, kChromiumIds)));
    EXPECT_EQ(NativeHostManifest::registerHost(chromium, installed, kChromiumIds), Outcome::systemWide);
    EXPECT_FALSE(QFileInfo::exists(NativeHostManifest::manifestPath(chromium)));

    // A build tree's host next to a package: the user's own manifest points at the build tree's.
    const QString built = home.path() + QStringLiteral("/build/bin/plumloft-native-host");
    EXPECT_EQ(NativeHostManifest::registerHost(chromium, built, kChromiumIds), Outcome::written);
    EXPECT_EQ(
        NativeHostManifest::parse(Family::chromium, testing::readFile(NativeHostManifest::manifestPath(chromium)))->hostPath,
        built);
}

}  // namespace
}  // namespace plumloft
