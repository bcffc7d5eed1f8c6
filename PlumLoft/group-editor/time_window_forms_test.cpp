#include <gtest/gtest.h>

#include <QLocale>

#include "PlumLoft/group-editor/time_window_editor_form.h"
#include "PlumLoft/group-editor/time_windows_card_model.h"
#include "PlumLoft/group-editor/window_timeline_model.h"
#include "PlumLoft/model/time_window_editing.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/notification_center.h"
#include "shared-core/clock_time_display.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;

ScheduleInterval window(int start, int end, DayFlags days, const char* id, const char* label = "Custom") {
    ScheduleInterval interval = testWindow(start, end, days, id);
    interval.label = QString::fromUtf8(label);
    return interval;
}

// Clock texts in a 12-hour locale while the test runs.
class TwelveHourLocale {
public:
    TwelveHourLocale() { use(QLocale(QStringLiteral("en_US"))); }
    ~TwelveHourLocale() { use(saved_); }

private:
    static void use(const QLocale& locale) {
        QLocale::setDefault(locale);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(ClockTimeDisplay::kCurrentLocaleDidChangeNotification));
    }
    QLocale saved_;
};

// What an editor told its owner.
struct Calls {
    std::vector<std::pair<ScheduleKind, ScheduleInterval>> saved;
    std::vector<std::pair<ScheduleKind, ScheduleInterval>> deleted;
    int closed = 0;

    TimeWindowEditorForm::Callbacks callbacks(bool withDelete = true) {
        TimeWindowEditorForm::Callbacks c;
        c.onSave = [this](ScheduleKind kind, const ScheduleInterval& interval) { saved.push_back({kind, interval}); };
        if (withDelete) {
            c.onDelete = [this](ScheduleKind kind, const ScheduleInterval& interval) { deleted.push_back({kind, interval}); };
        }
        c.onClose = [this] { ++closed; };
        return c;
    }
    size_t total() const { return saved.size() + deleted.size() + static_cast<size_t>(closed); }
};

TEST(TimeWindowEditorFormTest, StartAndEndKeepAQuarterHourApart) {
    struct Case {
        const char* what;
        int start;
        int end;
        bool setsStart;
        int picked;
        int expectedStart;
        int expectedEnd;
    };
    const Case cases[] = {
        {"start too close before the end", 540, 1020, true, 1010, 1005, 1020},
        {"start just after the end", 540, 1020, true, 1030, 1005, 1020},
        {"start a quarter hour away", 540, 1020, true, 1005, 1005, 1020},
        {"end too close after the start", 540, 1020, false, 550, 540, 555},
        {"end equal to the start", 540, 1020, false, 540, 540, 555},
        {"end a quarter hour before the start is kept", 540, 1020, false, 525, 540, 525},
        {"across midnight nothing is adjusted", 1435, 1020, false, 5, 1435, 5},
        {"the pushed end wraps past midnight", 1430, 1020, false, 1435, 1430, 5},
        {"the pushed start wraps below midnight", 100, 5, true, 10, 1430, 5},
    };
    Calls calls;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeWindowEditorForm form(ScheduleKind::limited, window(c.start, c.end, DayFlags::everyDay, "A"), {}, calls.callbacks());
        c.setsStart ? form.setStartMinute(c.picked) : form.setEndMinute(c.picked);
        EXPECT_EQ(form.draft().startMinute, c.expectedStart);
        EXPECT_EQ(form.draft().endMinute, c.expectedEnd);
    }
}

TEST(TimeWindowEditorFormTest, ChangesRelabelTheDraftAfterThePresets) {
    Calls calls;
    TimeWindowEditorForm form({}, calls.callbacks(false));
    form.chooseKind(ScheduleKind::limited);
    EXPECT_EQ(form.headerTitle(), QStringLiteral("Custom"));
    const auto bedtime = *form.chips()[3].preset;
    EXPECT_EQ(bedtime.label, QStringLiteral("Bedtime"));
    form.applyPreset(bedtime);
    EXPECT_EQ(form.headerTitle(), QStringLiteral("Bedtime"));
    EXPECT_NE(form.draft().id, bedtime.id) << "the draft keeps its own id";
    EXPECT_TRUE(form.chips()[3].isSelected);
    form.setEndMinute(450);
    EXPECT_EQ(form.headerTitle(), QStringLiteral("Custom"));
    EXPECT_EQ(form.draft().iconName, QStringLiteral("clock"));

    form.setStartMinute(0);
    form.setEndMinute(1439);
    EXPECT_EQ(form.headerTitle(), QStringLiteral("All Day")) << "every minute of every day is the all-day preset";
    form.useCustomLabel();
    EXPECT_EQ(form.headerTitle(), QStringLiteral("Custom"));
    EXPECT_EQ(form.draft().endMinute, 1439) << "the Custom chip renames only";

    // A Break lists the presets the other way round; its default window looks like Lunch but is Custom.
    form.chooseKind(ScheduleKind::breakTime);
    std::vector<QString> chips;
    for (const auto& chip : form.chips()) {
        chips.push_back(chip.label);
    }
    EXPECT_EQ(chips, texts({"Custom", "Lunch", "Bedtime", "Work Day", "All Day"}));
    EXPECT_TRUE(form.chips()[0].isSelected);
}

