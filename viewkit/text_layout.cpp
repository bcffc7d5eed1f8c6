#include "viewkit/text_layout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <unordered_map>

#include "viewkit/font_faces.h"

namespace plumloft::viewkit {

namespace {
QPaintDevice* referenceDevice() {
    static QImage* image = [] {
        auto* img = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(72.0 / 0.0254);
        img->setDotsPerMeterX(dotsPerMeter);
        img->setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return image;
}

// The measuring font's metrics by font and scale, with the advances of the strings measured in it. A metrics object
// keeps the font engine it found, so the texts of one font do not look their engine up again each; and a text laid
// out at several widths and heights measures the same words and fragments each time: each is shaped once. All is
// forgotten when the registered faces change.
class MetricsCache {
public:
    // Bounded: a few dozen fonts, a few thousand strings each; a full table is emptied and filled again.
    static constexpr qsizetype kCapacity = 64;
    static constexpr qsizetype kAdvancesPerFont = 4096;

    class Measured {
    public:
        explicit Measured(const QFont& font) : metrics_(font, referenceDevice()) {}
        const QFontMetricsF& metrics() const { return metrics_; }
        double advance(const QString& s) {
            if (const auto found = advances_.constFind(s); found != advances_.constEnd()) {
                return *found;
            }
            if (advances_.size() >= kAdvancesPerFont) {
                advances_.clear();
            }
            return *advances_.insert(s, metrics_.horizontalAdvance(s));
        }

    private:
        QFontMetricsF metrics_;
        QHash<QString, double> advances_;
    };

    // Stays valid until the next call.
    Measured& measured(const Font& font, double scale) {
        if (const uint64_t generation = FontFaces::generation(); generation != generation_) {
            entries_.clear();
            generation_ = generation;
        }
        const Key key{font, scale};
        if (const auto found = entries_.find(key); found != entries_.end()) {
            return *found->second;
        }
        if (entries_.size() >= size_t(kCapacity)) {
            entries_.clear();
        }
        return *entries_.emplace(key, std::make_unique<Measured>(measuringFont(font, 0, scale))).first->second;
    }

private:
    struct Key {
        Font font;
        double scale;
        bool operator==(const Key& o) const { return font == o.font && scale == o.scale; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return qHashMulti(0, k.font.family(), k.font.faceName(), k.font.size(), int(k.font.fontWeight()),
                              int(k.font.design()), k.scale);
        }
    };
    std::unordered_map<Key, std::unique_ptr<Measured>, KeyHash> entries_;
    uint64_t generation_ = FontFaces::generation();
};

MetricsCache& metricsCache() {
    static MetricsCache cache;
    return cache;
}

struct CacheKey {
    QString text;
    Font font;
    double tracking, lineSpacing, minScale;
    int lineLimit;
    int truncation;
    double width, height;
    bool operator==(const CacheKey& o) const {
        return text == o.text && font == o.font && tracking == o.tracking && lineSpacing == o.lineSpacing &&
               minScale == o.minScale && lineLimit == o.lineLimit && truncation == o.truncation && width == o.width &&
               height == o.height;
    }
};

size_t qHash(const CacheKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.font.family(), k.font.faceName(), k.font.size(), int(k.font.fontWeight()),
                      int(k.font.design()), k.tracking, k.lineLimit, k.width, k.height, k.truncation);
}

// Layouts by text, style and box, the least recently used dropped first once full: a screen scrolling
// through many texts keeps the ones it shows again and again.
class LayoutCache {
public:
    static constexpr qsizetype kCapacity = 4096;

