#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_editor_view.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_kind_picker.h"
#include "PlumLoft/kivo-settings-ui/kivo_time_interval_view.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using testing::testWindow;
using viewkit::testing::HeadlessHost;

class KivoScheduleViewsTest : public testing::KivoScreenTest {
protected:
    std::unique_ptr<HeadlessHost> host(std::function<viewkit::View()> view, QSizeF size) {
        return std::make_unique<HeadlessHost>([view, this] { return view().environmentObject(theme_); }, size,
                                              plumloft::testing::appEnvironment());
    }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }
    std::unique_ptr<HeadlessHost> editor(ScheduleKind kind, ScheduleInterval window, bool canDelete) {
        return host(
            [=, this] {
                return viewkit::Make<KivoScheduleEditorView>(
                    kind, canDelete, std::function<void(ScheduleInterval)>([this](ScheduleInterval w) { saved_.push_back(w); }),
                    std::function<void(ScheduleInterval)>([this](ScheduleInterval w) { deleted_.push_back(w); }),
                    std::function<void()>([this] { ++closed_; }), window);
            },
            QSizeF(400, 276));
    }

    std::shared_ptr<AppConfig> theme_ = std::make_shared<AppConfig>();
    std::vector<ScheduleInterval> saved_;
    std::vector<ScheduleInterval> deleted_;
    int closed_ = 0;
};

TEST_F(KivoScheduleViewsTest, ANewFullBlockSavesItsEditedCopy) {
    auto sheet = editor(ScheduleKind::strict, ScheduleInterval::defaultInterval(ScheduleKind::strict), false);
    EXPECT_TRUE(sheet->findText("When do you want apps to be fully blocked?"));
    EXPECT_FALSE(sheet->findText("Delete")) << "a new window cannot be deleted";
    expectGolden(*sheet, "schedule_editor_new_block");

    sheet->findLabel("Thursday").tap();
    sheet->findText("Done").tap();
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_[0].days.rawValue(), 111) << "Thursday cleared";
    EXPECT_EQ(closed_, 0);
}

TEST_F(KivoScheduleViewsTest, TheEditorOffersDeleteForABreakAndCloseDropsTheCopy) {
    auto sheet = editor(ScheduleKind::breakTime, testWindow(720, 780, DayFlags(62), "lunch"), true);
    EXPECT_TRUE(sheet->findText("When do you want to take a break?\nDuring a break, no limits apply."));
    expectGolden(*sheet, "schedule_editor_break");
    sheet->findLabel("Sunday").tap();
    sheet->findLabel("Close").tap();
    EXPECT_EQ(closed_, 1);
    EXPECT_TRUE(saved_.empty());
    sheet->findText("Delete").tap();
    ASSERT_EQ(deleted_.size(), 1u);
    EXPECT_EQ(deleted_[0].id, QStringLiteral("lunch"));
    EXPECT_EQ(deleted_[0].days.rawValue(), 63) << "the copy, edits included";
}

TEST_F(KivoScheduleViewsTest, TheKindPickerWithholdsAFullBlockBesideAnAllDayOne) {
    std::vector<ScheduleKind> chosen;
    int cancelled = 0;
    for (const bool disabled : {false, true}) {
        auto sheet = host(
            [&, disabled] {
                return viewkit::Make<KivoScheduleKindPicker>(
                    disabled, std::function<void(ScheduleKind)>([&](ScheduleKind k) { chosen.push_back(k); }),
                    std::function<void()>([&] { ++cancelled; }));
            },
            QSizeF(380, disabled ? 312 : 268));
        EXPECT_EQ(bool(sheet->findText("Edit your all-day full block to add more full block windows")), disabled);
        sheet->findLabel("Full block").tap();
        sheet->findLabel("Break").tap();
        expectGolden(*sheet, disabled ? "kind_picker_all_day" : "kind_picker");
        sheet->findText("Cancel").tap();
    }
    EXPECT_EQ(chosen, (std::vector{ScheduleKind::strict, ScheduleKind::breakTime, ScheduleKind::breakTime}));
    EXPECT_EQ(cancelled, 2);
}

TEST_F(KivoScheduleViewsTest, TheWeekBar) {
    const std::array<QString, 7> symbols = shortWeekdaySymbols();
    EXPECT_EQ(symbols[0], QStringLiteral("Sun"));
    auto bar = host(
        [&] {
            return KivoTimeIntervalView(*theme_, {testWindow(540, 1020, DayFlags(62))}, {testWindow(720, 780)},
                                        {0, 6, 12, 18, 24}, symbols)
                .padding(16)
                .background(*theme_->mainThemeBackgroundColor)
                .colorScheme(viewkit::ColorScheme::Dark);
        },
        QSizeF(420, 240));
    for (const char* label : {"Sun", "Mon", "Sat", "12 AM", "6 PM", "Block", "Break"}) {
        EXPECT_TRUE(bar->findText(label)) << label;
    }
    expectGolden(*bar, "week_bar");

    auto daily = host(
        [&] {
            return KivoTimeIntervalView(*theme_, {testWindow(1320, 480)}, {}, {0, 6, 12, 18, 24}, symbols)
                .padding(16)
                .background(*theme_->mainThemeBackgroundColor)
                .colorScheme(viewkit::ColorScheme::Dark);
        },
        QSizeF(420, 100));
    EXPECT_TRUE(daily->findText("Daily"));
    EXPECT_FALSE(daily->findText("Break"));
    expectGolden(*daily, "week_bar_daily");
}

}  // namespace
}  // namespace plumloft
