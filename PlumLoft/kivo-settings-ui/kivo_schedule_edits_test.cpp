#include "PlumLoft/kivo-settings-ui/kivo_schedule_edits.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using testing::testWindow;
using EditOutcome = KivoScheduleEdit::Outcome;

std::vector<QString> ids(const std::optional<std::vector<ScheduleInterval>>& windows) {
    std::vector<QString> out;
    for (const auto& window : windows.value_or(std::vector<ScheduleInterval>{})) {
        out.push_back(window.id);
    }
    return out;
}

// A Kivo blocking 22:00-08:00 every day with a lunch break.
Kivo nightKivo() {
    Kivo kivo = makeKivo();
    kivo.blockIntervalsRaw = std::vector{testWindow(1320, 480, DayFlags::everyDay, "night")};
    kivo.breakIntervalsRaw = std::vector{testWindow(720, 780, DayFlags::everyDay, "lunch")};
    return kivo;
}

TEST(KivoScheduleEditsTest, SavesWhileUnlocked) {
    const Kivo kivo = nightKivo();
    const auto added =
        saveScheduleWindow(kivo, false, ScheduleKind::breakTime, testWindow(900, 960, DayFlags::monday, "tea"), true);
    ASSERT_EQ(added.outcome, EditOutcome::store);
    EXPECT_EQ(ids(added.record->breakIntervalsRaw), (std::vector<QString>{"lunch", "tea"}));

    auto later = testWindow(1380, 420, DayFlags::everyDay, "night");
    const auto edited = saveScheduleWindow(kivo, false, ScheduleKind::strict, later, false);
    ASSERT_EQ(edited.outcome, EditOutcome::store);
    EXPECT_EQ(edited.record->blockIntervalsRaw, std::vector{later});
    EXPECT_EQ(edited.record->breakIntervalsRaw, kivo.breakIntervalsRaw);

    EXPECT_EQ(saveScheduleWindow(kivo, false, ScheduleKind::strict, testWindow(0, 60, DayFlags::everyDay, "gone"), false).outcome,
              EditOutcome::unchanged)
        << "a window deleted meanwhile is not brought back";

    Kivo bare = makeKivo();
    const auto first = saveScheduleWindow(bare, false, ScheduleKind::breakTime, testWindow(0, 60), true);
    EXPECT_EQ(ids(first.record->breakIntervalsRaw), std::vector<QString>{"W"}) << "an absent list counts as empty";
}

TEST(KivoScheduleEditsTest, WhileLockedOnlyAWindowThatAddsBlockedTimeIsSaved) {
    Kivo allDayByDefault = makeKivo();
    allDayByDefault.blockIntervalsRaw = std::vector{testWindow(540, 1020, DayFlags(), "dormant")};
    Kivo focusOnly = makeKivo();
    focusOnly.focusEnabledRaw = true;

    struct Case {
        const char* name;
        Kivo kivo;
        ScheduleKind kind;
        ScheduleInterval window;
        bool isNew;
        EditOutcome outcome;
    };
    const Case cases[] = {
        {"another full block", nightKivo(), ScheduleKind::strict, testWindow(540, 600, DayFlags::monday, "n"), true,
         EditOutcome::store},
        {"editing a full block", nightKivo(), ScheduleKind::strict, testWindow(1380, 420, DayFlags::everyDay, "night"), false,
         EditOutcome::refusedByLock},
        {"editing a break", nightKivo(), ScheduleKind::breakTime, testWindow(720, 840, DayFlags::everyDay, "lunch"), false,
         EditOutcome::refusedByLock},
        {"a new break", nightKivo(), ScheduleKind::breakTime, testWindow(900, 960, DayFlags::everyDay, "n"), true,
         EditOutcome::refusedByLock},
        {"the first window of a Kivo that blocks all day", makeKivo(), ScheduleKind::strict, testWindow(540, 600), true,
         EditOutcome::refusedByLock},
        {"stored windows without days block all day too", allDayByDefault, ScheduleKind::strict, testWindow(540, 600), true,
         EditOutcome::refusedByLock},
        {"a window without days changes nothing", makeKivo(), ScheduleKind::strict, testWindow(540, 600, DayFlags()), true,
         EditOutcome::store},
        {"a focus Kivo gains blocked time", focusOnly, ScheduleKind::strict, testWindow(540, 600), true, EditOutcome::store},
    };
    for (const Case& c : cases) {
        const auto edit = saveScheduleWindow(c.kivo, true, c.kind, c.window, c.isNew);
        EXPECT_EQ(edit.outcome, c.outcome) << c.name;
        EXPECT_EQ(edit.record.has_value(), c.outcome == EditOutcome::store) << c.name;
    }
}

