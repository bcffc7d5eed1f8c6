#include "PlumLoft/daily-goal-ui/daily_goal_gallery.h"

#include "PlumLoft/daily-goal-ui/daily_goal_app_page.h"
#include "PlumLoft/daily-goal-ui/daily_goal_day_view.h"
#include "PlumLoft/daily-goal-ui/daily_goal_menu_bar_row.h"
#include "PlumLoft/daily-goal-ui/daily_goal_settings_sheet.h"
#include "PlumLoft/daily-goal-ui/daily_goal_setup_view.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_day_log.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr int kSampleDays = 8;
constexpr qint64 kHour = 3600;
constexpr qint64 kMinute = 60;

// One stretch of use: the item, when it starts (seconds after midnight) and how many minutes it lasts.
struct SampleRun {
    const char* key;
    qint64 start;
    qint64 minutes;
};

// A day's runs; `variation` (0 to 6) moves the distracting parts so that no two days are alike.
std::vector<SampleRun> sampleDay(int weekday, int variation) {
    const bool weekend = weekday == Qt::Saturday || weekday == Qt::Sunday;
    const qint64 shift = variation * 7;
    if (weekend) {
        return {{"site:youtube.com", 10 * kHour, 50 + shift},
                {"site:reddit.com", 12 * kHour, 25 + variation * 3},
                {"app:org.signal.Signal", 15 * kHour, 15},
                {"site:youtube.com", 20 * kHour, 70 + shift}};
    }
    return {{"app:org.gnome.Terminal", 9 * kHour, 55},
            {"site:docs.google.com", 10 * kHour, 40},
            {"site:reddit.com", 10 * kHour + 45 * kMinute, 10 + variation * 2},
            {"app:com.microsoft.VSCode", 11 * kHour, 100},
            {"site:youtube.com", 13 * kHour, 25 + shift},
            {"site:github.com", 14 * kHour, 45},
            {"app:org.gnome.Terminal", 15 * kHour, 50},
            {"app:org.signal.Signal", 17 * kHour, 15},
            {"site:youtube.com", 21 * kHour, 45 + shift},
            {"site:reddit.com", 22 * kHour + 30 * kMinute, 20 + variation * 4}};
}

View onPage(View content) {
    return content.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea());
}

}  // namespace

void seedDailyGoalGalleryData(DailyGoalSettings& settings) {
    const Calendar calendar = Calendar::current();
    const Date now = Clock::current().now();
    const qint64 secondsToday = qint64(now - calendar.startOfDay(now));
    for (int daysAgo = kSampleDays; daysAgo >= 0; --daysAgo) {
        const Date date = calendar.dateByAddingDays(-daysAgo, now);
        ScreenTimeDayLog log = ScreenTimeDayLog::empty(ScreenTimeStore::dayKey(date));
        for (const SampleRun& run : sampleDay(calendar.localDate(date).dayOfWeek(), daysAgo % 7)) {
            const qint64 end = run.start + run.minutes * kMinute;
            // Today stops at the present moment.
            if (daysAgo == 0 && end > secondsToday) {
                break;
            }
            log.appendRun(QString::fromLatin1(run.key), run.start, end, input_class::notMeasured, std::nullopt);
        }
        ScreenTimeStore::writeDayLog(log);
    }
    settings.setIsOnboarded(true);
    settings.setSetupDay(ScreenTimeStore::dayKey(calendar.dateByAddingDays(-kSampleDays, now)));
    settings.setGoalMinutes(300);
    settings.setProductiveApps({QStringLiteral("com.microsoft.VSCode")});
    settings.setProductiveSites({QStringLiteral("github.com")});
}

std::vector<GalleryEntry> dailyGoalGalleryEntries(const DailyGoalAppPage& page) {
    const DailyGoalAppPage* shared = &page;
    return {
        {QStringLiteral("Daily goal: set-up"), [] { return onPage(Make<DailyGoalSetupView>(std::function<void()>([] {}))); }},
        {QStringLiteral("Daily goal: overview"),
         [shared] { return shared->page([](const QUuid&) {}, [] { return std::optional<QUuid>(); }); }},
        {QStringLiteral("Daily goal: yesterday"),
         [] {
             const int maxDaysAgo = DailyGoalModel::shared().learningDays();
             return onPage(Make<DailyGoalDayView>(1, maxDaysAgo, std::function<void(int)>([](int) {}),
                                                  std::function<void()>([] {}),
                                                  DailyGoalBlockAction([](const ScreenTimeItem&) {}),
                                                  DailyGoalGroupsSource([] { return std::vector<RizovOdurivInstance>(); })));
         }},
        {QStringLiteral("Daily goal: settings sheet"),
         [] { return onPage(Make<DailyGoalSettingsSheet>(std::function<void()>([] {})).frame({.maxHeight = kInfinity})); }},
        {QStringLiteral("Daily goal: tray row"),
         [] { return onPage(Make<DailyGoalMenuBarRow>(std::function<void()>([] {})).frame({.width = 320})); }},
    };
}

}  // namespace plumloft
