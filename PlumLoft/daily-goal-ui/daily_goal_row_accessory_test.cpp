#include "PlumLoft/daily-goal-ui/daily_goal_row_accessory.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"

namespace plumloft {
namespace {

using AccessoryKind = DailyGoalRowAccessoryContent::Kind;
using testing::makeGroup;

class DailyGoalRowAccessoryTest : public testing::DailyGoalUiFixture {
protected:
    DailyGoalRowAccessoryContent accessory(const ScreenTimeItem& item, DailyGoalCategory category) {
        return DailyGoalRowAccessoryContent::make(item, category, groups_.groups(), apps_);
    }
};

TEST_F(DailyGoalRowAccessoryTest, ContentByCategory) {
    const QString unnamed = groups_.groups()[1].defaultName();
    ASSERT_FALSE(unnamed.trimmed().isEmpty());
    struct Case {
        ScreenTimeItem item;
        DailyGoalCategory category;
        AccessoryKind kind;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {ScreenTimeItem::app("org.gnome.Terminal"), DailyGoalCategory::other, AccessoryKind::actions,
         "Mark Terminal as productive", "Block Terminal"},
        {ScreenTimeItem::site("news.ycombinator.com"), DailyGoalCategory::other, AccessoryKind::actions,
         "Mark news.ycombinator.com as productive", "Block news.ycombinator.com"},
        {ScreenTimeItem::site("youtube.com/@veritasium"), DailyGoalCategory::other, AccessoryKind::actions,
         "Mark YouTube \u00B7 @veritasium as productive", "Block YouTube \u00B7 @veritasium"},
        // Never offered for blocking: browsers, the file manager, this program, what is not installed, no site.
        {ScreenTimeItem::app("com.google.Chrome"), DailyGoalCategory::other, AccessoryKind::empty, "", ""},
        {ScreenTimeItem::app("com.apple.finder"), DailyGoalCategory::other, AccessoryKind::empty, "", ""},
        {ScreenTimeItem::app("com.quenbrook.plumloftapp"), DailyGoalCategory::other, AccessoryKind::empty, "", ""},
        {ScreenTimeItem::app("org.example.Missing"), DailyGoalCategory::other, AccessoryKind::empty, "", ""},
        {ScreenTimeItem::site(""), DailyGoalCategory::other, AccessoryKind::empty, "", ""},
        {ScreenTimeItem::app("org.signal.Signal"), DailyGoalCategory::distracting, AccessoryKind::groupChip, "Social",
         "In Social"},
        {ScreenTimeItem::site("x.com"), DailyGoalCategory::distracting, AccessoryKind::groupChip, "Social", "In Social"},
        {ScreenTimeItem::site("docs.google.com"), DailyGoalCategory::distracting, AccessoryKind::empty, "", ""},
        {ScreenTimeItem::app("com.microsoft.VSCode"), DailyGoalCategory::productive, AccessoryKind::empty, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.key().toStdString());
        const DailyGoalRowAccessoryContent content = accessory(c.item, c.category);
        EXPECT_EQ(content.kind, c.kind);
        if (c.kind == AccessoryKind::actions) {
            EXPECT_EQ(content.productiveAccessibilityLabel, QString::fromUtf8(c.first));
            EXPECT_EQ(content.blockAccessibilityLabel, QString::fromUtf8(c.second));
        } else if (c.kind == AccessoryKind::groupChip) {
            EXPECT_EQ(content.groupName, QString::fromUtf8(c.first));
            EXPECT_EQ(content.groupAccessibilityLabel, QString::fromUtf8(c.second));
        } else {
            EXPECT_EQ(content, DailyGoalRowAccessoryContent{});
        }
    }
    // A group named with blanks only goes by its default name.
    const DailyGoalRowAccessoryContent video = accessory(ScreenTimeItem::site("youtube.com"), DailyGoalCategory::distracting);
    EXPECT_EQ(video.groupName, unnamed);
    EXPECT_EQ(video.groupAccessibilityLabel, "In " + unnamed);
}

TEST(FirstGroupContainingItemTest, MatchesSitesAsTheBlockerDoes) {
    auto rule = [](URLRuleType type, const char* pattern, RuleAction action = RuleAction::block) {
        return MatchedSiteInfo::make(type, QString::fromLatin1(pattern), action);
    };
    struct Case {
        const char* name;
        std::vector<MatchedSiteInfo> rules;
        bool allowList;
        bool holds;
    };
    const Case cases[] = {
        {"a prefix with the scheme", {rule(URLRuleType::prefix, "https://example.com")}, false, true},
        {"an exact address with the final slash", {rule(URLRuleType::exact, "https://example.com/")}, false, true},
        {"an exact address without it", {rule(URLRuleType::exact, "https://example.com")}, false, false},
        {"contains with scheme and www", {rule(URLRuleType::contains, "https://www.example.com")}, false, true},
        {"contains in another case", {rule(URLRuleType::contains, "EXAMPLE.com")}, false, true},
        {"a suffix", {rule(URLRuleType::suffix, "example.com/")}, false, true},
        {"the same page", {rule(URLRuleType::specific, "www.example.com")}, false, true},
        {"another page", {rule(URLRuleType::specific, "example.com/news")}, false, false},
        {"an allow rule", {rule(URLRuleType::contains, "example.com", RuleAction::allow)}, false, false},
        {"an allow-list group", {rule(URLRuleType::contains, "example.com")}, true, false},
        {"the rule that marks allow-list groups", {rule(URLRuleType::offWhitelist, "example.com")}, false, false},
        {"an empty contains rule matches nothing", {rule(URLRuleType::contains, "https://www.")}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RizovOdurivInstance> groups = {makeGroup({}, c.rules, c.allowList)};
        EXPECT_EQ(firstGroupContainingItem(ScreenTimeItem::site("example.com"), groups) != nullptr, c.holds);
    }
}

TEST(FirstGroupContainingItemTest, TheFirstGroupWinsEnabledOrNot) {
    RizovOdurivInstance disabled = makeGroup({QStringLiteral("org.gnome.Terminal")}, {});
    disabled.isDisabled = true;
    const RizovOdurivInstance later = makeGroup({QStringLiteral("org.gnome.Terminal")}, {});
    const std::vector<RizovOdurivInstance> groups = {makeGroup({QStringLiteral("org.gnome.TerminalX")}, {}), disabled, later};
    EXPECT_EQ(firstGroupContainingItem(ScreenTimeItem::app("org.gnome.Terminal"), groups), &groups[1]);
    EXPECT_EQ(firstGroupContainingItem(ScreenTimeItem::app("org.gnome"), groups), nullptr);
}

TEST_F(DailyGoalRowAccessoryTest, ProductiveKeepsTheItemVisibleInThePicker) {
    struct Case {
        ScreenTimeItem item;
        QStringList addedApps;
        QStringList addedSites;
    };
    const Case cases[] = {
        // Suggestions are listed anyway.
        {ScreenTimeItem::site("docs.google.com"), {}, {}},
        {ScreenTimeItem::app("org.gnome.Terminal"), {}, {}},
        {ScreenTimeItem::site("news.ycombinator.com"), {}, {"news.ycombinator.com"}},
        {ScreenTimeItem::app("com.tinyspeck.slackmacgap"), {"com.tinyspeck.slackmacgap"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.key().toStdString());
        settings().setAddedApps({});
        settings().setAddedSites({});
        const size_t before = events().size();
        markDailyGoalItemProductive(c.item, settings(), apps_);
        markDailyGoalItemProductive(c.item, settings(), apps_);
        EXPECT_EQ(settings().addedApps(), c.addedApps);
        EXPECT_EQ(settings().addedSites(), c.addedSites);
        const QStringList& productive = c.item.isApp() ? settings().productiveApps() : settings().productiveSites();
        EXPECT_EQ(productive.count(c.item.text), 1);
        EXPECT_EQ(productive.last(), c.item.text);
        ASSERT_EQ(events().size(), before + 2) << "sent each time";
        EXPECT_EQ(events().back().name, "dailyGoalMarkedProductive");
        EXPECT_EQ(events().back().properties, (QVariantMap{{"kind", c.item.isApp() ? "app" : "site"}}));
    }
    // The model counts it as productive from now on, and the row's accessory empties.
    model().reclassify();
    EXPECT_EQ(model().classifier().category(ScreenTimeItem::site("news.ycombinator.com")), DailyGoalCategory::productive);
}

}  // namespace
}  // namespace plumloft
