#include "PlumLoft/browser/native_host_registration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/native-messaging/bridge_secret.h"
#include "platform/native-messaging/native_host_manifest.h"

namespace plumloft {
namespace {

TEST(NativeHostRegistrationTest, RegistersForTheBrowsersPresentAndUninstallRemovesOnlyThisHosts) {
    testing::TemporaryHome home;
    const QString configHome = home.configHome();
    ASSERT_TRUE(QDir().mkpath(configHome + QStringLiteral("/chromium")));
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/.mozilla")));
    const QString host = home.path() + QStringLiteral("/bin/plumloft-native-host");
    ASSERT_TRUE(testing::writeFile(host, "#!/bin/sh\n"));
    QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    NativeHostRegistration::registerForUser(host, home.path(), configHome);

    EXPECT_TRUE(BridgeSecret::read(BridgeSecret::defaultPath()).has_value());
    const QString chromium = configHome + QStringLiteral("/chromium/NativeMessagingHosts/app.plumloft.bridge.json");
    const QString firefox = home.path() + QStringLiteral("/.mozilla/native-messaging-hosts/app.plumloft.bridge.json");
    const auto chromiumManifest = NativeHostManifest::parse(NativeHostManifest::Family::chromium, testing::readFile(chromium));
    ASSERT_TRUE(chromiumManifest.has_value());
    EXPECT_EQ(chromiumManifest->hostPath, host);
    EXPECT_EQ(chromiumManifest->extensionIds, QStringList{"jpiahoepcepnapippjdfngjchjocaaig"});
    const auto firefoxManifest = NativeHostManifest::parse(NativeHostManifest::Family::firefox, testing::readFile(firefox));
    ASSERT_TRUE(firefoxManifest.has_value());
    EXPECT_EQ(firefoxManifest->extensionIds, QStringList{"blocker@plumloft.app"});
    // No browser folder is made for a browser that is not there.
    EXPECT_FALSE(QFileInfo::exists(configHome + QStringLiteral("/google-chrome")));

    // Another installation took Firefox's manifest since: uninstalling this one leaves it.
    ASSERT_TRUE(testing::writeFile(
        firefox, NativeHostManifest::manifest(NativeHostManifest::Family::firefox, "/other/host", {"blocker@plumloft.app"})));
    const QStringList removed = NativeHostRegistration::unregisterForUser(host, home.path(), configHome);
    EXPECT_EQ(removed, QStringList{"the chromium native host manifest"});
    EXPECT_FALSE(QFileInfo::exists(chromium));
    EXPECT_TRUE(QFileInfo::exists(firefox));
}

TEST(NativeHostRegistrationTest, WritesNoManifestForAMissingHost) {
    testing::TemporaryHome home;
    ASSERT_TRUE(QDir().mkpath(home.configHome() + QStringLiteral("/chromium")));
    NativeHostRegistration::registerForUser(home.path() + QStringLiteral("/nowhere"), home.path(), home.configHome());
    EXPECT_FALSE(QFileInfo::exists(home.configHome() + QStringLiteral("/chromium/NativeMessagingHosts")));
}

}  // namespace
}  // namespace plumloft
