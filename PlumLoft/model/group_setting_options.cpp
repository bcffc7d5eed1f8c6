#include "PlumLoft/model/group_setting_options.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "PlumLoft/model/saturating_math.h"
#include "platform/foundation/text_logger.h"

namespace plumloft::GroupSettingOptions {
namespace {

template <size_t N>
qint64 entryOrCustom(const char* tableName, const std::array<qint64, N>& table, qint64 index, qint64 customValue) {
    if (index == static_cast<qint64>(N)) {
        return customValue;
    }
    return table[static_cast<size_t>(clampedTableIndex(tableName, index, static_cast<int>(N)))];
}

QString countLabel(qint64 count, const char* one, const char* many) {
    return count == 1 ? QString::fromLatin1(one) : QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(many);
}

template <size_t N>
std::vector<WebsitesOption> tableOptions(const std::array<qint64, N>& table, QString (*label)(qint64), bool custom) {
    std::vector<WebsitesOption> options;
    for (size_t i = 0; i < N; ++i) {
        options.push_back({static_cast<int>(i), label(table[i])});
    }
    if (custom) {
        options.push_back({static_cast<int>(N), QStringLiteral("Custom")});
    }
    return options;
}

template <size_t N>
std::vector<WebsitesOption> textOptions(const std::array<const char*, N>& labels) {
    std::vector<WebsitesOption> options;
    for (size_t i = 0; i < N; ++i) {
        options.push_back({static_cast<int>(i), QString::fromUtf8(labels[i])});
    }
    return options;
}

}  // namespace

int clampedTableIndex(const char* tableName, qint64 index, int entryCount) {
    const int clamped = static_cast<int>(std::clamp<qint64>(index, 0, entryCount - 1));
    if (clamped == index) {
        return clamped;
    }
    // Logged once per value: the predicates that read tables run on every front-tab check.
    const QString message = QStringLiteral("Stored %1 index %2 is outside its table; using %3")
                                .arg(QString::fromLatin1(tableName))
                                .arg(index)
                                .arg(clamped);
    logOnce(LogCategory::GRPS, message, message);
    return clamped;
}

qint64 dailyOpenGoal(qint64 index, qint64 customGoal) {
    const qint64 goal = entryOrCustom("daily opens", dailyOpenGoalTable, index, customGoal);
    return isNoDailyLimit(goal) ? kNoDailyLimit : goal;
}

qint64 unlockSeconds(qint64 index, qint64 customMinutes, qint64 customSeconds) {
    return entryOrCustom("unlock time", unlockTimeTable, index,
                         saturatingAdd(saturatingMultiply(customMinutes, 60), customSeconds));
}

qint64 pauseSeconds(qint64 index, qint64 customSeconds) {
    return entryOrCustom("pause time", pauseTimeTable, index, customSeconds);
}

qint64 passwordCount(qint64 index, qint64 customCount) {
    return entryOrCustom("password count", passwordCountTable, index, customCount);
}

std::optional<QString> interventionName(qint64 index) {
    if (index < 1 || index >= static_cast<qint64>(interventionTitles.size())) {
        return std::nullopt;
    }
    return QString::fromLatin1(interventionTitles[static_cast<size_t>(index)]);
}

const std::vector<Intervention>& interventions() {
    static const std::vector<Intervention> list = [] {
        const Intervention table[] = {
            {1, QStringLiteral("wind"), QStringLiteral("Box breathing exercise before unlocking a website")},
            {3, QStringLiteral("plus.forwardslash.minus"),
             QStringLiteral("Math problems of varying difficulty to train your brain instead of scrolling")},
            {2, QStringLiteral("text.bubble"), QStringLiteral("Type your reason for opening the website")},
            {5, QStringLiteral("leaf"), QStringLiteral("Track your activities and habits and what else you could do offscreen")},
            {4, QStringLiteral("key.fill"),
             QStringLiteral("Copy randomly generated passwords. Not very fun, but good if you need some extra friction")},
        };
        std::vector<Intervention> kept;
        for (const Intervention& item : table) {
            if (item.index >= 0 && item.index <= 5) {
                kept.push_back(item);
            }
        }
        return kept;
    }();
    return list;
}

std::optional<Intervention> chosenIntervention(qint64 code) {
    for (const Intervention& intervention : interventions()) {
        if (intervention.index == code) {
            return intervention;
        }
    }
    return std::nullopt;
}

std::vector<WebsitesOption> dailyOpenOptions() {
    return tableOptions(
        dailyOpenGoalTable,
        [](qint64 goal) {
            return goal == kNoDailyLimit ? QStringLiteral("No daily limit") : countLabel(goal, "1 time", "times");
        },
        true);
}

std::vector<WebsitesOption> unlockTimeOptions() {
    return tableOptions(unlockMinutesTable, minutesLabel, true);
}

std::vector<WebsitesOption> pauseTimeOptions() {
    return tableOptions(
        pauseTimeTable, [](qint64 seconds) { return countLabel(seconds, "1 second", "seconds"); }, true);
}

std::vector<WebsitesOption> passwordOptions() {
    return tableOptions(
        passwordCountTable, [](qint64 count) { return countLabel(count, "1 password", "passwords"); }, true);
}

std::vector<WebsitesOption> pauseMessageOptions() {
    return textOptions(pauseMessages);
}

std::vector<WebsitesOption> breathingTimeOptions() {
    return textOptions(breathingTimeLabels);
}

QString minutesLabel(qint64 minutes) {
    if (minutes < 120 || minutes % 60 != 0) {
        return countLabel(minutes, "1 minute", "minutes");
    }
    return QString::number(minutes / 60) + QStringLiteral(" hours");
}

QString secondsLabel(qint64 seconds) {
    if (seconds < 120) {
        return QString::number(seconds) + QStringLiteral(" seconds");
    }
    if (seconds < 3600) {
        return QString::number(seconds / 60) + QStringLiteral(" minutes");
    }
    QString label = seconds < 7200 ? QStringLiteral("1 hour") : QString::number(seconds / 3600) + QStringLiteral(" hours");
    const qint64 rest = seconds % 3600;
    if (rest >= 60) {
        label += QLatin1Char(' ') +
                 (rest < 120 ? QStringLiteral("1 minute") : QString::number(rest / 60) + QStringLiteral(" minutes"));
    }
    return label;
}

}  // namespace plumloft::GroupSettingOptions
