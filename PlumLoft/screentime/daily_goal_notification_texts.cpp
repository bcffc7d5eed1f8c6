#include "PlumLoft/screentime/daily_goal_notification_texts.h"

#include "PlumLoft/screentime/duration_text.h"

namespace plumloft {

namespace DailyGoalNotificationTexts {

QString overGoal(qint64 goalMinutes) {
    return QStringLiteral("Over your daily goal of ") + formatMinutes(goalMinutes);
}

QString warning(qint64 usedMinutes, qint64 goalMinutes) {
    return formatMinutes(goalMinutes - usedMinutes) + QStringLiteral(" left of your ") + formatMinutes(goalMinutes) +
           QStringLiteral(" daily goal");
}

QString riskWindow(int hour, qint64 usedMinutes, qint64 goalMinutes) {
    return QStringLiteral("Your heaviest screen time usually starts around ") + hourText(hour) + QStringLiteral(". ") +
           formatMinutes(goalMinutes - usedMinutes) + QStringLiteral(" left of your ") + formatMinutes(goalMinutes) +
           QStringLiteral(" goal.");
}

QString morningReport(const DailyGoalVerdict& yesterday, qint64 streakDays, bool forgivenYesterday) {
    const QString used = formatMinutes(yesterday.used);
    const QString goal = formatMinutes(yesterday.goal);
    if (yesterday.used > yesterday.goal) {
        QString body = QStringLiteral("Over your goal yesterday: ") + used + QStringLiteral(" of ") + goal + QLatin1Char('.');
        if (forgivenYesterday) {
            body += QStringLiteral(" Your streak held. One miss a week doesn't break it.");
        }
        if (const auto peak = peakTwoHourWindow(yesterday.hourly)) {
            body += QStringLiteral(" Most of it came between ") + hourText(peak->first) + QStringLiteral(" and ") +
                    hourText(peak->second) + QLatin1Char('.');
        }
        return body;
    }
    QString body = QStringLiteral("Under your goal yesterday: ") + used + QStringLiteral(" of ") + goal + QLatin1Char('.');
    if (streakDays >= 1) {
        body += QStringLiteral(" Streak: %1 %2.")
                    .arg(streakDays)
                    .arg(streakDays == 1 ? QStringLiteral("day") : QStringLiteral("days"));
    }
    return body;
}

}  // namespace DailyGoalNotificationTexts

std::optional<std::pair<int, int>> peakTwoHourWindow(const std::vector<qint64>& hourly) {
    if (hourly.size() != 24) {
        return std::nullopt;
    }
    qint64 total = 0;
    for (qint64 minutes : hourly) {
        total += minutes;
    }
    if (total <= 0) {
        return std::nullopt;
    }
    int best = 0;
    qint64 bestSum = hourly[0] + hourly[1];
    for (int hour = 1; hour <= 22; ++hour) {
        if (hourly[hour] + hourly[hour + 1] > bestSum) {
            bestSum = hourly[hour] + hourly[hour + 1];
            best = hour;
        }
    }
    if (static_cast<double>(bestSum) < static_cast<double>(total) / 3.0) {
        return std::nullopt;
    }
    return std::make_pair(best, (best + 2) % 24);
}

}  // namespace plumloft
