#pragma once

// The blur under a shadow: three box blurs approximate a Gaussian of the shadow's radius on the alpha channel of
// what casts it. Each box takes the mean of 2r+1 neighbours, the edge repeated beyond the image.
//
// A shadow is mostly cast by a card or a button, whose middle rows are all alike and whose middle columns are too.
// Within such a run, a pixel far enough from its ends blurs to the same value as its neighbours: the run is blurred
// shortened to what the blur reaches from its ends, and widened again by repeating its middle. The pixels are exactly
// those blurring the whole image gives.

#include <QImage>

namespace plumloft::viewkit {

// The blur of `source`'s alpha at `radius` device pixels, as black of that alpha, premultiplied.
QImage blurredAlpha(const QImage& source, double radius);

// The same blur of every pixel, runs alike or not: what `blurredAlpha` must equal.
QImage blurredAlphaWholeForTesting(const QImage& source, double radius);

}  // namespace plumloft::viewkit
