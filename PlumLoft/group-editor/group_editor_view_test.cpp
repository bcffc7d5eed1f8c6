#include "PlumLoft/group-editor/group_editor_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/group-editor/group_editor_model.h"
#include "PlumLoft/group-editor/testing/group_editor_fixture.h"
#include "PlumLoft/model/group_limit_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/group_drafts.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "shared-core/testing/test_support.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using testing::testWindow;
using viewkit::testing::HeadlessHost;

MatchedSiteInfo rule(const char* pattern, RuleAction action = RuleAction::block) {
    return MatchedSiteInfo::make(URLRuleType::contains, QString::fromUtf8(pattern), action);
}

class GroupEditorViewTest : public testing::GroupEditorFixture {
protected:
    GroupEditorViewTest() {
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
    }

    // The page on `id` in a window, light or dark.
    std::unique_ptr<HeadlessHost> show(const QUuid& id, viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark) {
        gate_ = std::make_unique<PasswordGateManager>(*settings_, &kivo_);
        GroupEditorServices services{engine_.get(),
                                     settings_.get(),
                                     gate_.get(),
                                     {},
                                     {},
                                     &center_,
                                     {},
                                     [] { return viewkit::Text(QStringLiteral("URL tester")); },
                                     drafts_};
        return std::make_unique<HeadlessHost>(
            [this, services, id] {
                return viewkit::Make<GroupEditorView>(services, id, std::function<void()>([this] { ++backCount_; }));
            },
            QSizeF(680, 980), plumloft::testing::appEnvironment(scheme));
    }
    GroupEditorModel& page(HeadlessHost& host) { return host.findComponent<GroupEditorView>()->model(); }
    // Runs the turns the page posts (focus, selection, after-sheet steps) and what they change in turn.
    void settle(HeadlessHost& host) {
        for (int turn = 0; turn < 2; ++turn) {
            loop_.runUntilIdle();
            host.update();
        }
    }
    // At 1x unless `scale` says otherwise.
    static void expectGolden(HeadlessHost& host, const char* name, double scale = 1.0) {
        const auto result = viewkit::testing::compareWithGolden(host.snapshot(scale),
                                                                viewkit::testing::goldenPath(__FILE__, QString::fromUtf8(name)));
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }

    std::unique_ptr<PasswordGateManager> gate_;
    std::shared_ptr<GroupDrafts> drafts_ = std::make_shared<GroupDrafts>();
};

RizovOdurivInstance workGroup() {
    RizovOdurivInstance group;
    group.groupName = QStringLiteral("Work");
    group.customSites = {rule("news.example"), rule("video.example"), rule("docs.example", RuleAction::allow)};
    group.apps = {BlockedAppInfo::make(QStringLiteral("/usr/share/applications/chat.desktop"), QStringLiteral("Chat"),
                                       QStringLiteral("chat"))};
    group.setTimeWindows({{ScheduleKind::limited, {testWindow(540, 1020, DayFlags::weekdays, "L")}},
                          {ScheduleKind::strict, {testWindow(1320, 360, DayFlags::everyDay, "S")}},
                          {ScheduleKind::breakTime, {testWindow(720, 780, DayFlags::weekdays, "B")}}});
    return group;
}

TEST_F(GroupEditorViewTest, ThePageShowsTheGroupsCardsInBothAppearances) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    // The redesign is dark in a light window too.
    for (const viewkit::ColorScheme scheme : {viewkit::ColorScheme::Dark, viewkit::ColorScheme::Light}) {
        auto host = show(group.id, scheme);
        settle(*host);
        EXPECT_TRUE(host->findText("Work"));
        EXPECT_TRUE(host->findText("3 websites"));
        EXPECT_TRUE(host->findLabel("Remove news.example"));
        EXPECT_TRUE(host->findText("Chat")) << "the apps row names the group's apps";
        EXPECT_TRUE(host->findText("Mindful pause"));
        EXPECT_TRUE(host->findLabel("Timeline of this group's time windows"));
        EXPECT_TRUE(host->findText("Full block")) << "a row per window";
        expectGolden(*host, "group_editor_page");
        if (scheme == viewkit::ColorScheme::Dark) {
            expectGolden(*host, "group_editor_page_2x", 2.0);
        }
    }
}

