#include "PlumLoft/group-editor/group_editor_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/group-editor/testing/group_editor_fixture.h"
#include "PlumLoft/model/time_window_editing.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;

RizovOdurivInstance withWindows(RizovOdurivInstance group, std::vector<ScheduleBucket> windows) {
    group.setTimeWindows(std::move(windows));
    return group;
}

MatchedSiteInfo blockRule(const char* pattern) {
    return MatchedSiteInfo::make(URLRuleType::contains, QString::fromUtf8(pattern), RuleAction::block);
}

BlockedAppInfo app(const char* bundle, const char* name) {
    return BlockedAppInfo::make(
        QStringLiteral("/usr/share/applications/") + QString::fromUtf8(bundle) + QStringLiteral(".desktop"),
        QString::fromUtf8(name), QString::fromUtf8(bundle));
}

class GroupEditorVisitTest : public testing::GroupEditorFixture {};

TEST_F(GroupEditorVisitTest, AFreshGroupIsNewOnItsFirstVisitOnly) {
    RizovOdurivState& engine = startWith({groupNamed("First")});
    const QUuid id = *makeNewGroup(engine);
    auto page = openEditor(id);
    EXPECT_TRUE(page->isNewGroup());
    EXPECT_EQ(page->createdThisVisit(), id);
    EXPECT_TRUE(page->patternFocused()) << "the add field takes the focus in the next turn";
    EXPECT_EQ(engine.index.get(), 1) << "the group is selected in the engine";

    // Leaving with content keeps it; the next visit judges it by its content alone.
    page->setNewPattern(QStringLiteral("news.test"));
    page->addWebsite();
    page->disappeared();
    loop_.runUntilIdle();
    ASSERT_TRUE(stored(id));
    page = openEditor(id);
    EXPECT_FALSE(page->isNewGroup());
    EXPECT_EQ(page->createdThisVisit(), std::nullopt);
    EXPECT_FALSE(page->patternFocused()) << "a group with rules keeps the focus where it is";
}

TEST_F(GroupEditorVisitTest, AnExistingGroupCountsAsNewWhileItBlocksNothing) {
    const std::pair<const char*, std::function<void(RizovOdurivInstance&)>> cases[] = {
        {"only a name", [](RizovOdurivInstance&) {}},
        {"a rule", [](RizovOdurivInstance& g) { g.customSites = {blockRule("a.test")}; }},
        {"an app", [](RizovOdurivInstance& g) { g.apps = {app("org.example.Mail", "Mail")}; }},
        {"the adult-site block", [](RizovOdurivInstance& g) { g.bool1 = true; }},
        {"allow-list mode", [](RizovOdurivInstance& g) { g.bool9 = true; }},
    };
    std::vector<RizovOdurivInstance> groups;
    for (const auto& [what, setUp] : cases) {
        RizovOdurivInstance group = groupNamed(what);
        setUp(group);
        groups.push_back(group);
    }
    startWith(groups);
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        auto page = openEditor(groups[i].id);
        EXPECT_EQ(page->isNewGroup(), i == 0);
        EXPECT_EQ(page->createdThisVisit(), std::nullopt) << "only a group made in this run is created on a visit";
    }
}

TEST_F(GroupEditorVisitTest, TheWebsitesHomeHandsTheFocusToTheGroupItOpens) {
    RizovOdurivInstance withRules = groupNamed("Rules");
    withRules.customSites = {blockRule("a.test")};
    startWith({withRules});

    addWebsitesTargetGroupId() = QUuid::createUuid();
    auto page = openEditor(withRules.id);
    EXPECT_FALSE(page->patternFocused());
    EXPECT_TRUE(addWebsitesTargetGroupId().has_value()) << "a hand-off for another group stays";

    addWebsitesTargetGroupId() = withRules.id;
    page = openEditor(withRules.id);
    EXPECT_TRUE(page->patternFocused());
    EXPECT_FALSE(addWebsitesTargetGroupId().has_value());
}

