#include "PlumLoft/daily-goal-ui/daily_goal_page_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"
#include "PlumLoft/model/websites_group_store.h"

namespace plumloft {
namespace {

using Screen = DailyGoalPageModel::Screen;
using testing::makeGroup;

class DailyGoalPageModelTest : public testing::DailyGoalUiFixture {
protected:
    DailyGoalPageModelTest() { DailyGoalPageModel::pendingOpen().reset(); }
    ~DailyGoalPageModelTest() override { DailyGoalPageModel::pendingOpen().reset(); }

    std::unique_ptr<DailyGoalPageModel> makePage() {
        return std::make_unique<DailyGoalPageModel>(DailyGoalPageModel::Environment{
            model(),
            settings(),
            groups_,
            apps_,
            [this](std::function<void()> action) {
                ++gateRequests_;
                if (gateOpen_) {
                    action();
                } else {
                    heldByGate_ = std::move(action);
                }
            },
            [this](const QUuid& id) { openedGroups_.push_back(id); },
            [this]() -> std::optional<QUuid> {
                ++addGroupCalls_;
                return refuseNewGroup_ ? std::nullopt : makeNewGroup(groups_);
            },
            &center_,
        });
    }
    // The events sent since the last call, by name, with "|log" for properties kept in the log.
    std::vector<QString> takeEvents() {
        std::vector<QString> names;
        const auto all = events();
        for (size_t i = seenEvents_; i < all.size(); ++i) {
            names.push_back(all[i].name + (all[i].properties ? QString() : QStringLiteral("|log")));
        }
        seenEvents_ = all.size();
        return names;
    }
    const RizovOdurivInstance& group(size_t index) const { return groups_.groups().at(index); }
    static std::vector<QString> groupNames(const std::vector<RizovOdurivInstance>& groups) {
        std::vector<QString> names;
        for (const auto& g : groups) {
            names.push_back(g.groupName);
        }
        return names;
    }

    NotificationCenter center_;
    bool gateOpen_ = true;
    bool refuseNewGroup_ = false;
    int gateRequests_ = 0;
    int addGroupCalls_ = 0;
    std::function<void()> heldByGate_;
    std::vector<QUuid> openedGroups_;
    size_t seenEvents_ = 0;
};

TEST_F(DailyGoalPageModelTest, RequestsToOpenThePage) {
    auto page = makePage();
    EXPECT_EQ(page->screen(), Screen::overview);
    EXPECT_EQ(page->maxDaysAgo(), 6);

    // The popover asks for today's breakdown while the overview shows.
    DailyGoalPageModel::requestOpen(DailyGoalOpenRequest::day(0), center_);
    EXPECT_EQ(page->screen(), Screen::day);
    EXPECT_EQ(page->openDay(), 0);
    EXPECT_FALSE(DailyGoalPageModel::pendingOpen());

    page->showDay(3);
    DailyGoalPageModel::requestOpen(DailyGoalOpenRequest::overview(), center_);
    EXPECT_EQ(page->screen(), Screen::overview);

    // A request made before the page existed is applied when it appears, after the past days are sealed.
    page.reset();
    DailyGoalPageModel::pendingOpen() = DailyGoalOpenRequest::day(2);
    page = makePage();
    EXPECT_TRUE(model().ledger().empty());
    page->appeared();
    EXPECT_EQ(model().ledger().size(), 14u);
    EXPECT_EQ(page->openDay(), 2);
    page->showOverview();
    EXPECT_EQ(page->screen(), Screen::overview);
}

TEST_F(DailyGoalPageModelTest, ASetUpHoldsRequestsUntilItEnds) {
    settings().reset();
    auto page = makePage();
    EXPECT_EQ(page->screen(), Screen::setup);
    DailyGoalPageModel::requestOpen(DailyGoalOpenRequest::day(0), center_);
    DailyGoalPageModel::requestOpen(DailyGoalOpenRequest::overview(), center_);
    page->appeared();
    EXPECT_EQ(page->screen(), Screen::setup);
    EXPECT_EQ(DailyGoalPageModel::pendingOpen(), DailyGoalOpenRequest::overview()) << "the later request replaces the first";
    page->finishSetup();
    EXPECT_EQ(page->screen(), Screen::overview);
    EXPECT_FALSE(DailyGoalPageModel::pendingOpen());

    // Starting the set-up over while the page shows brings it back at once; setting it up again does not leave it.
    page->showDay(1);
    settings().reset();
    EXPECT_EQ(page->screen(), Screen::setup);
    settings().markOnboarded();
    EXPECT_EQ(page->screen(), Screen::setup);
}

TEST_F(DailyGoalPageModelTest, TheSettingsSheet) {
    auto page = makePage();
    page->setShowsSettings(true);
    EXPECT_TRUE(page->showsSettings());
    page->setShowsSettings(false);
    EXPECT_FALSE(page->showsSettings());
}

TEST_F(DailyGoalPageModelTest, BlockingASiteInAnExistingGroup) {
    auto page = makePage();
    const ScreenTimeItem site = ScreenTimeItem::site("news.ycombinator.com");
    page->requestBlock(site);
    auto sheet = page->blockChoiceSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title, "Block news.ycombinator.com");
    EXPECT_EQ(groupNames(sheet->groups), (std::vector<QString>{"Social", "   "})) << "allow-list groups cannot block a site";
    EXPECT_TRUE(sheet->canAddGroup);

