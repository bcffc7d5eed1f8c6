#include "PlumLoft/daily-goal-ui/daily_goal_day_facts.h"

#include <QLocale>
#include <QRegularExpression>
#include <numeric>

#include "PlumLoft/screentime/daily_goal_day_summary.h"
#include "PlumLoft/screentime/duration_text.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace plumloft {
namespace {

constexpr qint64 kMinimumUsedSeconds = 60;
constexpr qint64 kMinimumStretchSeconds = 600;
constexpr qint64 kBusiestMinimumMinutes = 30;
constexpr double kBusiestMinimumShare = 0.45;
constexpr double kMostShare = 0.6;
constexpr int kEarliestEveningBedtime = 18;
constexpr qint64 kLateMinutesAbove = 4;

// The clock time `seconds` after the start of the summary's day.
QString clockAt(const DailyGoalDaySummary& summary, qint64 seconds) {
    return clockText(Calendar::current().startOfDay(summary.date) + static_cast<double>(seconds));
}

QString limitedShareText(qint64 distractingSeconds, qint64 usedSeconds) {
    // Whole numbers throughout, so that exactly 5 % counts as 5 %.
    if (distractingSeconds * 100 < usedSeconds * 5) {
        return QStringLiteral("Most of your screen time went to sites and apps you don\u2019t limit");
    }
    const qint64 percent = (200 * distractingSeconds + usedSeconds) / (2 * usedSeconds);
    return QStringLiteral("Sites and apps you limit were %1% of your screen time").arg(percent);
}

// The date `daysAgo` calendar days before now, as a local date.
QDate localDateDaysAgo(int daysAgo) {
    const Calendar calendar = Calendar::current();
    return calendar.localDate(calendar.dateByAddingDays(-daysAgo, Clock::current().now()));
}

// The locale's long date without its year and with the short month: weekday, month and day in the locale's order.
QString weekdayMonthDayPattern(const QLocale& locale) {
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression leadingYear(QStringLiteral("^y+[\u5E74\uB144]?[\\s,./-]*"));
    static const QRegularExpression year(QStringLiteral("[\\s,./-]*y+[\u5E74\uB144]?"));
    pattern.remove(leadingYear);
    pattern.remove(year);
    pattern.replace(QRegularExpression(QStringLiteral("M{4}")), QStringLiteral("MMM"));
    return pattern.trimmed();
}

}  // namespace

namespace DailyGoalDayFacts {

std::vector<Fact> facts(const DailyGoalDaySummary& summary, bool isToday, int bedtimeHour) {
    std::vector<Fact> list;
    if (summary.usedSeconds < kMinimumUsedSeconds) {
        return list;
    }
    if (summary.crossedGoalAt) {
        list.push_back({DSIcon::goal, QStringLiteral("Went over your goal around ") + clockAt(summary, *summary.crossedGoalAt)});
    }
    if (const auto window = busiestWindow(summary.hourlyUsed)) {
        const QString lead = window->share >= kMostShare ? QStringLiteral("Most of your screen time came")
                                                         : QStringLiteral("About half of your screen time came");
        list.push_back({DSIcon::clock, lead + QStringLiteral(" between ") + hourText(window->startHour) +
                                           QStringLiteral(" and ") + hourText(window->endHour % 24)});
    }
    if (summary.longestStretch && summary.longestStretch->first >= kMinimumStretchSeconds) {
        list.push_back({DSIcon::hourglass, QStringLiteral("Longest stretch ") +
                                               formatMinutes(roundedMinutes(summary.longestStretch->first)) +
                                               QStringLiteral(", ended ") + clockAt(summary, summary.longestStretch->second)});
    }
    list.push_back({DSIcon::chartPie, limitedShareText(summary.distractingSeconds, summary.usedSeconds)});
    if (!isToday && bedtimeHour >= kEarliestEveningBedtime && bedtimeHour < 24) {
        const auto& hours = summary.hourlyUsed;
        const qint64 late = std::accumulate(hours.begin() + std::min<size_t>(bedtimeHour, hours.size()), hours.end(), qint64{0});
        if (late > kLateMinutesAbove) {
            list.push_back({DSIcon::bed, formatMinutes(late) + QStringLiteral(" of screen time after your ") +
                                             hourText(bedtimeHour) + QStringLiteral(" bedtime")});
        }
    }
    if (summary.firstUse && summary.lastUse) {
        QString text = QStringLiteral("First ") + clockAt(summary, *summary.firstUse);
        if (!isToday) {
            text += QStringLiteral(", last ") + clockAt(summary, *summary.lastUse);
        }
        list.push_back({DSIcon::sunHorizon, text});
    }
    return list;
}

std::optional<BusiestWindow> busiestWindow(const std::vector<qint64>& hourlyMinutes) {
    const int hours = static_cast<int>(hourlyMinutes.size());
    const qint64 total = std::accumulate(hourlyMinutes.begin(), hourlyMinutes.end(), qint64{0});
    if (total < kBusiestMinimumMinutes) {
        return std::nullopt;
    }
    for (int width : {2, 3, 4}) {
        int bestStart = -1;
        qint64 bestSum = 0;
        for (int start = 0; start + width <= hours; ++start) {
            const qint64 sum = std::accumulate(hourlyMinutes.begin() + start, hourlyMinutes.begin() + start + width, qint64{0});
            // Only a larger sum replaces the best, so the earliest of equal windows stays.
            if (sum > bestSum) {
                bestSum = sum;
                bestStart = start;
            }
        }
        const double share = static_cast<double>(bestSum) / static_cast<double>(total);
        if (bestStart >= 0 && share >= kBusiestMinimumShare) {
            return BusiestWindow{bestStart, bestStart + width, share};
        }
    }
    return std::nullopt;
}

}  // namespace DailyGoalDayFacts

QString dailyGoalDayTitle(int daysAgo) {
    const QLocale locale;
    const QDate date = localDateDaysAgo(daysAgo);
    QString title = locale.toString(date, weekdayMonthDayPattern(locale));
    if (daysAgo == 0) {
        title.replace(locale.toString(date, QStringLiteral("dddd")), QStringLiteral("Today"));
    }
    return title;
}

QString dailyGoalDayLabel(int daysAgo) {
    if (daysAgo == 0) {
        return QStringLiteral("Today");
    }
    if (daysAgo == 1) {
        return QStringLiteral("Yesterday");
    }
    return QLocale().toString(localDateDaysAgo(daysAgo), QStringLiteral("dddd"));
}

}  // namespace plumloft