TEST_F(GroupEditorVisitTest, LeavingAGroupCreatedOnTheVisitRemovesItOnlyWhileBlank) {
    RizovOdurivState& engine = startWith({});
    const QUuid blank = *makeNewGroup(engine);
    const QUuid named = *makeNewGroup(engine);
    for (const QUuid& id : {blank, named}) {
        auto page = openEditor(id);
        if (id == named) {
            page->beginRename();
            page->renameSaved(QStringLiteral("Reading"));
            loop_.runUntilIdle();
        }
        page->disappeared();
        EXPECT_TRUE(stored(id)) << "removal waits for the next turn";
        loop_.runUntilIdle();
    }
    EXPECT_FALSE(stored(blank));
    ASSERT_TRUE(stored(named));
    EXPECT_EQ(stored(named)->groupName, QStringLiteral("Reading"));
}

TEST_F(GroupEditorVisitTest, SwitchingGroupsEndsOneVisitAndDropsEverythingMadeForIt) {
    RizovOdurivInstance b = groupNamed("B");
    b.customSites = {blockRule("b.test")};
    RizovOdurivState& engine = startWith({b});
    const QUuid a = *makeNewGroup(engine);
    auto page = openEditor(a);

    // A limit result for A waits for its sheet to go, the card edits a window, a rename is typed.
    page->openSheet(EditorSheet::dailyLimit);
    DailyLimitForm form = page->makeDailyLimitForm();
    form.settings.dailyOpenGoalIndex = 1;
    page->dailyLimitSheetClosed(form.result());
    page->timeWindowsCard().openAdd();
    page->beginRename();
    page->setGroupID(b.id);

    EXPECT_EQ(page->sheet(), std::nullopt);
    EXPECT_EQ(page->renameText(), QString());
    EXPECT_EQ(page->timeWindowsCard().editor.get(), std::nullopt);
    EXPECT_FALSE(page->isNewGroup());
    loop_.runUntilIdle();
    EXPECT_FALSE(stored(a)) << "A was created on the visit and left blank";
    EXPECT_EQ(stored(b.id)->dailyOpenGoalIndex, b.dailyOpenGoalIndex) << "A's result never lands on B";
    EXPECT_EQ(engine.index.get(), 0);
}

TEST_F(GroupEditorVisitTest, AVanishedGroupLeavesThePageInTheNextTurn) {
    startWith({});
    auto page = openEditor(QUuid::createUuid());
    page->groupMissing();
    page->groupMissing();
    EXPECT_EQ(backCount_, 0);
    loop_.runUntilIdle();
    EXPECT_EQ(backCount_, 1);
}

class GroupEditorSheetTest : public testing::GroupEditorFixture {};

TEST_F(GroupEditorSheetTest, ASheetsResultIsAppliedOnlyAfterTheSheetHasGone) {
    RizovOdurivInstance group = groupNamed("Group");
    startWith({group});
    auto page = openEditor(group.id);
    page->openSheet(EditorSheet::dailyLimit);
    DailyLimitForm form = page->makeDailyLimitForm();
    form.settings.dailyOpenGoalIndex = 1;  // one open a day: stricter

    page->dailyLimitSheetClosed(form.result());
    EXPECT_EQ(page->sheet(), std::nullopt);
    EXPECT_EQ(stored(group.id)->dailyOpenGoalIndex, group.dailyOpenGoalIndex);
    loop_.runUntilIdle();
    EXPECT_EQ(stored(group.id)->dailyOpenGoalIndex, 1);

    // Cancelling applies nothing; replacing one sheet by another applies nothing either.
    const RizovOdurivInstance before = *stored(group.id);
    page->openSheet(EditorSheet::apps);
    page->openSheet(EditorSheet::loftScreen);
    page->cancelSheet();
    loop_.runUntilIdle();
    EXPECT_EQ(*stored(group.id), before);
}

