#pragma once

// Lines of text shaped once and drawn again from their glyphs. Shaping is most of what drawing a text costs,
// and a window draws the same texts paint after paint. Lines are kept per text, font and resolution, the
// least recently used dropped past a bound, and all of them when the registered font faces change, since the
// same font may then pick other glyphs.

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

namespace plumloft::viewkit {

class ShapedTextCache {
public:
    explicit ShapedTextCache(size_t capacity = 4096) : capacity_(capacity) {}
    ShapedTextCache(const ShapedTextCache&) = delete;
    ShapedTextCache& operator=(const ShapedTextCache&) = delete;

    // Draws one line of `text` in the painter's font and pen with its baseline starting at `origin`, as
    // `QPainter::drawText(origin, text)` does.
    void drawLine(QPainter& painter, const QPointF& origin, const QString& text);
    // Where `drawLine` may put ink for the same line, in painter coordinates.
    QRectF inkBounds(const QPainter& painter, const QPointF& origin, const QString& text);

    size_t size() const { return entries_.size(); }
    uint64_t hits() const { return hits_; }
    uint64_t misses() const { return misses_; }

private:
    struct Key {
        QString text;
        QFont font;
        int dpi = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return qHashMulti(0, k.text, k.font, k.dpi); }
    };
    struct Shaped {
        std::vector<QGlyphRun> runs;
        double ascent = 0;  // the runs' baseline below their origin
    };
    using Entry = std::pair<Key, Shaped>;

    const Shaped& shaped(const QString& text, const QFont& font, QPaintDevice* device);

    size_t capacity_;
    uint64_t generation_ = 0;
    std::list<Entry> entries_;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    uint64_t hits_ = 0;
    uint64_t misses_ = 0;
};

}  // namespace plumloft::viewkit
