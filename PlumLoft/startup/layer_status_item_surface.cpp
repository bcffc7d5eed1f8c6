#include "PlumLoft/startup/layer_status_item_surface.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "platform/workspace/window_level_wayland.h"

namespace plumloft {

using QtStatusItemClick = viewkit::qt::StatusItemClick;

LayerStatusItemSurface::LayerStatusItemSurface(WaylandConnection& connection) : connection_(connection) {}

LayerStatusItemSurface::~LayerStatusItemSurface() {
    hide();
}

void LayerStatusItemSurface::show(QWidget& item, std::function<void(QtStatusItemClick)> clicked) {
    item_ = &item;
    clicked_ = std::move(clicked);
    WaylandLayerPlacement placement;
    placement.overlayLayer = false;
    placement.everyOutput = false;
    placement.bottom = placement.left = false;
    placement.size = item.size();
    placement.marginTop = kMarginTop;
    placement.marginRight = kMarginRight;
    placement.keyboard = LayerKeyboard::none;
    surface_ = std::make_unique<WaylandOverlay>(connection_, QStringLiteral("plumloft-status-item"), placement);
    surface_->setPaint([this](QImage& picture, bool) {
        if (item_) {
            // The widget is never shown: its picture is drawn here, corners left clear.
            item_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        }
    });
    subscriptions_.push_back(surface_->pointerButton.connect([this](QPointF, bool down) {
        if (down && clicked_) {
            clicked_(QtStatusItemClick::Primary);
        }
    }));
    subscriptions_.push_back(surface_->secondaryPressed.connect([this](QPointF) {
        if (clicked_) {
            clicked_(QtStatusItemClick::Secondary);
        }
    }));
    subscriptions_.push_back(surface_->lost.connect([this] { item_ = nullptr; }));
    surface_->show();
}

void LayerStatusItemSurface::update(QWidget& item) {
    if (!surface_) {
        return;
    }
    surface_->resize(item.size());
    surface_->requestRepaint();
}

void LayerStatusItemSurface::hide() {
    subscriptions_.clear();
    surface_.reset();
    item_ = nullptr;
    clicked_ = nullptr;
}

QRect LayerStatusItemSurface::screenRect() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = item_ ? item_->size() : QSize();
    if (!screen) {
        return QRect(QPoint(0, kMarginTop), size);
    }
    const QRect area = screen->geometry();
    return QRect(QPoint(area.right() - kMarginRight - size.width() + 1, area.top() + kMarginTop), size);
}

}  // namespace plumloft
