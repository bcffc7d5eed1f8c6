#include "PlumLoft/daily-goal-ui/daily_goal_insights.h"

#include <cmath>

#include "PlumLoft/browser/known_browser.h"
#include "PlumLoft/daily-goal-ui/daily_goal_item_names.h"
#include "PlumLoft/screentime/calendar_days.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/duration_text.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/clock.h"
#include "shared-core/daily_goal_pattern_miner.h"

namespace plumloft {
namespace {

// Averages within this many minutes of the goal read as level with it.
constexpr qint64 kLevelMargin = 23;
// A day part is named only while the average is no more than this far under the goal.
constexpr qint64 kDayPartLowestDiff = -22;
constexpr int kAverageDays = 6;

QString shareOfDayText(double share) {
    if (std::isnan(share) || share < 0.42) {
        return QStringLiteral("about a third");
    }
    return share < 0.6 ? QStringLiteral("about half") : QStringLiteral("well over half");
}

QString dayPartSentence(DailyGoalDayPart part) {
    switch (part) {
    case DailyGoalDayPart::morning:
        return QStringLiteral("It\u2019s most at risk in the morning.");
    case DailyGoalDayPart::afternoon:
        return QStringLiteral("It\u2019s most at risk in the afternoon.");
    case DailyGoalDayPart::evening:
        return QStringLiteral("It\u2019s most at risk in the evening.");
    case DailyGoalDayPart::lateNight:
        return QStringLiteral("It\u2019s most at risk late at night.");
    }
    return {};
}

std::optional<QString> patternSentence(const std::vector<DailyGoalPatternDay>& days, qint64 diff) {
    if (const auto run = DailyGoalPatternMiner::trendRun(days)) {
        return *run == DailyGoalTrendRun::down ? QStringLiteral("Your daily average has come down three weeks in a row.")
                                               : QStringLiteral("Your daily average has gone up three weeks in a row.");
    }
    if (const auto part = DailyGoalPatternMiner::riskiestDayPart(days); part && diff >= kDayPartLowestDiff) {
        return dayPartSentence(*part);
    }
    if (const auto extra = DailyGoalPatternMiner::weekendExtraMinutes(days)) {
        if (*extra > 0) {
            return QStringLiteral("Weekends run about ") + approximateDurationText(*extra) +
                   QStringLiteral(" heavier than your weekdays.");
        }
        return QStringLiteral("Weekdays run about ") + approximateDurationText(-*extra) +
               QStringLiteral(" heavier than your weekends.");
    }
    return std::nullopt;
}

}  // namespace

QString dailyGoalVerdictText(qint64 usedMinutes, qint64 goalMinutes) {
    if (usedMinutes == goalMinutes) {
        return QStringLiteral("Right on goal");
    }
    if (usedMinutes < goalMinutes) {
        return formatMinutes(goalMinutes - usedMinutes) + QStringLiteral(" under goal");
    }
    return QLatin1Char('+') + formatMinutes(usedMinutes - goalMinutes) + QStringLiteral(" over goal");
}

QString mostUsedDaysText(int days) {
    if (days > 6) {
        return QStringLiteral("A day, last 7 days");
    }
    if (days == 1) {
        return QStringLiteral("1 day so far");
    }
    return QStringLiteral("A day, over %1 days").arg(days);
}

std::optional<qint64> recentAverageMinutes(DailyGoalModel& model) {
    const Date now = Clock::current().now();
    qint64 sum = 0;
    qint64 count = 0;
    for (int daysAgo = 1; daysAgo <= kAverageDays; ++daysAgo) {
        const QString day = ScreenTimeStore::dayKey(dateByAddingDays(-daysAgo, now));
        if (const auto verdict = model.ledger().find(day); verdict != model.ledger().end()) {
            sum += verdict->second.used;
        } else if (const auto summary = model.summary(day)) {
            sum += roundedMinutes(summary->usedSeconds);
        } else {
            continue;
        }
        ++count;
    }
    if (count == 0) {
        return std::nullopt;
    }
    return sum / count;
}

std::optional<DailyGoalChipContent> trendChip(const DailyGoalTrend& trend) {
    switch (trend.kind) {
    case DailyGoalTrend::Kind::changed:
        if (trend.deltaMinutesPerDay < 0) {
            return DailyGoalChipContent{formatMinutes(-trend.deltaMinutesPerDay), DailyGoalChipStyle::accent,
                                        DSIcon::arrowDownRight};
        }
        return DailyGoalChipContent{formatMinutes(trend.deltaMinutesPerDay), DailyGoalChipStyle::warning, DSIcon::arrowUpRight};
    case DailyGoalTrend::Kind::steady:
        return DailyGoalChipContent{QStringLiteral("Same"), DailyGoalChipStyle::accent, std::nullopt};
    case DailyGoalTrend::Kind::notEnoughHistory:
        return std::nullopt;
    }
    return std::nullopt;
}

QString averageInsightText(qint64 averageMinutes, const std::vector<DailyGoalPatternDay>& patternDays, qint64 goalMinutes) {
    const qint64 diff = averageMinutes - goalMinutes;
    QString text;
    if (diff >= kLevelMargin) {
        text = QStringLiteral("That\u2019s about ") + approximateDurationText(diff) + QStringLiteral(" over your goal.");
    } else if (diff <= -kLevelMargin) {
        text = QStringLiteral("That\u2019s about ") + approximateDurationText(-diff) + QStringLiteral(" under your goal.");
    } else {
        text = QStringLiteral("That\u2019s about level with your goal.");
    }
    if (const auto pattern = patternSentence(patternDays, diff)) {
        text += QLatin1Char(' ') + *pattern;
    }
    return text;
}

std::optional<QString> hurtTopItemName(const DailyGoalHurtSignal& signal, DailyGoalModel& model) {
    switch (signal.level) {
    case DailyGoalHurtLevel::unmeasured:
    case DailyGoalHurtLevel::clear:
        return std::nullopt;
    default:
        break;
    }
    if (signal.area == DailyGoalHurtArea::littleMoments) {
        return std::nullopt;
    }
    const std::optional<ScreenTimeItem> item = model.topItem(signal.area);
    // A browser's own time is many sites at once: it is never named as the cause.
    if (!item || (item->isApp() && isSupportedBrowserBundleId(item->text))) {
        return std::nullopt;
    }
    return dailyGoalItemName(*item);
}

DailyGoalHurtInsight hurtInsightText(const DailyGoalHurtSignal& signal, const std::optional<QString>& topItemName) {
    DailyGoalHurtInsight insight{dailyGoalHurtAreaTitle(signal.area), {}};
    if (signal.level == DailyGoalHurtLevel::unmeasured) {
        insight.sentence = QStringLiteral("Fills in after a few more days.");
        return insight;
    }
    const QString about = approximateDurationText(signal.averageMinutes);
    const QString mostly = topItemName ? QStringLiteral(", mostly ") + *topItemName : QString();
    // An area offered although the user named others is never called heavy.
    const DailyGoalHurtLevel level =
        signal.level == DailyGoalHurtLevel::heavy && signal.isVolunteered ? DailyGoalHurtLevel::notable : signal.level;
    switch (signal.area) {
    case DailyGoalHurtArea::inBed:
        if (level == DailyGoalHurtLevel::light) {
            insight.sentence =
                QStringLiteral("One late night, about ") + about + mostly + QStringLiteral(". The rest stayed quiet.");
        } else if (level == DailyGoalHurtLevel::clear) {
            insight.sentence = QStringLiteral("No night ran late.");
        } else {
            insight.sentence =
                QStringLiteral("%1 of %2 nights ran late, about ").arg(signal.affectedDays).arg(signal.measuredDays) + about +
                QStringLiteral(" each") + mostly + QLatin1Char('.');
        }
        break;
    case DailyGoalHurtArea::duringWork:
        if (level == DailyGoalHurtLevel::clear) {
            insight.sentence = QStringLiteral("Work hours stayed almost free of distracting sites and apps.");
        } else {
            insight.sentence = QStringLiteral("About ") + about +
                               QStringLiteral(" of a typical workday goes to distracting sites and apps") + mostly +
                               QLatin1Char('.');
        }
        break;
    case DailyGoalHurtArea::evenings:
        if (level == DailyGoalHurtLevel::heavy) {
            insight.sentence = QStringLiteral("About ") + about + QStringLiteral(" of a typical evening, and ") +
                               shareOfDayText(signal.shareOfDay) + QStringLiteral(" of your screen time") + mostly +
                               QLatin1Char('.');
        } else if (level == DailyGoalHurtLevel::clear) {
            insight.sentence = QStringLiteral("Evenings stayed quiet.");
        } else {
            insight.sentence = QStringLiteral("You\u2019re on your computer for about ") + about +
                               QStringLiteral(" of a typical evening") + mostly + QLatin1Char('.');
        }
        break;
    case DailyGoalHurtArea::littleMoments:
        switch (level) {
        case DailyGoalHurtLevel::heavy:
            insight.sentence =
                QStringLiteral("Quick checks from morning to night, about ") + about + QStringLiteral(" a day in all.");
            break;
        case DailyGoalHurtLevel::light:
            insight.sentence = QStringLiteral("The odd quick check, but most of your time comes in longer sittings.");
            break;
        case DailyGoalHurtLevel::clear:
            insight.sentence = QStringLiteral("Your time comes in longer sittings, not scattered checks.");
            break;
        default:
            insight.sentence = QStringLiteral("Quick checks through the day add up to about ") + about + QLatin1Char('.');
            break;
        }
        break;
    }
    return insight;
}

DailyGoalChipContent hurtLevelChip(const DailyGoalHurtSignal& signal) {
    DailyGoalChipContent chip;
    if (signal.level == DailyGoalHurtLevel::heavy && signal.isVolunteered) {
        chip = {QStringLiteral("Some"), DailyGoalChipStyle::accent, std::nullopt};
    } else {
        switch (signal.level) {
        case DailyGoalHurtLevel::off:
            chip = {QStringLiteral("Not tracked"), DailyGoalChipStyle::muted, std::nullopt};
            break;
        case DailyGoalHurtLevel::unmeasured:
            chip = {QStringLiteral("Measuring"), DailyGoalChipStyle::muted, std::nullopt};
            break;
        case DailyGoalHurtLevel::clear:
            chip = {QStringLiteral("Clear"), DailyGoalChipStyle::accent, std::nullopt};
            break;
        case DailyGoalHurtLevel::light:
            chip = {QStringLiteral("A bit"), DailyGoalChipStyle::accent, std::nullopt};
            break;
        case DailyGoalHurtLevel::notable:
            chip = {QStringLiteral("Some"), DailyGoalChipStyle::accent, std::nullopt};
            break;
        case DailyGoalHurtLevel::heavy:
            chip = {QStringLiteral("A lot"), DailyGoalChipStyle::warning, std::nullopt};
            break;
        }
    }
    if (signal.weekOverWeekDeltaMinutes) {
        chip.glyph = *signal.weekOverWeekDeltaMinutes >= 0 ? DSIcon::arrowUpRight : DSIcon::arrowDownRight;
    }
    return chip;
}

DailyGoalChipContent learningChip() {
    return {QStringLiteral("Learning"), DailyGoalChipStyle::muted, std::nullopt};
}

QString dailyGoalHurtAreaTitle(DailyGoalHurtArea area) {
    switch (area) {
    case DailyGoalHurtArea::inBed:
        return QStringLiteral("After bedtime");
    case DailyGoalHurtArea::duringWork:
        return QStringLiteral("Work or study");
    case DailyGoalHurtArea::evenings:
        return QStringLiteral("Evenings");
    case DailyGoalHurtArea::littleMoments:
        return QStringLiteral("Little moments");
    }
    return {};
}

DSIcon dailyGoalHurtAreaIcon(DailyGoalHurtArea area) {
    switch (area) {
    case DailyGoalHurtArea::inBed:
        return DSIcon::bed;
    case DailyGoalHurtArea::duringWork:
        return DSIcon::laptop;
    case DailyGoalHurtArea::evenings:
        return DSIcon::moon;
    case DailyGoalHurtArea::littleMoments:
        return DSIcon::clock;
    }
    return DSIcon::clock;
}

}  // namespace plumloft
