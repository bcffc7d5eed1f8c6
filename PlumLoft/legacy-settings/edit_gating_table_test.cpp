// Every edit of a group in both designs: whether it applies at once or waits for the settings lock, and with
// which reasons it restarts the group's streak once applied.

#include <gtest/gtest.h>

#include "PlumLoft/legacy-settings/testing/legacy_page_fixture.h"
#include "PlumLoft/model/time_window_editing.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;

enum class Design { redesign, classic };
enum class Outcome { atOnce, asksLock };

struct Editors {
    GroupEditorModel* page = nullptr;
    testing::LegacyPage* classic = nullptr;
};

struct Row {
    Design design;
    const char* edit;
    bool isNew;
    std::function<void(RizovOdurivInstance&)> setUp;
    std::function<void(Editors&)> act;
    Outcome outcome;
    std::vector<QString> reasons;
};

const MatchedSiteInfo kBlockRule = MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("a.test"), RuleAction::block);
const MatchedSiteInfo kAllowRule = MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("ok.test"), RuleAction::allow);
const BlockedAppInfo kMail =
    BlockedAppInfo::make(QStringLiteral("/a/mail.desktop"), QStringLiteral("Mail"), QStringLiteral("org.example.Mail"));
const BlockedAppInfo kChat =
    BlockedAppInfo::make(QStringLiteral("/a/chat.desktop"), QStringLiteral("Chat"), QStringLiteral("org.example.Chat"));

// A group with something to edit everywhere: two rules, an app, a pause of 30 s, 5 opens a day, 4 passwords, a
// breathing time, both strict flags off, and valid time windows (a weekday limit).
RizovOdurivInstance baseGroup() {
    RizovOdurivInstance group;
    group.groupName = QStringLiteral("G");
    group.customSites = {kBlockRule, kAllowRule};
    group.apps = {kMail};
    group.pauseTimeIndex = 4;
    group.dailyOpenGoalIndex = 4;
    group.passwordNumberIndex = 3;
    group.breathingTimeIndex = 3;
    group.setTimeWindows({{ScheduleKind::limited, {testWindow(540, 1020, DayFlags::weekdays)}}});
    return group;
}

void nothing(RizovOdurivInstance&) {}

// --- Redesign actions ---

void limits(Editors& e, const std::function<void(GroupLimitSettings&)>& change) {
    DailyLimitForm form = e.page->makeDailyLimitForm();
    change(form.settings);
    e.page->openSheet(EditorSheet::dailyLimit);
    e.page->dailyLimitSheetClosed(form.result());
}

void saveRuleSheet(Editors& e, std::optional<MatchedSiteInfo> edited, const std::function<void(RuleEditorForm&)> change) {
    edited ? e.page->editRule(*edited) : e.page->openAdvancedRule();
    RuleEditorForm form = e.page->makeRuleEditorForm();
    change(form);
    e.page->ruleSheetSaved(*form.result());
}

void windows(Editors& e, const std::function<std::vector<ScheduleBucket>(std::vector<ScheduleBucket>)>& change) {
    e.page->applyTimeWindows(change(e.page->currentTimeWindows()));
}

