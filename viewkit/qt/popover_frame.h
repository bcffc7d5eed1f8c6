#pragma once

// The window of a popover: a borderless popup that hangs off one edge of an anchor rectangle on screen, with an
// arrow pointing at that edge, a rounded body and a shadow. Clicking outside it (in this application or,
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
    Color background = Color::dynamic(Color::white(), Color::hex(0x2C2C2E));
    Color border = Color::dynamic(Color::black().opacity(0.18), Color::white(1, 0.14));
};

class PopoverFrame : public QWidget {
    Q_OBJECT
public:
    explicit PopoverFrame(QWidget* parent = nullptr, PopoverChrome chrome = {});

    // The widget shown in the body; the frame owns it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Hangs the body of `contentSize` off the `arrowEdge` edge of `anchor` (global coordinates) — Bottom opens
    // it below the anchor with the arrow pointing up at it — kept on the anchor's screen (on the other side
    // when there is no room), and shows it.
    void present(const QRect& anchor, Edge arrowEdge, QSize contentSize);
    void setColorScheme(ColorScheme scheme);
    // Where the body and the arrow tip went, in global coordinates (for tests).
    QRect bodyGeometry() const;
    QPoint arrowTip() const { return mapToGlobal(tip_.toPoint()); }
    // The anchor's edge the popover hangs off, after any turn for lack of room.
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
    Edge edge_ = Edge::Bottom;
    ColorScheme scheme_ = ColorScheme::Light;
    QPointF tip_;
    bool squareStart_ = false;
    bool squareEnd_ = false;
};

// The body rectangle of a popover of `size` hanging off the `edge` edge of `anchor`, inside `screen` where it
// fits.
QRect popoverBodyRect(const QRect& anchor, Edge edge, QSize size, const QRect& screen, int gap);

// Where a popover goes, in global device-independent pixels.
struct PopoverPlacement {
    // The body, inside the screen's free area where it fits, with room for the arrow between it and the anchor.
    QRect body;
    // The anchor's edge the popover hangs off, turned round when only the other side had room.
    Edge edge = Edge::Bottom;
    // The arrow's tip: at the anchor's middle, on a device pixel, as far along the body's edge as the body reaches.
    QPointF tip;
    // The body's corners beside the arrow that are drawn square, so that the arrow can stand at the very end of its
    // edge (an icon in the screen's corner): the one at the edge's start (left or top) and at its end.
    bool squareStart = false;
    bool squareEnd = false;

    bool operator==(const PopoverPlacement&) const = default;
};

// Places a popover of `size` hanging off the `edge` edge of `anchor` on a screen whose free area is `available`,
// drawn at `scale` device pixels per point.
PopoverPlacement placePopover(const QRect& anchor, Edge edge, QSize size, const QRect& available, const PopoverChrome& chrome,
                              double scale);

}  // namespace plumloft::viewkit::qt
