#include <QJsonDocument>
#include <QJsonObject>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

using testing::app;
using testing::contains;
using testing::group;

class UnlocksAndOpensTest : public testing::EngineFixture {
protected:
    QString today() const { return Calendar::current().dayKey(loop_.now()); }
    QJsonObject stored(const char* key) {
        return QJsonDocument::fromJson(sharedDefaults().dataForKey(QString::fromLatin1(key)).value_or(QByteArray())).object();
    }
};

TEST_F(UnlocksAndOpensTest, AnUnlockIsOpenStrictlyBetweenItsEnds) {
    start();
    const Date t = loop_.now();
    engine_->setUnlock(QStringLiteral("org.example.Chat"), 60);
    EXPECT_FALSE(engine_->isUnlocked(QStringLiteral("org.example.Chat"))) << "not at the moment it was set";
    loop_.advance(59.9);
    EXPECT_TRUE(engine_->isUnlocked(QStringLiteral("org.example.Chat")));
    EXPECT_EQ(engine_->activeUnlockKeys(), std::vector<QString>{QStringLiteral("org.example.Chat")});
    loop_.advance(0.1);
    EXPECT_FALSE(engine_->isUnlocked(QStringLiteral("org.example.Chat")));

    // A second unlock of the key replaces the first.
    engine_->setUnlock(QStringLiteral("org.example.Chat"), 10);
    engine_->setUnlock(QStringLiteral("org.example.Chat"), 5);
    EXPECT_EQ(engine_->unlocksById->at(QStringLiteral("org.example.Chat")).until, (t + 65).timeIntervalSince1970());
    EXPECT_FALSE(engine_->isUnlocked(QStringLiteral("never")));
}

TEST_F(UnlocksAndOpensTest, OffListUnlocksOfAnyGroupCount) {
    start();
    EXPECT_FALSE(engine_->isOffWhitelistUnlocked());
    engine_->setUnlock(QStringLiteral("ANY-GROUP|off-whitelist"), 30);
    loop_.advance(1);
    EXPECT_TRUE(engine_->isOffWhitelistUnlocked());
    loop_.advance(30);
    EXPECT_FALSE(engine_->isOffWhitelistUnlocked());
}

TEST_F(UnlocksAndOpensTest, ABlockPageUnlockCountsOneOpenForTheRuleAndTheGroupAndUnlocksTheRule) {
    RizovOdurivInstance news = group(QStringLiteral("News"), {contains(QStringLiteral("news.example"))}, 1);
    news.unlockTimeIndex = 2;  // three minutes
    start({news});
    const QString idText = uuidString(news.id);
    const QString opensKey = idText + QStringLiteral("|r-news.example");

    center_.post(QStringLiteral("websiteUnlocked"), {{QStringLiteral("url"), QStringLiteral("https://news.example/today")}});
    loop_.runUntilIdle();
    EXPECT_EQ(DailyOpens::count(engine_->dailyOpensByWebRule.get(), today(), opensKey), 1);
    EXPECT_EQ(DailyOpens::count(engine_->dailyOpensByAppGroupId.get(), today(), idText), 1);
    ASSERT_TRUE(engine_->unlocksById->contains(opensKey));
    EXPECT_EQ(engine_->unlocksById->at(opensKey).until - engine_->unlocksById->at(opensKey).from, 180);
    EXPECT_EQ(engine_->unlocksById->size(), 1u) << "no application is unlocked by it";
    loop_.advance(1);
    EXPECT_FALSE(engine_->getBlockingConfigFromSite(QStringLiteral("https://news.example/today")));

    // Stored at once, all three tables.
    EXPECT_EQ(stored(DailyOpens::kWebRulesKey).value(today()).toObject().value(opensKey).toInteger(), 1);
    EXPECT_EQ(stored(DailyOpens::kGroupsKey).value(today()).toObject().value(idText).toInteger(), 1);

    // Nothing to unlock: no rule, or an allowing winner, or a notification without an address.
    engine_->unlockWebsite(QStringLiteral("https://other.example/"));
    center_.post(QStringLiteral("websiteUnlocked"), {{QStringLiteral("url"), 42}});
    loop_.runUntilIdle();
    EXPECT_EQ(engine_->dailyOpensByAppGroupId->at(today()).at(idText), 1);
}

