#include "PlumLoft/browser/firefox_extension_origins.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

constexpr char kId[] = "blocker@plumloft.app";

QByteArray prefsWith(const QByteArray& uuids) {
    return QByteArrayLiteral(
               "// Mozilla User Preferences\n"
               "user_pref(\"browser.startup.page\", 3);\n"
               "user_pref(\"extensions.webextensions.uuids\", \"") +
           uuids + QByteArrayLiteral("\");\n");
}

TEST(FirefoxExtensionOriginsTest, ReadsTheInstallationIdOfTheExtensionFromPrefs) {
    struct Case {
        const char* name;
        QByteArray prefs;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"ours among others",
         prefsWith(R"({\"other@example.org\":\"11111111-aaaa\",\"blocker@plumloft.app\":\"0B6B6A3E-3F2B\"})"),
         QStringLiteral("0b6b6a3e-3f2b")},
        {"not installed", prefsWith(R"({\"other@example.org\":\"11111111-aaaa\"})"), std::nullopt},
        {"no such pref", QByteArrayLiteral("user_pref(\"a\", 1);\n"), std::nullopt},
        {"unclosed string",
         QByteArrayLiteral("user_pref(\"extensions.webextensions.uuids\", \"{\\\"blocker@plumloft.app\\\":\\\"x"), std::nullopt},
        {"not JSON", prefsWith("blocker@plumloft.app"), std::nullopt},
        {"an id of the wrong type", prefsWith(R"({\"blocker@plumloft.app\":5})"), std::nullopt},
        // Another extension whose own name is our id inside its value changes nothing.
        {"our id only inside another's value", prefsWith(R"({\"x@example.org\":\"blocker@plumloft.app\"})"), std::nullopt},
        {"the later line wins",
         prefsWith(R"({\"blocker@plumloft.app\":\"old\"})") + prefsWith(R"({\"blocker@plumloft.app\":\"new\"})"),
         QStringLiteral("new")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirefoxExtensionOrigins::installationIdInPrefs(c.prefs, QString::fromLatin1(kId)), c.expected) << c.name;
    }
}

class FirefoxProfilesTest : public ::testing::Test {
protected:
    void addProfile(const QString& folder, const QByteArray& prefs) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(testing::writeFile(folder + QStringLiteral("/prefs.js"), prefs));
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    QTemporaryDir root_;
    QTemporaryDir elsewhere_;
};

TEST_F(FirefoxProfilesTest, EveryProfileOfProfilesIniCountsAndANewInstallationIsSeenAfterAWhile) {
    const QString root = root_.path();
    ASSERT_TRUE(testing::writeFile(root + QStringLiteral("/profiles.ini"),
                                   QStringLiteral("[General]\nStartWithLastProfile=1\n\n"
                                                  "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n\n"
                                                  "[Profile1]\nName=work\nIsRelative=0\nPath=%1\n\n"
                                                  "[Profile2]\nName=gone\nIsRelative=1\nPath=missing\n")
                                       .arg(elsewhere_.path())
                                       .toUtf8()));
    addProfile(root + QStringLiteral("/abc.default"), prefsWith(R"({\"blocker@plumloft.app\":\"aaaa-1\"})"));
    addProfile(elsewhere_.path(), prefsWith(R"({\"other@example.org\":\"bbbb-2\"})"));
    EXPECT_EQ(FirefoxExtensionOrigins::profileFolders(root),
              (QStringList{root + QStringLiteral("/abc.default"), elsewhere_.path()}));

    FirefoxExtensionOrigins origins(QString::fromLatin1(kId), {root});
    EXPECT_TRUE(origins.isExtension(QStringLiteral("AAAA-1")));
    EXPECT_FALSE(origins.isExtension(QStringLiteral("bbbb-2"))) << "another extension's installation";
    EXPECT_FALSE(origins.isExtension(QString()));

    // Installed in the second profile now: seen once the re-read interval has passed.
    addProfile(elsewhere_.path(), prefsWith(R"({\"blocker@plumloft.app\":\"cccc-3\"})"));
    EXPECT_FALSE(origins.isExtension(QStringLiteral("cccc-3")));
    loop_.advance(FirefoxExtensionOrigins::kRereadInterval);
    EXPECT_TRUE(origins.isExtension(QStringLiteral("cccc-3")));
    EXPECT_TRUE(origins.isExtension(QStringLiteral("aaaa-1")));
}

}  // namespace
}  // namespace plumloft
