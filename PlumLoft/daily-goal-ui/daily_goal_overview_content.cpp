#include "PlumLoft/daily-goal-ui/daily_goal_overview_content.h"

#include <QLocale>
#include <algorithm>

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/daily-goal-ui/daily_goal_insights.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/duration_text.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/workspace/workspace.h"
#include "shared-core/daily_goal_pattern_miner.h"

namespace plumloft {
namespace {

constexpr size_t kMostUsedLimit = 5;
// The order of the learning cards; an area missing from it would come last.
constexpr std::array kLearningOrder = {DailyGoalHurtArea::inBed, DailyGoalHurtArea::evenings, DailyGoalHurtArea::duringWork,
                                       DailyGoalHurtArea::littleMoments};

size_t learningPosition(DailyGoalHurtArea area) {
    return static_cast<size_t>(std::find(kLearningOrder.begin(), kLearningOrder.end(), area) - kLearningOrder.begin());
}

DailyGoalDayCard todayCard(const DailyGoalModel& model, qint64 goal) {
    const qint64 used = roundedMinutes(model.today().usedSeconds);
    DailyGoalDayCard card{0, QStringLiteral("Today"), used, goal, {}, used > goal};
    card.detail = card.isOver ? formatMinutes(used - goal) + QStringLiteral(" over goal")
                              : formatMinutes(goal - used) + QStringLiteral(" left");
    return card;
}

std::optional<DailyGoalDayCard> yesterdayCard(DailyGoalModel& model) {
    const std::optional<qint64> used = model.usedMinutes(1);
    // A sealed day of nothing without its log is a day the program did not run.
    if (!used || (*used <= 0 && !model.summary(1))) {
        return std::nullopt;
    }
    const qint64 goal = model.goalMinutes(1);
    return DailyGoalDayCard{1, QStringLiteral("Yesterday"), *used, goal, dailyGoalVerdictText(*used, goal), goal < *used};
}

DailyGoalWeekColumn weekColumn(int daysAgo, DailyGoalModel& model, int learningDays) {
    const Calendar calendar = Calendar::current();
    const QDate date = calendar.localDate(calendar.dateByAddingDays(-daysAgo, Clock::current().now()));
    // The C locale's narrow weekday names are digits; a session without a language reads English letters.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    DailyGoalWeekColumn column;
    column.daysAgo = daysAgo;
    column.usedMinutes = model.usedMinutes(daysAgo);
    column.goalMinutes = model.goalMinutes(daysAgo);
    column.letter = locale.dayName(date.dayOfWeek(), QLocale::NarrowFormat);
    column.isEnabled = daysAgo <= learningDays;
    column.accessibilityLabel = daysAgo == 0 ? QStringLiteral("Today") : locale.toString(date, QStringLiteral("dddd"));
    return column;
}

std::optional<DailyGoalMostUsedSection> mostUsedSection(DailyGoalModel& model, const DailyGoalSettings& settings,
                                                        const std::vector<RizovOdurivInstance>& groups,
                                                        const DailyGoalApps& apps) {
    const DailyGoalModel::WeekItems week = model.weekItems(kMostUsedLimit);
    if (week.items.empty()) {
        return std::nullopt;
    }
    DailyGoalMostUsedSection section;
    section.daysText = mostUsedDaysText(week.countedDays);
    const double scale = static_cast<double>(std::max<qint64>(1, week.items.front().secondsPerDay));
    for (const DailyGoalWeekItem& item : week.items) {
        section.rows.push_back(dailyGoalItemRow(item.item, item.category, item.secondsPerDay, scale, groups, apps));
    }
    section.showsProductiveNote = !settings.productiveApps().isEmpty() || !settings.productiveSites().isEmpty();
    return section;
}

}  // namespace

DailyGoalOverviewContent DailyGoalOverviewContent::make(DailyGoalModel& model, const DailyGoalSettings& settings,
                                                        const std::vector<RizovOdurivInstance>& groups,
                                                        const DailyGoalApps& apps) {
    DailyGoalOverviewContent content;
    content.streakDays = model.streak().days;
    content.goalText = formatMinutes(settings.goalMinutes());
    content.goalAccessibilityLabel = QStringLiteral("Daily goal ") + content.goalText;
    content.yesterday = yesterdayCard(model);
    content.today = todayCard(model, settings.goalMinutes());

    const std::vector<DailyGoalHurtSignal> signals = model.hurtSignals();
    content.isLearning =
        std::all_of(signals.begin(), signals.end(), [](const DailyGoalHurtSignal& signal) { return signal.isUnmeasured(); });
    content.habitsHeading = content.isLearning ? QStringLiteral("Learning your screen habits over the next few days")
                                               : QStringLiteral("Explore your screen habits from your last 7 days");
    // Where the desktop does not tell which app is in front, only website time is recorded: the habits are not
    // being learnt, whatever the days look like.
    content.appTimeRecorded = apps.workspace().capabilities().frontApplication;
    if (!content.appTimeRecorded) {
        content.habitsHeading = QStringLiteral("App time is not recorded on this desktop, only website time");
    }

    const int learningDays = model.learningDays();
    for (int column = 0; column < 7; ++column) {
        content.week[column] = weekColumn(6 - column, model, learningDays);
    }

    if (content.isLearning) {
        content.mostUsed = mostUsedSection(model, settings, groups, apps);
        std::vector<DailyGoalHurtSignal> sorted = signals;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return learningPosition(a.area) < learningPosition(b.area); });
        for (const DailyGoalHurtSignal& signal : sorted) {
            content.areaCards.push_back({signal.area, dailyGoalHurtAreaIcon(signal.area), dailyGoalHurtAreaTitle(signal.area),
                                         std::nullopt, learningChip()});
        }
        return content;
    }

    if (const std::optional<qint64> average = recentAverageMinutes(model)) {
        const std::vector<DailyGoalPatternDay> patternDays = model.patternDays(false);
        content.average =
            DailyGoalAverageCard{*average, formatMinutes(*average), trendChip(DailyGoalPatternMiner::trend(patternDays)),
                                 averageInsightText(*average, patternDays, settings.goalMinutes())};
    }
    content.mostUsed = mostUsedSection(model, settings, groups, apps);
    for (const DailyGoalHurtSignal& signal : signals) {
        const DailyGoalHurtInsight insight = hurtInsightText(signal, hurtTopItemName(signal, model));
        content.areaCards.push_back(
            {signal.area, dailyGoalHurtAreaIcon(signal.area), insight.title, insight.sentence, hurtLevelChip(signal)});
    }
    return content;
}

}  // namespace plumloft
