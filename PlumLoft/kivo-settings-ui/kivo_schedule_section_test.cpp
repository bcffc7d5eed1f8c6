#include "PlumLoft/kivo-settings-ui/kivo_schedule_section.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-settings-ui/testing/kivo_section_test.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using testing::testWindow;
using viewkit::testing::HeadlessHost;

const ScheduleInterval kAllDay = testWindow(0, 1440, DayFlags::everyDay, "all-day");
const ScheduleInterval kNight = testWindow(1320, 480, DayFlags::everyDay, "night");
const ScheduleInterval kLunch = testWindow(720, 780, DayFlags(62), "lunch");

std::vector<QString> idsOf(const std::optional<std::vector<ScheduleInterval>>& list) {
    std::vector<QString> ids;
    for (const auto& window : list.value_or(std::vector<ScheduleInterval>{})) {
        ids.push_back(window.id);
    }
    return ids;
}

TEST(KivoScheduleSectionRulesTest, SavingAppendsANewWindowAndReplacesAStoredOneInPlace) {
    Kivo kivo = makeKivo();
    kivo.blockIntervalsRaw = std::vector{kNight, kAllDay};
    ScheduleInterval edited = kNight;
    edited.startMinute = 1380;
    const auto replaced = kivoScheduleWindowSaved(kivo, ScheduleKind::strict, edited, false);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(idsOf(replaced->blockIntervalsRaw), (std::vector<QString>{"night", "all-day"})) << "not sorted";
    EXPECT_EQ(replaced->blockIntervalsRaw->front().startMinute, 1380);

    const auto appended = kivoScheduleWindowSaved(kivo, ScheduleKind::breakTime, kLunch, true);
    ASSERT_TRUE(appended);
    EXPECT_EQ(idsOf(appended->breakIntervalsRaw), (std::vector<QString>{"lunch"})) << "an absent list starts empty";
    EXPECT_EQ(appended->blockIntervalsRaw, kivo.blockIntervalsRaw);

    EXPECT_FALSE(kivoScheduleWindowSaved(kivo, ScheduleKind::breakTime, kLunch, false))
        << "a stored window that is gone is not written back";
}

TEST(KivoScheduleSectionRulesTest, TheLastFullBlockWindowStays) {
    struct Case {
        std::optional<std::vector<ScheduleInterval>> blocks;
        std::optional<std::vector<ScheduleInterval>> breaks;
        ScheduleKind kind;
        const char* id;
        bool deletable;
        std::optional<std::vector<QString>> left;
        const char* why;
    };
    const std::vector<ScheduleInterval> two{kNight, kAllDay};
    const Case cases[] = {
        {std::vector{kNight}, std::nullopt, ScheduleKind::strict, "night", false, std::nullopt, "the only full block"},
        {std::nullopt, std::nullopt, ScheduleKind::strict, "night", false, std::nullopt, "no full blocks at all"},
        {two, std::nullopt, ScheduleKind::strict, "night", true, std::vector<QString>{"all-day"}, "one of two"},
        {two, std::nullopt, ScheduleKind::strict, "other", true, std::nullopt, "an unknown id changes nothing"},
        {std::vector{kNight}, std::vector{kLunch}, ScheduleKind::breakTime, "lunch", true, std::vector<QString>{},
         "the only break leaves an empty list"},
    };
    for (const Case& c : cases) {
        Kivo kivo = makeKivo();
        kivo.blockIntervalsRaw = c.blocks;
        kivo.breakIntervalsRaw = c.breaks;
        EXPECT_EQ(kivoScheduleWindowDeletable(kivo, c.kind), c.deletable) << c.why;
        const auto removed = kivoScheduleWindowRemoved(kivo, c.kind, QString::fromLatin1(c.id));
        ASSERT_EQ(removed.has_value(), c.left.has_value()) << c.why;
        if (removed) {
            const auto& list = c.kind == ScheduleKind::strict ? removed->blockIntervalsRaw : removed->breakIntervalsRaw;
            ASSERT_TRUE(list.has_value()) << c.why;
            EXPECT_EQ(idsOf(list), *c.left) << c.why;
        }
    }
}

TEST(KivoScheduleSectionRulesTest, TheSheetIdNamesTheKindAndTheWindow) {
    EXPECT_EQ(KivoScheduleSheet::chooseKind().id(), QStringLiteral("chooseKind"));
    EXPECT_EQ(KivoScheduleSheet::edit(ScheduleKind::breakTime, kLunch, false).id(), QStringLiteral("edit-breakTime-lunch"));
    EXPECT_EQ(KivoScheduleSheet::edit(ScheduleKind::strict, kNight, true).id(), QStringLiteral("edit-strict-night"));
}

class KivoScheduleSectionTest : public testing::KivoSectionTest {
protected:
    std::unique_ptr<HeadlessHost> section(double height = 360) {
        return host([](viewkit::Binding<Kivo> kivo) { return viewkit::Make<KivoScheduleSection>(kivo); },
                    viewkit::ColorScheme::Dark, QSizeF(520, height));
    }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }
};

