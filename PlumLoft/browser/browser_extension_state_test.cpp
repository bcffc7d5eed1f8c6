#include "PlumLoft/browser/browser_extension_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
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

// The source the settings screens poll: it reads again whatever changed on disk since the last look, and the
// host's live record wins while it lasts.
TEST(BrowserExtensionStateTest, TheSourceFollowsProfilesAndLiveRecordsAcrossReads) {
    testing::TemporaryHome home;
    const QString chromiumRoot = home.path() + QStringLiteral("/chromium");
    const QString preferences = chromiumRoot + QStringLiteral("/Default/Preferences");
    const QString presence = home.path() + QStringLiteral("/presence");
    ProfileExtensionStateSource source(kStateReader,
                                       {{QStringLiteral("chromium"), false, chromiumRoot},
                                        {QStringLiteral("firefox"), true, home.path() + QStringLiteral("/firefox")}},
                                       presence);
    const std::vector<QString> asked{QStringLiteral("chromium"), QStringLiteral("firefox"), QStringLiteral("vivaldi")};
    const auto chromium = [&] { return source.read(asked).at(QStringLiteral("chromium")); };

    put(preferences, R"({"extensions":{"settings":{}}})");
    const auto first = source.read(asked);
    EXPECT_EQ(first,
              (std::map<QString, BrowserExtensionState>{{QStringLiteral("chromium"), BrowserExtensionState::notInstalled},
                                                        {QStringLiteral("firefox"), BrowserExtensionState::browserNotFound}}))
        << "a browser the source does not serve is left out";

    put(preferences, chromiumPreferences(R"({"state":1,"manifest":{"version":"1.1.0"}})"));
    EXPECT_EQ(chromium(), BrowserExtensionState::installedAndEnabled) << "a changed file is read again";

    // The same length, another state and a later time: not taken for the file read before.
    const QByteArray disabled = chromiumPreferences(R"({"state":0,"manifest":{"version":"1.1.0"}})");
    ASSERT_EQ(disabled.size(), chromiumPreferences(R"({"state":1,"manifest":{"version":"1.1.0"}})").size());
    put(preferences, disabled);
    {
        QFile file(preferences);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QFileInfo(preferences).lastModified().addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(chromium(), BrowserExtensionState::installedButDisabled);

    const ExtensionPresence running{QStringLiteral("chromium"),
                                    QStringLiteral("p1"),
                                    QStringLiteral("1.1.0"),
                                    true,
                                    ::getpid(),
                                    ExtensionPresenceRecords::currentBootId()};
    ASSERT_TRUE(ExtensionPresenceRecords::write(presence, running));
    EXPECT_EQ(chromium(), BrowserExtensionState::installedAndEnabled) << "switched on and running before its files say so";
    ExtensionPresenceRecords::remove(presence, running);
    EXPECT_EQ(chromium(), BrowserExtensionState::installedButDisabled) << "its browser closed: the files count again";

    QDir(chromiumRoot).removeRecursively();
    EXPECT_EQ(chromium(), BrowserExtensionState::browserNotFound);
}

TEST(BrowserExtensionStateTest, HostNamesOfTheKnownBrowsers) {
    const struct {
        const char* bundleId;
        const char* desktopEntry;
        std::optional<QString> host;
    } cases[] = {
        {"com.google.Chrome", "/usr/share/applications/chromium.desktop", QStringLiteral("chromium")},
        {"com.google.Chrome", "/var/lib/flatpak/exports/share/applications/org.chromium.Chromium.desktop", std::nullopt},
        {"org.mozilla.firefox", "/var/lib/snapd/desktop/applications/firefox_firefox.desktop", std::nullopt},
        {"com.google.Chrome", "/usr/share/applications/google-chrome.desktop", QStringLiteral("chrome")},
        {"com.brave.Browser", "/usr/share/applications/brave-browser.desktop", QStringLiteral("brave")},
        {"com.microsoft.edgemac", "/usr/share/applications/microsoft-edge.desktop", QStringLiteral("edge")},
        {"org.mozilla.firefox", "/usr/share/applications/firefox-esr.desktop", QStringLiteral("firefox")},
        {"com.vivaldi.Vivaldi", "/usr/share/applications/vivaldi-stable.desktop", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hostBrowserName(QString::fromLatin1(c.bundleId), QString::fromLatin1(c.desktopEntry)), c.host)
            << c.desktopEntry;
    }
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
