#include "PlumLoft/ui-kit/flow_layout.h"

#include <algorithm>

namespace plumloft::flow {

std::vector<Row> rows(int count, double maxWidth, double spacing, const Measure& measure, bool remeasureWide) {
    std::vector<Row> result;
    Row row;
    for (int index = 0; index < count; ++index) {
        QSizeF size = measure(index, std::nullopt);
        if (remeasureWide && size.width() > maxWidth) {
            size = measure(index, maxWidth);
        }
        if (!row.items.empty() && row.width + spacing + size.width() > maxWidth) {
            result.push_back(std::move(row));
            row = Row();
        }
        row.width += (row.items.empty() ? 0 : spacing) + size.width();
        row.height = std::max(row.height, size.height());
        row.items.push_back({index, size});
    }
    if (!row.items.empty()) {
        result.push_back(std::move(row));
    }
    return result;
}

QSizeF size(const std::vector<Row>& rows, std::optional<double> proposedWidth, double rowSpacing) {
    double widest = 0;
    double height = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        widest = std::max(widest, rows[i].width);
        height += rows[i].height + (i > 0 ? rowSpacing : 0);
    }
    return {proposedWidth.value_or(widest), height};
}

std::vector<QRectF> place(const std::vector<Row>& rows, const QRectF& bounds, double spacing, double rowSpacing,
                          RowAlignment alignment) {
    size_t count = 0;
    for (const Row& row : rows) {
        count += row.items.size();
    }
    std::vector<QRectF> frames(count);
    double y = bounds.top();
    for (const Row& row : rows) {
        double x = bounds.left();
        if (alignment == RowAlignment::centered) {
            x += (bounds.width() - row.width) / 2;
        } else if (alignment == RowAlignment::centeredWithin) {
            x += std::max(0.0, bounds.width() - row.width) / 2;
        }
        for (const Item& item : row.items) {
            frames[static_cast<size_t>(item.index)] = QRectF(QPointF(x, y + (row.height - item.size.height()) / 2), item.size);
            x += item.size.width() + spacing;
        }
        y += row.height + rowSpacing;
    }
    return frames;
}

}  // namespace plumloft::flow

namespace plumloft {
namespace {

flow::Measure measureOf(const viewkit::LayoutSubviews& subviews) {
    return [&subviews](int index, std::optional<double> width) {
        return subviews[static_cast<size_t>(index)].sizeThatFits(viewkit::ProposedSize{width, std::nullopt});
    };
}

void placeAll(const viewkit::LayoutSubviews& subviews, const std::vector<QRectF>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
        subviews[i].place(frames[i].topLeft(), viewkit::UnitPoint::topLeading(), viewkit::ProposedSize::of(frames[i].size()));
    }
}

}  // namespace

QSizeF SystemFlowLayout::sizeThatFits(viewkit::ProposedSize proposal, const viewkit::LayoutSubviews& subviews) const {
    const auto all =
        flow::rows(int(subviews.size()), proposal.width.value_or(viewkit::kInfinity), spacing_, measureOf(subviews), false);
    return flow::size(all, proposal.width, spacing_);
}

void SystemFlowLayout::placeSubviews(const QRectF& bounds, viewkit::ProposedSize, const viewkit::LayoutSubviews& subviews) const {
    const auto all = flow::rows(int(subviews.size()), bounds.width(), spacing_, measureOf(subviews), false);
    placeAll(subviews,
             flow::place(all, bounds, spacing_, spacing_, leading_ ? flow::RowAlignment::leading : flow::RowAlignment::centered));
}

QSizeF WebsitesFlowLayout::sizeThatFits(viewkit::ProposedSize proposal, const viewkit::LayoutSubviews& subviews) const {
    const auto all =
        flow::rows(int(subviews.size()), proposal.width.value_or(viewkit::kInfinity), spacing_, measureOf(subviews), true);
    return flow::size(all, proposal.width, lineSpacing_);
}

void WebsitesFlowLayout::placeSubviews(const QRectF& bounds, viewkit::ProposedSize,
                                       const viewkit::LayoutSubviews& subviews) const {
    const auto all = flow::rows(int(subviews.size()), bounds.width(), spacing_, measureOf(subviews), true);
    placeAll(subviews, flow::place(all, bounds, spacing_, lineSpacing_,
                                   centered_ ? flow::RowAlignment::centeredWithin : flow::RowAlignment::leading));
}

}  // namespace plumloft
