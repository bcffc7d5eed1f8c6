#include "PlumLoft/kivo-kit-ui/kivo_focus_panel_window_qt.h"

#include "PlumLoft/kivo-kit-ui/kivo_focus_card.h"
#include "PlumLoft/kivo-kit-ui/kivo_focus_panel.h"
#include "viewkit/qt/floating_panel.h"

namespace plumloft {
namespace {

// The card's transparent margin reaches past the right edge of the visible area by this much, and its top
// lies this far above the area's top minus the margin.
constexpr int kRightOverhang = 12;
constexpr int kTopOverhang = 16;

class QtKivoFocusPanelWindow final : public KivoFocusPanelWindow {
public:
    explicit QtKivoFocusPanelWindow(KivoFocusPanel& panel)
        : panel_([model = std::shared_ptr<KivoFocusPanel>(
                      &panel, [](KivoFocusPanel*) {})] { return viewkit::Make<KivoFocusPanelView>(model); },
                 QSizeF(KivoFocusPanel::kWidth, KivoFocusPanel::kInitialHeight)) {}

    bool isVisible() const override { return panel_.isVisible(); }
    void place() override {
        const auto visible = viewkit::qt::FloatingPanel::visibleFrameOfScreenUnderPointer();
        if (!visible) {
            return;
        }
        QRect frame = panel_.frame();
        frame.moveTopLeft(QPoint(visible->right() + 1 - frame.width() + kRightOverhang, visible->top() - kTopOverhang));
        panel_.setFrame(frame);
    }
    void orderFrontWithoutActivating() override { panel_.orderFrontWithoutActivating(); }
    void setAlpha(double alpha) override { panel_.setAlpha(alpha); }
    void fadeTo(double alpha, double seconds, std::function<void()> done) override {
        panel_.animateAlpha(alpha, seconds, std::move(done));
    }
    void orderOut() override { panel_.orderOut(); }
    double height() const override { return panel_.frame().height(); }
    void setHeightKeepingTop(double height) override {
        QRect frame = panel_.frame();
        frame.setHeight(static_cast<int>(std::lround(height)));
        panel_.setFrame(frame);
    }

private:
    viewkit::qt::FloatingPanel panel_;
};

}  // namespace

std::unique_ptr<KivoFocusPanelWindow> makeQtKivoFocusPanelWindow(KivoFocusPanel& panel) {
    return std::make_unique<QtKivoFocusPanelWindow>(panel);
}

}  // namespace plumloft