    // The block waits for the sheet to go, then for the settings lock.
    gateOpen_ = false;
    page->chooseBlockTarget(AddWebsitesChoice::existing(group(0).id));
    EXPECT_FALSE(page->blockChoiceSheet());
    EXPECT_EQ(gateRequests_, 0);
    page->blockChoiceDismissed();
    EXPECT_EQ(gateRequests_, 1);
    EXPECT_EQ(group(0).customSites.size(), 2u);
    ASSERT_TRUE(heldByGate_);
    heldByGate_();
    ASSERT_EQ(group(0).customSites.size(), 3u);
    EXPECT_EQ(group(0).customSites.back().pattern, "news.ycombinator.com");
    EXPECT_EQ(group(0).customSites.back().action, RuleAction::block);
    EXPECT_EQ(groups_.saves, 1);
    EXPECT_EQ(takeEvents(), (std::vector<QString>{"siteAdded|log", "saveInstance|log", "dailyGoalBlocked"}));
    EXPECT_EQ(events().back().properties, (QVariantMap{{"kind", "site"}, {"group", "existing"}}));
    EXPECT_TRUE(openedGroups_.empty()) << "the page stays where it is";

    // The model now counts the site as distracting, and its row shows the group.
    model().groupsChanged();
    EXPECT_EQ(model().classifier().category(site), DailyGoalCategory::distracting);

