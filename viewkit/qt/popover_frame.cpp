#include "viewkit/qt/popover_frame.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "viewkit/qt/x11_window_hints.h"

namespace plumloft::viewkit::qt {

QRect popoverBodyRect(const QRect& anchor, Edge edge, QSize size, const QRect& screen, int gap) {
    const QPoint c = anchor.center();
    QRect body(QPoint(0, 0), size);
    switch (edge) {
    case Edge::Bottom:
        body.moveTopLeft(QPoint(c.x() - size.width() / 2, anchor.bottom() + 1 + gap));
        if (body.bottom() > screen.bottom() && anchor.top() - gap - size.height() >= screen.top()) {
            body.moveBottom(anchor.top() - 1 - gap);  // no room below: open upwards
        }
        break;
    case Edge::Top:
        body.moveBottomLeft(QPoint(c.x() - size.width() / 2, anchor.top() - 1 - gap));
        if (body.top() < screen.top() && anchor.bottom() + gap + size.height() <= screen.bottom()) {
            body.moveTop(anchor.bottom() + 1 + gap);
        }
        break;
    case Edge::Trailing:
        body.moveTopLeft(QPoint(anchor.right() + 1 + gap, c.y() - size.height() / 2));
        break;
    case Edge::Leading:
        body.moveTopRight(QPoint(anchor.left() - 1 - gap, c.y() - size.height() / 2));
        break;
    }
    if (!screen.isEmpty()) {
        body.moveLeft(std::clamp(body.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - body.width())));
        body.moveTop(std::clamp(body.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - body.height())));
    }
    return body;
}

PopoverPlacement placePopover(const QRect& anchor, Edge edge, QSize size, const QRect& available, const PopoverChrome& chrome,
                              double scale) {
    PopoverPlacement placed;
    const int a = int(chrome.arrowLength);
    // The arrow stands in the gap between the anchor and the body, so the body is kept on screen with it.
    placed.body = popoverBodyRect(anchor, edge, size, available, 1 + a);
    placed.edge = edge;
    if (edge == Edge::Bottom && placed.body.bottom() < anchor.top()) {
        placed.edge = Edge::Top;
    } else if (edge == Edge::Top && placed.body.top() > anchor.bottom()) {
        placed.edge = Edge::Bottom;
    }
    // The anchor's exact middle, on the device pixel it falls in: an icon a pixel wide at 2x is half a point.
    const double s = scale > 0 ? scale : 1.0;
    const auto onPixel = [s](double v) { return std::floor(v * s) / s; };
    const QRectF anchorF(anchor);
    const QRectF body(placed.body);
    const bool vertical = placed.edge == Edge::Bottom || placed.edge == Edge::Top;
    const double centre = onPixel(vertical ? anchorF.center().x() : anchorF.center().y());
    const double lo = vertical ? body.left() : body.top();
    const double hi = vertical ? body.right() : body.bottom();
    const double half = chrome.arrowHalfWidth;
    const double inset = chrome.radius + half;
    // Beside a rounded corner the arrow keeps clear of it; an anchor nearer the body's end than that squares the
    // corner, so the arrow still points at it.
    const double along = std::clamp(centre, lo + half, std::max(lo + half, hi - half));
    placed.squareStart = along < lo + inset;
    placed.squareEnd = along > hi - inset;
    switch (placed.edge) {
    case Edge::Bottom:
        placed.tip = QPointF(along, body.top() - a);
        break;
    case Edge::Top:
        placed.tip = QPointF(along, body.bottom() + a);
        break;
    case Edge::Trailing:
        placed.tip = QPointF(body.left() - a, along);
        break;
    case Edge::Leading:
        placed.tip = QPointF(body.right() + a, along);
        break;
    }
    return placed;
}