TEST_F(GroupEditorSheetTest, TheLockEngagingClosesEverySheetAndDropsTheWaitingStep) {
    RizovOdurivInstance group = groupNamed("Group");
    group.customSites = {blockRule("a.test")};
    startWith({group});
    auto page = openEditor(group.id);
    ASSERT_FALSE(page->isNewGroup());
    page->openSheet(EditorSheet::dailyLimit);
    DailyLimitForm form = page->makeDailyLimitForm();
    form.settings.dailyOpenGoalIndex = 1;
    page->dailyLimitSheetClosed(form.result());
    page->editRule(group.customSites[0]);
    page->setShowTester(true);
    page->timeWindowsCard().openAdd();

    page->lockStateChanged(true);
    EXPECT_TRUE(page->showsLockScreen(true));
    EXPECT_EQ(page->ruleSheet(), std::nullopt);
    EXPECT_FALSE(page->showTester());
    EXPECT_EQ(page->timeWindowsCard().editor.get(), std::nullopt);
    loop_.runUntilIdle();
    EXPECT_EQ(stored(group.id)->dailyOpenGoalIndex, group.dailyOpenGoalIndex);
}

TEST_F(GroupEditorSheetTest, OnANewGroupTheLockChangesNothing) {
    RizovOdurivInstance group = groupNamed("Group");
    startWith({group});
    auto page = openEditor(group.id);
    ASSERT_TRUE(page->isNewGroup());
    page->openSheet(EditorSheet::loftScreen);
    page->lockStateChanged(true);
    EXPECT_FALSE(page->showsLockScreen(true));
    EXPECT_EQ(page->sheet(), EditorSheet::loftScreen);
}

TEST_F(GroupEditorSheetTest, TheNoWindowSheetsAddAsksTheCardForANewWindow) {
    RizovOdurivInstance group = withWindows(groupNamed("Breaks"), {{ScheduleKind::breakTime, {testWindow(720, 780)}}});
    startWith({group});
    auto page = openEditor(group.id);
    page->goBack();
    ASSERT_EQ(page->sheet(), EditorSheet::noWindow);
    page->noWindowAddChosen();
    EXPECT_EQ(page->timeWindowsCard().editor.get(), std::nullopt) << "the card opens its editor once the sheet has gone";
    loop_.runUntilIdle();
    ASSERT_TRUE(page->timeWindowsCard().editor.get());
    EXPECT_TRUE(page->timeWindowsCard().editor.get()->isAdd());
    EXPECT_EQ(backCount_, 0);
}