TEST_F(GroupEditorViewTest, TypingAWebsiteAndReturnAddsABlockRuleAtTheTop) {
    RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    EXPECT_FALSE(host->findLabel("Add").isEnabled()) << "nothing typed yet";

    host->findLabel("Website").typeText(QStringLiteral("  "));
    const uint64_t bodies = host->graph().bodyCountForTesting();
    host->findLabel("Website").typeText(QStringLiteral("social.example "));
    EXPECT_EQ(host->graph().bodyCountForTesting() - bodies, 15u) << "each keystroke rebuilds the field's row, not the page";
    EXPECT_TRUE(host->findLabel("Add").isEnabled());
    host->pressKey(viewkit::Key::Return);
    settle(*host);
    const auto stored = this->stored(group.id);
    ASSERT_EQ(stored->customSites.size(), 4u);
    EXPECT_EQ(stored->customSites.back().pattern, QStringLiteral("social.example"));
    EXPECT_EQ(stored->customSites.back().action, RuleAction::block);
    EXPECT_TRUE(host->findText("4 websites"));
    EXPECT_TRUE(page(*host).newPattern().isEmpty());

    host->findLabel("Website").typeText(QStringLiteral("social.example"));
    host->findLabel("Add").tap();
    settle(*host);
    EXPECT_TRUE(host->findText("A rule with this pattern already exists."));
    EXPECT_EQ(this->stored(group.id)->customSites.size(), 4u);
}

TEST_F(GroupEditorViewTest, TheAdvancedRuleSheetAddsAndEditsRules) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    host->findLabel("Add an advanced rule").tap();
    settle(*host);
    ASSERT_EQ(host->sheetCount(), 1u);
    EXPECT_TRUE(host->findId("rule.pattern").isFocused()) << "adding focuses the pattern";
    EXPECT_FALSE(host->findLabel("Done").isEnabled());
    host->findId("rule.pattern").typeText(QStringLiteral("  Forum.example/today "));
    host->findLabel("Specific page").tap();
    const auto sheetHeight = [&host] { return host->layers(viewkit::LayerKind::Sheet).front()->frame.height(); };
    const double closedPanels = sheetHeight();
    host->findLabel("Examples").tap();
    EXPECT_GT(sheetHeight(), closedPanels) << "the sheet grows with its content";
    expectGolden(*host, "advanced_rule_sheet");
    host->pressKey(viewkit::Key::Return);
    settle(*host);
    EXPECT_EQ(host->sheetCount(), 0u);
    auto rules = this->stored(group.id)->customSites;
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(rules.back().pattern, QStringLiteral("Forum.example/today"));
    EXPECT_EQ(rules.back().ruleType, URLRuleType::specific);

    host->findText("news.example").tap();
    settle(*host);
    EXPECT_TRUE(host->findText("Edit rule"));
    host->findLabel("Done").tap();
    settle(*host);
    EXPECT_EQ(this->stored(group.id)->customSites, rules) << "an untouched rule is no change";

    host->findText("news.example").tap();
    settle(*host);
    host->findLabel("Delete").tap();
    settle(*host);
    rules = this->stored(group.id)->customSites;
    EXPECT_TRUE(std::none_of(rules.begin(), rules.end(), [](const MatchedSiteInfo& r) { return r.pattern == "news.example"; }));
}

TEST_F(GroupEditorViewTest, TheTestPillShowsTheUrlTesterUntilItsSheetCloses) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    host->findLabel("Test a website").tap();
    settle(*host);
    ASSERT_EQ(host->sheetCount(), 1u);
    EXPECT_TRUE(host->findText("URL tester"));
    host->pressKey(viewkit::Key::Escape);
    settle(*host);
    EXPECT_EQ(host->sheetCount(), 0u);
    EXPECT_FALSE(page(*host).showTester());
}