std::vector<Row> redesignRows() {
    using D = Design;
    const auto row = [](const char* edit, bool isNew, std::function<void(RizovOdurivInstance&)> setUp,
                        std::function<void(Editors&)> act, Outcome outcome, std::vector<QString> reasons) {
        return Row{D::redesign, edit, isNew, std::move(setUp), std::move(act), outcome, std::move(reasons)};
    };
    const auto atOnce = Outcome::atOnce;
    const auto asks = Outcome::asksLock;
    return {
        row(
            "enable", false, [](auto& g) { g.isDisabled = true; }, [](Editors& e) { e.page->reEnable(); }, atOnce, {}),
        row(
            "disable", false, nothing, [](Editors& e) { e.page->requestEnabled(false); }, asks, texts({"Group disabled"})),
        row(
            "disable a new group", true, nothing, [](Editors& e) { e.page->requestEnabled(false); }, atOnce,
            texts({"Group disabled"})),
        row("rename", false, nothing, [](Editors& e) { e.page->renameSaved(QStringLiteral("New name")); }, atOnce, {}),
        row("duplicate", false, nothing, [](Editors& e) { e.page->duplicateGroup(); }, atOnce, {}),
        row("remove", false, nothing, [](Editors& e) { e.page->removeConfirmed(); }, asks, {}),
        row("remove a new group", true, nothing, [](Editors& e) { e.page->removeConfirmed(); }, atOnce, {}),
        row("add a website", false, nothing,
            [](Editors& e) {
                e.page->setNewPattern(QStringLiteral("news.test"));
                e.page->addWebsite();
            },
            atOnce, {}),
        row(
            "add a website to an allow list", true, [](auto& g) { g.bool9 = true; },
            [](Editors& e) {
                e.page->setNewPattern(QStringLiteral("docs.test"));
                e.page->addWebsite();
            },
            asks, {}),
        row("add a block rule", false, nothing,
            [](Editors& e) { saveRuleSheet(e, std::nullopt, [](auto& f) { f.pattern = QStringLiteral("b.test"); }); }, atOnce,
            {}),
        row("add an allow rule", true, nothing,
            [](Editors& e) {
                saveRuleSheet(e, std::nullopt, [](auto& f) {
                    f.pattern = QStringLiteral("b.test");
                    f.action = RuleAction::allow;
                });
            },
            asks, {}),
        row("edit a rule, stricter", false, nothing,
            [](Editors& e) { saveRuleSheet(e, kAllowRule, [](auto& f) { f.action = RuleAction::block; }); }, asks, {}),
        row("edit a rule of a new group into a block rule", true, nothing,
            [](Editors& e) { saveRuleSheet(e, kBlockRule, [](auto& f) { f.highPriority = true; }); }, atOnce, {}),
        row("edit a rule of a new group into an allow rule", true, nothing,
            [](Editors& e) { saveRuleSheet(e, kBlockRule, [](auto& f) { f.action = RuleAction::allow; }); }, asks, {}),
        row(
            "remove a block rule", false, nothing, [](Editors& e) { e.page->removeRule(kBlockRule); }, asks,
            texts({"# of web domains reduced"})),
        row(
            "remove a block rule of a new group", true, nothing, [](Editors& e) { e.page->removeRule(kBlockRule); }, atOnce,
            texts({"# of web domains reduced"})),
        row(
            "remove an allow rule", false, nothing, [](Editors& e) { e.page->removeRule(kAllowRule); }, atOnce,
            texts({"# of web domains reduced"})),
        row("allow list on", false, nothing, [](Editors& e) { e.page->setAllowListMode(true); }, atOnce, {}),
        row(
            "allow list off", false, [](auto& g) { g.bool9 = true; }, [](Editors& e) { e.page->setAllowListMode(false); }, asks,
            {}),
        row(
            "allow list off on a new group", true, [](auto& g) { g.bool9 = true; },
            [](Editors& e) { e.page->setAllowListMode(false); }, atOnce, {}),
        row("adult block on", false, nothing, [](Editors& e) { e.page->setAdultSitesBlocked(true); }, atOnce, {}),
        row(
            "adult block off", false, [](auto& g) { g.bool1 = true; }, [](Editors& e) { e.page->setAdultSitesBlocked(false); },
            asks, {}),
        row("apps: only additions", false, nothing,
            [](Editors& e) {
                e.page->appsSheetClosed({kMail, kChat});
            },
            atOnce, {}),
        row(
            "apps: a removal", false, nothing, [](Editors& e) { e.page->appsSheetClosed({kChat}); }, asks,
            texts({"# of apps reduced"})),
        row(
            "apps: a removal on a new group", true, nothing, [](Editors& e) { e.page->appsSheetClosed({}); }, atOnce,
            texts({"# of apps reduced"})),
        row("limits: fewer opens", false, nothing, [](Editors& e) { limits(e, [](auto& s) { s.dailyOpenGoalIndex = 1; }); },
            atOnce, {}),
        row(
            "limits: shorter pause, longer unlock", false, nothing,
            [](Editors& e) {
                limits(e, [](auto& s) {
                    s.pauseTimeIndex = 1;
                    s.unlockTimeIndex = 13;
                });
            },
            asks, texts({"Pause time reduced", "Unlock time increased"})),
        row("limits: another intervention", false, nothing,
            [](Editors& e) { limits(e, [](auto& s) { s.alternativeExerciseIndex = 3; }); }, asks, {}),
        row(
            "limits: looser on a new group", true, nothing,
            [](Editors& e) { limits(e, [](auto& s) { s.dailyOpenGoalIndex = 0; }); }, atOnce, texts({"Daily opens increased"})),
        row("windows: more coverage", false, nothing,
            [](Editors& e) {
                windows(e, [](auto w) {
                    return timeWindowsAddInterval(testWindow(1320, 420, DayFlags::everyDay, "N"), ScheduleKind::strict, w);
                });
            },
            atOnce, {}),
        row(
            "windows: a break", false, nothing,
            [](Editors& e) {
                windows(e, [](auto w) {
                    return timeWindowsAddInterval(testWindow(720, 780, DayFlags::everyDay, "N"), ScheduleKind::breakTime, w);
                });
            },
            asks, texts({"Time window loosened"})),
        row(
            "windows: a full block made a limit", false,
            [](auto& g) {
                g.setTimeWindows({{ScheduleKind::strict, {testWindow(1320, 420)}}});
            },
            [](Editors& e) {
                windows(e, [](auto w) {
                    w[0].kind = ScheduleKind::limited;
                    return w;
                });
            },
            asks, texts({"Time window loosened"})),
        row(
            "windows: looser on a new group", true, nothing,
            [](Editors& e) { windows(e, [](auto) { return std::vector<ScheduleBucket>{}; }); }, atOnce,
            texts({"Time window loosened"})),
    };
}

