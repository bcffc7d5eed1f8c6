// Every change that can change a page's decision tells open pages exactly once, at the moment it happens.

#include "PlumLoft/blocking/page_refresh_timers.h"

#include <functional>

#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/model/websites_group_store.h"

namespace plumloft {
namespace {

using testing::contains;
using testing::group;

class PageRefreshTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        start({group(QStringLiteral("Social"), {contains(QStringLiteral("social.example"))}, 1)});
        settings_ = std::make_unique<RizovOdurivGlobalSettings>(sharedDefaults());
        engine_->setGlobalSettings(settings_.get());
        loop_.runUntilIdle();
    }
    void TearDown() override {
        engine_->setGlobalSettings(nullptr);
        settings_.reset();
    }

    uint64_t refreshes() const { return engine_->siteBlocker().server().refreshBroadcastCount(); }
    // The refreshes a change sends at once, and those it sends over the next `seconds`.
    std::pair<uint64_t, uint64_t> refreshesOf(const std::function<void()>& change, TimeInterval seconds = 0) {
        const uint64_t before = refreshes();
        change();
        loop_.runUntilIdle();
        const uint64_t atOnce = refreshes() - before;
        loop_.advance(seconds);
        return {atOnce, refreshes() - before - atOnce};
    }

    std::unique_ptr<RizovOdurivGlobalSettings> settings_;
};

TEST_F(PageRefreshTest, EachCauseSendsExactlyOneRefresh) {
    using Refreshes = std::pair<uint64_t, uint64_t>;
    const QUuid social = engine_->rizovOdurivInstances->at(0).id;
    struct Case {
        const char* cause;
        std::function<void()> change;
        TimeInterval wait;
        Refreshes expected;
    };
    const std::vector<Case> cases = {
        {"the list saved by the engine", [&] { engine_->saveGroups(); }, 0, {1, 0}},
        {"a group screen's save",
         [&] { WebsitesGroupStore(*engine_, social).setName({}, QStringLiteral("Renamed")); },
         0,
         {1, 0}},
        {"a group added", [&] { engine_->appendGroup(group(QStringLiteral("Added"), {}, 7)); }, 0, {1, 0}},
        {"a setting the decisions read", [&] { settings_->hideStreaks.set(!settings_->hideStreaks.get()); }, 0, {1, 0}},
        {"a setting set to its own value", [&] { settings_->hideStreaks.set(settings_->hideStreaks.get()); }, 0, {0, 0}},
        {"how opens are counted", [&] { settings_->countOpenSelectedOptionIndex.set(1); }, 0, {1, 0}},
        {"quick disable started, then running out",
         [&] { settings_->startBlockingDisable(); },
         RizovOdurivGlobalSettings::disableBlockingTimes[0] + 1,
         {1, 1}},
        {"quick disable started and ended by hand",
         [&] {
             settings_->startBlockingDisable();
             settings_->blockingDisabledUntil.set(std::nullopt);
         },
         RizovOdurivGlobalSettings::disableBlockingTimes[0] + 1,
         {2, 0}},
        {"an unlock, refreshed when it ends", [&] { engine_->setUnlock(QStringLiteral("org.example.App"), 60); }, 61, {0, 1}},
        {"an unlock given again ends once, at the later end",
         [&] {
             engine_->setUnlock(QStringLiteral("a|b"), 30);
             engine_->setUnlock(QStringLiteral("a|b"), 90);
         },
         91,
         {0, 1}},
        {"the engaged Kivos changed",
         [&] { center_.post(QString::fromLatin1(KivoMac::kVerdictsChangedNotification)); },
         0,
         {1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refreshesOf(c.change, c.wait), c.expected) << c.cause;
    }
}

TEST_F(PageRefreshTest, AnUnlockEndsOnTimeWhateverTheWallClockDoes) {
    const auto [atOnce, later] = refreshesOf(
        [&] {
            engine_->setUnlock(QStringLiteral("org.example.App"), 60);
            loop_.setWallClock(loop_.now() - 3600);
        },
        60);
    EXPECT_EQ(atOnce, 0u);
    EXPECT_EQ(later, 1u);
}

// 22:13:20 now. A span that starts at 22:15 is refreshed for once, just after it starts; its end is told with
// the schedule frame, not a refresh.
TEST_F(PageRefreshTest, AScheduleThatStartsRefreshesOnceAndItsEndDoesNot) {
    RizovOdurivInstance evening = group(QStringLiteral("Evening"), {contains(QStringLiteral("news.example"))}, 2);
    evening.alwaysActive = false;
    evening.schedule.daysActive = std::vector<bool>(7, true);
    evening.schedule.startTime = {22, 15};
    evening.schedule.endTime = {22, 20};
    engine_->appendGroup(evening);
    loop_.runUntilIdle();
    const uint64_t before = refreshes();

    loop_.advance(60);  // 22:14:20
    EXPECT_EQ(refreshes(), before);
    loop_.advance(41);  // 22:15:01
    EXPECT_EQ(refreshes(), before + 1);
    EXPECT_TRUE(engine_->getBlockingConfigFromSite(QStringLiteral("https://news.example/")));
    loop_.advance(10 * 60);  // past 22:20
    EXPECT_EQ(refreshes(), before + 1);
    EXPECT_FALSE(engine_->getBlockingConfigFromSite(QStringLiteral("https://news.example/")));
}

TEST_F(PageRefreshTest, AStrictWindowStartingInAnActiveGroupRefreshes) {
    RizovOdurivInstance strict = group(QStringLiteral("Focus"), {contains(QStringLiteral("video.example"))}, 3);
    // Limited all day, strict from 22:15 to 22:30 every day.
    ScheduleInterval strictSpan = ScheduleInterval::allDay();
    strictSpan.startMinute = 22 * 60 + 15;
    strictSpan.endMinute = 22 * 60 + 30;
    strict.setTimeWindows({ScheduleBucket{ScheduleKind::limited, {ScheduleInterval::allDay()}},
                           ScheduleBucket{ScheduleKind::strict, {strictSpan}}});
    engine_->appendGroup(strict);
    loop_.runUntilIdle();
    ASSERT_TRUE(engine_->rizovOdurivInstances->back().validTimeWindows());
    const uint64_t before = refreshes();
    loop_.advance(2 * 60);
    EXPECT_EQ(refreshes(), before + 1);
}

}  // namespace
}  // namespace plumloft
