#include <atomic>
#include <thread>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/model/websites_group_store.h"

namespace plumloft {
namespace {

using testing::app;
using testing::contains;
using testing::group;

class GroupListTest : public testing::EngineFixture {
protected:
    std::vector<RizovOdurivInstance> three() {
        return {group(QStringLiteral("A"), {}, 1), group(QStringLiteral("B"), {}, 2), group(QStringLiteral("C"), {}, 3)};
    }
    std::vector<RizovOdurivInstance> storedGroups() { return GroupListDocument::load(sharedDefaults()).groups; }
};

TEST_F(GroupListTest, StartLoadsAndRewritesTheStoredList) {
    start(three());
    EXPECT_EQ(engine_->rizovOdurivInstances->size(), 3u);
    EXPECT_EQ(storedGroups(), engine_->rizovOdurivInstances.get());
}

TEST_F(GroupListTest, AnUnreadableListStartsEmptyAndIsKeptAside) {
    sharedDefaults().setData(QStringLiteral("rizovOdurivInstances"), QByteArrayLiteral("[{\"id\": 5}]"));
    start();
    EXPECT_TRUE(engine_->rizovOdurivInstances->empty());
    EXPECT_TRUE(home_.readLog().contains("{INFO} unable to decode"));
    bool keptAside = false;
    for (const QString& key : sharedDefaults().allKeys()) {
        keptAside |= key.startsWith(QStringLiteral("rizovOdurivInstances.unreadable-"));
    }
    EXPECT_TRUE(keptAside);
}

TEST_F(GroupListTest, ReloadingFromAnEmptiedSuiteLeavesNoGroups) {
    start(three());
    engine_->index.set(2);
    sharedDefaults().removeAll();
    engine_->reloadGroupsFromStore();
    EXPECT_TRUE(engine_->rizovOdurivInstances->empty()) << "the erased groups cannot come back";
    EXPECT_EQ(engine_->index.get(), 0);
    EXPECT_TRUE(storedGroups().empty());

    GroupListDocument::save(sharedDefaults(), three());
    engine_->reloadGroupsFromStore();
    EXPECT_EQ(engine_->rizovOdurivInstances->size(), 3u);
}

TEST_F(GroupListTest, RemovingAGroupMovesTheSelection) {
    start(three());
    engine_->index.set(0);
    engine_->removeGroup(2);
    EXPECT_EQ(engine_->index.get(), 1);
    engine_->removeGroup(0);
    EXPECT_EQ(engine_->index.get(), 1) << "removing the first does not move it";
    engine_->removeGroup(7);
    EXPECT_EQ(engine_->rizovOdurivInstances->size(), 1u);
    engine_->removeGroup(0);
    EXPECT_TRUE(engine_->rizovOdurivInstances->empty());
    EXPECT_TRUE(storedGroups().empty());
}

TEST_F(GroupListTest, RemovingAppsOrSitesRestartsTheStreakAndLeavesSavingToTheCaller) {
    RizovOdurivInstance chat =
        group(QStringLiteral("Chat"), {contains(QStringLiteral("a.example")), contains(QStringLiteral("b.example"))}, 1);
    chat.apps = {app(QStringLiteral("org.example.Chat")), app(QStringLiteral("org.example.Mail")),
                 app(QStringLiteral("org.example.Chat"))};
    chat.streakStart = loop_.now() - 86400;
    start({chat});
    loop_.advance(5);
    engine_->removeApps(QStringLiteral("org.example.Absent"), 0);
    EXPECT_EQ(engine_->rizovOdurivInstances->at(0).streakStart, loop_.now()) << "even when nothing was removed";
    engine_->removeApps(QStringLiteral("org.example.Chat"), 0);
    ASSERT_EQ(engine_->rizovOdurivInstances->at(0).apps.size(), 1u);
    engine_->removeWebsites(QStringLiteral("r-a.example"), 0);
    EXPECT_EQ(engine_->rizovOdurivInstances->at(0).customSites.size(), 1u);
    const auto failed = events(QStringLiteral("streakFailed"));
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[0].properties->value(QStringLiteral("reason")), QStringLiteral("# of apps reduced"));
    EXPECT_EQ(failed[2].properties->value(QStringLiteral("reason")), QStringLiteral("# of web domains reduced"));
    EXPECT_EQ(storedGroups().at(0).apps.size(), 3u) << "not saved";
    EXPECT_EQ(storedGroups().at(0).customSites.size(), 2u);
}

TEST_F(GroupListTest, EveryChangeReChecksConflictsAndTheDecisionsSeeItAtOnce) {
    start();
    engine_->appendGroup(
        group(QStringLiteral("Focus"), {testing::rule(URLRuleType::exact, QStringLiteral("a.com")),
                                        testing::rule(URLRuleType::exact, QStringLiteral("a.com"), RuleAction::allow)}));
    EXPECT_EQ(engine_->groupOverlapsMessage.get(), QStringLiteral("\n⚠️ Focus has conflicting allow/block rules for a.com."));
    EXPECT_EQ(storedGroups().size(), 1u);

    // The group store edits through the engine's host interface.
    const QUuid id = engine_->rizovOdurivInstances->at(0).id;
    WebsitesGroupStore store(*engine_, id);
    store.appendRule({}, contains(QStringLiteral("video.example")));
    EXPECT_TRUE(engine_->getBlockingConfigFromSite(QStringLiteral("https://video.example/")));
    store.setEnabled({}, false);
    EXPECT_FALSE(engine_->getBlockingConfigFromSite(QStringLiteral("https://video.example/")));
    EXPECT_TRUE(engine_->groupOverlapsMessage->isEmpty()) << "a disabled group is not reported";
}

TEST_F(GroupListTest, ResetStreakActsOnTheSelectedGroup) {
    std::vector<RizovOdurivInstance> groups = three();
    for (auto& made : groups) {
        made.streakStart = loop_.now() - 86400;
    }
    start(groups);
    engine_->index.set(1);
    engine_->resetStreak(QStringLiteral("manual"));
    EXPECT_EQ(engine_->rizovOdurivInstances->at(1).streakStart, loop_.now());
    EXPECT_EQ(engine_->rizovOdurivInstances->at(0).streakStart, loop_.now() - 86400);
    EXPECT_EQ(storedGroups().at(1).streakStart, loop_.now());
    engine_->index.set(3);
    engine_->resetStreak(QStringLiteral("manual"));
    EXPECT_EQ(events(QStringLiteral("streakFailed")).size(), 1u);
}

TEST_F(GroupListTest, DecisionsOnOtherThreadsSeeOneWholeListAtATime) {
    // Two lists that give different answers; a decision on another thread must always see one of them whole.
    const std::vector<RizovOdurivInstance> blocking = {
        group(QStringLiteral("Block"), {contains(QStringLiteral("x.example"))}, 1)};
    const std::vector<RizovOdurivInstance> allowing = {
        group(QStringLiteral("Block"), {contains(QStringLiteral("x.example"))}, 1),
        group(QStringLiteral("Allow"), {contains(QStringLiteral("x.example/ok/path"), RuleAction::allow)}, 2)};
    start(blocking);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done.load()) {
            const auto config = engine_->getBlockingConfigFromSite(QStringLiteral("https://x.example/ok/path"));
            if (config && config->name != QStringLiteral("Block")) {
                ++wrong;
            }
        }
    });
    for (int i = 0; i < 300; ++i) {
        engine_->rizovOdurivInstances.set(i % 2 ? blocking : allowing);
        engine_->setUnlock(QStringLiteral("k%1").arg(i), 1);
    }
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace plumloft
