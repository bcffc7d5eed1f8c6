#pragma once

#include "viewkit/binding.h"
#include "viewkit/component.h"

namespace plumloft {

// The arithmetic of the flat slider. The caller keeps `lower` below `upper` and `step` above zero.
struct FlatSliderScale {
    static constexpr double kHeight = 16;
    static constexpr double kTrackHeight = 4;
    static constexpr double kKnob = 16;

    double lower = 0;
    double upper = 1;
    double step = 0.1;

    // Where `value` sits along the track: 0 at the lower bound, 1 at the upper; not clamped, so a value outside the
    // bounds reads below 0 or above 1.
    double fraction(double value) const;
    // The nearest multiple of the step, counted from zero, halves away from zero. A step that does not divide the
    // lower bound can therefore give a value just outside the bounds; it is kept as it is.
    double snapped(double value) const;
    // The value under a pointer `x` points from the leading edge of a track `width` wide; a pointer beyond either
    // end counts as that end.
    double valueAt(double x, double width) const;
    // `steps` key presses away from `value`, within the bounds.
    double stepped(double value, int steps) const;
    // The accent fill's width: the value's share of the track, never negative, longer than the track for a value
    // above the upper bound.
    double fillWidth(double value, double width) const;
    // How far the knob sits from the leading edge: centred on the value, but never past either end.
    double knobOffset(double value, double width) const;
};

// A thin track with an accent fill and a round white knob, 16 points high and as wide as offered. A click or a
// drag anywhere on it sets the value under the pointer at once; with the keyboard focus the arrow keys move it by
// one step and Home and End go to the bounds. A disabled slider takes neither the pointer nor the focus. Adds no
// accessibility label or value of its own: the caller names what the value is.
class FlatSlider : public viewkit::Component {
public:
    FlatSlider(viewkit::Binding<double> value, FlatSliderScale scale);
    viewkit::View body() override;

private:
    viewkit::Binding<double> value_;
    FlatSliderScale scale_;
};

}  // namespace plumloft
