#pragma once

// Simple charts: line and point marks over a time (or numeric) x axis with a fixed or automatic y domain.

#include "viewkit/view.h"

namespace plumloft::viewkit {

struct ChartMark {
    enum class Kind : uint8_t { Line, Point };
    Kind kind = Kind::Line;
    double x = 0;  // seconds since 1970 on a time axis
    double y = 0;
    QString series{};
    ShapeStyle style = ShapeStyle::foreground();
    double lineWidth = 1.5;
    double symbolSize = 30;  // area in square points, as symbol sizes are given

    static ChartMark line(Date x, double y, QString series = {}) {
        return {Kind::Line, x.timeIntervalSince1970(), y, std::move(series)};
    }
    static ChartMark point(Date x, double y) { return {Kind::Point, x.timeIntervalSince1970(), y}; }
    ChartMark foreground(ShapeStyle s) const {
        ChartMark m = *this;
        m.style = std::move(s);
        return m;
    }
    ChartMark width(double w) const {
        ChartMark m = *this;
        m.lineWidth = w;
        return m;
    }
    ChartMark symbol(double size) const {
        ChartMark m = *this;
        m.symbolSize = size;
        return m;
    }
    bool operator==(const ChartMark&) const = default;
};

struct ChartOptions {
    std::optional<std::pair<double, double>> yDomain;  // automatic when absent: includes zero, rounded up
    bool timeAxis = true;
    bool showsAxes = true;
    bool operator==(const ChartOptions&) const = default;
};

// Lines join the marks of one series in the order given. Takes the space offered (300 by 200 ideally).
View Chart(std::vector<ChartMark> marks, ChartOptions options = {});

// The y range the chart uses for `marks`.
std::pair<double, double> chartYDomain(const std::vector<ChartMark>& marks, const ChartOptions& options);

}  // namespace plumloft::viewkit