TEST_F(KivoScheduleSectionTest, WhatTheCardShows) {
    auto empty = section(160);
    EXPECT_TRUE(empty->findText("SCHEDULE"));
    EXPECT_TRUE(empty->findText("Add a Time Window"));
    EXPECT_TRUE(empty->findText("Set when Kivo should block apps"));
    EXPECT_TRUE(empty->findText("Add Time Window"));
    EXPECT_FALSE(empty->findText("Block")) << "no bar";
    expectGolden(*empty, "schedule_section_empty");

    kivo_.blockIntervalsRaw = std::vector{kAllDay};
    auto allDay = section(160);
    EXPECT_FALSE(allDay->findText("Daily")) << "an every-day all-day block needs no bar";
    EXPECT_TRUE(allDay->findLabel(QStringLiteral("Full block, Every day  \u2022  All day")));

    kivo_.breakIntervalsRaw = std::vector{kLunch};
    kivo_.blockIntervalsRaw = std::vector{kAllDay, testWindow(570, 1065, DayFlags(65), "weekend")};
    auto full = section(460);
    EXPECT_TRUE(full->findText("Mon")) << "the bar shows beside a break";
    const auto rows = full->findAll(viewkit::testing::Query::predicate(
        QStringLiteral("window row"), [](const viewkit::Element& e) { return e.accessibility().label.has_value(); }));
    std::vector<QString> labels;
    for (const auto& row : rows) {
        const QString label = row.accessibilityLabel();
        if (label.startsWith(QLatin1String("Break")) || label.startsWith(QLatin1String("Full block"))) {
            labels.push_back(label);
        }
    }
    EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("Break, M, T, W, Th, F  \u2022  12 PM \u2013 1 PM"),
                                            QStringLiteral("Full block, Every day  \u2022  All day"),
                                            QStringLiteral("Full block, Su, Sa  \u2022  9:30 AM \u2013 5:45 PM")}))
        << "breaks first, then full blocks, each in stored order";
    expectGolden(*full, "schedule_section_windows");
    EXPECT_TRUE(writes_.empty());
}

TEST_F(KivoScheduleSectionTest, AddingAskesForTheKindThenEditsANewWindow) {
    kivo_.blockIntervalsRaw = std::vector{kAllDay};
    auto card = section();
    card->findText("Add Time Window").tap();
    ASSERT_EQ(card->sheetCount(), 1u);
    EXPECT_FALSE(card->findLabel("Full block").isEnabled()) << "beside a single all-day block";
    card->findLabel("Break").tap();
    EXPECT_EQ(card->sheetCount(), 0u) << "the picker closes first";
    card->advance(0.29);
    EXPECT_EQ(card->sheetCount(), 0u);
    card->advance(0.02);
    ASSERT_EQ(card->sheetCount(), 1u);
    EXPECT_TRUE(card->findText("When do you want to take a break?\nDuring a break, no limits apply."));
    EXPECT_FALSE(card->findText("Delete")) << "a new window cannot be deleted";
    card->findLabel("Saturday").tap();
    card->findText("Done").tap();
    EXPECT_EQ(card->sheetCount(), 0u);
    ASSERT_EQ(writes_.size(), 1u);
    ASSERT_EQ(kivo_.breakIntervals().size(), 1u);
    const ScheduleInterval added = kivo_.breakIntervals().front();
    EXPECT_EQ(added.startMinute, 720);
    EXPECT_EQ(added.endMinute, 780);
    EXPECT_EQ(added.days.rawValue(), 63) << "every day but the Saturday cleared";
    EXPECT_EQ(idsOf(kivo_.blockIntervalsRaw), (std::vector<QString>{"all-day"}));
}

TEST_F(KivoScheduleSectionTest, ARowEditsItsWindowAndDeleteKeepsTheLastFullBlock) {
    kivo_.blockIntervalsRaw = std::vector{kNight};
    kivo_.breakIntervalsRaw = std::vector{kLunch};
    auto card = section();
    card->findLabel(QStringLiteral("Full block, Every day  \u2022  10 PM \u2013 8 AM")).tap();
    ASSERT_EQ(card->sheetCount(), 1u);
    EXPECT_TRUE(card->findText("When do you want apps to be fully blocked?"));
    EXPECT_FALSE(card->findText("Delete")) << "the only full block";
    card->findLabel("Sunday").tap();
    card->findText("Done").tap();
    ASSERT_EQ(writes_.size(), 1u);
    EXPECT_EQ(kivo_.blockIntervals().front().days.rawValue(), 126);
    EXPECT_EQ(kivo_.blockIntervals().front().id, QStringLiteral("night"));

    card->findLabel(QStringLiteral("Break, M, T, W, Th, F  \u2022  12 PM \u2013 1 PM")).tap();
    card->findText("Delete").tap();
    EXPECT_EQ(card->sheetCount(), 0u);
    ASSERT_TRUE(kivo_.breakIntervalsRaw.has_value());
    EXPECT_TRUE(kivo_.breakIntervalsRaw->empty());

    editElsewhere([](Kivo& kivo) { kivo.blockIntervalsRaw = std::vector{kNight, kAllDay}; });
    card->findLabel(QStringLiteral("Full block, Every day  \u2022  All day")).tap();
    card->findText("Delete").tap();
    EXPECT_EQ(idsOf(kivo_.blockIntervalsRaw), (std::vector<QString>{"night"}));
}

TEST_F(KivoScheduleSectionTest, ASaveOfAWindowRemovedMeanwhileIsDropped) {
    kivo_.blockIntervalsRaw = std::vector{kNight, kAllDay};
    auto card = section();
    card->findLabel(QStringLiteral("Full block, Every day  \u2022  10 PM \u2013 8 AM")).tap();
    kivo_.blockIntervalsRaw = std::vector{kAllDay};  // another device's edit arrives
    card->findText("Done").tap();
    EXPECT_EQ(card->sheetCount(), 0u) << "the sheet closes";
    EXPECT_TRUE(writes_.empty());
    EXPECT_EQ(idsOf(kivo_.blockIntervalsRaw), (std::vector<QString>{"all-day"}));
}

}  // namespace
}  // namespace plumloft
