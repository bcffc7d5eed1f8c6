#include "PlumLoft/browser/browser_extension_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

constexpr char kChromiumExtensionId[] = "jpiahoepcepnapippjdfngjchjocaaig";
constexpr char kGeckoExtensionId[] = "blocker@plumloft.app";

const BrowserExtensionStateReader kStateReader({QString::fromLatin1(kChromiumExtensionId),
                                                QString::fromLatin1(kGeckoExtensionId)});

void put(const QString& path, const QByteArray& bytes) {
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    EXPECT_TRUE(testing::writeFile(path, bytes));
}

QByteArray chromiumPreferences(const QByteArray& entry) {
    return R"({"extensions":{"settings":{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa":{"state":1},")" + QByteArray(kChromiumExtensionId) +
           "\":" + entry + "}}}";
}

QByteArray firefoxExtensions(const QByteArray& addon) {
    return R"({"schemaVersion":36,"addons":[{"id":"other@example.com","active":true},)" + addon + "]}";
}

using ProfileFiles = std::vector<std::pair<const char*, QByteArray>>;

// The state read from a browser folder holding only `files` (paths under it).
BrowserExtensionState stateWithFiles(bool firefox, const ProfileFiles& files) {
    testing::TemporaryHome home;
    const BrowserProfileFolders folders{firefox ? QStringLiteral("firefox") : QStringLiteral("chromium"), firefox,
                                        home.path() + QStringLiteral("/browser")};
    for (const auto& [path, bytes] : files) {
        put(folders.root + u'/' + QLatin1String(path), bytes);
    }
    return kStateReader.read(folders, {});
}

TEST(BrowserExtensionStateTest, ChromiumProfilesOnDisk) {
    struct Case {
        const char* name;
        // Files under the browser's user-data folder.
        ProfileFiles files;
        BrowserExtensionState expected;
    };
    const Case cases[] = {
        {"no user-data folder", {}, BrowserExtensionState::browserNotFound},
        {"a profile without the extension",
         {{"Default/Preferences", R"({"extensions":{"settings":{}}})"}},
         BrowserExtensionState::notInstalled},
        {"enabled, in Secure Preferences",
         {{"Default/Secure Preferences", chromiumPreferences(R"({"manifest":{"version":"1.1.0"}})")}},
         BrowserExtensionState::installedAndEnabled},
        {"disabled by a reason",
         {{"Default/Secure Preferences", chromiumPreferences(R"({"disable_reasons":1})")}},
         BrowserExtensionState::installedButDisabled},
        {"disabled, reasons as a list",
         {{"Default/Preferences", chromiumPreferences(R"({"disable_reasons":[1]})")}},
         BrowserExtensionState::installedButDisabled},
        {"disabled, older state field",
         {{"Default/Preferences", chromiumPreferences(R"({"state":0})")}},
         BrowserExtensionState::installedButDisabled},
        {"disabled in one profile, enabled in another",
         {{"Default/Preferences", chromiumPreferences(R"({"state":0})")},
          {"Profile 2/Secure Preferences", chromiumPreferences(R"({"state":1})")}},
         BrowserExtensionState::installedAndEnabled},
        {"enabled but a version before the handshake",
         {{"Default/Preferences", chromiumPreferences(R"({"state":1,"manifest":{"version":"1.0.0"}})")}},
         BrowserExtensionState::needsUpdate},
        {"a folder that is not a profile",
         {{"System Profile/Preferences", chromiumPreferences(R"({"state":1})")}},
         BrowserExtensionState::notInstalled},
        {"damaged preferences", {{"Default/Preferences", "{\"extensions\":"}}, BrowserExtensionState::notInstalled},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stateWithFiles(false, c.files), c.expected) << c.name;
    }
}

TEST(BrowserExtensionStateTest, FirefoxProfilesOnDisk) {
    struct Case {
        const char* name;
        ProfileFiles files;
        BrowserExtensionState expected;
    };
    const Case cases[] = {
        {"no profiles folder", {}, BrowserExtensionState::browserNotFound},
        {"not installed",
         {{"abcd.default-esr/extensions.json", firefoxExtensions(R"({"id":"x@y"})")}},
         BrowserExtensionState::notInstalled},
        {"enabled",
         {{"abcd.default-esr/extensions.json",
           firefoxExtensions(R"({"id":"blocker@plumloft.app","active":true,"version":"1.1.0"})")}},
         BrowserExtensionState::installedAndEnabled},
        {"disabled",
         {{"abcd.default-esr/extensions.json",
           firefoxExtensions(R"({"id":"blocker@plumloft.app","active":false,"userDisabled":true,"version":"1.1.0"})")}},
         BrowserExtensionState::installedButDisabled},
        {"old version",
         {{"abcd.default-esr/extensions.json",
           firefoxExtensions(R"({"id":"blocker@plumloft.app","active":true,"version":"1.0.0"})")}},
         BrowserExtensionState::needsUpdate},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stateWithFiles(true, c.files), c.expected) << c.name;
    }
}

TEST(BrowserExtensionStateTest, TheHostsLiveReportWinsOverFilesNotYetWritten) {
    testing::TemporaryHome home;
    const BrowserProfileFolders chromium{QStringLiteral("chromium"), false, home.path() + QStringLiteral("/chromium")};
    put(chromium.root + QStringLiteral("/Default/Preferences"), R"({"extensions":{"settings":{}}})");
    const auto presence = [](const char* browser, const char* version, bool handshake) {
        return ExtensionPresence{
            QString::fromLatin1(browser), QStringLiteral("p1"), QString::fromLatin1(version), handshake, ::getpid(), QString()};
    };
    EXPECT_EQ(kStateReader.read(chromium, {presence("chromium", "1.1.0", true)}), BrowserExtensionState::installedAndEnabled);
    EXPECT_EQ(kStateReader.read(chromium, {presence("chromium", "1.1.0", false)}), BrowserExtensionState::needsUpdate);
    // Another browser's report says nothing about this one.
    EXPECT_EQ(kStateReader.read(chromium, {presence("brave", "1.1.0", true)}), BrowserExtensionState::notInstalled);
}

TEST(BrowserExtensionStateTest, VersionsBeforeTheHandshake) {
    const std::pair<const char*, bool> cases[] = {{"1.0.0", true}, {"1.0.9", true}, {"1.1.0", false}, {"1.10", false},
                                                  {"2", false},    {"", true},      {"x", true}};
    for (const auto& [version, old] : cases) {
        EXPECT_EQ(BrowserExtensionStateReader::predatesHandshake(version), old) << version;
    }
}

}  // namespace
}  // namespace plumloft
