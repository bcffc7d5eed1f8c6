#pragma once

// The favicon store's image work: decoding downloaded icons within bounds, the dark test, the 64-point icon and
// its PNG form. Safe on any thread.

#include <QByteArray>
#include <QImage>
#include <optional>
#include <vector>

namespace plumloft::favicon {

// Every stored icon is this many points square, drawn at `kIconScale` pixels a point.
inline constexpr double kIconPoints = 64;
inline constexpr double kIconScale = 2;
// Images announcing a larger side are refused before they are decoded.
inline constexpr int kMaxImageSide = 4096;

// The pictures an image file holds (the sizes of an .ico, or the one picture of other formats) that decode and
// are within `kMaxImageSide`; empty when the bytes are no image.
std::vector<QImage> decodeRepresentations(const QByteArray& bytes);
// The largest pixel width among those pictures; none when the bytes are no image.
std::optional<int> imageWidth(const QByteArray& bytes);

// A dark, largely transparent icon (a black glyph on a clear ground) that would vanish on the dark interface:
// drawn into 32 × 32 pixels, over a fifth of them nearly clear and the alpha-weighted luminance of the rest
// under 0.12.
bool isDarkAndTransparent(const QImage& image);

// The 64 × 64-point icon of the bytes, stretched to the square; a dark and transparent one is drawn inset on a
// white rounded backing. None when the bytes are no image.
std::optional<QImage> renderIcon(const QByteArray& bytes);

// The PNG form of a rendered icon; none when it cannot be encoded.
std::optional<QByteArray> pngData(const QImage& image);
// A cached PNG read back as an icon at the right scale; none when it does not decode.
std::optional<QImage> iconFromPng(const QByteArray& png);

}  // namespace plumloft::favicon