TEST(TimeWindowEditorFormTest, SummaryLine) {
    TwelveHourLocale locale;
    const std::tuple<ScheduleKind, ScheduleInterval, const char*> cases[] = {
        {ScheduleKind::limited, window(480, 1200, DayFlags::everyDay, "A"), "Limit active 8 AM \u2013 8 PM, every day."},
        {ScheduleKind::strict, window(1320, 450, DayFlags::weekdays, "A"),
         "Fully blocked 10 PM \u2013 7:30 AM the next day, M, T, W, Th, F."},
        {ScheduleKind::limited, window(1410, 360, DayFlags(uint8_t{0x7E}), "A"),
         "Limit active 11:30 PM \u2013 6 AM the next day, M, T, W, Th, F, Sa."},
        // Ending at the midnight that closes the day is not the next day.
        {ScheduleKind::limited, window(1320, 0, DayFlags::everyDay, "A"), "Limit active 10 PM \u2013 12 AM, every day."},
        {ScheduleKind::breakTime, window(0, 1440, DayFlags(uint8_t{65}), "A"), "No limits all day, Su, Sa."},
        // A stored end past midnight is drawn at midnight, not read modulo a day.
        {ScheduleKind::limited, window(540, 2000, DayFlags::everyDay, "A"), "Limit active 9 AM \u2013 12 AM, every day."},
    };
    Calls calls;
    for (const auto& [kind, interval, text] : cases) {
        const TimeWindowEditorForm form(kind, interval, {}, calls.callbacks());
        EXPECT_EQ(form.summaryText(), QString::fromUtf8(text));
    }
}

TEST(TimeWindowEditorFormTest, StoredMinutesOutsideTheDayAreClampedForEditingOnly) {
    Calls calls;
    const ScheduleInterval stored = window(2000, 3000, DayFlags::everyDay, "A");
    const std::vector<ScheduleBucket> buckets{{ScheduleKind::limited, {stored, window(0, 600, DayFlags::everyDay, "B")}}};
    TimeWindowEditorForm form(ScheduleKind::limited, stored, buckets, calls.callbacks());
    EXPECT_EQ(form.startMinute(), 1439);
    EXPECT_EQ(form.endMinute(), 1440);
    EXPECT_EQ(TimeWindowEditorForm::pickerTime(form.endMinute()), std::make_pair(0, 0)) << "the end reads midnight";
    form.saveOrClose();
    EXPECT_EQ(calls.closed, 1) << "opening and closing rewrites nothing";

    form.setEndMinute(600);
    EXPECT_EQ(form.draft().startMinute, 2000) << "the untouched start keeps its stored value";
    EXPECT_EQ(form.draft().endMinute, 600);
}

