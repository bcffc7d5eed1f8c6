#include "PlumLoft/daily-goal-ui/daily_goal_day_content.h"

#include <algorithm>
#include <array>

#include "PlumLoft/daily-goal-ui/daily_goal_item_names.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/duration_text.h"

namespace plumloft {
namespace {

constexpr size_t kShownRows = 5;
constexpr qint64 kShownMinimumSeconds = 60;
constexpr qint64 kOtherRowMinimumSeconds = 30;

double fraction(qint64 seconds, double scale) {
    return std::clamp(static_cast<double>(seconds) / scale, 0.0, 1.0);
}

QString sectionTitle(DailyGoalCategory category, bool hasDistracting) {
    switch (category) {
    case DailyGoalCategory::distracting:
        return QStringLiteral("Distracting sites and apps");
    case DailyGoalCategory::other:
        return hasDistracting ? QStringLiteral("Other sites and apps") : QStringLiteral("Sites and apps");
    case DailyGoalCategory::productive:
        return QStringLiteral("Productive");
    }
    return {};
}

qint64 categorySeconds(const DailyGoalDaySummary& summary, DailyGoalCategory category) {
    switch (category) {
    case DailyGoalCategory::distracting:
        return summary.distractingSeconds;
    case DailyGoalCategory::other:
        return summary.otherSeconds;
    case DailyGoalCategory::productive:
        return summary.productiveSeconds;
    }
    return 0;
}

DailyGoalDaySection makeSection(DailyGoalCategory category, const std::vector<const DailyGoalDayItem*>& items,
                                const DailyGoalDaySummary& summary, bool hasDistracting, double scale,
                                const std::vector<RizovOdurivInstance>& groups, const DailyGoalApps& apps) {
    DailyGoalDaySection section;
    section.category = category;
    section.title = sectionTitle(category, hasDistracting);
    section.valueText = formatSpentSeconds(categorySeconds(summary, category));
    if (category == DailyGoalCategory::productive) {
        section.note = QStringLiteral("Not counted toward your goal.");
    }
    qint64 restSeconds = 0;
    int restCount = 0;
    for (const DailyGoalDayItem* item : items) {
        if (item->seconds >= kShownMinimumSeconds && section.rows.size() < kShownRows) {
            section.rows.push_back(dailyGoalItemRow(item->item, category, item->seconds, scale, groups, apps));
        } else {
            restSeconds += item->seconds;
            ++restCount;
        }
    }
    if (restSeconds >= kOtherRowMinimumSeconds) {
        section.other =
            DailyGoalOtherRow{restCount, restCount == 1 ? QStringLiteral("1 more") : QStringLiteral("%1 more").arg(restCount),
                              formatSpentSeconds(restSeconds), fraction(restSeconds, scale)};
    }
    return section;
}

}  // namespace

DailyGoalItemRow dailyGoalItemRow(const ScreenTimeItem& item, DailyGoalCategory category, qint64 seconds, double scale,
                                  const std::vector<RizovOdurivInstance>& groups, const DailyGoalApps& apps) {
    return DailyGoalItemRow{item,
                            category,
                            dailyGoalItemName(item),
                            formatSpentSeconds(seconds),
                            fraction(seconds, std::max(1.0, scale)),
                            DailyGoalRowAccessoryContent::make(item, category, groups, apps)};
}

DailyGoalDayContent DailyGoalDayContent::make(int daysAgo, int maxDaysAgo, DailyGoalModel& model,
                                              const DailyGoalSettings& settings, const std::vector<RizovOdurivInstance>& groups,
                                              const DailyGoalApps& apps) {
    DailyGoalDayContent content;
    content.daysAgo = daysAgo;
    content.title = dailyGoalDayTitle(daysAgo);
    content.dayLabel = dailyGoalDayLabel(daysAgo);
    content.canGoToPreviousDay = daysAgo < maxDaysAgo;
    content.canGoToNextDay = daysAgo > 0;

    const bool isToday = daysAgo == 0;
    const std::optional<DailyGoalDaySummary> summary = model.summary(daysAgo);
    if (!summary) {
        return content;
    }
    content.hasSummary = true;
    const qint64 goal = model.goalMinutes(daysAgo);
    const qint64 used = isToday ? roundedMinutes(summary->usedSeconds)
                                : model.usedMinutes(daysAgo).value_or(roundedMinutes(summary->usedSeconds));
    content.usedMinutes = used;
    content.goalMinutes = goal;
    // A day of a few seconds rounds to no minutes, yet something was used.
    const QString usedText = used == 0 ? formatSpentSeconds(summary->usedSeconds) : formatMinutes(used);
    if (used > goal) {
        content.largeText = formatMinutes(used);
        content.caption = QStringLiteral("Over ") + formatMinutes(goal) + QStringLiteral(" goal");
    } else if (used == goal) {
        content.largeText = formatMinutes(used);
        content.caption = QStringLiteral("Right on ") + formatMinutes(goal) + QStringLiteral(" goal");
    } else if (isToday) {
        content.largeText = formatMinutes(goal - used);
        content.caption = QStringLiteral("Left on ") + formatMinutes(goal) + QStringLiteral(" goal");
    } else {
        content.largeText = usedText;
        content.caption = QStringLiteral("Under ") + formatMinutes(goal) + QStringLiteral(" goal");
    }

    content.facts = DailyGoalDayFacts::facts(*summary, isToday, static_cast<int>(settings.bedtimeHour()));
    content.factsValueText = usedText;

    constexpr std::array kCategories = {DailyGoalCategory::distracting, DailyGoalCategory::other, DailyGoalCategory::productive};
    std::array<std::vector<const DailyGoalDayItem*>, kCategories.size()> lists;
    for (const DailyGoalDayItem& item : summary->items) {
        lists[static_cast<size_t>(item.category)].push_back(&item);
    }
    // The bar scale is the largest of the first five items of each list: the day's most-used item.
    qint64 largest = 1;
    for (const auto& list : lists) {
        for (size_t i = 0; i < std::min(list.size(), kShownRows); ++i) {
            largest = std::max(largest, list[i]->seconds);
        }
    }
    const bool hasDistracting = !lists[static_cast<size_t>(DailyGoalCategory::distracting)].empty();
    for (DailyGoalCategory category : kCategories) {
        const auto& list = lists[static_cast<size_t>(category)];
        if (!list.empty()) {
            content.sections.push_back(
                makeSection(category, list, *summary, hasDistracting, static_cast<double>(largest), groups, apps));
        }
    }
    if (summary->items.empty()) {
        content.emptyText = isToday ? QStringLiteral("No screen time yet today.") : QStringLiteral("No screen time on this day.");
    }
    return content;
}

}  // namespace plumloft
