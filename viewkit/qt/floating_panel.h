#pragma once

// A small floating window that never takes the focus: the application in front stays in front while it
// shows. It stays above ordinary and floating windows, on every workspace, has no frame and a transparent
// background (its views draw the card and its shadow), and fades in and out by itself. It still takes
// clicks on its buttons.

#include <QRect>
#include <QWidget>
#include <memory>

#include "viewkit/qt/graph_host.h"

namespace plumloft::viewkit::qt {

class GraphSurface;

class FloatingPanel {
public:
    FloatingPanel(std::function<View()> root, QSizeF size, EnvironmentValues environment = {});
    ~FloatingPanel();
    FloatingPanel(const FloatingPanel&) = delete;
    FloatingPanel& operator=(const FloatingPanel&) = delete;

    GraphHost& host() { return *host_; }
    QWidget* widget() const;

    QRect frame() const;
    void setFrame(const QRect& frame);

    // Shows it without activating the application; it appears at its current alpha.
    void orderFrontWithoutActivating();
    void orderOut();
    bool isVisible() const;

    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    // Moves alpha to `target` over `duration` seconds on the run loop; `completion` runs at the end unless
    // another fade took over first.
    void animateAlpha(double target, double duration, std::function<void()> completion = {});
    bool isFading() const { return fade_.isActive(); }

    // The visible area (without panels and docks) of the screen under the pointer, else of the primary
    // screen; absent without any screen.
    static std::optional<QRect> visibleFrameOfScreenUnderPointer();

private:
    std::shared_ptr<GraphHost> host_;
    std::unique_ptr<QWidget> widget_;
    GraphSurface* surface_ = nullptr;
    double alpha_ = 1;
    TimerHandle fade_;
};

}  // namespace plumloft::viewkit::qt