TEST(TimeWindowEditorFormTest, DuplicatesAreRefusedAndEditsSaveOnClose) {
    const ScheduleInterval weekdays = window(540, 1020, DayFlags::weekdays, "A");
    const ScheduleInterval allDay = window(0, 1439, DayFlags::everyDay, "B");
    const std::vector<ScheduleBucket> buckets{{ScheduleKind::limited, {weekdays, allDay}}};

    // Adding a copy of an existing Limit: the alert, and "OK" keeps the editor open.
    Calls adding;
    TimeWindowEditorForm add(buckets, adding.callbacks(false));
    add.chooseKind(ScheduleKind::limited);
    add.setDays(DayFlags::weekdays);
    add.setStartMinute(540);
    add.setEndMinute(1020);
    add.done();
    EXPECT_TRUE(add.duplicateAlert());
    EXPECT_EQ(add.duplicateAlertTitle(), QStringLiteral("Limit already exists"));
    add.dismissDuplicateAlert();
    EXPECT_EQ(adding.total(), 0u);
    add.setDays(DayFlags(uint8_t{126}));  // Monday to Saturday
    add.done();
    ASSERT_EQ(adding.saved.size(), 1u);
    add.saveOrClose();
    EXPECT_EQ(adding.closed, 1) << "closing while adding never saves";

    // Two all-day windows are duplicates whatever their exact end.
    Calls editing;
    TimeWindowEditorForm edit(ScheduleKind::limited, weekdays, buckets, editing.callbacks());
    edit.setDays(DayFlags::everyDay);
    edit.setStartMinute(0);
    edit.setEndMinute(1439);
    edit.saveOrClose();
    EXPECT_TRUE(edit.duplicateAlert());
    edit.dismissDuplicateAlert();
    EXPECT_EQ(editing.closed, 1) << "OK drops an edit and closes";

    // Changing only the label of a window saves it: its own id is no duplicate.
    Calls relabelling;
    TimeWindowEditorForm relabel(ScheduleKind::limited, allDay, buckets, relabelling.callbacks());
    EXPECT_EQ(relabel.headerTitle(), QStringLiteral("All Day")) << "the draft starts relabelled";
    relabel.useCustomLabel();
    relabel.done();
    ASSERT_EQ(relabelling.saved.size(), 1u);
    EXPECT_EQ(relabelling.saved[0].second.id, allDay.id);
}

TEST(TimeWindowEditorFormTest, DeletingTheLastLimitAsksFirstAndHandsBackTheStoredWindow) {
    const ScheduleInterval only = window(540, 1020, DayFlags::everyDay, "A");
    const ScheduleInterval strict = window(1320, 420, DayFlags::everyDay, "S");
    const std::vector<ScheduleBucket> buckets{{ScheduleKind::limited, {only}}, {ScheduleKind::strict, {strict}}};
    Calls calls;
    TimeWindowEditorForm last(ScheduleKind::limited, only, buckets, calls.callbacks());
    last.setEndMinute(900);
    last.requestDelete();
    EXPECT_TRUE(last.confirmLastLimitDelete());
    EXPECT_EQ(calls.total(), 0u);
    last.cancelDelete();
    last.requestDelete();
    last.confirmDelete();
    ASSERT_EQ(calls.deleted.size(), 1u);
    EXPECT_EQ(calls.deleted[0].second, only) << "the unedited window, not the draft";

    TimeWindowEditorForm block(ScheduleKind::strict, strict, buckets, calls.callbacks());
    block.requestDelete();
    EXPECT_EQ(calls.deleted.size(), 2u) << "any other window goes at once";
    EXPECT_TRUE(block.showsDelete());
    const TimeWindowEditorForm adding(buckets, calls.callbacks());
    EXPECT_FALSE(adding.showsDelete());
}

TEST(TimeWindowEditorFormTest, KindCardsFollowTheGroupsWindows) {
    Calls calls;
    const auto kinds = [](const TimeWindowEditorForm& form) {
        std::vector<QString> titles;
        for (const auto& card : form.kindCards()) {
            titles.push_back(card.title + (card.isEnabled ? QString() : QStringLiteral(" (disabled)")));
        }
        return titles;
    };
    EXPECT_EQ(kinds(TimeWindowEditorForm({}, calls.callbacks())), texts({"Limit", "Full block"})) << "no break without a window";
    const std::vector<ScheduleBucket> allDay{{ScheduleKind::limited, {window(0, 1440, DayFlags::everyDay, "A")}}};
    const TimeWindowEditorForm withAllDay(allDay, calls.callbacks());
    EXPECT_EQ(kinds(withAllDay), texts({"Limit (disabled)", "Full block", "Break"}));
    EXPECT_EQ(withAllDay.kindCards()[0].description, QStringLiteral("Edit your all-day Limit to add more Limit windows"));
    EXPECT_TRUE(withAllDay.kindCards()[0].showsInfo);
    const std::vector<ScheduleBucket> weekdaysAllDay{{ScheduleKind::limited, {window(0, 1439, DayFlags::weekdays, "A")}}};
    EXPECT_EQ(kinds(TimeWindowEditorForm(weekdaysAllDay, calls.callbacks())), texts({"Limit", "Full block", "Break"}));
}

class TimeWindowsCardTest : public ::testing::Test {
protected:
    TimeWindowsCardTest()
        : card_({[this] { return buckets_; },
                 [this](std::vector<ScheduleBucket> buckets) {
                     buckets_ = std::move(buckets);
                     ++writes_;
                 }}) {}

