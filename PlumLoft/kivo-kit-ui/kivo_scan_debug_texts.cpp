#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_texts.h"

#include <algorithm>
#include <limits>

#include "PlumLoft/kivo-engine/kivo_advert_rate_meter.h"
#include "PlumLoft/kivo-engine/kivo_ranging.h"

namespace plumloft {
namespace {

const QString kSeparator = QStringLiteral("  \u00B7  ");
constexpr double kDistanceCap = 40;

}  // namespace

QString kivoScanElapsedText(Date now, Date startedAt, int sleepCount) {
    QString text = QStringLiteral("Elapsed %1s").arg(static_cast<qint64>(now - startedAt));
    if (sleepCount >= 1) {
        text += kSeparator + QStringLiteral("%1 sleep/wake cycles").arg(sleepCount);
    }
    return text;
}

QString kivoScanGapText(const KivoAdvertStats& stats) {
    QString text = QString::asprintf("longest radio gap %.1fs", stats.longestGap);
    if (stats.longestSleepSpanningGap > 0) {
        text += kSeparator + QString::asprintf("longest sleep-spanning gap %.0fs", stats.longestSleepSpanningGap);
    }
    return text;
}

QString kivoScanValueText(const std::optional<double>& value, const char* format) {
    return value ? QString::asprintf(format, *value) : QStringLiteral("\u2014");
}

std::optional<QString> kivoScanChartedKivoId(const std::optional<QString>& chosen,
                                             const std::map<QString, KivoAdvertStats>& stats,
                                             const std::map<QString, std::vector<KivoSignalPoint>>& history) {
    if (chosen && history.contains(*chosen)) {
        return chosen;
    }
    std::optional<QString> strongest;
    double best = -std::numeric_limits<double>::infinity();
    for (const auto& [id, entry] : stats) {
        if (!strongest || entry.lastRSSI > best) {
            strongest = id;
            best = entry.lastRSSI;
        }
    }
    return strongest;
}

double kivoScanPlottedDistance(double rssi) {
    return std::min(distanceForRssi(rssi), kDistanceCap);
}

double kivoScanDistanceAxisTop(const std::vector<KivoSignalPoint>& points) {
    if (points.empty()) {
        return 6.0;
    }
    double largest = 0;
    for (const KivoSignalPoint& point : points) {
        largest = std::max(largest, kivoScanPlottedDistance(point.rssi));
    }
    return std::max(largest * 1.2, 2.0);
}

}  // namespace plumloft