// --- Classic actions ---

std::vector<Row> classicRows() {
    using D = Design;
    const auto row = [](const char* edit, bool isNew, std::function<void(RizovOdurivInstance&)> setUp,
                        std::function<void(Editors&)> act, Outcome outcome, std::vector<QString> reasons) {
        return Row{D::classic, edit, isNew, std::move(setUp), std::move(act), outcome, std::move(reasons)};
    };
    const auto atOnce = Outcome::atOnce;
    const auto asks = Outcome::asksLock;
    const auto windowsOff = [](RizovOdurivInstance& g) {
        g.timeWindows.reset();
        g.alwaysActive = false;
    };
    return {
        row(
            "enable", false, [](auto& g) { g.isDisabled = true; }, [](Editors& e) { e.classic->page->setGroupEnabled(true); },
            atOnce, {}),
        row(
            "disable", false, nothing, [](Editors& e) { e.classic->page->setGroupEnabled(false); }, asks,
            texts({"Group disabled"})),
        row(
            "disable a new group", true, nothing, [](Editors& e) { e.classic->page->setGroupEnabled(false); }, atOnce,
            texts({"Group disabled"})),
        row("delete", false, nothing, [](Editors& e) { e.classic->page->deleteGroup(); }, asks, {}),
        row("delete a new group", true, nothing, [](Editors& e) { e.classic->page->deleteGroup(); }, atOnce, {}),
        row("name", false, nothing, [](Editors& e) { e.classic->page->setNameFieldText(QStringLiteral("Renamed")); }, atOnce, {}),
        row(
            "pause shorter", false, nothing, [](Editors& e) { e.classic->basic->setPauseTimeIndex(2); }, asks,
            texts({"Pause time reduced"})),
        row(
            "pause shorter on a new group", true, nothing, [](Editors& e) { e.classic->basic->setPauseTimeIndex(2); }, atOnce,
            texts({"Pause time reduced"})),
        row("pause longer", false, nothing, [](Editors& e) { e.classic->basic->setPauseTimeIndex(6); }, atOnce, {}),
        row("custom pause lower than the pause in force", false, nothing,
            [](Editors& e) { e.classic->basic->setCustomPauseTime(3); }, asks, {}),
        row(
            "unlock longer", false, nothing, [](Editors& e) { e.classic->basic->setUnlockTimeIndex(8); }, asks,
            texts({"Unlock time increased"})),
        row("unlock shorter", false, nothing, [](Editors& e) { e.classic->basic->setUnlockTimeIndex(1); }, atOnce, {}),
        row(
            "custom unlock minutes up", false, [](auto& g) { g.unlockTimeIndex = 14; },
            [](Editors& e) { e.classic->basic->setCustomUnlockTimeMinutes(9); }, asks, texts({"Unlock time increased"})),
        row(
            "custom unlock seconds up", false, [](auto& g) { g.unlockTimeIndex = 14; },
            [](Editors& e) { e.classic->basic->setCustomUnlockTimeSeconds(20); }, asks, {}),
        row(
            "daily opens up", false, nothing, [](Editors& e) { e.classic->basic->setDailyOpenGoalIndex(8); }, asks,
            texts({"Daily opens increased"})),
        row("daily opens down", false, nothing, [](Editors& e) { e.classic->basic->setDailyOpenGoalIndex(2); }, atOnce, {}),
        row(
            "custom opens up", false, [](auto& g) { g.dailyOpenGoalIndex = 11; },
            [](Editors& e) { e.classic->basic->setCustomDailyOpenGoal(40); }, asks, texts({"Daily opens increased"})),
        row("pause message", false, nothing, [](Editors& e) { e.classic->basic->setPauseMessageIndex(6); }, atOnce, {}),
        row("always active on", false, windowsOff, [](Editors& e) { e.classic->schedule->setAlwaysActive(true); }, atOnce, {}),
        row(
            "always active off", false,
            [](auto& g) {
                g.timeWindows.reset();
                g.alwaysActive = true;
            },
            [](Editors& e) { e.classic->schedule->setAlwaysActive(false); }, asks, {}),
        row(
            "a day off", false, windowsOff, [](Editors& e) { e.classic->schedule->toggleActiveDay(2); }, asks,
            texts({"Days deactivated"})),
        row(
            "a day back on", false,
            [windowsOff](auto& g) {
                windowsOff(g);
                g.schedule.daysActive[2] = false;
            },
            [](Editors& e) { e.classic->schedule->toggleActiveDay(2); }, atOnce, {}),
        row(
            "start later", false, windowsOff,
            [](Editors& e) {
                Schedule s = e.classic->schedule->schedule();
                s.startTime = {10, 0};
                e.classic->schedule->setScheduleTimes(s);
            },
            asks, texts({"Start time moved forward"})),
        row(
            "end earlier", false, windowsOff,
            [](Editors& e) {
                Schedule s = e.classic->schedule->schedule();
                s.endTime = {16, 0};
                e.classic->schedule->setScheduleTimes(s);
            },
            asks, texts({"End time moved backward"})),
        row(
            "overnight span moved to the morning", false,
            [windowsOff](auto& g) {
                windowsOff(g);
                g.schedule.startTime = {20, 0};
                g.schedule.endTime = {6, 0};
            },
            [](Editors& e) {
                Schedule s = e.classic->schedule->schedule();
                s.startTime = {5, 0};
                e.classic->schedule->setScheduleTimes(s);
            },
            asks, texts({"Start time moved forward"})),
        row(
            "a day on that drops the time windows", false, nothing, [](Editors& e) { e.classic->schedule->toggleActiveDay(0); },
            asks, texts({"Time window loosened"})),
        row("always block on", false, windowsOff, [](Editors& e) { e.classic->schedule->setStrictBlock(true); }, atOnce, {}),
        row(
            "always block off", false,
            [windowsOff](auto& g) {
                windowsOff(g);
                g.strictBlockedEnabled = true;
            },
            [](Editors& e) { e.classic->schedule->setStrictBlock(false); }, asks, texts({"Strict block disabled"})),
        row(
            "block after opens off", false, [](auto& g) { g.blockAfterMaxOpens = true; },
            [](Editors& e) { e.classic->schedule->setBlockAfterOpens(false); }, asks, texts({"Block after opens disabled"})),
        row("block after opens on", false, nothing, [](Editors& e) { e.classic->schedule->setBlockAfterOpens(true); }, atOnce,
            {}),
        row("intervention", false, nothing, [](Editors& e) { e.classic->interventions->setIntervention(2); }, asks, {}),
        row("intervention on a new group", true, nothing, [](Editors& e) { e.classic->interventions->setIntervention(2); },
            atOnce, {}),
        row("breathing shorter", false, nothing, [](Editors& e) { e.classic->interventions->setBreathingTime(1); }, asks, {}),
        row("breathing longer", false, nothing, [](Editors& e) { e.classic->interventions->setBreathingTime(6); }, atOnce, {}),
        row(
            "fewer passwords", false, nothing, [](Editors& e) { e.classic->interventions->setPasswordNumberIndex(1); }, asks,
            texts({"Password count reduced"})),
        row("more passwords", false, nothing, [](Editors& e) { e.classic->interventions->setPasswordNumberIndex(6); }, atOnce,
            {}),
        row(
            "growing passwords off", false, [](auto& g) { g.passwordIncreasePerOpen = true; },
            [](Editors& e) { e.classic->interventions->setPasswordIncrease(false); }, asks, {}),
        row("growing passwords on", false, nothing, [](Editors& e) { e.classic->interventions->setPasswordIncrease(true); },
            atOnce, {}),
        row(
            "remove an app", false, nothing, [](Editors& e) { e.classic->appsSites->removeApp(kMail); }, asks,
            texts({"# of apps reduced"})),
        row(
            "remove an app of a new group", true, nothing, [](Editors& e) { e.classic->appsSites->removeApp(kMail); }, atOnce,
            texts({"# of apps reduced"})),
        row("add a block rule", false, nothing,
            [](Editors& e) {
                e.classic->appsSites->ruleList().quickPattern = QStringLiteral("b.test");
                e.classic->appsSites->ruleList().quickAdd();
            },
            atOnce, {}),
        row(
            "add an allow rule to a new group", true, [](auto& g) { g.bool9 = true; },
            [](Editors& e) {
                e.classic->appsSites->ruleList().quickPattern = QStringLiteral("b.test");
                e.classic->appsSites->ruleList().quickAdd();
            },
            asks, {}),
        row("edit a rule", false, nothing,
            [](Editors& e) {
                auto& list = e.classic->appsSites->ruleList();
                list.beginEditing(kBlockRule);
                RuleEditorForm form = list.makeEditorForm();
                form.highPriority = true;
                list.applyEditorResult(*form.result());
            },
            asks, {}),
        row(
            "remove a block rule", false, nothing, [](Editors& e) { e.classic->appsSites->removeSite(kBlockRule.id); }, asks,
            texts({"# of web domains reduced"})),
        row(
            "remove an allow rule", false, nothing, [](Editors& e) { e.classic->appsSites->removeSite(kAllowRule.id); }, atOnce,
            texts({"# of web domains reduced"})),
        row(
            "allow list off", false, [](auto& g) { g.bool9 = true; },
            [](Editors& e) { e.classic->appsSites->setAllowListMode(false); }, asks, {}),
        row("allow list on", false, nothing, [](Editors& e) { e.classic->appsSites->setAllowListMode(true); }, atOnce, {}),
        row(
            "adult block off", false, [](auto& g) { g.bool1 = true; },
            [](Editors& e) { e.classic->appsSites->setAdultSiteBlock(false); }, asks, {}),
        row(
            "adult block off on a new group", true, [](auto& g) { g.bool1 = true; },
            [](Editors& e) { e.classic->appsSites->setAdultSiteBlock(false); }, atOnce, {}),
    };
}

