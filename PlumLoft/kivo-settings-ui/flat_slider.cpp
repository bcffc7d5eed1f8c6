#include "PlumLoft/kivo-settings-ui/flat_slider.h"

#include <algorithm>
#include <cmath>

#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/control_tint.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kKnobShadowOpacity = 0.33;
constexpr double kKnobShadowRadius = 1;
constexpr double kTrackOpacity = 0.3;

// Halves away from zero; a quotient a rounding error short of a half (15.25 / 0.1) still counts as the half.
double roundHalfAway(double quotient) {
    return std::round(quotient + std::copysign(1e-9, quotient));
}

}  // namespace

double FlatSliderScale::fraction(double value) const {
    return (value - lower) / (upper - lower);
}

double FlatSliderScale::snapped(double value) const {
    return roundHalfAway(value / step) * step;
}

double FlatSliderScale::valueAt(double x, double width) const {
    const double t = width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0;
    return snapped(lower + t * (upper - lower));
}

double FlatSliderScale::stepped(double value, int steps) const {
    return std::clamp(snapped(value + steps * step), lower, upper);
}

double FlatSliderScale::fillWidth(double value, double width) const {
    return std::max(0.0, fraction(value) * width);
}

double FlatSliderScale::knobOffset(double value, double width) const {
    return std::max(0.0, std::min(fraction(value) * width - kKnob / 2, width - kKnob));
}

FlatSlider::FlatSlider(Binding<double> value, FlatSliderScale scale) : value_(std::move(value)), scale_(scale) {}

View FlatSlider::body() {
    const Binding<double> value = value_;
    const FlatSliderScale scale = scale_;
    // The window's tint, as the framework's own slider takes it: the application's accent, not the platform's blue.
    const Color fill = environment().get<ControlTintKey>();
    const View drawing = GeometryReader([value, scale, fill](const GeometryProxy& proxy) {
        const double width = proxy.size.width();
        const double current = value.get();
        return ZStack(Alignment::leading(), {View(Capsule())
                                                 .foregroundColor(Color::gray().opacity(kTrackOpacity))
                                                 .frame(width, FlatSliderScale::kTrackHeight),
                                             View(Capsule()).foregroundColor(fill).frame(scale.fillWidth(current, width),
                                                                                         FlatSliderScale::kTrackHeight),
                                             View(Circle())
                                                 .foregroundColor(Color::white())
                                                 .shadow(Color::black().opacity(kKnobShadowOpacity), kKnobShadowRadius)
                                                 .frame(FlatSliderScale::kKnob, FlatSliderScale::kKnob)
                                                 .offset(scale.knobOffset(current, width), 0)})
            .frame({.width = width, .height = proxy.size.height(), .alignment = Alignment::leading()})
            .contentShape(Rectangle())
            // Without a minimum distance the press itself sets the value: a click is enough.
            .gesture(DragGesture(0).onChanged(
                [value, scale, width](const DragValue& drag) { value.set(scale.valueAt(drag.location.x(), width)); }));
    });
    const View slider = drawing.frame({.height = FlatSliderScale::kHeight, .maxWidth = kInfinity});
    if (!environment().isEnabled) {
        return slider;
    }
    return brandedFocusRing(slider, FlatSliderScale::kHeight / 2, 1).onKeyPress([value, scale](const KeyPress& press) {
        switch (press.key) {
        case Key::Right:
        case Key::Up:
            value.set(scale.stepped(value.get(), 1));
            return true;
        case Key::Left:
        case Key::Down:
            value.set(scale.stepped(value.get(), -1));
            return true;
        case Key::Home:
            value.set(scale.lower);
            return true;
        case Key::End:
            value.set(scale.upper);
            return true;
        default:
            return false;
        }
    });
}

}  // namespace plumloft