    ManualRunLoop loop_;
    std::vector<ScheduleBucket> buckets_;
    int writes_ = 0;
    TimeWindowsCardModel card_;
};

TEST_F(TimeWindowsCardTest, RowsListBreaksThenFullBlocksThenLimits) {
    EXPECT_TRUE(card_.showsEmptyState());
    EXPECT_TRUE(card_.windowRows().empty());
    buckets_ = {{ScheduleKind::limited, {window(540, 1020, DayFlags::weekdays, "L1")}},
                {ScheduleKind::breakTime, {window(720, 780, DayFlags::everyDay, "B1")}},
                {ScheduleKind::strict, {window(1320, 420, DayFlags::everyDay, "S1")}},
                {ScheduleKind::limited, {window(0, 1440, DayFlags(uint8_t{65}), "L2")}},
                {ScheduleKind::breakTime, {}}};
    EXPECT_FALSE(card_.showsEmptyState());
    std::vector<QString> ids;
    for (const auto& row : card_.windowRows()) {
        ids.push_back(row.interval.id);
        EXPECT_EQ(row.hasRuleAbove, row.interval.id != QLatin1String("B1"));
    }
    EXPECT_EQ(ids, texts({"B1", "S1", "L1", "L2"}));
    TwelveHourLocale locale;
    EXPECT_EQ(card_.windowRows()[2].subtitle, QStringLiteral("M, T, W, Th, F  \u2022  9 AM \u2013 5 PM"));
    EXPECT_EQ(card_.windowRows()[3].subtitle, QStringLiteral("Su, Sa  \u2022  All day"));
    EXPECT_EQ(card_.windowRows()[0].title, QStringLiteral("Break"));
    EXPECT_TRUE(card_.showsTimeline());

    buckets_ = {{ScheduleKind::limited, {window(0, 1439, DayFlags::everyDay, "A"), window(0, 1440, DayFlags::everyDay, "B")}}};
    EXPECT_FALSE(card_.showsTimeline()) << "all-day limits every day need no timeline";
    EXPECT_EQ(card_.windowRows().size(), 2u);
}

TEST_F(TimeWindowsCardTest, EditsReachTheBindingOnlyAfterTheEditorHasGone) {
    buckets_ = {{ScheduleKind::breakTime, {window(720, 780, DayFlags::everyDay, "B1")}},
                {ScheduleKind::limited, {window(540, 1020, DayFlags::everyDay, "L1")}},
                {ScheduleKind::limited, {window(1200, 1260, DayFlags::everyDay, "L2")}}};

    // Adding a limit goes into the first limited bucket.
    card_.openAdd();
    auto form = card_.makeEditorForm();
    form->chooseKind(ScheduleKind::limited);
    form->setStartMinute(300);
    form->done();
    EXPECT_EQ(card_.editor.get(), std::nullopt);
    EXPECT_EQ(writes_, 0);
    loop_.runUntilIdle();
    EXPECT_EQ(writes_, 1);
    EXPECT_EQ(buckets_[1].intervals.size(), 2u);
    EXPECT_EQ(buckets_[2].intervals.size(), 1u);

    // A full block is new: a bucket of its own at the end.
    card_.openAdd();
    form = card_.makeEditorForm();
    form->chooseKind(ScheduleKind::strict);
    form->done();
    loop_.runUntilIdle();
    ASSERT_EQ(buckets_.size(), 4u);
    EXPECT_EQ(buckets_[3].kind, ScheduleKind::strict);

    // Deleting the only break removes its bucket.
    card_.openEdit(ScheduleKind::breakTime, buckets_[0].intervals[0]);
    form = card_.makeEditorForm();
    form->requestDelete();
    loop_.runUntilIdle();
    EXPECT_EQ(buckets_.front().kind, ScheduleKind::limited);

    // An edit whose window went away meanwhile leaves the list as it is; closing writes nothing.
    card_.openEdit(ScheduleKind::limited, window(1, 2, DayFlags::everyDay, "gone"));
    form = card_.makeEditorForm();
    form->setEndMinute(800);
    form->done();
    const auto before = buckets_;
    loop_.runUntilIdle();
    EXPECT_EQ(buckets_, before);
    const int writes = writes_;
    card_.openAdd();
    card_.makeEditorForm()->saveOrClose();
    loop_.runUntilIdle();
    EXPECT_EQ(writes_, writes);
}