// Back leaves unless the group still needs a Limit or Full block window.
TEST_F(GroupEditorSheetTest, BackAsksForAWindowWhereTheGroupBlocksNothing) {
    struct Case {
        const char* what;
        std::optional<std::vector<ScheduleBucket>> windows;
        bool createdNow;
        const char* name;
        bool leaves;
    };
    const Case cases[] = {
        {"the legacy schedule's all-day limit", std::nullopt, false, "G", true},
        {"one full block", std::vector<ScheduleBucket>{{ScheduleKind::strict, {testWindow(1320, 420)}}}, false, "G", true},
        {"only a break", std::vector<ScheduleBucket>{{ScheduleKind::breakTime, {testWindow(720, 780)}}}, false, "G", false},
        {"no window at all", std::vector<ScheduleBucket>{}, false, "G", false},
        {"created now and still blank", std::vector<ScheduleBucket>{}, true, " ", true},
        {"created now with a name", std::vector<ScheduleBucket>{}, true, "Named", false},
    };
    RizovOdurivState& engine = startWith({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RizovOdurivInstance group = groupNamed(c.name);
        if (c.windows) {
            group.setTimeWindows(*c.windows);
        }
        engine.appendGroup(group);
        if (c.createdNow) {
            newGroupIds().insert(group.id);
        }
        auto page = openEditor(group.id);
        const int before = backCount_;
        page->goBack();
        EXPECT_EQ(backCount_ - before, c.leaves ? 1 : 0);
        EXPECT_EQ(page->sheet(), c.leaves ? std::nullopt : std::optional(EditorSheet::noWindow));
    }
}

class GroupEditorActionTest : public testing::GroupEditorFixture {};

TEST_F(GroupEditorActionTest, DisablingAGroupThatIsNotNewWaitsForTheLock) {
    RizovOdurivInstance group = groupNamed("Group");
    group.customSites = {blockRule("a.test")};
    startWith({group});
    auto page = openEditor(group.id);
    gate_.locked = true;

    page->toggleEnabled(page->groupOptions().groupEnabled);
    EXPECT_EQ(gate_.requestCount, 1);
    EXPECT_TRUE(page->isGroupEnabled());
    gate_.cancel();
    EXPECT_TRUE(events(QStringLiteral("Group")).empty());

    page->toggleEnabled(true);
    gate_.grant();
    EXPECT_FALSE(page->isGroupEnabled());
    EXPECT_EQ(stored(group.id)->streakStart, loop_.now());
    EXPECT_EQ(streakReasons(), texts({"Group disabled"}));
    ASSERT_EQ(events(QStringLiteral("Group")).size(), 1u);
    EXPECT_EQ(events(QStringLiteral("Group"))[0].properties->value(QStringLiteral("disabled")), QVariant(true));

    // Re-enabling never asks; it restarts the streak without a reason.
    loop_.advance(60);
    page->reEnable();
    EXPECT_EQ(gate_.requestCount, 2);
    EXPECT_TRUE(page->isGroupEnabled());
    EXPECT_EQ(stored(group.id)->streakStart, loop_.now());
    EXPECT_EQ(streakReasons().size(), 1u);
    EXPECT_EQ(events(QStringLiteral("Group")).back().properties->value(QStringLiteral("disabled")), QVariant(false));
}

TEST_F(GroupEditorActionTest, RenamingTrimsAndCutsTheName) {
    RizovOdurivInstance group = groupNamed("Old");
    group.customSites = {blockRule("news.test")};
    startWith({group});
    auto page = openEditor(group.id);
    const std::pair<const char*, const char*> cases[] = {
        {" Work \n", "Work"},
        {"An overly long name for one group of sites", "An overly long name for one gr"},
        {"   ", ""},
    };
    for (const auto& [typed, storedName] : cases) {
        page->beginRename();
        EXPECT_EQ(page->sheet(), EditorSheet::rename);
        page->renameSaved(QString::fromUtf8(typed));
        loop_.runUntilIdle();
        EXPECT_EQ(stored(group.id)->groupName, QString::fromUtf8(storedName)) << typed;
    }
    EXPECT_EQ(page->titleText(), stored(group.id)->defaultName()) << "an empty name shows the default name";
    EXPECT_FALSE(page->titleText().isEmpty());
    EXPECT_EQ(gate_.requestCount, 0);
    EXPECT_TRUE(streakReasons().empty());
}

TEST_F(GroupEditorActionTest, DuplicatingNeedsALimitOrBlockWindowAndRoomForAGroup) {
    RizovOdurivInstance limited = groupNamed("Limited");
    limited.customSites = {blockRule("a.test")};
    RizovOdurivInstance breaks = withWindows(groupNamed("Breaks"), {{ScheduleKind::breakTime, {testWindow(720, 780)}}});
    RizovOdurivState& engine = startWith({limited, breaks});

    auto page = openEditor(breaks.id);
    page->duplicateGroup();
    EXPECT_EQ(page->sheet(), EditorSheet::noWindow);
    EXPECT_EQ(engine.groups().size(), 2u);

    page = openEditor(limited.id);
    page->duplicateGroup();
    ASSERT_EQ(engine.groups().size(), 3u);
    RizovOdurivInstance copy = engine.groups().back();
    EXPECT_NE(copy.id, limited.id);
    copy.id = limited.id;
    EXPECT_EQ(copy, *stored(limited.id)) << "everything but the id is copied";
    EXPECT_EQ(backCount_, 1);

    while (engine.groups().size() < kMaximumGroupCount) {
        engine.appendGroup(groupNamed("More"));
    }
    EXPECT_FALSE(page->groupOptions().canDuplicate);
    page->duplicateGroup();
    EXPECT_EQ(engine.groups().size(), kMaximumGroupCount);
}

TEST_F(GroupEditorActionTest, RemovingLeavesAtOnceAndTheGroupGoesAMomentLater) {
    RizovOdurivInstance kept = withWindows(groupNamed("Kept"), {{ScheduleKind::breakTime, {testWindow(720, 780)}}});
    RizovOdurivInstance removed = groupNamed("Removed");
    removed.customSites = {blockRule("a.test")};
    startWith({kept, removed});
    int deletedNotes = 0;
    const auto observer = center_.addObserver(QStringLiteral("groupDeleted"), [&](const Notification&) { ++deletedNotes; });
    auto page = openEditor(removed.id);
    gate_.locked = true;

    page->requestRemove();
    page->removeConfirmed();
    EXPECT_EQ(gate_.requestCount, 0) << "the lock is asked once the confirmation has gone";
    loop_.runUntilIdle();
    EXPECT_EQ(gate_.requestCount, 1);
    EXPECT_EQ(backCount_, 0);
    gate_.grant();
    EXPECT_EQ(backCount_, 1);
    EXPECT_EQ(deletedNotes, 1);
    EXPECT_EQ(events(QStringLiteral("GroupDeleted")).size(), 1u);
    EXPECT_TRUE(stored(removed.id));
    loop_.advance(GroupEditorModel::kDeleteDelay);
    EXPECT_FALSE(stored(removed.id));
    EXPECT_TRUE(stored(kept.id));

    // On a group that counts as new the no-window sheet's removal needs no lock and no confirmation.
    page = openEditor(kept.id);
    page->goBack();
    page->noWindowRemoveChosen();
    loop_.runUntilIdle();
    EXPECT_EQ(gate_.requestCount, 1);
    loop_.advance(GroupEditorModel::kDeleteDelay);
    EXPECT_FALSE(stored(kept.id));
}

class GroupEditorWebsitesTest : public testing::GroupEditorFixture {};

TEST_F(GroupEditorWebsitesTest, TheAddFieldAddsATrimmedRuleOfTheQuickType) {
    RizovOdurivInstance group = groupNamed("Group");
    group.customSites = {blockRule("News.test"),
                         MatchedSiteInfo::make(URLRuleType::specific, QStringLiteral("shop.test"), RuleAction::allow)};
    startWith({group});
    auto page = openEditor(group.id);
    struct Case {
        const char* typed;
        std::optional<URLRuleType> added;
        const char* message;
    };
    const Case cases[] = {
        {"   ", std::nullopt, ""},
        {"  news.test  ", URLRuleType::contains, ""},
        {"news.test", std::nullopt, "A rule with this pattern already exists."},
        {"shop.test", URLRuleType::contains, ""},
        {"search.test/?q=x", URLRuleType::specific, ""},
        {"page.test#top", URLRuleType::specific, ""},
        {"ask.test?", URLRuleType::contains, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t before = stored(group.id)->customSites.size();
        page->setNewPattern(QString::fromUtf8(c.typed));
        EXPECT_EQ(page->canAddWebsite(), QString::fromUtf8(c.typed).trimmed().size() > 0);
        page->addWebsite();
        EXPECT_EQ(page->addMessage(), QString::fromUtf8(c.message));
        const auto rules = stored(group.id)->customSites;
        ASSERT_EQ(rules.size(), before + (c.added ? 1 : 0));
        if (c.added) {
            EXPECT_EQ(rules.back().ruleType, *c.added);
            EXPECT_EQ(rules.back().pattern, QString::fromUtf8(c.typed).trimmed());
            EXPECT_EQ(rules.back().action, RuleAction::block);
            EXPECT_EQ(page->newPattern(), QString());
            EXPECT_EQ(page->ruleRows().front().id, rules.back().id) << "the newest rule is listed first";
        } else {
            EXPECT_EQ(page->newPattern(), QString::fromUtf8(c.typed)) << "the field keeps its text";
        }
    }
    EXPECT_EQ(page->websitesSummary(), QStringLiteral("7 websites"));
}

TEST_F(GroupEditorWebsitesTest, AnAllowRuleWaitsForTheLockEvenOnANewGroup) {
    RizovOdurivInstance group = groupNamed("Allow list");
    group.bool9 = true;
    RizovOdurivState& engine = startWith({});
    engine.appendGroup(group);
    newGroupIds().insert(group.id);
    auto page = openEditor(group.id);
    ASSERT_TRUE(page->isNewGroup());
    gate_.locked = true;

    page->setNewPattern(QStringLiteral("docs.test"));
    page->addWebsite();
    EXPECT_EQ(gate_.requestCount, 1);
    gate_.cancel();
    EXPECT_TRUE(stored(group.id)->customSites.empty());
    EXPECT_EQ(page->newPattern(), QStringLiteral("docs.test"));
    EXPECT_EQ(page->addMessage(), QString());

    page->addWebsite();
    gate_.grant();
    ASSERT_EQ(stored(group.id)->customSites.size(), 1u);
    EXPECT_EQ(stored(group.id)->customSites[0].action, RuleAction::allow);
    EXPECT_EQ(page->newPattern(), QString());
}

TEST_F(GroupEditorWebsitesTest, AnUntouchedRuleEditChangesNothingAndAnEditKeepsTheRulesPlace) {
    const MatchedSiteInfo exact =
        MatchedSiteInfo::make(URLRuleType::exact, QStringLiteral("https://a.test/page"), RuleAction::block);
    RizovOdurivInstance group = groupNamed("Group");
    group.customSites = {exact, blockRule("b.test")};
    startWith({group});
    auto page = openEditor(group.id);

    page->editRule(exact);
    RuleEditorForm form = page->makeRuleEditorForm();
    EXPECT_EQ(form.ruleType, URLRuleType::exact) << "the stored type is kept, not widened";
    page->ruleSheetSaved(*form.result());
    loop_.runUntilIdle();
    EXPECT_EQ(gate_.requestCount, 0);
    EXPECT_EQ(*stored(group.id), group);

    page->editRule(exact);
    form = page->makeRuleEditorForm();
    form.highPriority = true;
    page->ruleSheetSaved(*form.result());
    loop_.runUntilIdle();
    EXPECT_EQ(gate_.requestCount, 1) << "on a group that is not new every real edit asks";
    const auto rules = stored(group.id)->customSites;
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].id, exact.id);
    EXPECT_EQ(rules[0].ruleType, URLRuleType::exact);
    EXPECT_TRUE(rules[0].highPriority);
}

