#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft {

struct KivoAdvertStats;
struct KivoSignalPoint;

// What the scan debug page writes and plots, apart from its views.

// "Elapsed 42s", and "  ·  2 sleep/wake cycles" after it once the computer slept.
QString kivoScanElapsedText(Date now, Date startedAt, int sleepCount);
// "longest radio gap 3.2s", and "  ·  longest sleep-spanning gap 95s" after it when there was one.
QString kivoScanGapText(const KivoAdvertStats& stats);
// `value` in `format` ("%.2f Hz"), or an em dash when there is none.
QString kivoScanValueText(const std::optional<double>& value, const char* format);

// The Kivo the chart shows: the one chosen while its history exists, else the one heard strongest last (the first
// of equals), none before anything was heard.
std::optional<QString> kivoScanChartedKivoId(const std::optional<QString>& chosen,
                                             const std::map<QString, KivoAdvertStats>& stats,
                                             const std::map<QString, std::vector<KivoSignalPoint>>& history);
// The distance a signal stands for, capped at 40 m (0 dBm, which means no reading, plots at the cap).
double kivoScanPlottedDistance(double rssi);
// The top of the distance axis: 1.2 × the largest plotted distance, at least 2 m; 6 m without points.
double kivoScanDistanceAxisTop(const std::vector<KivoSignalPoint>& points);

}  // namespace plumloft