    const TextLayout* find(const CacheKey& key, bool counted) {
        auto it = index_.constFind(key);
        if (it == index_.constEnd()) {
            stats_.misses += counted ? 1 : 0;
            return nullptr;
        }
        stats_.hits += counted ? 1 : 0;
        entries_.splice(entries_.begin(), entries_, *it);
        return &entries_.front().second;
    }
    void insert(const CacheKey& key, TextLayout layout) {
        if (index_.size() >= kCapacity) {
            index_.remove(entries_.back().first);
            entries_.pop_back();
        }
        entries_.emplace_front(key, std::move(layout));
        index_.insert(key, entries_.begin());
        stats_.size = size_t(index_.size());
    }
    TextLayoutCacheStats stats() const {
        TextLayoutCacheStats s = stats_;
        s.size = size_t(index_.size());
        return s;
    }

private:
    std::list<std::pair<CacheKey, TextLayout>> entries_;
    QHash<CacheKey, std::list<std::pair<CacheKey, TextLayout>>::iterator> index_;
    TextLayoutCacheStats stats_;
};

LayoutCache& layoutCache() {
    static LayoutCache cache;
    return cache;
}

Qt::TextElideMode elideMode(TruncationMode m) {
    switch (m) {
    case TruncationMode::Head:
        return Qt::ElideLeft;
    case TruncationMode::Middle:
        return Qt::ElideMiddle;
    case TruncationMode::Tail:
        return Qt::ElideRight;
    }
    return Qt::ElideRight;
}

// Greedy word wrapping; a word wider than the line is broken after a slash, else between characters.
// Advances with the letter spacing added by hand: font metrics leave it out.
struct Measure {
    MetricsCache::Measured& font;
    double spacing;
    double horizontalAdvance(const QString& s) const { return font.advance(s) + spacing * double(s.size()); }
};

void wrapParagraph(const QString& paragraph, const Measure& fm, double width, std::vector<TextLine>& out) {
    if (paragraph.isEmpty()) {
        out.push_back({QString(), 0});
        return;
    }
    const double full = fm.horizontalAdvance(paragraph);
    if (full <= width + 0.01) {
        out.push_back({paragraph, full});
        return;
    }
    QString line;
    int i = 0;
    const int n = paragraph.size();
    while (i < n) {
        // Next word with its trailing spaces.
        int j = i;
        while (j < n && !paragraph[j].isSpace()) {
            ++j;
        }
        while (j < n && paragraph[j].isSpace()) {
            ++j;
        }
        const QString word = paragraph.mid(i, j - i);
        const QString candidate = line + word;
        if (fm.horizontalAdvance(candidate.trimmed()) <= width + 0.01) {
            line = candidate;
            i = j;
            continue;
        }
        if (!line.isEmpty()) {
            const QString done = line.trimmed();
            out.push_back({done, fm.horizontalAdvance(done)});
            line.clear();
            continue;
        }
        // The word alone is too wide: break it, after the last slash that fits when there is one, so that a path
        // or an address breaks between its folders and each name reads whole.
        int k = i + 1;
        while (k < j && fm.horizontalAdvance(paragraph.mid(i, k + 1 - i)) <= width + 0.01) {
            ++k;
        }
        for (int slash = k - 1; slash > i && k < j; --slash) {
            if (paragraph[slash] == QLatin1Char('/')) {
                k = slash + 1;
                break;
            }
        }
        const QString fragment = paragraph.mid(i, k - i);
        out.push_back({fragment, fm.horizontalAdvance(fragment)});
        i = k;
    }
    if (!line.trimmed().isEmpty()) {
        const QString done = line.trimmed();
        out.push_back({done, fm.horizontalAdvance(done)});
    }
}

TextLayout layoutAtScale(const QString& text, const TextStyle& style, std::optional<double> width, std::optional<double> height,
                         double scale) {
    TextLayout result;
    result.scale = scale;
    MetricsCache::Measured& measured = metricsCache().measured(style.font, scale);
    const QFontMetricsF& metrics = measured.metrics();
    const Measure fm{measured, style.tracking * scale};
    result.ascent = metrics.ascent();
    result.lineHeight = metrics.ascent() + metrics.descent() + std::max(0.0, metrics.leading());
    result.lineSpacing = style.lineSpacing;

    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    std::vector<TextLine> lines;
    const double w = width.value_or(kInfinity);
    for (const auto& p : paragraphs) {
        if (std::isinf(w)) {
            lines.push_back({p, fm.horizontalAdvance(p)});
        } else {
            wrapParagraph(p, fm, std::max(0.0, w), lines);
        }
    }

    size_t maxLines = lines.size();
    if (style.lineLimit && *style.lineLimit > 0) {
        maxLines = std::min(maxLines, size_t(*style.lineLimit));
    }
    if (height && std::isfinite(*height)) {
        const double perLine = result.lineHeight + style.lineSpacing;
        const size_t fit = size_t(std::max(1.0, std::floor((*height + style.lineSpacing + 0.01) / perLine)));
        maxLines = std::min(maxLines, fit);
    }
    maxLines = std::max<size_t>(1, maxLines);

    if (lines.size() > maxLines || (!std::isinf(w) && lines.size() == 1 && lines[0].width > w + 0.01)) {
        result.truncated = true;
        // The last visible line takes the rest of the text and is elided.
        QString rest;
        if (maxLines == 1 && paragraphs.size() == 1) {
            rest = text;
        } else {
            QStringList remaining;
            for (size_t i = maxLines - 1; i < lines.size(); ++i) {
                remaining << lines[i].text;
            }
            rest = remaining.join(QLatin1Char(' '));
        }
        lines.resize(maxLines);
        const double available = std::isinf(w) ? fm.horizontalAdvance(rest) : std::max(0.0, w);
        // Head and middle truncation only make sense for a single line; longer texts lose their end.
        const Qt::TextElideMode mode = maxLines == 1 ? elideMode(style.truncation) : Qt::ElideRight;
        QString elided = metrics.elidedText(rest, mode, available - fm.spacing * 2);
        if (maxLines > 1 && !elided.endsWith(QChar(0x2026))) {
            // Lines were cut below even though the last one fits: mark the cut.
            elided = metrics.elidedText(rest + QStringLiteral(" \u2026"), Qt::ElideRight, available);
            if (!elided.endsWith(QChar(0x2026))) {
                elided += QChar(0x2026);
            }
        }
        lines.back() = {elided, fm.horizontalAdvance(elided)};
    }

    double maxWidth = 0;
    for (const auto& l : lines) {
        maxWidth = std::max(maxWidth, l.width);
    }
    if (!std::isinf(w)) {
        maxWidth = std::min(maxWidth, std::max(0.0, w));
    }
    const double n = double(lines.size());
    result.size = QSizeF(maxWidth, n * result.lineHeight + (n - 1) * style.lineSpacing);
    result.lines = std::move(lines);
    return result;
}
}  // namespace

TextStyle TextStyle::from(const EnvironmentValues& env) {
    TextStyle s;
    s.font = env.monospacedDigit ? env.font.monospacedDigit() : env.font;
    s.tracking = env.tracking;
    s.lineSpacing = env.lineSpacing;
    s.lineLimit = env.lineLimit;
    s.truncation = env.truncationMode;
    s.alignment = env.multilineTextAlignment;
    s.minimumScaleFactor = env.minimumScaleFactor;
    return s;
}

QFont measuringFont(const Font& font, double tracking, double scale) {
    return font.qfont(72.0, tracking, scale);
}

double measureAdvance(const QFont& font, const QString& text) {
    return QFontMetricsF(font, referenceDevice()).horizontalAdvance(text);
}

TextLayoutCacheStats textLayoutCacheStatsForTesting() {
    return layoutCache().stats();
}

namespace {

// `counted`: whether the look-up is the caller's, for the cache's statistics, or one made on the way to another.
TextLayout cachedLayout(const QString& text, const TextStyle& style, std::optional<double> width, std::optional<double> height,
                        bool counted) {
    CacheKey key{text,
                 style.font,
                 style.tracking,
                 style.lineSpacing,
                 style.minimumScaleFactor,
                 style.lineLimit.value_or(-1),
                 int(style.truncation),
                 width.value_or(-1),
                 height.value_or(-1)};
    if (const TextLayout* cached = layoutCache().find(key, counted)) {
        return *cached;
    }
    // Stacks propose a text many sizes while they measure, and most texts are a line or two that fit most of them.
    // A height that holds every line of the text laid out with no height cuts nothing, and a width its widest line
    // fits breaks no line: the layout without that bound serves as it is, shaped once.
    if (height) {
        const TextLayout tall = cachedLayout(text, style, width, std::nullopt, false);
        const double perLine = tall.lineHeight + style.lineSpacing;
        const double linesHeld = std::max(1.0, std::floor((*height + style.lineSpacing + 0.01) / perLine));
        if (!std::isfinite(*height) || (!tall.truncated && linesHeld >= double(tall.lines.size()))) {
            layoutCache().insert(key, tall);
            return tall;
        }
    } else if (width && std::isfinite(*width)) {
        TextLayout unbounded = cachedLayout(text, style, std::nullopt, std::nullopt, false);
        const double available = std::max(0.0, *width);
        if (!unbounded.truncated && unbounded.size.width() <= available + 0.01) {
            unbounded.size.setWidth(std::min(unbounded.size.width(), available));
            layoutCache().insert(key, unbounded);
            return unbounded;
        }
    }
    TextLayout result = layoutAtScale(text, style, width, height, 1.0);
    if (result.truncated && style.minimumScaleFactor < 1.0) {
        // Shrink in small steps to the largest that fits, down to the minimum scale. A smaller font never needs
        // more room, so the step is found by halving the steps rather than trying each: every step tried is a font
        // size loaded for it.
        std::vector<double> scales;
        for (double scale = 0.98; scale >= style.minimumScaleFactor - 1e-9; scale -= 0.02) {
            scales.push_back(scale);
        }
        size_t low = 0;
        size_t high = scales.size();
        std::optional<TextLayout> fitting;
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            TextLayout tried = layoutAtScale(text, style, width, height, scales[middle]);
            if (tried.truncated) {
                low = middle + 1;
            } else {
                high = middle;
                fitting = std::move(tried);
            }
        }
        if (fitting) {
            result = std::move(*fitting);
        } else if (!scales.empty()) {
            // Too long even at the minimum: truncated at that scale.
            result = layoutAtScale(text, style, width, height, scales.back());
        }
    }
    layoutCache().insert(key, result);
    return result;
}

}  // namespace

TextLayout layoutText(const QString& text, const TextStyle& style, std::optional<double> width, std::optional<double> height) {
    return cachedLayout(text, style, width, height, true);
}

}  // namespace plumloft::viewkit