// The page with the main window's real gate: a passcode lock keeps a removed rule until the passcode is given.
TEST_F(GroupEditorWebsitesTest, APasscodeLockHoldsARemovalUntilThePasscodeIsEntered) {
    RizovOdurivInstance group = groupNamed("Group");
    group.customSites = {blockRule("news.test")};
    startWith({group});
    PasswordGateManager gate(*settings_, &kivo_);
    ASSERT_TRUE(settings_->setPasscode(QStringLiteral("2580"), gate));
    settings_->enableLockMethods({LockMethod::passcode}, gate);
    gate.passwordEnteredInThisSession.set(false);
    ASSERT_TRUE(gate.isLocked());

    GroupEditorModel page(GroupEditorModel::Services{*engine_, *settings_, requestAccessThrough(gate), nullptr, &center_},
                          group.id, [] {});
    page.appeared();
    loop_.runUntilIdle();
    EXPECT_TRUE(page.showsLockScreen(gate.isLocked())) << "the lock screen stands in for the cards";
    page.removeRule(group.customSites[0]);
    EXPECT_TRUE(gate.showPasswordPrompt.get());
    EXPECT_EQ(stored(group.id)->customSites.size(), 1u);

    gate.cancel();
    page.removeRule(group.customSites[0]);
    ASSERT_TRUE(gate.checkPasscode(QStringLiteral("2580")));
    gate.passcodeAccepted();
    EXPECT_TRUE(stored(group.id)->customSites.empty());
    EXPECT_EQ(streakReasons(), texts({"# of web domains reduced"}));
}

