#pragma once

// The custom-layout protocol: a layout measures its subviews with proposals and places them. The built-in
// flow layout is written on it.

#include "viewkit/views.h"

namespace plumloft::viewkit {

struct Element;
class LayoutEngine;

// A subview as a layout sees it: it can be asked for sizes and must be placed once per placement pass.
class LayoutSubview {
public:
    LayoutSubview(LayoutEngine* engine, Element* element) : engine_(engine), element_(element) {}
    QSizeF sizeThatFits(ProposedSize proposal) const;
    ViewDimensions dimensions(ProposedSize proposal) const;
    double priority() const;
    // Places the subview's `anchor` at `position` (window coordinates), sized for `proposal`.
    void place(QPointF position, UnitPoint anchor = UnitPoint::topLeading(), ProposedSize proposal = {}) const;

private:
    LayoutEngine* engine_;
    Element* element_;
};
using LayoutSubviews = std::vector<LayoutSubview>;

class Layout {
public:
    virtual ~Layout() = default;
    virtual QSizeF sizeThatFits(ProposedSize proposal, const LayoutSubviews& subviews) const = 0;
    virtual void placeSubviews(const QRectF& bounds, ProposedSize proposal, const LayoutSubviews& subviews) const = 0;
};

View CustomLayout(std::shared_ptr<const Layout> layout, Views children);

// Lays children out in rows like words: a row breaks before the child that would pass the proposed width.
class FlowLayout : public Layout {
public:
    explicit FlowLayout(double spacing = 8, double lineSpacing = 8,
                        HorizontalAlignment alignment = HorizontalAlignment::leading())
        : spacing_(spacing), lineSpacing_(lineSpacing), alignment_(alignment) {}
    QSizeF sizeThatFits(ProposedSize proposal, const LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, ProposedSize proposal, const LayoutSubviews& subviews) const override;

private:
    struct Row {
        std::vector<size_t> items;
        std::vector<QSizeF> sizes;
        double width = 0;
        double height = 0;
    };
    std::vector<Row> rows(double maxWidth, const LayoutSubviews& subviews) const;
    double spacing_;
    double lineSpacing_;
    HorizontalAlignment alignment_;
};

}  // namespace plumloft::viewkit