// Opening or closing one of the page's sheets rebuilds the two hosts that present the sheets (and the sheet's own
// views), not the page's cards, rule rows and pills under them.
TEST_F(GroupEditorViewTest, OpeningAndClosingASheetRebuildsItsHostsNotThePage) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    const auto bodiesOf = [&host](const std::function<void()>& step) {
        const uint64_t before = host->graph().bodyCountForTesting();
        step();
        return host->graph().bodyCountForTesting() - before;
    };
    constexpr uint64_t kHosts = 2;
    const uint64_t pageBuild = bodiesOf([&] {
        engine_->rizovOdurivInstances.modify([](std::vector<RizovOdurivInstance>&) {});
        settle(*host);
    });
    ASSERT_GT(pageBuild, kHosts) << "the page's own rebuild, for comparison";

    struct Case {
        const char* opener;
        bool byText;
        // The tester's content is plain text and builds nothing of its own.
        std::optional<uint64_t> opening;
    };
    for (const Case& c : {Case{"Daily limit", true, std::nullopt}, Case{"Loft screen", true, std::nullopt},
                          Case{"Add an advanced rule", false, std::nullopt}, Case{"Test a website", false, kHosts}}) {
        SCOPED_TRACE(c.opener);
        const uint64_t opening = bodiesOf([&] {
            (c.byText ? host->findText(c.opener) : host->findLabel(c.opener)).tap();
            settle(*host);
        });
        ASSERT_EQ(host->sheetCount(), 1u);
        if (c.opening) {
            EXPECT_EQ(opening, *c.opening);
        }
        const uint64_t closing = bodiesOf([&] {
            host->pressKey(viewkit::Key::Escape);
            settle(*host);
        });
        ASSERT_EQ(host->sheetCount(), 0u);
        EXPECT_EQ(closing, kHosts) << "closing rebuilds the sheets' hosts alone";
    }
}

TEST_F(GroupEditorViewTest, ARebuildOfThePageMakesAgainOnlyTheRowsOfChangedRules) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    const auto bodiesOf = [&host, &group, this](const std::function<void(RizovOdurivInstance&)>& edit) {
        const uint64_t before = host->graph().bodyCountForTesting();
        RizovOdurivInstance changed = *stored(group.id);
        edit(changed);
        engine_->replaceGroup(0, changed);
        settle(*host);
        return host->graph().bodyCountForTesting() - before;
    };
    const uint64_t unchanged = bodiesOf([](RizovOdurivInstance&) {});
    struct Case {
        const char* name;
        std::function<void(RizovOdurivInstance&)> edit;
        uint64_t rowsMade;
        const char* shown;
    };
    const Case cases[] = {
        {"a rule's action", [](RizovOdurivInstance& g) { g.customSites[0].action = RuleAction::allow; }, 1, "news.example"},
        {"a rule's pattern", [](RizovOdurivInstance& g) { g.customSites[1].pattern = QStringLiteral("clips.example"); }, 1,
         "clips.example"},
        {"two rules",
         [](RizovOdurivInstance& g) {
             g.customSites[0].highPriority = true;
             g.customSites[2].action = RuleAction::block;
         },
         2, "docs.example"},
        {"the list mode", [](RizovOdurivInstance& g) { g.bool9 = !g.bool9; }, 0,
         "Every website is blocked except those marked Allow."},
        {"the name", [](RizovOdurivInstance& g) { g.groupName = QStringLiteral("Play"); }, 0, "Play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bodiesOf(c.edit), unchanged + c.rowsMade);
        EXPECT_TRUE(host->findText(c.shown));
    }
    EXPECT_TRUE(host->findLabel("Remove clips.example")) << "the edited pattern's row removes that pattern";
    EXPECT_EQ(host->findAll(viewkit::testing::Query::text(QStringLiteral("Allow"))).size(), 1u)
        << "news.example allows, docs.example blocks again";
}