class GroupEditorCardsTest : public testing::GroupEditorFixture {};

TEST_F(GroupEditorCardsTest, AppsAreMatchedByIdentifierAndRemovalsWaitForTheLock) {
    RizovOdurivInstance group = groupNamed("Group");
    group.apps = {app("org.example.Mail", "Mail"), app("org.example.Chat", "Chat")};
    startWith({group});
    auto page = openEditor(group.id);
    EXPECT_EQ(page->appsRowValue(), QStringLiteral("Mail, Chat"));
    gate_.locked = true;

    page->appsSheetClosed({group.apps[1], group.apps[0]});
    loop_.runUntilIdle();
    EXPECT_EQ(*stored(group.id), group) << "a new order alone is no change";

    page->appsSheetClosed({group.apps[0], group.apps[1], app("org.example.Game", "Game")});
    loop_.runUntilIdle();
    EXPECT_EQ(gate_.requestCount, 0);
    EXPECT_EQ(stored(group.id)->apps.size(), 3u);
    EXPECT_EQ(events(QStringLiteral("appAdded")).size(), 1u);

    page->appsSheetClosed({group.apps[1], app("org.example.Notes", "Notes")});
    loop_.runUntilIdle();
    EXPECT_EQ(gate_.requestCount, 1);
    EXPECT_EQ(stored(group.id)->apps.size(), 3u) << "additions that travel with a removal wait too";
    gate_.grant();
    std::vector<QString> bundles;
    const auto apps = stored(group.id)->apps;
    for (const auto& entry : apps) {
        bundles.push_back(entry.appBundle);
    }
    EXPECT_EQ(bundles, texts({"org.example.Chat", "org.example.Notes"}));
    EXPECT_EQ(streakReasons(), texts({"# of apps reduced", "# of apps reduced"}));
}

