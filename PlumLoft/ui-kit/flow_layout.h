#pragma once

// Layouts that place children left to right and wrap them onto further rows, like words: the settings window's
// SystemFlowLayout (chips and icons) and the websites pages' WebsitesFlowLayout (chip lines). The row breaking
// is a pure function over the children's measured sizes, shared by both.

#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>
#include <vector>

#include "viewkit/layout.h"

namespace plumloft::flow {

struct Item {
    int index = 0;
    QSizeF size;
};

struct Row {
    std::vector<Item> items;
    // The item widths and one spacing between each two neighbours.
    double width = 0;
    // The tallest item.
    double height = 0;
};

// The size of child `index` for a proposed width (none: its ideal size).
using Measure = std::function<QSizeF(int index, std::optional<double> proposedWidth)>;

// Children in order, a new row started before a child that would make a non-empty row wider than `maxWidth`.
// With `remeasureWide` a child wider than `maxWidth` is asked again with that width; a child still too wide
// gets a row of its own and is never split. No children give no rows.
std::vector<Row> rows(int count, double maxWidth, double spacing, const Measure& measure, bool remeasureWide);

// The proposed width when there is one, else the widest row; the row heights and `rowSpacing` between them.
QSizeF size(const std::vector<Row>& rows, std::optional<double> proposedWidth, double rowSpacing);

enum class RowAlignment {
    leading,
    // Centred, a row wider than the bounds starting left of them by half the excess.
    centered,
    // Centred, a row wider than the bounds starting at their left edge.
    centeredWithin,
};

// Each item's frame, by child index: rows from the top of `bounds`, `rowSpacing` apart; items `spacing` apart and
// centred vertically in their row.
std::vector<QRectF> place(const std::vector<Row>& rows, const QRectF& bounds, double spacing, double rowSpacing,
                          RowAlignment alignment);

}  // namespace plumloft::flow

namespace plumloft {

// Chips and icons of the settings window: `spacing` between items and between rows; rows at the leading edge
// or centred (a row wider than the bounds then starts left of them). Children keep their ideal sizes.
class SystemFlowLayout final : public viewkit::Layout {
public:
    SystemFlowLayout(double spacing, bool leading) : spacing_(spacing), leading_(leading) {}
    QSizeF sizeThatFits(viewkit::ProposedSize proposal, const viewkit::LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, viewkit::ProposedSize proposal,
                       const viewkit::LayoutSubviews& subviews) const override;

private:
    double spacing_;
    bool leading_;
};

// Chip lines of the websites pages: `spacing` between neighbours, `lineSpacing` between lines, each line
// optionally centred. A child wider than the width is offered that width before it is given a line of its own.
class WebsitesFlowLayout final : public viewkit::Layout {
public:
    WebsitesFlowLayout(double spacing, double lineSpacing, bool centered)
        : spacing_(spacing), lineSpacing_(lineSpacing), centered_(centered) {}
    QSizeF sizeThatFits(viewkit::ProposedSize proposal, const viewkit::LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, viewkit::ProposedSize proposal,
                       const viewkit::LayoutSubviews& subviews) const override;

private:
    double spacing_;
    double lineSpacing_;
    bool centered_;
};

}  // namespace plumloft