// The page follows the engine's group list, not the engine's other values: the selected group, set a turn after the
// window switches pages, builds nothing again.
TEST_F(GroupEditorViewTest, ThePageIsBuiltAgainForTheGroupListAloneOfTheEngine) {
    const RizovOdurivInstance group = workGroup();
    RizovOdurivInstance other = workGroup();
    other.id = QUuid(QStringLiteral("{0b3c9b8e-0000-4000-8000-000000000002}"));
    startWith({group, other});
    auto host = show(group.id);
    settle(*host);
    struct Case {
        const char* name;
        std::function<void()> change;
        bool buildsThePage;
        const char* shown;
    };
    const Case cases[] = {
        {"the selected group", [this] { engine_->index.set(1); }, false, "Work"},
        {"another value of the engine", [this] { engine_->groupNameLimitMessage.set(QStringLiteral("Too long")); }, false,
         "Work"},
        {"an announcement of the engine", [this] { engine_->sendWillChange(); }, false, "Work"},
        {"the group renamed",
         [this, &group] {
             RizovOdurivInstance renamed = *stored(group.id);
             renamed.groupName = QStringLiteral("Study");
             engine_->replaceGroup(0, renamed);
         },
         true, "Study"},
        {"another group changed",
         [this, &other] {
             RizovOdurivInstance changed = *stored(other.id);
             changed.isDisabled = true;
             engine_->replaceGroup(1, changed);
         },
         true, "Study"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = host->graph().bodyCountForTesting();
        c.change();
        settle(*host);
        EXPECT_EQ(host->graph().bodyCountForTesting() > before, c.buildsThePage);
        EXPECT_TRUE(host->findText(c.shown));
    }
}

TEST_F(GroupEditorViewTest, AFreshGroupFocusesItsAddFieldAndShowsTheEmptyTimeWindows) {
    RizovOdurivState& engine = startWith({workGroup()});
    const QUuid id = *makeNewGroup(engine);
    auto host = show(id);
    settle(*host);
    EXPECT_TRUE(host->findLabel("Website").isFocused());
    EXPECT_TRUE(host->findText("None"));
    EXPECT_TRUE(host->findText(QStringLiteral("Every day  \u2022  All day"))) << "a new group limits all day";
    EXPECT_FALSE(host->findLabel("Timeline of this group's time windows")) << "an all-day limit needs no timeline";
    EXPECT_TRUE(host->findLabel("Fully block adult websites"));
    expectGolden(*host, "group_editor_new_group_dark");

    host->findLabel("Fully block adult websites").tap();
    settle(*host);
    EXPECT_TRUE(host->findText("Adult websites"));
    EXPECT_FALSE(host->findLabel("Fully block adult websites")) << "the pill goes while the block is on";
    EXPECT_TRUE(host->findLabel("Stop blocking adult websites"));
    expectGolden(*host, "group_editor_adult_block");
}

TEST_F(GroupEditorViewTest, TheOptionsMenuRenamesThroughItsSheet) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    ASSERT_TRUE(host->findLabel("Group options").openMenu());
    const auto menu = host->menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->titles, (QStringList{"Group enabled", "Rename", "Duplicate", "Remove"}));
    EXPECT_EQ(menu->checked, QStringList{"Group enabled"});
    EXPECT_EQ(menu->destructive, QStringList{"Remove"});
    ASSERT_TRUE(host->chooseMenuItem("Rename"));
    settle(*host);
    ASSERT_EQ(host->sheetCount(), 1u);
    EXPECT_TRUE(host->findLabel("Group name").isFocused()) << "the field takes the focus as the sheet shows";
    expectGolden(*host, "rename_sheet");

    host->findLabel("Group name").typeText(QStringLiteral(" Deep work"));
    host->pressKey(viewkit::Key::Return);
    settle(*host);
    EXPECT_EQ(host->sheetCount(), 0u);
    EXPECT_EQ(this->stored(group.id)->groupName, QStringLiteral("Work Deep work"));
    EXPECT_TRUE(host->findText("Work Deep work"));
}

TEST_F(GroupEditorViewTest, DisablingShowsTheBannerAndReEnableTurnsTheGroupBackOn) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    ASSERT_TRUE(host->findLabel("Group options").openMenu());
    ASSERT_TRUE(host->chooseMenuItem("Group enabled"));
    settle(*host);
    EXPECT_TRUE(this->stored(group.id)->isDisabled) << "no lock is on, so the gate grants at once";
    EXPECT_TRUE(host->findText("Group is disabled. Re-enable to turn limits and blocks back on."));
    expectGolden(*host, "group_editor_disabled_dark");

    host->findLabel("Re-enable").tap();
    settle(*host);
    EXPECT_FALSE(this->stored(group.id)->isDisabled);
    EXPECT_FALSE(host->findLabel("Re-enable"));
}

// The Apps row behind the open sheet follows the sheet's list, and closing the sheet hands that list to the group.
TEST_F(GroupEditorViewTest, TheAppsRowFollowsTheOpenSheet) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    EXPECT_EQ(page(*host).appsRowValue(), QStringLiteral("Chat"));
    host->findText("Apps").tap();
    settle(*host);
    ASSERT_EQ(host->sheetCount(), 1u);
    host->findLabel("Remove Chat").tap();
    settle(*host);
    EXPECT_EQ(host->sheetCount(), 1u);
    EXPECT_EQ(page(*host).appsRowValue(), QStringLiteral("None"));
    EXPECT_FALSE(host->findText("Chat").exists()) << "neither the sheet nor the row behind it lists it";
    EXPECT_EQ(this->stored(group.id)->apps.size(), 1u) << "nothing is saved before the sheet closes";

    host->pressKey(viewkit::Key::Escape);
    settle(*host);
    EXPECT_EQ(host->sheetCount(), 0u);
    EXPECT_TRUE(this->stored(group.id)->apps.empty());
    EXPECT_EQ(page(*host).appsRowValue(), QStringLiteral("None"));
}