    // A second dismissal has nothing left to do.
    page->blockChoiceDismissed();
    EXPECT_EQ(gateRequests_, 1);
}

TEST_F(DailyGoalPageModelTest, BlockingAnApplication) {
    auto page = makePage();
    const ScreenTimeItem app = ScreenTimeItem::app("com.tinyspeck.slackmacgap");
    page->requestBlock(app);
    ASSERT_TRUE(page->blockChoiceSheet());
    EXPECT_EQ(page->blockChoiceSheet()->title, "Block Slack");
    EXPECT_EQ(page->blockChoiceSheet()->groups.size(), 3u) << "every group can hold an application";
    page->chooseBlockTarget(AddWebsitesChoice::existing(group(2).id));
    page->blockChoiceDismissed();
    EXPECT_EQ(gateRequests_, 0) << "applications need no settings lock";
    ASSERT_EQ(group(2).apps.size(), 1u);
    EXPECT_EQ(group(2).apps[0],
              BlockedAppInfo::make("/usr/share/applications/slack.desktop", "Slack", "com.tinyspeck.slackmacgap"));
    EXPECT_EQ(takeEvents(), (std::vector<QString>{"appAdded|log", "saveInstance|log", "dailyGoalBlocked"}));

    // Already there: the group stays as it is, the events still go out.
    page->requestBlock(app);
    page->chooseBlockTarget(AddWebsitesChoice::existing(group(2).id));
    page->blockChoiceDismissed();
    EXPECT_EQ(group(2).apps.size(), 1u);
    EXPECT_EQ(takeEvents(), (std::vector<QString>{"appAdded|log", "dailyGoalBlocked"}));
}

TEST_F(DailyGoalPageModelTest, BlocksThatComeToNothing) {
    auto page = makePage();
    const size_t saves = groups_.saves;

    // Closed without a choice.
    page->requestBlock(ScreenTimeItem::site("news.ycombinator.com"));
    page->closeBlockChoice();
    page->blockChoiceDismissed();
    // The settings lock's prompt was cancelled.
    gateOpen_ = false;
    page->requestBlock(ScreenTimeItem::site("news.ycombinator.com"));
    page->chooseBlockTarget(AddWebsitesChoice::existing(group(0).id));
    page->blockChoiceDismissed();
    heldByGate_ = nullptr;
    gateOpen_ = true;
    // The chosen group went away meanwhile.
    page->requestBlock(ScreenTimeItem::site("news.ycombinator.com"));
    const QUuid doomed = group(1).id;
    page->chooseBlockTarget(AddWebsitesChoice::existing(doomed));
    std::vector<RizovOdurivInstance> remaining = groups_.groups();
    remaining.erase(remaining.begin() + 1);
    link_.setGroups(remaining);
    page->blockChoiceDismissed();
    // An application that was uninstalled.
    page->requestBlock(ScreenTimeItem::app("org.example.Gone"));
    page->chooseBlockTarget(AddWebsitesChoice::existing(group(0).id));
    page->blockChoiceDismissed();
    // A new group the main window refused.
    refuseNewGroup_ = true;
    page->requestBlock(ScreenTimeItem::app("com.tinyspeck.slackmacgap"));
    page->chooseBlockTarget(AddWebsitesChoice::newGroup());
    page->blockChoiceDismissed();

    EXPECT_EQ(addGroupCalls_, 1);
    EXPECT_EQ(groups_.saves, saves);
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(openedGroups_.empty());
}

TEST_F(DailyGoalPageModelTest, WithoutAGroupThatCanTakeIt) {
    auto page = makePage();
    // No group at all: straight into a new group, which the main window then opens.
    link_.setGroups({});
    page->requestBlock(ScreenTimeItem::site("news.ycombinator.com"));
    EXPECT_FALSE(page->blockChoiceSheet());
    ASSERT_EQ(groups_.groups().size(), 1u);
    EXPECT_EQ(groups_.groups()[0].customSites.back().pattern, "news.ycombinator.com");
    EXPECT_EQ(openedGroups_, (std::vector<QUuid>{groups_.groups()[0].id}));
    EXPECT_EQ(takeEvents(), (std::vector<QString>{"siteAdded|log", "saveInstance|log", "dailyGoalBlocked"}));
    EXPECT_EQ(events().back().properties, (QVariantMap{{"kind", "site"}, {"group", "new"}}));

    // Ten allow-list groups: a site has nowhere to go.
    std::vector<RizovOdurivInstance> allowLists(kMaximumGroupCount, makeGroup({}, {}, true));
    for (auto& g : allowLists) {
        g.id = QUuid::createUuid();
    }
    link_.setGroups(allowLists);
    page->requestBlock(ScreenTimeItem::site("news.ycombinator.com"));
    EXPECT_FALSE(page->blockChoiceSheet());
    EXPECT_EQ(addGroupCalls_, 1);

    // Ten groups: the sheet offers no new group, an existing one still works.
    page->requestBlock(ScreenTimeItem::app("com.tinyspeck.slackmacgap"));
    ASSERT_TRUE(page->blockChoiceSheet());
    EXPECT_FALSE(page->blockChoiceSheet()->canAddGroup);
    page->chooseBlockTarget(AddWebsitesChoice::existing(group(9).id));
    page->blockChoiceDismissed();
    EXPECT_EQ(group(9).apps.size(), 1u);

    // Nine groups: it does.
    allowLists.pop_back();
    link_.setGroups(allowLists);
    page->requestBlock(ScreenTimeItem::app("com.tinyspeck.slackmacgap"));
    EXPECT_TRUE(page->blockChoiceSheet()->canAddGroup);
}

}  // namespace
}  // namespace plumloft