TEST_F(GroupEditorCardsTest, TheAppsSheetHandsBackItsListAndClearsTheSubWindowFlag) {
    RizovOdurivInstance group = groupNamed("Group");
    group.apps = {app("org.example.Mail", "Mail")};
    startWith({group});
    auto page = openEditor(group.id);
    auto form = page->makeAppsForm();
    form->addApp();
    EXPECT_TRUE(settings_->processingOnSubWindow.get());
    ASSERT_EQ(pickerCompletions_.size(), 1u);
    BlockedAppInfo sameBundle = app("org.example.Mail", "Mail again");
    sameBundle.appUrl = QStringLiteral("/opt/mail.desktop");
    pickerCompletions_[0](sameBundle);
    EXPECT_EQ(form->apps().size(), 1u) << "the same identifier at another path is the same app";
    form->addApp();
    pickerCompletions_[1](app("org.example.Chat", "Chat"));
    form->addApp();
    pickerCompletions_[2](std::nullopt);
    ASSERT_EQ(form->apps().size(), 2u);
    EXPECT_EQ(form->apps()[1].appName, QStringLiteral("Chat"));
    loop_.advance(1.9);
    EXPECT_TRUE(settings_->processingOnSubWindow.get());
    loop_.advance(0.2);
    EXPECT_FALSE(settings_->processingOnSubWindow.get());

    form->removeApp(QStringLiteral("org.example.Mail"));
    page->appsSheetClosed(form->result());
    loop_.runUntilIdle();
    ASSERT_EQ(stored(group.id)->apps.size(), 1u);
    EXPECT_EQ(stored(group.id)->apps[0].appBundle, QStringLiteral("org.example.Chat"));
}

