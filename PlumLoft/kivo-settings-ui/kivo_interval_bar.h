#pragma once

#include <QString>
#include <array>
#include <vector>

namespace plumloft {

struct ScheduleInterval;

// The week bar of a Kivo's schedule as data: which rows it draws and where their coloured pieces lie. Block
// windows show in the warning colour; breaks take precedence and show as gaps in the track's own colour.
struct KivoIntervalBarSegment {
    enum class Fill { breakGap, block };
    double startFrac = 0;
    double widthFrac = 0;
    Fill fill = Fill::block;
    bool operator==(const KivoIntervalBarSegment&) const = default;
};

struct KivoIntervalBarRow {
    // "Daily", or the weekday's symbol.
    QString label;
    std::vector<KivoIntervalBarSegment> segments;
    bool operator==(const KivoIntervalBarRow&) const = default;
};

// One "Daily" row when every window is on all seven days (also when there is none), else one row per weekday
// (Sunday first, labelled from `daySymbols`) that at least one window lists. A row's windows are rounded to quarter
// hours and filled minute by minute, breaks first and earlier windows first; a window past midnight fills both ends
// of the same row.
std::vector<KivoIntervalBarRow> intervalBarRows(const std::vector<ScheduleInterval>& blocks,
                                                const std::vector<ScheduleInterval>& breaks,
                                                const std::array<QString, 7>& daySymbols);

// The label over an hour of the bar: "12 AM", "6 AM", "12 PM", "6 PM"; other hours have none.
QString intervalBarHourLabel(int hour);

}  // namespace plumloft