// While the daily limit sheet is open, the Daily limit row behind it and the drafts the sidebar reads show what
// closing it would hand back; nothing is saved before it closes, and afterwards the group itself speaks.
TEST_F(GroupEditorViewTest, TheDailyLimitRowAndTheSidebarsDraftFollowTheOpenSheet) {
    const RizovOdurivInstance group = workGroup();  // 5 opens of 7 minutes
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    const QString before = page(*host).dailyLimitRowValue();
    EXPECT_TRUE(before.startsWith(QStringLiteral("35 minutes"))) << before.toStdString();
    host->findText("Daily limit").tap();
    settle(*host);
    ASSERT_EQ(host->sheetCount(), 1u);
    host->findAll(viewkit::testing::Query::label(QStringLiteral("Daily opens"))).back().tap();
    host->update();
    ASSERT_EQ(host->layers(viewkit::LayerKind::Popover).size(), 1u);
    host->findText("2 times").tap();
    settle(*host);

    EXPECT_EQ(host->sheetCount(), 1u) << "still open";
    const QString during = page(*host).dailyLimitRowValue();
    EXPECT_TRUE(during.startsWith(QStringLiteral("14 minutes"))) << during.toStdString();
    // The page dimmed behind the sheet.
    expectGolden(*host, "daily_limit_sheet_over_editor");
    expectGolden(*host, "daily_limit_sheet_over_editor_2x", 2.0);
    ASSERT_TRUE(drafts_->limit.get());
    EXPECT_EQ(drafts_->limit.get()->groupId, group.id);
    EXPECT_EQ(drafts_->applied(*stored(group.id)).customDailyOpenGoal, group.customDailyOpenGoal);
    EXPECT_EQ(GroupLimitSettings(drafts_->applied(*stored(group.id))).dailyOpenLimit(), 2);
    EXPECT_EQ(GroupLimitSettings(*stored(group.id)).dailyOpenLimit(), 5) << "nothing is saved before the sheet closes";

    host->pressKey(viewkit::Key::Escape);
    settle(*host);
    EXPECT_EQ(host->sheetCount(), 0u);
    EXPECT_FALSE(drafts_->limit.get()) << "the group speaks for itself again";
    EXPECT_EQ(GroupLimitSettings(*stored(group.id)).dailyOpenLimit(), 2);
    EXPECT_TRUE(page(*host).dailyLimitRowValue().startsWith(QStringLiteral("14 minutes")));
}

// A page that goes while its limit sheet is open leaves no draft for the sidebar to show.
TEST_F(GroupEditorViewTest, APageGoneWithItsLimitSheetOpenLeavesNoDraft) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    host->findText("Daily limit").tap();
    settle(*host);
    host->findAll(viewkit::testing::Query::label(QStringLiteral("Daily opens"))).back().tap();
    host->update();
    host->findText("2 times").tap();
    settle(*host);
    ASSERT_TRUE(drafts_->limit.get());
    host.reset();
    EXPECT_FALSE(drafts_->limit.get());
    EXPECT_EQ(GroupLimitSettings(*stored(group.id)).dailyOpenLimit(), 5);
}

TEST_F(GroupEditorViewTest, RemovingAsksForConfirmationAndEscapeKeepsTheGroup) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    ASSERT_TRUE(host->findLabel("Group options").openMenu());
    ASSERT_TRUE(host->chooseMenuItem("Remove"));
    settle(*host);
    EXPECT_TRUE(host->findText("Remove group?"));
    expectGolden(*host, "remove_sheet");
    EXPECT_GT(testing::whiteInkOf(*host, QStringLiteral("Yes, remove")), 20) << "white words on the red pill, not red on red";
    EXPECT_FALSE(host->pressKey(viewkit::Key::Return)) << "neither button is the default";
    host->pressKey(viewkit::Key::Escape);
    settle(*host);
    EXPECT_EQ(host->sheetCount(), 0u);

    ASSERT_TRUE(host->findLabel("Group options").openMenu());
    ASSERT_TRUE(host->chooseMenuItem("Remove"));
    settle(*host);
    host->findLabel("Yes, remove").tap();
    settle(*host);
    EXPECT_EQ(backCount_, 1) << "the page leaves at once";
    host->advance(GroupEditorModel::kDeleteDelay);
    settle(*host);
    EXPECT_FALSE(this->stored(group.id)) << "the group leaves the list a moment later";
}

