#include "PlumLoft/main-window/sidebar_status.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/opens_day_formatter.h"
#include "PlumLoft/websites-home/testing/home_fixture.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/uuid.h"
#include "shared-core/schedule_bucket.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using Kind = SidebarGroupStatus::Kind;

class SidebarStatusTest : public testing::HomeFixture {
protected:
    SidebarStatusTest() { startHome(); }
    SidebarGroupStatus status(const RizovOdurivInstance& group, bool perItem = true) {
        return sidebarGroupStatus(group, *engine_, perItem, loop_.now(), Calendar::current());
    }
    void setOpens(Published<DailyOpensTable>& table, const QString& key, qint64 count) {
        table.modify([&](DailyOpensTable& t) { t[opensDayFormatter().string(loop_.now())][key] = count; });
    }
};

TEST_F(SidebarStatusTest, StatusAndMetaOfGroups) {
    auto disabled = groupWithSites({QStringLiteral("a.example")});
    disabled.isDisabled = true;
    RizovOdurivInstance empty;
    auto emptyOff = empty;
    emptyOff.isDisabled = true;
    auto noLimit = groupWithSites({QStringLiteral("a.example")});
    noLimit.dailyOpenGoalIndex = 0;
    auto outsideTable = groupWithSites({QStringLiteral("a.example")});
    outsideTable.dailyOpenGoalIndex = 40;
    auto breakOnly = groupWithSites({QStringLiteral("a.example")});
    breakOnly.setTimeWindows({{ScheduleKind::breakTime, {testing::testWindow(720, 780)}}});
    struct Case {
        const char* name;
        RizovOdurivInstance group;
        SidebarGroupStatus expected;
    };
    const Case cases[] = {
        {"disabled with rules", disabled, {Kind::off, QStringLiteral("Off")}},
        {"enabled without content", empty, {Kind::noContent, std::nullopt}},
        {"disabled without content", emptyOff, {Kind::noContent, QStringLiteral("Off")}},
        {"no limit", noLimit, {Kind::active, std::nullopt}},
        {"limit index outside the table", outsideTable, {Kind::active, std::nullopt}},
        {"break windows only", breakOnly, {Kind::noWindows, std::nullopt}},
        {"five opens, none used", groupWithSites({QStringLiteral("a.example")}), {Kind::active, QStringLiteral("5 left")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(status(c.group), c.expected);
    }
}

TEST_F(SidebarStatusTest, OpensLeftCountOnlyThisGroupsItems) {
    auto group = groupWithSites({QStringLiteral("a.example"), QStringLiteral("b.example")});
    group.apps.push_back(BlockedAppInfo::make(QStringLiteral("/x.desktop"), QStringLiteral("X"), QStringLiteral("org.x")));
    const QString id = uuidString(group.id);
    setOpens(engine_->dailyOpensByWebRule, id + QLatin1Char('|') + group.customSites[0].id, 3);
    setOpens(engine_->dailyOpensByWebRule, id + QLatin1Char('|') + group.customSites[1].id, 4);
    setOpens(engine_->dailyOpensByAppBundleId, QStringLiteral("org.x"), 2);
    setOpens(engine_->dailyOpensByWebRule, uuidString(QUuid::createUuid()) + QStringLiteral("|other"), 5);
    EXPECT_EQ(status(group).meta, QStringLiteral("1 left"));

    setOpens(engine_->dailyOpensByAppGroupId, id, 5);
    EXPECT_EQ(status(group, false).meta, QStringLiteral("0 left"));
}

TEST_F(SidebarStatusTest, OpensPastTheLimitAreCountedWhereTheGroupLetsThemGoOn) {
    const struct {
        const char* name;
        qint64 opens;
        bool blockAfterMaxOpens;
        QString meta;
    } cases[] = {
        {"at the limit", 5, false, QStringLiteral("0 left")},
        {"past the limit, opens go on", 7, false, QStringLiteral("2 over")},
        {"past the limit of a group that blocks after it", 7, true, QStringLiteral("0 left")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto group = groupWithSites({QStringLiteral("a.example")});
        group.blockAfterMaxOpens = c.blockAfterMaxOpens;
        setOpens(engine_->dailyOpensByAppGroupId, uuidString(group.id), c.opens);
        EXPECT_EQ(status(group, false).meta, c.meta);
    }
}

// The icons of a row: every block-rule site once, wherever it repeats, then every app once; nothing in allow-list
// mode, so an unnamed group of apps only still shows what it holds.
TEST_F(SidebarStatusTest, GroupItemsAreSitesThenAppsEachOnce) {
    using Item = SidebarGroupItem;
    const auto site = [](const char* pattern) { return Item{Item::Kind::site, QString::fromLatin1(pattern)}; };
    const auto app = [](const char* bundle) { return Item{Item::Kind::app, QString::fromLatin1(bundle)}; };
    const auto withApps = [](RizovOdurivInstance group, std::initializer_list<const char*> bundles) {
        for (const char* bundle : bundles) {
            group.apps.push_back(BlockedAppInfo::make(QString(), QString::fromLatin1(bundle), QString::fromLatin1(bundle)));
        }
        return group;
    };
    auto allowList = withApps(groupWithSites({QStringLiteral("a.example")}), {"chat.desktop"});
    allowList.bool9 = true;
    const struct {
        const char* name;
        RizovOdurivInstance group;
        std::vector<Item> items;
    } cases[] = {
        {"repeats apart",
         groupWithSites({QStringLiteral("a.example"), QStringLiteral("b.example"), QStringLiteral("a.example")}),
         {site("a.example"), site("b.example")}},
        {"apps only",
         withApps(RizovOdurivInstance{}, {"chat.desktop", "", "chat.desktop", "mail.desktop"}),
         {app("chat.desktop"), app("mail.desktop")}},
        {"sites before apps",
         withApps(groupWithSites({QStringLiteral("a.example")}), {"chat.desktop"}),
         {site("a.example"), app("chat.desktop")}},
        {"allow list", allowList, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sidebarGroupItems(c.group), c.items) << c.name;
    }
}

TEST(DailyGoalMetaTest, LeftAndOver) {
    EXPECT_EQ(dailyGoalSidebarMeta(false, 0, 240), std::nullopt);
    EXPECT_EQ(dailyGoalSidebarMeta(true, 3570, 240), QStringLiteral("3h left"));
    EXPECT_EQ(dailyGoalSidebarMeta(true, 240 * 60, 240), QStringLiteral("0m left"));
    EXPECT_EQ(dailyGoalSidebarMeta(true, (240 + 75) * 60, 240), QStringLiteral("1h 15m over"));
}

}  // namespace
}  // namespace plumloft