TEST_F(GroupEditorCardsTest, LimitChangesAskOnlyWhenTheyLoosen) {
    RizovOdurivInstance group = groupNamed("Group");
    group.customSites = {blockRule("a.test")};
    startWith({group});
    auto page = openEditor(group.id);
    gate_.locked = true;

    DailyLimitForm form = page->makeDailyLimitForm();
    page->dailyLimitSheetClosed(form.result());
    loop_.runUntilIdle();
    EXPECT_TRUE(events(QStringLiteral("setDailyOpenGoal")).empty()) << "closing without a change sends nothing";

    form.settings.dailyOpenGoalIndex = 1;  // fewer opens
    page->dailyLimitSheetClosed(form.result());
    loop_.runUntilIdle();
    EXPECT_EQ(gate_.requestCount, 0);
    EXPECT_EQ(stored(group.id)->dailyOpenGoalIndex, 1);
    EXPECT_TRUE(streakReasons().empty());
    EXPECT_EQ(events(QStringLiteral("setDailyOpenGoal")).size(), 1u);

    LoftScreenForm loft = page->makeLoftScreenForm();
    loft.settings.pauseTimeIndex = 0;  // no pause
    loft.settings.unlockTimeIndex = 13;
    page->loftScreenSheetClosed(loft.result());
    loop_.runUntilIdle();
    EXPECT_EQ(gate_.requestCount, 1);
    gate_.grant();
    EXPECT_EQ(stored(group.id)->pauseTimeIndex, 0);
    EXPECT_EQ(streakReasons(), texts({"Pause time reduced", "Unlock time increased"}));
}

TEST_F(GroupEditorCardsTest, TimeWindowEditsReachTheGroupOnceTheEditorHasGone) {
    RizovOdurivInstance group =
        withWindows(groupNamed("Group"), {{ScheduleKind::limited, {testWindow(540, 1020, DayFlags::weekdays)}}});
    group.customSites = {blockRule("a.test")};
    startWith({group});
    auto page = openEditor(group.id);
    TimeWindowsCardModel& card = page->timeWindowsCard();
    gate_.locked = true;

    // A full block at night only adds coverage.
    card.openAdd();
    auto editor = card.makeEditorForm();
    editor->chooseKind(ScheduleKind::strict);
    editor->done();
    EXPECT_EQ(card.editor.get(), std::nullopt);
    EXPECT_EQ(stored(group.id)->timeWindows, group.timeWindows);
    loop_.runUntilIdle();
    EXPECT_EQ(gate_.requestCount, 0);
    EXPECT_EQ(timeWindowIntervals(ScheduleKind::strict, *stored(group.id)->timeWindows).size(), 1u);
    EXPECT_EQ(events(QStringLiteral("pauseTimeRangeChanged")).size(), 1u);
    EXPECT_TRUE(streakReasons().empty());

    // Shortening the limit loosens: it waits for the lock and restarts the streak.
    const ScheduleInterval limit = timeWindowIntervals(ScheduleKind::limited, *stored(group.id)->timeWindows)[0];
    card.openEdit(ScheduleKind::limited, limit);
    editor = card.makeEditorForm();
    editor->setEndMinute(900);
    editor->done();
    loop_.runUntilIdle();
    EXPECT_EQ(gate_.requestCount, 1);
    gate_.grant();
    EXPECT_EQ(timeWindowIntervals(ScheduleKind::limited, *stored(group.id)->timeWindows)[0].endMinute, 900);
    EXPECT_EQ(streakReasons(), texts({"Time window loosened"}));

    // Closing without a change writes nothing.
    card.openEdit(ScheduleKind::limited, timeWindowIntervals(ScheduleKind::limited, *stored(group.id)->timeWindows)[0]);
    card.makeEditorForm()->saveOrClose();
    loop_.runUntilIdle();
    EXPECT_EQ(events(QStringLiteral("pauseTimeRangeChanged")).size(), 2u);
}

TEST_F(GroupEditorCardsTest, TheCardShowsTheWindowsInEffect) {
    // Windows that no longer agree with the legacy schedule are not what the engine applies.
    RizovOdurivInstance group = withWindows(groupNamed("Group"), {{ScheduleKind::strict, {testWindow(1320, 420)}}});
    group.schedule.startTime = SpecificTime{9, 0};
    startWith({group});
    auto page = openEditor(group.id);
    ASSERT_FALSE(stored(group.id)->validTimeWindows());
    EXPECT_EQ(page->currentTimeWindows(), migrateLegacyScheduleIds(stored(group.id)->legacySchedule().buckets()));
}

}  // namespace
}  // namespace plumloft
