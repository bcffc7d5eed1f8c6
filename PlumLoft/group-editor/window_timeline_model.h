#pragma once

#include <QLocale>
#include <QString>
#include <vector>

#include "PlumLoft/model/window_coverage.h"
#include "shared-core/day_flags.h"
#include "shared-core/schedule_bucket.h"

namespace plumloft {

// The week timeline of a group's windows as data to draw: one bar for the week when every window applies every
// day, else one bar per weekday that has a window; the hour labels under the bars and the legend of the kinds
// present. Breaks leave gaps and never colour a bar.
class WindowTimelineModel {
public:
    static constexpr double kDayLabelGap = 8;

    struct DayRow {
        // The locale's short weekday name.
        QString label;
        DayFlags day;
        std::vector<WindowCoverage::Segment> segments;
    };
    struct HourLabel {
        enum class Placement { leading, centered, trailing };
        int hour = 0;
        QString text;
        Placement placement = Placement::centered;
        // Where a centred label's middle stands, as a fraction of the label area's width.
        double centerFraction = 0;
    };
    struct LegendItem {
        ScheduleKind kind = ScheduleKind::limited;
        // "Limit", "Block", "Break".
        QString label;
    };

    // `locale` names the weekdays; the user's by default.
    explicit WindowTimelineModel(std::vector<ScheduleBucket> buckets, std::vector<int> tickHours = {0, 6, 12, 18, 24},
                                 double dayLabelWidth = 36, QLocale locale = QLocale());

    // Some window applies on some days only.
    bool isPerDay() const;
    // Week mode: the one bar's segments.
    std::vector<WindowCoverage::Segment> weekSegments() const;
    // Per-day mode: Sunday first, only the days some window (of any kind) names.
    std::vector<DayRow> dayRows() const;
    std::vector<HourLabel> hourLabels() const;
    // How far the hour labels start from the leading edge: past the day labels in per-day mode.
    double hourLabelIndent() const;
    // The kinds present, always in the order limit, block, break.
    std::vector<LegendItem> legend() const;

    static QString accessibilityLabel() { return QStringLiteral("Timeline of this group's time windows"); }

private:
    std::vector<ScheduleBucket> buckets_;
    std::vector<int> tickHours_;
    double dayLabelWidth_ = 36;
    QLocale locale_;
};

}  // namespace plumloft
