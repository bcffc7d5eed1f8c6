#include "PlumLoft/startup/layer_view_surface.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <QPainter>
#include <QPainterPath>

#include "platform/foundation/run_loop.h"

namespace plumloft {
namespace {

struct NamedKey {
    uint32_t keysym;
    viewkit::Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {XKB_KEY_Return, viewkit::Key::Return},
    {XKB_KEY_KP_Enter, viewkit::Key::Return},
    {XKB_KEY_Escape, viewkit::Key::Escape},
    {XKB_KEY_Tab, viewkit::Key::Tab},
    {XKB_KEY_ISO_Left_Tab, viewkit::Key::Tab},
    {XKB_KEY_BackSpace, viewkit::Key::Backspace},
    {XKB_KEY_Delete, viewkit::Key::Delete},
    {XKB_KEY_space, viewkit::Key::Space},
    {XKB_KEY_Up, viewkit::Key::Up},
    {XKB_KEY_Down, viewkit::Key::Down},
    {XKB_KEY_Left, viewkit::Key::Left},
    {XKB_KEY_Right, viewkit::Key::Right},
    {XKB_KEY_Home, viewkit::Key::Home},
    {XKB_KEY_End, viewkit::Key::End},
    {XKB_KEY_Prior, viewkit::Key::PageUp},
    {XKB_KEY_Next, viewkit::Key::PageDown},
    {XKB_KEY_Clear, viewkit::Key::Clear},
};

}  // namespace

LayerViewSurface::LayerViewSurface(WaylandConnection& connection, QString nameSpace, WaylandLayerPlacement placement,
                                   std::function<viewkit::View()> root, viewkit::EnvironmentValues environment,
                                   viewkit::Color background, std::optional<LayerViewRim> rim)
    : host_(std::move(root), std::move(environment)),
      overlay_(connection, std::move(nameSpace), placement),
      background_(background),
      rim_(rim) {
    overlay_.setPaint([this](QImage& picture, bool main) { paint(picture, main); });
    subscriptions_.push_back(host_.needsPaint.connect([this] { overlay_.requestRepaint(); }));
    subscriptions_.push_back(overlay_.mainResized.connect([this](QSize size) {
        host_.graph().setWindowSize(QSizeF(size));
        host_.graph().update();
    }));
    subscriptions_.push_back(overlay_.pointerMoved.connect([this](QPointF point) { host_.graph().pointerMoved(point); }));
    subscriptions_.push_back(overlay_.pointerLeft.connect([this] { host_.graph().pointerExited(); }));
    subscriptions_.push_back(overlay_.pointerButton.connect([this](QPointF point, bool down) {
        if (down) {
            host_.graph().pointerDown(point);
        } else {
            host_.graph().pointerUp(point);
        }
    }));
    subscriptions_.push_back(
        overlay_.scrolled.connect([this](QPointF point, QPointF delta) { host_.graph().scroll(point, delta); }));
    subscriptions_.push_back(overlay_.keyPressed.connect([this](const OverlayKey& key) {
        const std::optional<viewkit::KeyPress> press = keyPressFor(key);
        if (!press) {
            return;
        }
        if (!host_.graph().keyPress(*press)) {
            keyNotTaken.send(*press);
        }
    }));
}

LayerViewSurface::~LayerViewSurface() {
    subscriptions_.clear();
}

void LayerViewSurface::paint(QImage& picture, bool main) {
    QPainter painter(&picture);
    const viewkit::ColorScheme scheme = host_.graph().colorScheme();
    const QColor background = background_.resolved(scheme);
    QPainterPath outline;
    if (rim_) {
        // The picture comes clear: only the rounded body is drawn, and the views are kept inside it.
        painter.setRenderHint(QPainter::Antialiasing);
        outline.addRoundedRect(QRectF(picture.rect()).adjusted(0.5, 0.5, -0.5, -0.5), rim_->radius, rim_->radius);
        painter.fillPath(outline, background);
        painter.setClipPath(outline);
    } else {
        painter.fillRect(picture.rect(), background);
    }
    if (!main) {
        return;
    }
    viewkit::Animator::PresentedFrames presented(host_.animator());
    // The window's views over the surface's background (not the renderer's default window colour), then what
    // they present over themselves.
    for (const auto& layer : host_.graph().layers()) {
        const bool window = layer.get() == &host_.graph().windowLayer();
        host_.renderer().drawLayer(painter, host_.graph(), *layer, !window,
                                   window ? std::optional<QColor>(background) : std::nullopt);
    }
    if (rim_) {
        painter.setClipping(false);
        painter.strokePath(outline, QPen(rim_->border.resolved(scheme), 1));
    }
    if (!painted_) {
        painted_ = true;
        const LivenessToken::Watch alive = liveness_.watch();
        RunLoop::main().post([this, alive] {
            if (alive.alive()) {
                firstShown.send();
            }
        });
    }
}

std::optional<viewkit::KeyPress> LayerViewSurface::keyPressFor(const OverlayKey& key) {
    viewkit::Modifiers modifiers = viewkit::modifiers::none;
    if (key.shift) {
        modifiers |= viewkit::modifiers::shift;
    }
    if (key.control) {
        modifiers |= viewkit::modifiers::command;
    }
    if (key.super) {
        modifiers |= viewkit::modifiers::control;
    }
    if (key.alt) {
        modifiers |= viewkit::modifiers::option;
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.keysym == key.keysym) {
            viewkit::KeyPress press = viewkit::KeyPress::special(named.key, modifiers);
            press.keypad = key.keysym == XKB_KEY_KP_Enter;
            return press;
        }
    }
    if (key.keysym >= XKB_KEY_F1 && key.keysym <= XKB_KEY_F12) {
        return viewkit::KeyPress::special(viewkit::Key(int(viewkit::Key::F1) + int(key.keysym - XKB_KEY_F1)), modifiers);
    }
    if (key.text.isEmpty()) {
        return std::nullopt;
    }
    viewkit::KeyPress press = viewkit::KeyPress::character(key.text, modifiers);
    press.keypad = key.keysym >= XKB_KEY_KP_Space && key.keysym <= XKB_KEY_KP_9;
    return press;
}

}  // namespace plumloft