PopoverFrame::PopoverFrame(QWidget* parent, PopoverChrome chrome)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), chrome_(chrome) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void PopoverFrame::setContent(QWidget* content) {
    if (content_) {
        // Hidden at once so no event reaches it before it goes; deleted later, as it may be inside one now.
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    if (content_) {
        content_->setParent(this);
        content_->show();
    }
}

QMargins PopoverFrame::margins() const {
    const int s = int(chrome_.shadowMargin);
    const int a = int(chrome_.arrowLength);
    QMargins m(s, s, s, s);
    switch (edge_) {
    case Edge::Bottom:
        m.setTop(s + a);
        break;
    case Edge::Top:
        m.setBottom(s + a);
        break;
    case Edge::Trailing:
        m.setLeft(s + a);
        break;
    case Edge::Leading:
        m.setRight(s + a);
        break;
    }
    return m;
}

void PopoverFrame::present(const QRect& anchor, Edge arrowEdge, QSize contentSize) {
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const PopoverPlacement placed =
        placePopover(anchor, arrowEdge, contentSize, available, chrome_, screen ? screen->devicePixelRatio() : 1.0);
    edge_ = placed.edge;
    squareStart_ = placed.squareStart;
    squareEnd_ = placed.squareEnd;
    const QMargins m = margins();
    setGeometry(placed.body.marginsAdded(m));
    if (content_) {
        content_->setGeometry(QRect(QPoint(m.left(), m.top()), contentSize));
    }
    tip_ = placed.tip - QPointF(geometry().topLeft());
    // Without a compositor the shadow margin would show black: cut the window to the popover's outline.
    if (!windowsCanBeTranslucent()) {
        setMask(QRegion(outline().toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
    show();
    raise();
    activateWindow();
    update();
}

QPainterPath PopoverFrame::outline() const {
    const QMargins m = margins();
    const QRectF body = QRectF(rect()).adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    // Corners clockwise from the top left; the two beside the arrow's edge may be square.
    const double r = chrome_.radius;
    double radii[4] = {r, r, r, r};
    // The corners at the arrow edge's start and end.
    int start = 0;
    int end = 1;
    switch (edge_) {
    case Edge::Bottom:
        start = 0, end = 1;
        break;
    case Edge::Top:
        start = 3, end = 2;
        break;
    case Edge::Trailing:
        start = 0, end = 3;
        break;
    case Edge::Leading:
        start = 1, end = 2;
        break;
    }
    if (squareStart_) {
        radii[start] = 0;
    }
    if (squareEnd_) {
        radii[end] = 0;
    }
    QPainterPath path;
    path.moveTo(body.left() + radii[0], body.top());
    path.lineTo(body.right() - radii[1], body.top());
    path.arcTo(QRectF(body.right() - 2 * radii[1], body.top(), 2 * radii[1], 2 * radii[1]), 90, -90);
    path.lineTo(body.right(), body.bottom() - radii[2]);
    path.arcTo(QRectF(body.right() - 2 * radii[2], body.bottom() - 2 * radii[2], 2 * radii[2], 2 * radii[2]), 0, -90);
    path.lineTo(body.left() + radii[3], body.bottom());
    path.arcTo(QRectF(body.left(), body.bottom() - 2 * radii[3], 2 * radii[3], 2 * radii[3]), 270, -90);
    path.lineTo(body.left(), body.top() + radii[0]);
    path.arcTo(QRectF(body.left(), body.top(), 2 * radii[0], 2 * radii[0]), 180, -90);
    path.closeSubpath();
    const double w = chrome_.arrowHalfWidth;
    QPolygonF arrow;
    switch (edge_) {
    case Edge::Bottom:
        arrow << QPointF(tip_.x() - w, body.top() + 1) << tip_ << QPointF(tip_.x() + w, body.top() + 1);
        break;
    case Edge::Top:
        arrow << QPointF(tip_.x() - w, body.bottom() - 1) << tip_ << QPointF(tip_.x() + w, body.bottom() - 1);
        break;
    case Edge::Trailing:
        arrow << QPointF(body.left() + 1, tip_.y() - w) << tip_ << QPointF(body.left() + 1, tip_.y() + w);
        break;
    case Edge::Leading:
        arrow << QPointF(body.right() - 1, tip_.y() - w) << tip_ << QPointF(body.right() - 1, tip_.y() + w);
        break;
    }
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    return path.united(arrowPath);
}

void PopoverFrame::setColorScheme(ColorScheme scheme) {
    scheme_ = scheme;
    update();
}

QRect PopoverFrame::bodyGeometry() const {
    return geometry().marginsRemoved(margins());
}

void PopoverFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    // A soft shadow in the margin, then the body.
    for (int i = int(chrome_.shadowMargin); i > 0; --i) {
        p.strokePath(path.translated(0, 1), QPen(QColor(0, 0, 0, 10), i * 2));
    }
    p.fillPath(path, chrome_.background.resolved(scheme_));
    p.strokePath(path, QPen(chrome_.border.resolved(scheme_), 1));
}

void PopoverFrame::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

}  // namespace plumloft::viewkit::qt
