#pragma once

// Line breaking and measurement of text, shared by the layout engine and the renderer so both agree on
// every line. Results are cached: screens rebuild often with the same texts.

#include <QFont>
#include <QString>
#include <optional>
#include <vector>

#include "viewkit/environment.h"

namespace plumloft::viewkit {

struct TextStyle {
    Font font{};
    double tracking = 0;
    double lineSpacing = 0;
    std::optional<int> lineLimit{};
    TruncationMode truncation = TruncationMode::Tail;
    TextAlignment alignment = TextAlignment::Leading;
    double minimumScaleFactor = 1;

    static TextStyle from(const EnvironmentValues& env);
    bool operator==(const TextStyle&) const = default;
};

struct TextLine {
    QString text;
    double width = 0;
};

struct TextLayout {
    QSizeF size;
    std::vector<TextLine> lines;
    double scale = 1;  // applied to the font to fit (minimum scale factor)
    double ascent = 0;
    double lineHeight = 0;
    double lineSpacing = 0;
    bool truncated = false;

    double firstBaseline() const { return ascent; }
    double lastBaseline() const {
        return lines.empty() ? ascent : (double(lines.size()) - 1) * (lineHeight + lineSpacing) + ascent;
    }
};

// Lays `text` out within `width` (unbounded when absent) and at most `height` of lines. Layouts are kept in a
// bounded cache that drops the least recently used first.
TextLayout layoutText(const QString& text, const TextStyle& style, std::optional<double> width, std::optional<double> height);

struct TextLayoutCacheStats {
    size_t size = 0;
    uint64_t hits = 0;
    uint64_t misses = 0;
};
TextLayoutCacheStats textLayoutCacheStatsForTesting();

// The font used for measuring: our points on a 72 dpi reference.
QFont measuringFont(const Font& font, double tracking, double scale = 1.0);
double measureAdvance(const QFont& font, const QString& text);

}  // namespace plumloft::viewkit