TEST(KivoScheduleEditsTest, Deleting) {
    Kivo twoNights = nightKivo();
    twoNights.blockIntervalsRaw->push_back(testWindow(540, 600, DayFlags::saturday, "sat"));
    Kivo cloudFocus = nightKivo();
    cloudFocus.cloudDocId = QStringLiteral("doc");
    cloudFocus.focusEnabledRaw = true;

    struct Case {
        const char* name;
        Kivo kivo;
        bool locked;
        ScheduleKind kind;
        const char* id;
        EditOutcome outcome;
        std::vector<QString> blocksAfter;
        std::vector<QString> breaksAfter;
    };
    const Case cases[] = {
        {"a break, locked", nightKivo(), true, ScheduleKind::breakTime, "lunch", EditOutcome::store, {"night"}, {}},
        {"one of two full blocks", twoNights, false, ScheduleKind::strict, "night", EditOutcome::store, {"sat"}, {"lunch"}},
        {"a full block while locked", twoNights, true, ScheduleKind::strict, "night", EditOutcome::refusedByLock, {}, {}},
        {"the last full block", nightKivo(), false, ScheduleKind::strict, "night", EditOutcome::unchanged, {}, {}},
        {"the last full block of a cloud focus Kivo",
         cloudFocus,
         false,
         ScheduleKind::strict,
         "night",
         EditOutcome::store,
         {},
         {"lunch"}},
        {"a break that is gone", nightKivo(), false, ScheduleKind::breakTime, "tea", EditOutcome::unchanged, {}, {}},
    };
    for (const Case& c : cases) {
        const auto edit = deleteScheduleWindow(c.kivo, c.locked, c.kind, QString::fromLatin1(c.id));
        EXPECT_EQ(edit.outcome, c.outcome) << c.name;
        if (edit.record) {
            EXPECT_EQ(ids(edit.record->blockIntervalsRaw), c.blocksAfter) << c.name;
            EXPECT_EQ(ids(edit.record->breakIntervalsRaw), c.breaksAfter) << c.name;
        }
    }
}

TEST(KivoScheduleEditsTest, DeleteIsOfferedUnlessItIsTheLastActiveFullBlock) {
    Kivo withDormant = nightKivo();
    withDormant.blockIntervalsRaw->push_back(testWindow(0, 60, DayFlags(), "dormant"));
    Kivo two = nightKivo();
    two.blockIntervalsRaw->push_back(testWindow(0, 60, DayFlags::sunday, "sun"));
    EXPECT_TRUE(canDeleteScheduleWindow(nightKivo(), ScheduleKind::breakTime));
    EXPECT_FALSE(canDeleteScheduleWindow(nightKivo(), ScheduleKind::strict));
    EXPECT_FALSE(canDeleteScheduleWindow(withDormant, ScheduleKind::strict)) << "a window without days does not count";
    EXPECT_TRUE(canDeleteScheduleWindow(two, ScheduleKind::strict));

    EXPECT_EQ(scheduleEditSheetId(ScheduleKind::strict, QStringLiteral("A")), QStringLiteral("edit-strict-A"));
    EXPECT_EQ(scheduleEditSheetId(ScheduleKind::breakTime, QStringLiteral("A")), QStringLiteral("edit-breakTime-A"));
}

}  // namespace
}  // namespace plumloft
