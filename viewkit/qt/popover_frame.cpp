#include "viewkit/qt/popover_frame.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>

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
    QRect body = popoverBodyRect(anchor, arrowEdge, contentSize, available, 1);
    // Opening on the other side turns the arrow round.
    edge_ = arrowEdge;
    if (arrowEdge == Edge::Bottom && body.bottom() < anchor.top()) {
        edge_ = Edge::Top;
    } else if (arrowEdge == Edge::Top && body.top() > anchor.bottom()) {
        edge_ = Edge::Bottom;
    }
    // Room for the arrow between the anchor and the body.
    const int a = int(chrome_.arrowLength);
    switch (edge_) {
    case Edge::Bottom:
        body.translate(0, a);
        break;
    case Edge::Top:
        body.translate(0, -a);
        break;
    case Edge::Trailing:
        body.translate(a, 0);
        break;
    case Edge::Leading:
        body.translate(-a, 0);
        break;
    }
    const QMargins m = margins();
    setGeometry(body.marginsAdded(m));
    if (content_) {
        content_->setGeometry(QRect(QPoint(m.left(), m.top()), contentSize));
    }
    // The tip points at the anchor's centre, kept on the body's straight edge.
    const QPointF c = QPointF(anchor.center()) - QPointF(geometry().topLeft());
    const QRectF b(QPointF(m.left(), m.top()), QSizeF(contentSize));
    const double inset = chrome_.radius + chrome_.arrowHalfWidth;
    auto along = [&](double v, double lo, double hi) { return std::clamp(v, lo + inset, std::max(lo + inset, hi - inset)); };
    switch (edge_) {
    case Edge::Bottom:
        tip_ = QPointF(along(c.x(), b.left(), b.right()), b.top() - a);
        break;
    case Edge::Top:
        tip_ = QPointF(along(c.x(), b.left(), b.right()), b.bottom() + a);
        break;
    case Edge::Trailing:
        tip_ = QPointF(b.left() - a, along(c.y(), b.top(), b.bottom()));
        break;
    case Edge::Leading:
        tip_ = QPointF(b.right() + a, along(c.y(), b.top(), b.bottom()));
        break;
    }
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
    QPainterPath path;
    path.addRoundedRect(body, chrome_.radius, chrome_.radius);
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
