#include "viewkit/shaped_text.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QTextLayout>

#include "viewkit/font_faces.h"

namespace plumloft::viewkit {

void ShapedTextCache::drawLine(QPainter& painter, const QPointF& origin, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    // Tabs and line breaks are laid out differently by a text layout than by a single drawn line.
    if (text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator)) {
        painter.drawText(origin, text);
        return;
    }
    const Shaped& line = shaped(text, painter.font(), painter.device());
    const QPointF topLeft(origin.x(), origin.y() - line.ascent);
    // Faded text in a plain colour is drawn unfaded in that colour faded as the painter fades it (by its opacity in
    // whole 256ths): the same pixels, but the painter then blends the glyphs itself instead of handing rows of them
    // to a pool of threads.
    const double opacity = painter.opacity();
    const QPen pen = painter.pen();
    const bool fade = opacity < 1 && pen.brush().style() == Qt::SolidPattern;
    if (fade) {
        const QRgba64 ink = pen.color().rgba64();
        QPen faded = pen;
        faded.setColor(QColor::fromRgba64(ink.red(), ink.green(), ink.blue(),
                                          quint16((uint32_t(ink.alpha()) * uint32_t(opacity * 256)) >> 8)));
        painter.setPen(faded);
        painter.setOpacity(1);
    }
    for (const QGlyphRun& run : line.runs) {
        painter.drawGlyphRun(topLeft, run);
    }
    if (fade) {
        painter.setOpacity(opacity);
        painter.setPen(pen);
    }
}

QRectF ShapedTextCache::inkBounds(const QPainter& painter, const QPointF& origin, const QString& text) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    // Glyphs reach beyond their advances (italics, accents): each glyph's own outline, plus a point for antialiasing.
    QRectF ink = metrics.boundingRect(text).translated(origin);
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar::LineSeparator)) {
        const Shaped& line = shaped(text, painter.font(), painter.device());
        const QPointF topLeft(origin.x(), origin.y() - line.ascent);
        for (const QGlyphRun& run : line.runs) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                ink |= raw.boundingRect(glyphs[i]).translated(topLeft + positions[i]);
            }
        }
    }
    return ink.adjusted(-1, -1, 1, 1);
}

const ShapedTextCache::Shaped& ShapedTextCache::shaped(const QString& text, const QFont& font, QPaintDevice* device) {
    if (const uint64_t generation = FontFaces::generation(); generation != generation_) {
        index_.clear();
        entries_.clear();
        generation_ = generation;
    }
    Key key{text, font, device ? device->logicalDpiY() : 0};
    if (const auto found = index_.find(key); found != index_.end()) {
        ++hits_;
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->second;
    }
    ++misses_;
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    Shaped result;
    if (line.isValid()) {
        line.setNumColumns(int(text.size()));
        line.setPosition(QPointF(0, 0));
        result.ascent = line.ascent();
    }
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    result.runs.assign(runs.begin(), runs.end());
    entries_.emplace_front(std::move(key), std::move(result));
    index_.emplace(entries_.front().first, entries_.begin());
    while (entries_.size() > capacity_) {
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
    return entries_.front().second;
}

}  // namespace plumloft::viewkit