TEST_F(TimeWindowsCardTest, ResetDropsAWaitingChange) {
    buckets_ = {{ScheduleKind::limited, {window(540, 1020, DayFlags::everyDay, "L1")}}};
    card_.openEdit(ScheduleKind::limited, buckets_[0].intervals[0]);
    auto form = card_.makeEditorForm();
    form->setEndMinute(600);
    form->done();
    card_.reset();
    loop_.runUntilIdle();
    EXPECT_EQ(writes_, 0);
}

TEST(WindowTimelineModelTest, WeekModeDrawsOneBarOfEveryDayWindows) {
    TwelveHourLocale locale;
    const WindowTimelineModel timeline({{ScheduleKind::limited, {window(540, 1020, DayFlags::everyDay, "A")}},
                                        {ScheduleKind::breakTime, {window(720, 780, DayFlags::everyDay, "B")}}});
    EXPECT_FALSE(timeline.isPerDay());
    EXPECT_EQ(timeline.hourLabelIndent(), 0);
    const auto segments = timeline.weekSegments();
    ASSERT_EQ(segments.size(), 2u) << "the break cuts the limit in two";
    EXPECT_DOUBLE_EQ(segments[0].startFraction, 540 / 1440.0);
    EXPECT_DOUBLE_EQ(segments[1].startFraction, 780 / 1440.0);
    std::vector<QString> legend;
    for (const auto& item : timeline.legend()) {
        legend.push_back(item.label);
    }
    EXPECT_EQ(legend, texts({"Limit", "Break"}));
    std::vector<QString> hours;
    for (const auto& label : timeline.hourLabels()) {
        hours.push_back(label.text);
    }
    EXPECT_EQ(hours, texts({"12 AM", "6 AM", "12 PM", "6 PM", "12 AM"}));
    EXPECT_EQ(timeline.hourLabels().front().placement, WindowTimelineModel::HourLabel::Placement::leading);
    EXPECT_EQ(timeline.hourLabels().back().placement, WindowTimelineModel::HourLabel::Placement::trailing);
    EXPECT_DOUBLE_EQ(timeline.hourLabels()[1].centerFraction, 0.25);
}

TEST(WindowTimelineModelTest, PerDayModeHasARowForEachDayAWindowNames) {
    const WindowTimelineModel weekdays({{ScheduleKind::strict, {window(1320, 360, DayFlags::monday, "S")}},
                                        {ScheduleKind::limited, {window(540, 1020, DayFlags::weekdays, "L")}}},
                                       {0, 6, 12, 18, 24}, 36, QLocale(QStringLiteral("en_US")));
    ASSERT_TRUE(weekdays.isPerDay());
    EXPECT_EQ(weekdays.hourLabelIndent(), 44);
    std::vector<QString> labels;
    for (const auto& row : weekdays.dayRows()) {
        labels.push_back(row.label);
    }
    EXPECT_EQ(labels, texts({"Mon", "Tue", "Wed", "Thu", "Fri"}));
    const auto monday = weekdays.dayRows()[0].segments;
    ASSERT_EQ(monday.size(), 2u) << "Monday's bar has the evening of its overnight block";
    EXPECT_EQ(monday[0].kind, ScheduleKind::limited);
    EXPECT_EQ(monday[1].kind, ScheduleKind::strict);
    EXPECT_DOUBLE_EQ(monday[1].startFraction, 1320 / 1440.0);
    const auto tuesday = weekdays.dayRows()[1].segments;
    ASSERT_EQ(tuesday.size(), 2u) << "the hours after Monday's midnight are on Tuesday's bar";
    EXPECT_EQ(tuesday[0].kind, ScheduleKind::strict);
    EXPECT_DOUBLE_EQ(tuesday[0].widthFraction, 360 / 1440.0);
    EXPECT_EQ(weekdays.legend().size(), 2u);

    // A break on Saturday alone puts every day on its own row; only Saturday shows the gap.
    const WindowTimelineModel saturdayBreak({{ScheduleKind::limited, {window(540, 1020, DayFlags::everyDay, "L")}},
                                             {ScheduleKind::breakTime, {window(720, 780, DayFlags::saturday, "B")}}},
                                            {0, 24}, 36, QLocale(QStringLiteral("en_US")));
    ASSERT_EQ(saturdayBreak.dayRows().size(), 7u);
    EXPECT_EQ(saturdayBreak.dayRows()[0].label, QStringLiteral("Sun"));
    EXPECT_EQ(saturdayBreak.dayRows()[5].segments.size(), 1u);
    EXPECT_EQ(saturdayBreak.dayRows()[6].segments.size(), 2u);
}

}  // namespace
}  // namespace plumloft
