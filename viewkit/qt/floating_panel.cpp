#include "viewkit/qt/floating_panel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include "platform/foundation/clock.h"
#include "viewkit/animator.h"
#include "viewkit/qt/graph_surface.h"
#include "viewkit/qt/x11_window_hints.h"

namespace plumloft::viewkit::qt {

namespace {
class PanelWidget : public QWidget {
public:
    PanelWidget()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                               Qt::NoDropShadowWindowHint) {
        setObjectName(QStringLiteral("floatingPanel"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    std::function<void(QSize)> resized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (resized) {
            resized(event->size());
        }
    }
};
}  // namespace

FloatingPanel::FloatingPanel(std::function<View()> root, QSizeF size, EnvironmentValues environment)
    : host_(std::make_shared<GraphHost>(std::move(root), std::move(environment))) {
    auto* panel = new PanelWidget();
    widget_.reset(panel);
    surface_ = new GraphSurface(host_, std::nullopt, panel);
    surface_->setFocusPolicy(Qt::NoFocus);
    panel->resized = [this](QSize s) {
        surface_->setGeometry(QRect(QPoint(0, 0), s));
        host_->graph().setWindowSize(QSizeF(s));
        host_->graph().update();
    };
    panel->resize(size.toSize());
    host_->graph().setWindowSize(size);
    host_->graph().update();
}

FloatingPanel::~FloatingPanel() {
    fade_.cancel();
    surface_ = nullptr;
    widget_.reset();
}

QWidget* FloatingPanel::widget() const {
    return widget_.get();
}

QRect FloatingPanel::frame() const {
    return widget_->geometry();
}

void FloatingPanel::setFrame(const QRect& frame) {
    widget_->setGeometry(frame);
}

void FloatingPanel::orderFrontWithoutActivating() {
    widget_->setWindowOpacity(alpha_);
    widget_->show();
    widget_->raise();
    setOnAllWorkspaces(widget_->windowHandle(), true);
}

void FloatingPanel::orderOut() {
    widget_->hide();
}

bool FloatingPanel::isVisible() const {
    return widget_->isVisible();
}

void FloatingPanel::setAlpha(double alpha) {
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    widget_->setWindowOpacity(alpha_);
}

void FloatingPanel::animateAlpha(double target, double duration, std::function<void()> completion) {
    const double from = alpha_;
    const Date start = RunLoop::main().clock().now();
    auto step = [this, from, target, start, duration, completion] {
        const double t = duration > 0 ? std::clamp((RunLoop::main().clock().now() - start) / duration, 0.0, 1.0) : 1.0;
        setAlpha(from + (target - from) * Animation::easeInOut(1.0).progress(t));
        if (t >= 1) {
            // Cancelling may release this very closure: keep what runs after it.
            auto done = completion;
            fade_.cancel();
            if (done) {
                done();
            }
        }
    };
    if (duration <= 0) {
        fade_.cancel();
        step();
        return;
    }
    fade_ = RunLoop::main().scheduleRepeating(Animator::kFrameInterval, step);
}

std::optional<QRect> FloatingPanel::visibleFrameOfScreenUnderPointer() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return std::nullopt;
    }
    return screen->availableGeometry();
}

}  // namespace plumloft::viewkit::qt
