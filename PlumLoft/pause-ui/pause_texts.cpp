#include "PlumLoft/pause-ui/pause_texts.h"

#include <QStringList>
#include <algorithm>

#include "PlumLoft/browser/pause_config.h"

namespace plumloft::pausetexts {

namespace {

// `filled` ● then `hollow` ○, ten to a row, a blank between the circles of a row.
QString dotLine(qint64 filled, qint64 hollow) {
    QStringList rows;
    QStringList row;
    const qint64 total = filled + hollow;
    for (qint64 index = 0; index < total; ++index) {
        row.push_back(index < filled ? QStringLiteral("\u25CF") : QStringLiteral("\u25CB"));
        if (row.size() == kDotsPerRow) {
            rows.push_back(row.join(QLatin1Char(' ')));
            row.clear();
        }
    }
    if (!row.isEmpty()) {
        rows.push_back(row.join(QLatin1Char(' ')));
    }
    return rows.join(QLatin1Char('\n'));
}

}  // namespace

bool hasRealGoal(qint64 goal) {
    return goal != 0 && goal != 999;
}

QString openTimeText(const PauseConfig& config, qint64 opens, bool hideStreaks) {
    QStringList lines;
    const qint64 goal = config.dailyOpenGoal;
    if (config.blocked) {
        // A blocked screen offers no open to count.
    } else if (!hasRealGoal(goal)) {
        lines.push_back(QStringLiteral("%1 Opens: %2").arg(config.name).arg(opens));
    } else if (opens > goal) {
        lines.push_back(QStringLiteral("%1 Opens: %2 (+%3)").arg(config.name).arg(opens).arg(opens - goal));
        lines.push_back(QStringLiteral(" "));
    } else {
        lines.push_back(QStringLiteral("%1 %2/%3 left").arg(config.name).arg(goal - opens).arg(goal));
        lines.push_back(dotLine(goal - opens, opens));
    }
    if (config.streak > 0 && !hideStreaks) {
        lines.push_back(QStringLiteral("Streak: %1 %2")
                            .arg(config.streak)
                            .arg(config.streak == 1 ? QStringLiteral("day") : QStringLiteral("days")));
    }
    return lines.join(QLatin1Char('\n'));
}

QString limitNote(const PauseConfig& config, qint64 opens) {
    const qint64 goal = config.dailyOpenGoal;
    if (config.blocked || !hasRealGoal(goal) || opens < goal) {
        return {};
    }
    return QStringLiteral("Today's limit of %1 %2 is used. This group still unlocks; every open counts past the limit.")
        .arg(goal)
        .arg(goal == 1 ? QStringLiteral("open") : QStringLiteral("opens"));
}

int towerFrame(qint64 opens, qint64 goal) {
    if (!hasRealGoal(goal)) {
        return 1;
    }
    if (opens > goal) {
        return static_cast<int>(std::min<qint64>(opens - goal + 10, kTowerFrames));
    }
    // Goals below zero never come from the engine; they count as no opens used.
    return static_cast<int>(std::clamp<qint64>(9 * std::max<qint64>(opens, 0) / goal, 0, 9)) + 1;
}

QString towerImageName(int frame) {
    if (frame < 1) {
        return QStringLiteral("tower/PlumLoftTransparentBG");
    }
    return QStringLiteral("tower/%1_animation_frame_blue").arg(std::min(frame, kTowerFrames));
}

}  // namespace plumloft::pausetexts