TEST_F(UnlocksAndOpensTest, OpensAreCountedPerApplicationOrPerGroupAsTheSettingSays) {
    RizovOdurivInstance chat = group(QStringLiteral("Chat"), {}, 1);
    chat.apps = {app(QStringLiteral("org.example.Chat"))};
    start({chat});
    const QString idText = uuidString(chat.id);
    engine_->incrementTodaysAppOpens(QStringLiteral("org.example.Chat"));
    engine_->incrementTodaysGroupOpens(idText);
    engine_->incrementTodaysGroupOpens(idText);
    EXPECT_EQ(stored(DailyOpens::kAppsKey).value(today()).toObject().value(QStringLiteral("org.example.Chat")).toInteger(), 1);

    // Without the settings object opens count per group.
    EXPECT_EQ(engine_->todaysOpensAndGoal(QStringLiteral("org.example.Chat"), idText), (std::pair<qint64, qint64>(2, 5)));
    RizovOdurivGlobalSettings settings(sharedDefaults());
    engine_->setGlobalSettings(&settings);
    EXPECT_EQ(engine_->todaysOpensAndGoal(QStringLiteral("org.example.Chat"), idText).first, 1);
    settings.countOpenSelectedOptionIndex.set(1);
    EXPECT_EQ(engine_->todaysOpensAndGoal(QStringLiteral("org.example.Chat"), idText).first, 2);
    EXPECT_EQ(engine_->todaysOpensAndGoal(QStringLiteral("org.example.Unlisted"), idText), (std::pair<qint64, qint64>(0, 0)));
    engine_->setGlobalSettings(nullptr);
}

TEST_F(UnlocksAndOpensTest, OpeningPastTheGoalRestartsTheStreakOfEveryGroupListingTheApplication) {
    const Date started = loop_.now() - 10 * 86400;
    RizovOdurivInstance once = group(QStringLiteral("Once"), {}, 1);
    once.dailyOpenGoalIndex = 1;
    once.apps = {app(QStringLiteral("org.example.Chat")), app(QStringLiteral("org.example.Chat"))};
    once.streakStart = started;
    RizovOdurivInstance disabled = once;
    disabled.id = QUuid(QStringLiteral("00000000-0000-4000-8000-000000000002"));
    disabled.isDisabled = true;
    disabled.apps = {app(QStringLiteral("org.example.Chat"))};
    RizovOdurivInstance generous = once;
    generous.id = QUuid(QStringLiteral("00000000-0000-4000-8000-000000000003"));
    generous.dailyOpenGoalIndex = 0;
    start({once, disabled, generous});

    engine_->incrementTodaysAppOpens(QStringLiteral("org.example.Chat"));
    EXPECT_TRUE(events(QStringLiteral("streakFailed")).empty()) << "the first open is within a goal of one";
    engine_->incrementTodaysAppOpens(QStringLiteral("org.example.Chat"));
    const auto failed = events(QStringLiteral("streakFailed"));
    ASSERT_EQ(failed.size(), 3u) << "twice for the group listing it twice, once for the disabled one";
    EXPECT_EQ(failed[0].properties->value(QStringLiteral("reason")), QStringLiteral("appDailyOpens"));
    EXPECT_EQ(failed[0].properties->value(QStringLiteral("currOpens")).toLongLong(), 2);
    EXPECT_EQ(failed[0].properties->value(QStringLiteral("goalOpens")).toLongLong(), 1);
    EXPECT_EQ(engine_->rizovOdurivInstances->at(0).streakStart, loop_.now());
    EXPECT_EQ(engine_->rizovOdurivInstances->at(1).streakStart, loop_.now());
    EXPECT_EQ(engine_->rizovOdurivInstances->at(2).streakStart, started);
    const auto reloaded = GroupListDocument::load(sharedDefaults());
    EXPECT_EQ(reloaded.groups.at(0).streakStart, loop_.now()) << "saved";
}

