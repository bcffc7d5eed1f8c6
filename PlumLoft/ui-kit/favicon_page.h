#pragma once

// Reading a site's home page for the icons it declares. Pure functions over outside input, safe on any thread.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <vector>

namespace plumloft::favicon {

// Only this much of a page is examined.
inline constexpr qsizetype kPageTextBytes = 262144;

// The page text: the first `kPageTextBytes` bytes as UTF-8, else as ISO Latin-1.
QString decodePageText(const QByteArray& body);

// The icon addresses that the page's <link> tags declare, resolved against `base`, best first: a tag counts when
// its rel value holds "icon" and it has an href that names no SVG; the score is the first width of its sizes value
// (16 without one), plus 1000 for an apple-touch-icon; equal scores keep document order.
std::vector<QUrl> parseIconLinks(const QString& page, const QUrl& base);

// The first number of a sizes value: "32x32" gives 32, "16x16 32x32" gives 16, "any" gives none. The piece must be
// an optional sign and decimal digits that fit in 64 bits.
std::optional<int64_t> parseIconSize(const QString& sizes);

}  // namespace plumloft::favicon
