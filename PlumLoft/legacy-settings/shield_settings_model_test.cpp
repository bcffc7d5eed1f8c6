#include "PlumLoft/legacy-settings/shield_settings_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/legacy-settings/testing/legacy_page_fixture.h"
#include "PlumLoft/model/group_list_document.h"
#include "platform/foundation/defaults.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::texts;

class ShieldSettingsModelTest : public testing::LegacyPageFixture {
protected:
    std::vector<RizovOdurivInstance> threeGroups() {
        RizovOdurivInstance first = groupNamed("First");
        RizovOdurivInstance unnamed = groupNamed("");
        RizovOdurivInstance third = groupNamed("Third");
        return {first, unnamed, third};
    }
};

TEST_F(ShieldSettingsModelTest, TheNameIsCutToThirtyCharactersAsItIsTyped) {
    startWith(threeGroups());
    auto page = openPage(1);
    EXPECT_EQ(page.page->nameText(), QStringLiteral("Group #2"));
    page.page->renameButtonPressed();
    EXPECT_TRUE(page.page->isEditingName());

    const QString typed = QStringLiteral("A name that runs one letter over");
    ASSERT_EQ(typed.size(), 32);
    page.page->setNameFieldText(typed.left(31));
    EXPECT_EQ(at(1).groupName, typed.left(30));
    EXPECT_EQ(engine_->groupNameLimitMessage.get(), QStringLiteral("Character limit exceeded! Max 30 characters."));
    page.page->setNameFieldText(typed.left(30));
    EXPECT_EQ(engine_->groupNameLimitMessage.get(), QString());
    page.page->nameFieldReturnPressed();
    EXPECT_FALSE(page.page->isEditingName());
    EXPECT_EQ(gate_.requestCount, 0) << "the name is never gated";
}

TEST_F(ShieldSettingsModelTest, SwitchingTheGroupOffWaitsForTheLockAndRestartsItsStreak) {
    startWith(threeGroups());
    auto page = openPage(0);
    gate_.locked = true;

    page.page->setGroupEnabled(false);
    loop_.runUntilIdle();
    EXPECT_TRUE(page.page->isGroupEnabled());
    gate_.cancel();
    EXPECT_TRUE(events(QStringLiteral("Group")).empty());

    page.page->setGroupEnabled(false);
    gate_.grant();
    loop_.runUntilIdle();
    EXPECT_FALSE(page.page->isGroupEnabled());
    EXPECT_EQ(at(0).streakStart, loop_.now());
    ASSERT_EQ(events(QStringLiteral("Group")).size(), 1u);
    EXPECT_EQ(events(QStringLiteral("Group"))[0].properties->value(QStringLiteral("disabled")), QVariant(true));
    EXPECT_EQ(streakReasons(), texts({"Group disabled"}));

    loop_.advance(30);
    page.page->setGroupEnabled(true);
    loop_.runUntilIdle();
    EXPECT_EQ(gate_.requestCount, 2) << "switching on never asks";
    EXPECT_EQ(at(0).streakStart, loop_.now());
    EXPECT_EQ(events(QStringLiteral("Group")).size(), 2u);
    EXPECT_EQ(streakReasons().size(), 1u);
}

TEST_F(ShieldSettingsModelTest, ShowingAnotherGroupIsNotASwitchOfTheFlag) {
    std::vector<RizovOdurivInstance> groups = threeGroups();
    groups[1].isDisabled = true;
    startWith(groups);
    auto page = openPage(0);
    engine_->index.set(1);
    loop_.runUntilIdle();
    engine_->index.set(0);
    loop_.runUntilIdle();
    EXPECT_TRUE(events(QStringLiteral("Group")).empty());
    EXPECT_EQ(at(1).streakStart, groups[1].streakStart);
}

TEST_F(ShieldSettingsModelTest, EveryChangeOfTheListIsSavedWhileThePageIsShown) {
    startWith(threeGroups());
    auto page = openPage(2);
    page.basic->setPauseTimeIndex(5);
    EXPECT_EQ(events(QStringLiteral("saveInstance")).size(), 0u) << "saved in the next turn";
    loop_.runUntilIdle();
    EXPECT_EQ(events(QStringLiteral("saveInstance")).size(), 1u);
    EXPECT_EQ(GroupListDocument::load(sharedDefaults()).groups, engine_->groups());

    page.page->disappeared();
    page.basic->setPauseTimeIndex(6);
    loop_.runUntilIdle();
    EXPECT_EQ(events(QStringLiteral("saveInstance")).size(), 1u) << "a page that is not shown saves nothing";
}

TEST_F(ShieldSettingsModelTest, TheReviewCheckRunsAtMostEveryTwoDaysAfterAnUnlock) {
    startWith(threeGroups());
    auto page = openPage(0);
    page.basic->setPauseTimeIndex(5);
    loop_.runUntilIdle();
    EXPECT_FALSE(page.page->shouldShowReviewView()) << "no unlock recorded";
    EXPECT_EQ(reviewsDue_, 0);

    engine_->setUnlock(QStringLiteral("org.example.Mail"), 300);
    page.basic->setPauseTimeIndex(6);
    loop_.runUntilIdle();
    EXPECT_TRUE(page.page->shouldShowReviewView());
    EXPECT_EQ(reviewsDue_, 1) << "the window is told, to offer the review";
    const auto stamped = Defaults::standard().dateForKey(QStringLiteral("lastReviewRequestDate"));
    ASSERT_TRUE(stamped);
    loop_.advance(3600);
    page.basic->setPauseTimeIndex(7);
    loop_.runUntilIdle();
    EXPECT_EQ(Defaults::standard().dateForKey(QStringLiteral("lastReviewRequestDate")), stamped);
    EXPECT_EQ(reviewsDue_, 1) << "not again within two days";
}

TEST_F(ShieldSettingsModelTest, ADeletionLetThroughLaterRemovesTheGroupItWasAskedFor) {
    const auto groups = threeGroups();
    startWith(groups);
    const QUuid third = groups[2].id;
    auto page = openPage(2);
    int notes = 0;
    const auto observer = center_.addObserver(QStringLiteral("groupDeleted"), [&](const Notification&) { ++notes; });
    gate_.locked = true;
    page.page->deleteGroup();
    engine_->index.set(0);  // another window selects the first group meanwhile
    gate_.grant();
    EXPECT_TRUE(page.page->hideDetailsView());
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(events(QStringLiteral("GroupDeleted")).size(), 1u);
    loop_.advance(ShieldSettingsModel::kDeleteDelay);
    ASSERT_EQ(engine_->groups().size(), 2u);
    EXPECT_EQ(engine_->groups()[0].groupName, QStringLiteral("First"));
    EXPECT_FALSE(stored(third));
    EXPECT_FALSE(page.page->hideDetailsView());
}

}  // namespace
}  // namespace plumloft
