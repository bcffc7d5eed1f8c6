#include "platform/native-messaging/extension_presence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

ExtensionPresence record(const QString& browser, const QString& profile, qint64 pid) {
    return {browser, profile, QStringLiteral("1.1.0"), true, pid, ExtensionPresenceRecords::currentBootId()};
}

TEST(ExtensionPresenceTest, LiveRecordsAreReadAndDeadOnesDropped) {
    testing::TemporaryHome home;
    const QString dir = ExtensionPresenceRecords::defaultDirectory();
    const qint64 self = ::getpid();
    const auto chromium = record("chromium", "p1", self);
    const auto chromiumOther = record("chromium", "p2", self);
    auto fromLastBoot = record("firefox", "p3", self);
    fromLastBoot.bootId = QStringLiteral("0000-old-boot");
    // A process id far above any the kernel hands out.
    const auto deadHost = record("brave", "p4", 1LL << 40);
    for (const auto& r : {chromium, chromiumOther, fromLastBoot, deadHost}) {
        ASSERT_TRUE(ExtensionPresenceRecords::write(dir, r));
    }
    ASSERT_TRUE(testing::writeFile(dir + QStringLiteral("/broken.json"), "{"));

    auto live = ExtensionPresenceRecords::readLive(dir);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_TRUE(std::find(live.begin(), live.end(), chromium) != live.end());
    EXPECT_TRUE(std::find(live.begin(), live.end(), chromiumOther) != live.end());
    // The stale ones are gone from disk; the one that does not parse is left for a person to look at.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 3);

    ExtensionPresenceRecords::remove(dir, chromium);
    live = ExtensionPresenceRecords::readLive(dir);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], chromiumOther);
}

TEST(ExtensionPresenceTest, RecordsRoundTripAndRefuseMissingFields) {
    const auto original = record("edge", "x", 42);
    EXPECT_EQ(ExtensionPresence::fromJson(original.toJson()), original);
    for (const char* bad :
         {"{}", R"({"browser":"edge","profile":"x","bootId":"b"})", R"({"browser":"","profile":"x","hostPid":3,"bootId":"b"})",
          R"({"browser":"edge","profile":"x","hostPid":-1,"bootId":"b"})", "[]", ""}) {
        EXPECT_FALSE(ExtensionPresence::fromJson(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace plumloft
