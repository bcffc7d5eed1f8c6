#include "PlumLoft/startup/overlay_app_window.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <QPainter>

#include "PlumLoft/ui-kit/app_accent.h"
#include "platform/foundation/text_logger.h"
#include "viewkit/views.h"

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

OverlayAppWindow::OverlayAppWindow(WaylandConnection& connection, QString identifier, std::function<viewkit::View()> root,
                                   viewkit::Color background, std::function<void()> onClose,
                                   viewkit::EnvironmentValues environment)
    : identifier_(std::move(identifier)),
      host_(std::move(root), withAppAccent(std::move(environment))),
      overlay_(connection),
      background_(background),
      onClose_(std::move(onClose)) {
    overlay_.setPaint([this](QImage& picture, bool main) { paint(picture, main); });
    subscriptions_.push_back(host_.needsPaint.connect([this] { overlay_.requestRepaint(); }));
    subscriptions_.push_back(overlay_.mainResized.connect([this](QSize size) {
        host_.graph().setWindowSize(QSizeF(size));
        host_.graph().update();
    }));
    subscriptions_.push_back(overlay_.pointerMoved.connect([this](QPointF point) { host_.graph().pointerMoved(point); }));
    subscriptions_.push_back(overlay_.pointerButton.connect([this](QPointF point, bool down) {
        if (down) {
            host_.graph().pointerDown(point);
        } else {
            host_.graph().pointerUp(point);
        }
    }));
    subscriptions_.push_back(overlay_.keyPressed.connect([this](const OverlayKey& key) {
        if (const std::optional<viewkit::KeyPress> press = keyPressFor(key)) {
            host_.graph().keyPress(*press);
        }
    }));
    subscriptions_.push_back(overlay_.lost.connect([this] {
        log(LogCategory::APP, QStringLiteral("Block window %1 closed: the compositor took its overlay away").arg(identifier_));
        RunLoop::main().post([this] { close(); });
    }));
    host_.graph().update();
}

OverlayAppWindow::~OverlayAppWindow() {
    subscriptions_.clear();
}

QString OverlayAppWindow::description() const {
    return QStringLiteral("<overlay \"%1\">").arg(identifier_);
}

void OverlayAppWindow::makeKeyAndOrderFront() {
    overlay_.show();
}

void OverlayAppWindow::whenShown(std::function<void()> shown) {
    if (painted_) {
        RunLoop::main().post(std::move(shown));
        return;
    }
    whenShown_.push_back(std::move(shown));
}

void OverlayAppWindow::close() {
    if (closing_) {
        return;
    }
    closing_ = true;
    overlay_.hide();
    if (onClose_) {
        onClose_();
    }
    if (observer_) {
        // The observer may drop the last reference to this window: it runs last.
        const std::function<void()> observer = observer_;
        observer();
        return;
    }
    closing_ = false;
}

void OverlayAppWindow::paint(QImage& picture, bool main) {
    QPainter painter(&picture);
    const QColor background = background_.resolved(host_.graph().colorScheme());
    painter.fillRect(picture.rect(), background);
    if (main) {
        viewkit::Animator::PresentedFrames presented(host_.animator());
        // The window's views over the block background (not the renderer's default window colour), then what
        // they present over themselves.
        for (const auto& layer : host_.graph().layers()) {
            const bool window = layer.get() == &host_.graph().windowLayer();
            host_.renderer().drawLayer(painter, host_.graph(), *layer, !window,
                                       window ? std::optional<QColor>(background) : std::nullopt);
        }
        if (!painted_) {
            painted_ = true;
            RunLoop::main().post([this] { shown(); });
        }
    }
}

void OverlayAppWindow::shown() {
    log(LogCategory::APP, QStringLiteral("Block window %1 shown on the overlay layer").arg(identifier_));
    for (auto& callback : std::exchange(whenShown_, {})) {
        callback();
    }
}

std::optional<viewkit::KeyPress> OverlayAppWindow::keyPressFor(const OverlayKey& key) {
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
