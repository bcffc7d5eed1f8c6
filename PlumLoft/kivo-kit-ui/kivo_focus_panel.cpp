#include "PlumLoft/kivo-kit-ui/kivo_focus_panel.h"

#include <cmath>

namespace plumloft {

std::optional<TimeInterval> autoHideDelay(const KivoFocusMoment& moment) {
    switch (moment.kind) {
    case KivoFocusMoment::Kind::running:
        return moment.stop ? std::nullopt : std::optional<TimeInterval>(8);
    case KivoFocusMoment::Kind::breakTime:
        return 60;
    case KivoFocusMoment::Kind::ended:
        return 6;
    case KivoFocusMoment::Kind::notStarted:
    case KivoFocusMoment::Kind::offer:
        return 8;
    }
    return std::nullopt;
}

KivoFocusPanel::KivoFocusPanel(RunLoop& runLoop, WindowMaker makeWindow, Actions actions)
    : runLoop_(runLoop), makeWindow_(std::move(makeWindow)), actions_(std::move(actions)) {}

KivoFocusPanel::~KivoFocusPanel() {
    liveness_.invalidate();
}

void KivoFocusPanel::show(const KivoFocusMoment& shown) {
    moment.set(shown);
    if (!window_) {
        window_ = makeWindow_(*this);
    }
    if (!window_->isVisible()) {
        window_->setAlpha(0);
        window_->place();
        window_->orderFrontWithoutActivating();
    }
    // Also turns back a fade-out that is still running.
    window_->fadeTo(1, kFadeSeconds, {});
    scheduleHide(std::nullopt);
}

void KivoFocusPanel::scheduleHide(std::optional<TimeInterval> delay) {
    hideTimer_.cancel();
    if (hovering_ || !moment.get()) {
        return;
    }
    const auto wait = delay ? delay : autoHideDelay(*moment.get());
    if (!wait) {
        return;
    }
    hideTimer_ = runLoop_.scheduleOnce(*wait, [this, alive = liveness_.watch(), remembered = *moment.get()] {
        // A card shown meanwhile keeps its own time.
        if (alive.alive() && moment.get() == remembered) {
            hide();
        }
    });
}

void KivoFocusPanel::hide() {
    hideTimer_.cancel();
    moment.set(std::nullopt);
    if (!window_ || !window_->isVisible()) {
        return;
    }
    window_->fadeTo(0, kFadeSeconds, [this, alive = liveness_.watch()] {
        if (alive.alive() && !moment.get() && window_) {
            window_->orderOut();
        }
    });
}

void KivoFocusPanel::hide(const QString& kivoId) {
    if (moment.get() && !moment.get()->kivoId.isEmpty() && moment.get()->kivoId == kivoId) {
        hide();
    }
}

void KivoFocusPanel::setHovering(bool hovering) {
    hovering_ = hovering;
    if (hovering) {
        hideTimer_.cancel();
        return;
    }
    if (moment.get() && autoHideDelay(*moment.get())) {
        scheduleHide(kHideAfterHover);
    }
}

void KivoFocusPanel::updateHeight(double height) {
    if (!window_ || !(height > 0) || std::abs(window_->height() - height) <= 0.5) {
        return;
    }
    window_->setHeightKeepingTop(height);
}

}  // namespace plumloft
