#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/kivo-engine/kivo_engine_focus_host.h"
#include "PlumLoft/kivo-engine/kivo_focus_mac.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

// How long a card stays by itself: none for a running session that offers "Stop focus", else 8 s (running,
// not started, offer), 6 s (ended) or 60 s (break).
std::optional<TimeInterval> autoHideDelay(const KivoFocusMoment& moment);

// The window the panel shows its card in: a frameless, non-activating panel above ordinary windows on every
// desktop. An interface so the panel's timing is tested without a screen.
class KivoFocusPanelWindow {
public:
    virtual ~KivoFocusPanelWindow() = default;
    virtual bool isVisible() const = 0;
    // At the top right of the visible area of the screen under the pointer.
    virtual void place() = 0;
    virtual void orderFrontWithoutActivating() = 0;
    virtual void setAlpha(double alpha) = 0;
    virtual void fadeTo(double alpha, double seconds, std::function<void()> done) = 0;
    virtual void orderOut() = 0;
    virtual double height() const = 0;
    // Changes the height with the top edge kept where it is.
    virtual void setHeightKeepingTop(double height) = 0;
};

// The floating focus panel: one card at a time, shown without taking focus from the application in front,
// fading in and out, hiding after the card's own delay unless the pointer rests on it. Its buttons go to the
// focus engine. Main thread.
class KivoFocusPanel final : public ObservableObject, public KivoFocusPanelPresenter {
public:
    struct Actions {
        std::function<void(const QString& kivoId, const QString& sessionId)> stopFocus;
        std::function<void(const QString& kivoId, qint64 minutes)> startFocus;
        std::function<void(const QString& kivoId)> notNow;
    };
    using WindowMaker = std::function<std::unique_ptr<KivoFocusPanelWindow>(KivoFocusPanel&)>;

    static constexpr double kWidth = 364;
    static constexpr double kInitialHeight = 150;
    static constexpr TimeInterval kFadeSeconds = 0.2;
    static constexpr TimeInterval kHideAfterHover = 4;

    KivoFocusPanel(RunLoop& runLoop, WindowMaker makeWindow, Actions actions);
    ~KivoFocusPanel() override;

    Published<std::optional<KivoFocusMoment>> moment{this};

    // KivoFocusPanelPresenter
    void show(const KivoFocusMoment& shown) override;
    void hide() override;
    bool showsMoment() const override { return moment.get().has_value(); }

    void hide(const QString& kivoId);
    void setHovering(bool hovering);
    void updateHeight(double height);
    bool isHovering() const { return hovering_; }
    bool hasHideTimer() const { return hideTimer_.isActive(); }
    KivoFocusPanelWindow* window() { return window_.get(); }
    const Actions& actions() const { return actions_; }

private:
    void scheduleHide(std::optional<TimeInterval> delay);

    RunLoop& runLoop_;
    WindowMaker makeWindow_;
    Actions actions_;
    std::unique_ptr<KivoFocusPanelWindow> window_;
    TimerHandle hideTimer_;
    bool hovering_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
