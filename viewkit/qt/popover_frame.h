#pragma once

// The window of a popover: a borderless popup that hangs off an anchor rectangle on screen, with an arrow on
// the edge that faces the anchor, a rounded body and a shadow. Clicking outside it (in this application or,
// since a popup holds the pointer, in any other) closes it, as does Escape.

#include <QPainterPath>
#include <QWidget>

#include "viewkit/geometry.h"
#include "viewkit/style.h"

namespace plumloft::viewkit::qt {

struct PopoverChrome {
    double arrowLength = 10;
    double arrowHalfWidth = 10;
    double radius = 10;
    double shadowMargin = 6;
    Color background = Color::white();
    Color border = Color::black().opacity(0.18);
};

class PopoverFrame : public QWidget {
    Q_OBJECT
public:
    explicit PopoverFrame(QWidget* parent = nullptr, PopoverChrome chrome = {});

    // The widget shown in the body; the frame owns it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Places the body of `contentSize` on the `arrowEdge` side of `anchor` (global coordinates) — Top hangs
    // it below the anchor with the arrow pointing up — kept on the anchor's screen, and shows it.
    void present(const QRect& anchor, Edge arrowEdge, QSize contentSize);
    // Where the body and the arrow tip went, in global coordinates (for tests).
    QRect bodyGeometry() const;
    QPoint arrowTip() const { return mapToGlobal(tip_.toPoint()); }
    Edge arrowEdge() const { return edge_; }

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QMargins margins() const;
    QPainterPath outline() const;
    PopoverChrome chrome_;
    QWidget* content_ = nullptr;
    Edge edge_ = Edge::Top;
    QPointF tip_;
};

// The body rectangle of a popover of `size` on the `edge` side of `anchor`, inside `screen` where it fits.
QRect popoverBodyRect(const QRect& anchor, Edge edge, QSize size, const QRect& screen, int gap);

}  // namespace plumloft::viewkit::qt