class EditGatingTableTest : public testing::LegacyPageFixture {
protected:
    // Lets every step run: after-sheet steps, saves, delayed removals.
    void settle() {
        loop_.runUntilIdle();
        loop_.advance(1.0);
    }
};

TEST_F(EditGatingTableTest, EveryEditOfBothDesigns) {
    startWith({});
    std::vector<Row> rows = redesignRows();
    for (Row& row : classicRows()) {
        rows.push_back(std::move(row));
    }
    for (const Row& row : rows) {
        SCOPED_TRACE((row.design == Design::redesign ? "redesign: " : "classic: ") + std::string(row.edit));
        RizovOdurivInstance group = baseGroup();
        row.setUp(group);
        engine_->rizovOdurivInstances.set({group});
        newGroupIds().clear();
        gate_ = testing::FakeSettingsGate();
        gate_.locked = true;

        Editors editors;
        std::unique_ptr<GroupEditorModel> page;
        Page classic;
        if (row.design == Design::redesign) {
            if (row.isNew) {
                newGroupIds().insert(group.id);
            }
            page = openEditor(group.id);
            ASSERT_EQ(page->isNewGroup(), row.isNew);
            editors.page = page.get();
        } else {
            classic = openPage(0, row.isNew);
            editors.classic = &classic;
        }
        const auto before = engine_->groups();
        const size_t reasonsBefore = streakReasons().size();

        row.act(editors);
        settle();
        if (row.outcome == Outcome::asksLock) {
            if (!gate_.hasPending()) {
                ADD_FAILURE() << "applied without asking the lock";
                continue;
            }
            EXPECT_EQ(engine_->groups(), before) << "nothing changes before the lock lets it through";
            gate_.grant();
            settle();
        } else {
            EXPECT_EQ(gate_.requestCount, 0) << "applies without asking";
        }
        EXPECT_NE(engine_->groups(), before) << "the edit took effect";
        const auto reasons = streakReasons();
        EXPECT_EQ(std::vector<QString>(reasons.begin() + static_cast<std::ptrdiff_t>(reasonsBefore), reasons.end()), row.reasons);
    }
}

}  // namespace
}  // namespace plumloft