TEST_F(GroupEditorViewTest, BackWithoutALimitOrBlockAsksForAWindowAndAddOpensTheEditor) {
    RizovOdurivInstance group = workGroup();
    group.setTimeWindows({{ScheduleKind::breakTime, {testWindow(720, 780, DayFlags::everyDay, "B")}}});
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    host->findLabel("Websites").tap();
    settle(*host);
    EXPECT_EQ(backCount_, 0);
    EXPECT_TRUE(host->findText("Add at least one Limit or Block. Until then, this group blocks nothing."));
    expectGolden(*host, "no_window_sheet");
    EXPECT_GT(testing::whiteInkOf(*host, QStringLiteral("Remove group")), 20) << "white words on the red pill, not red on red";

    host->pressKey(viewkit::Key::Return);
    settle(*host);
    EXPECT_FALSE(host->findText("Add at least one Limit or Block. Until then, this group blocks nothing."));
    const auto& editor = page(*host).timeWindowsCard().editor.get();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isAdd()) << "the card opens its editor for a new window";
    EXPECT_TRUE(host->findText("How will you manage your screen time"));
    expectGolden(*host, "time_window_kind_chooser");

    host->findLabel("Full block").tap();
    settle(*host);
    EXPECT_TRUE(host->findText("When do you want websites to be fully blocked?"));
    host->findLabel("Bedtime").tap();
    settle(*host);
    expectGolden(*host, "time_window_editor");
    expectGolden(*host, "time_window_editor_2x", 2.0);
    host->pressKey(viewkit::Key::Return);
    settle(*host);
    EXPECT_EQ(host->sheetCount(), 0u);
    const auto windows = page(*host).currentTimeWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1].kind, ScheduleKind::strict);
    EXPECT_EQ(windows[1].intervals.at(0).label, QStringLiteral("Bedtime"));
    EXPECT_TRUE(host->findText(QStringLiteral("Full block"))) << "the card shows the new window once Done closed the sheet";
}

TEST_F(GroupEditorViewTest, AWindowRowOpensItsEditorWhoseDeleteRemovesIt) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    settle(*host);
    host->find(viewkit::testing::Query::textContaining(QStringLiteral("12:00 \u2013 13:00"))).tap();
    settle(*host);
    ASSERT_EQ(host->sheetCount(), 1u);
    EXPECT_TRUE(host->findText("When do you want to take a break?\nDuring a break, no limits apply."));
    host->pressKey(viewkit::Key::Escape);
    settle(*host);
    EXPECT_EQ(host->sheetCount(), 0u) << "closing an unchanged window saves nothing";
    EXPECT_EQ(page(*host).currentTimeWindows(), group.resolvedTimeWindows());

    host->find(viewkit::testing::Query::textContaining(QStringLiteral("12:00 \u2013 13:00"))).tap();
    settle(*host);
    host->findLabel("Delete").tap();
    settle(*host);
    const auto windows = page(*host).currentTimeWindows();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const ScheduleBucket& b) {
        return b.kind == ScheduleKind::breakTime;
    })) << "a break goes without a question, once the sheet has gone";
    EXPECT_FALSE(host->find(viewkit::testing::Query::textContaining(QStringLiteral("12:00 \u2013 13:00"))))
        << "the card no longer shows the deleted window";
}

TEST_F(GroupEditorViewTest, WhileLockedTheLockScreenStandsInForTheCardsAndBackLeaves) {
    const RizovOdurivInstance group = workGroup();
    startWith({group});
    auto host = show(group.id);
    ASSERT_TRUE(settings_->setPasscode(QStringLiteral("2580"), *gate_));
    settings_->enableLockMethods({LockMethod::passcode}, *gate_);
    gate_->passwordEnteredInThisSession.set(false);
    settle(*host);
    EXPECT_TRUE(host->findText("Settings locked"));
    EXPECT_FALSE(host->findText("3 websites"));
    EXPECT_FALSE(host->findLabel("Group options"));
    host->findLabel("Websites").tap();
    settle(*host);
    EXPECT_EQ(backCount_, 1);
}

TEST_F(GroupEditorViewTest, AGroupDeletedElsewhereLeavesThePage) {
    const RizovOdurivInstance group = workGroup();
    RizovOdurivState& engine = startWith({group, testing::GroupEditorFixture::groupNamed("Other")});
    auto host = show(group.id);
    settle(*host);
    engine.removeGroup(0);
    settle(*host);
    EXPECT_EQ(backCount_, 1);
}

}  // namespace
}  // namespace plumloft