TEST_F(UnlocksAndOpensTest, OpeningASitePastTheGoalRestartsItsGroupsStreak) {
    RizovOdurivInstance sites = group(QStringLiteral("Sites"), {contains(QStringLiteral("a.example"))}, 1);
    sites.dailyOpenGoalIndex = 1;
    sites.streakStart = loop_.now() - 86400;
    start({group(QStringLiteral("First"), {}, 2), sites});
    const auto match = engine_->findPriorityRuleForURL(QStringLiteral("https://a.example/"));
    ASSERT_TRUE(match);
    engine_->incrementTodaysWebsiteOpens(*match);
    EXPECT_TRUE(events(QStringLiteral("streakFailed")).empty());
    engine_->incrementTodaysWebsiteOpens(*match);
    const auto failed = events(QStringLiteral("streakFailed"));
    ASSERT_EQ(failed.size(), 1u);
    const QVariantMap& properties = *failed[0].properties;
    EXPECT_EQ(properties.value(QStringLiteral("reason")), QStringLiteral("siteDailyOpens"));
    EXPECT_EQ(properties.value(QStringLiteral("currOpens")).toLongLong(), 2);
    EXPECT_EQ(properties.value(QStringLiteral("ruleId")), QStringLiteral("r-a.example"));
    EXPECT_EQ(properties.value(QStringLiteral("groupId")).toString().toUpper(), uuidString(sites.id));
    EXPECT_EQ(engine_->rizovOdurivInstances->at(1).streakStart, loop_.now());
}

TEST_F(UnlocksAndOpensTest, StoredOpensLoadAndAnUnreadableTableIsKeptAside) {
    const DailyOpensTable apps{{QStringLiteral("2023-11-13"), {{QStringLiteral("org.example.Chat"), 4}}}};
    sharedDefaults().setData(QString::fromLatin1(DailyOpens::kAppsKey), DailyOpens::encode(apps));
    sharedDefaults().setData(QString::fromLatin1(DailyOpens::kWebRulesKey), QByteArrayLiteral("{not json"));
    sharedDefaults().setData(QString::fromLatin1(DailyOpens::kGroupsKey),
                             DailyOpens::encode({{QStringLiteral("2023-11-13"), {{QStringLiteral("G"), 2}}}}));
    start();
    EXPECT_EQ(engine_->dailyOpensByAppBundleId.get(), apps);
    EXPECT_TRUE(engine_->dailyOpensByWebRule->empty());
    EXPECT_EQ(engine_->dailyOpensByAppGroupId->size(), 1u);
    bool keptAside = false;
    for (const QString& key : sharedDefaults().allKeys()) {
        keptAside |= key.startsWith(QStringLiteral("dailyOpensByWebRule.unreadable-")) &&
                     sharedDefaults().dataForKey(key) == QByteArrayLiteral("{not json");
    }
    EXPECT_TRUE(keptAside);
    EXPECT_TRUE(home_.readLog().contains("Stored website daily opens are unreadable"));
    // The tables are written back in their current form, the unreadable one as empty.
    EXPECT_EQ(sharedDefaults().dataForKey(QString::fromLatin1(DailyOpens::kWebRulesKey)), QByteArrayLiteral("{}"));
    EXPECT_EQ(sharedDefaults().dataForKey(QString::fromLatin1(DailyOpens::kAppsKey)), DailyOpens::encode(apps));
}

}  // namespace
}  // namespace plumloft
