#include "PlumLoft/websites-home/websites_home_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/websites-home/close_group_sheet_model.h"
#include "PlumLoft/websites-home/testing/home_fixture.h"

namespace plumloft {
namespace {

class WebsitesHomeModelTest : public testing::HomeFixture {
protected:
    // `rootAdds`: the root's add action adds a group (as it does with fewer than ten), else it does nothing.
    void makePage(bool rootAdds = true) {
        page_ =
            std::make_unique<WebsitesHomeModel>(*engine_, *gate_, center_,
                                                WebsitesHomeModel::Callbacks{[this](const QUuid& id) { opened_.push_back(id); },
                                                                             [this, rootAdds] {
                                                                                 if (rootAdds) {
                                                                                     rootAdded_ = makeNewGroup(*engine_);
                                                                                 }
                                                                             }});
    }
    std::vector<RizovOdurivInstance> groups(size_t count) {
        std::vector<RizovOdurivInstance> list;
        for (size_t i = 0; i < count; ++i) {
            list.push_back(groupWithSites({QStringLiteral("site%1.example").arg(i)}));
        }
        return list;
    }

    std::unique_ptr<WebsitesHomeModel> page_;
    std::vector<QUuid> opened_;
    std::optional<QUuid> rootAdded_;
};

TEST_F(WebsitesHomeModelTest, WithoutGroupsAddingSkipsTheChoice) {
    startHome();
    makePage();
    page_->addWebsitesTapped();
    EXPECT_FALSE(*page_->showAddChoice);
    ASSERT_EQ(engine_->rizovOdurivInstances->size(), 1u);
    EXPECT_TRUE(newGroupIds().contains(*rootAdded_));
    loop_.runUntilIdle();
    EXPECT_EQ(engine_->rizovOdurivInstances->size(), 1u);
}

TEST_F(WebsitesHomeModelTest, PageMakesTheGroupWhenTheRootDidNot) {
    startHome();
    makePage(false);
    page_->addWebsitesTapped();
    EXPECT_TRUE(engine_->rizovOdurivInstances->empty());
    loop_.runUntilIdle();
    ASSERT_EQ(engine_->rizovOdurivInstances->size(), 1u);
    EXPECT_EQ(opened_, std::vector<QUuid>{engine_->rizovOdurivInstances->front().id});
}

TEST_F(WebsitesHomeModelTest, ChoiceSheetAppliesOnlyAfterItClosed) {
    const auto stored = groups(2);
    startHome(stored);
    makePage();
    page_->addWebsitesTapped();
    EXPECT_TRUE(*page_->showAddChoice);
    EXPECT_TRUE(page_->canAddGroup());

    page_->chooseAddTarget(AddWebsitesChoice::existing(stored[1].id));
    EXPECT_FALSE(*page_->showAddChoice);
    EXPECT_TRUE(opened_.empty());
    page_->applyPendingChoice();
    EXPECT_EQ(opened_, std::vector<QUuid>{stored[1].id});
    EXPECT_EQ(addWebsitesTargetGroupId(), stored[1].id);

    // Closed without a choice, or a group deleted meanwhile: nothing.
    opened_.clear();
    page_->applyPendingChoice();
    page_->chooseAddTarget(AddWebsitesChoice::existing(QUuid::createUuid()));
    page_->applyPendingChoice();
    EXPECT_TRUE(opened_.empty());
}

TEST_F(WebsitesHomeModelTest, LockedGateHidesTheChoiceAndWithTenGroupsTheButton) {
    startHome(groups(10));
    makePage();
    EXPECT_TRUE(page_->showsAddButton());
    EXPECT_FALSE(page_->canAddGroup());
    lockWithPasscode();
    EXPECT_FALSE(page_->showsAddButton());
    page_->addWebsitesTapped();
    loop_.runUntilIdle();
    EXPECT_FALSE(*page_->showAddChoice);
    EXPECT_EQ(engine_->rizovOdurivInstances->size(), 10u);
}

TEST_F(WebsitesHomeModelTest, CloseSheetIsBehindTheGateAndClosesOnRelock) {
    const auto stored = groups(1);
    startHome(stored);
    makePage();
    lockWithPasscode();
    page_->requestCloseGroup(stored[0].id);
    EXPECT_FALSE(page_->closingGroup->has_value());
    gate_->passcodeAccepted();
    EXPECT_EQ(*page_->closingGroup, stored[0].id);

    center_.post(QString::fromLatin1(kLocksReengagedNotification));
    EXPECT_FALSE(page_->closingGroup->has_value());

    page_->requestCloseGroup(stored[0].id);
    EXPECT_TRUE(page_->closingGroup->has_value());
    gate_->passwordEnteredInThisSession.set(false);
    loop_.runUntilIdle();
    EXPECT_FALSE(page_->closingGroup->has_value());
}

class CloseGroupSheetTest : public testing::HomeFixture {
protected:
    CloseGroupSheetTest() {
        group_ = groupWithSites({QStringLiteral("news.example")}, QStringLiteral("News"));
        group_.streakStart = loop_.now() - 86400 * 3;
        startHome({group_});
        sheet_ = std::make_unique<CloseGroupSheetModel>(group_.id, *engine_, *settings_, state(), sharedDefaults(), center_,
                                                        [this] { ++closes_; });
    }
    RizovOdurivInstance group_;
    std::unique_ptr<CloseGroupSheetModel> sheet_;
    int closes_ = 0;
};

TEST_F(CloseGroupSheetTest, TitleWarnsOfTheStreak) {
    EXPECT_EQ(sheet_->titleText(loop_.now()), QStringLiteral("Lose 3 day streak?"));
    CloseGroupSheetModel gone(QUuid::createUuid(), *engine_, *settings_, state(), sharedDefaults(), center_, [] {});
    EXPECT_EQ(gone.titleText(loop_.now()), QStringLiteral("Delete group?"));
}

TEST_F(CloseGroupSheetTest, WaitRowCountsDownThenOffersTheDurations) {
    settings_->lockQuickDisableButtonEnabled.set(true);
    settings_->lockQuickDisableTimesIndex.set(0);
    sheet_->armDelay(loop_.now());
    auto middle = sheet_->middleContent(loop_.now());
    EXPECT_EQ(middle.kind, CloseGroupSheetModel::Middle::Kind::wait);
    EXPECT_EQ(middle.waitText, QStringLiteral("Disable blocking available in 00:15"));
    sheet_->disableFor(3600);
    EXPECT_FALSE(settings_->isBlockingDisabled());

    // A recorded wait is never restarted by the sheet.
    loop_.advance(5);
    sheet_->armDelay(loop_.now());
    EXPECT_EQ(sheet_->middleContent(loop_.now()).waitText, QStringLiteral("Disable blocking available in 00:10"));

    loop_.advance(10);
    middle = sheet_->middleContent(loop_.now());
    ASSERT_EQ(middle.kind, CloseGroupSheetModel::Middle::Kind::durations);
    ASSERT_EQ(middle.durations.size(), 3u);
    EXPECT_EQ(middle.durations[0].second, QStringLiteral("Disable all blocking for 10 minutes"));
    EXPECT_EQ(middle.durations[1].second, QStringLiteral("Disable all blocking for 1 hour"));
}

TEST_F(CloseGroupSheetTest, DisablingForAnHourRestartsThisGroupsStreak) {
    sheet_->disableFor(3600);
    EXPECT_EQ(*settings_->disableBlockingTimesIndex, 5);
    EXPECT_EQ(settings_->blockingDisabledSecondsLeft(), 3600);
    EXPECT_EQ(engine_->rizovOdurivInstances->front().streakStart, loop_.now());
    EXPECT_EQ(sheet_->titleText(loop_.now()), QStringLiteral("Delete group?"));
    EXPECT_EQ(closes_, 1);
    const auto hour = events(QStringLiteral("disableForOneHourStart"));
    ASSERT_EQ(hour.size(), 1u);
    EXPECT_EQ(hour[0].properties->value(QStringLiteral("durationMinutes")).toLongLong(), 60);
    EXPECT_EQ(events(QStringLiteral("streakFailed")).size(), 1u);
}

TEST_F(CloseGroupSheetTest, DeletingClosesFirstAndRemovesLater) {
    newGroupIds().insert(group_.id);
    int deletedNotes = 0;
    const ObserverToken observer =
        center_.addObserver(QStringLiteral("groupDeleted"), [&](const Notification&) { ++deletedNotes; });
    sheet_->deleteGroup();
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(deletedNotes, 1);
    EXPECT_EQ(engine_->rizovOdurivInstances->size(), 1u);
    loop_.advance(0.3);
    EXPECT_TRUE(engine_->rizovOdurivInstances->empty());
    EXPECT_FALSE(newGroupIds().contains(group_.id));
    EXPECT_TRUE(GroupListDocument::decode(*sharedDefaults().dataForKey(QStringLiteral("rizovOdurivInstances")))->empty());
}

}  // namespace
}  // namespace plumloft
