#include "PlumLoft/group-editor/window_timeline_model.h"

#include <functional>

#include "PlumLoft/model/time_window_editing.h"
#include "PlumLoft/model/time_window_presets.h"
#include "shared-core/clock_time_display.h"

namespace plumloft {
namespace {

bool anyInterval(const std::vector<ScheduleBucket>& buckets, const std::function<bool(const ScheduleInterval&)>& test) {
    for (const ScheduleBucket& bucket : buckets) {
        for (const ScheduleInterval& interval : bucket.intervals) {
            if (test(interval)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

WindowTimelineModel::WindowTimelineModel(std::vector<ScheduleBucket> buckets, std::vector<int> tickHours, double dayLabelWidth,
                                         QLocale locale)
    : buckets_(std::move(buckets)), tickHours_(std::move(tickHours)), dayLabelWidth_(dayLabelWidth), locale_(std::move(locale)) {}

bool WindowTimelineModel::isPerDay() const {
    return anyInterval(buckets_, [](const ScheduleInterval& interval) { return interval.days != DayFlags::everyDay; });
}

std::vector<WindowCoverage::Segment> WindowTimelineModel::weekSegments() const {
    return WindowCoverage::segments(buckets_);
}

std::vector<WindowTimelineModel::DayRow> WindowTimelineModel::dayRows() const {
    std::vector<DayRow> rows;
    for (size_t position = 0; position < weekdayDisplayOrder.size(); ++position) {
        const DayFlags day = weekdayDisplayOrder[position];
        if (!anyInterval(buckets_, [day](const ScheduleInterval& interval) { return interval.days.contains(day); })) {
            continue;
        }
        // Qt counts Monday as 1 and Sunday as 7.
        const int qtDay = position == 0 ? 7 : static_cast<int>(position);
        rows.push_back({locale_.dayName(qtDay, QLocale::ShortFormat), day, WindowCoverage::segments(buckets_, day)});
    }
    return rows;
}

std::vector<WindowTimelineModel::HourLabel> WindowTimelineModel::hourLabels() const {
    std::vector<HourLabel> labels;
    for (const int hour : tickHours_) {
        HourLabel label;
        label.hour = hour;
        label.text = ClockTimeDisplay::text(hour * 60, ClockTimeDisplay::TwelveHourStyle::spacedUppercase);
        label.placement = hour == 0    ? HourLabel::Placement::leading
                          : hour == 24 ? HourLabel::Placement::trailing
                                       : HourLabel::Placement::centered;
        label.centerFraction = hour / 24.0;
        labels.push_back(label);
    }
    return labels;
}

double WindowTimelineModel::hourLabelIndent() const {
    return isPerDay() ? dayLabelWidth_ + kDayLabelGap : 0;
}

std::vector<WindowTimelineModel::LegendItem> WindowTimelineModel::legend() const {
    const std::pair<ScheduleKind, const char*> kinds[] = {
        {ScheduleKind::limited, "Limit"}, {ScheduleKind::strict, "Block"}, {ScheduleKind::breakTime, "Break"}};
    std::vector<LegendItem> items;
    for (const auto& [kind, label] : kinds) {
        if (!timeWindowIntervals(kind, buckets_).empty()) {
            items.push_back({kind, QString::fromLatin1(label)});
        }
    }
    return items;
}

}  // namespace plumloft
