#include "viewkit/text_selection.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

namespace plumloft::viewkit {

TextGeometry::TextGeometry(const QString& text, const TextStyle& style, const QRectF& frame)
    : text_(text), style_(style), layout_(layoutText(text, style, frame.width() + 0.01, frame.height() + 0.01)) {
    double y = frame.top();
    int from = 0;
    for (const auto& line : layout_.lines) {
        // Lines are the text's own characters, trimmed at the breaks; an elided last line keeps its visible part.
        QString visible = line.text;
        if (layout_.truncated && &line == &layout_.lines.back() && visible.endsWith(QChar(0x2026))) {
            visible.chop(1);
        }
        int start = visible.isEmpty() ? from : int(text.indexOf(visible, from));
        if (start < 0) {
            start = from;
        }
        double x = frame.left();
        if (style.alignment == TextAlignment::Center) {
            x += (frame.width() - line.width) / 2;
        } else if (style.alignment == TextAlignment::Trailing) {
            x = frame.right() - line.width;
        }
        lines_.push_back({start, int(visible.size()), QRectF(x, y, line.width, layout_.lineHeight)});
        from = start + int(visible.size());
        y += layout_.lineHeight + layout_.lineSpacing;
    }
}

double TextGeometry::advance(const Line& line, int characters) const {
    const QFont font = measuringFont(style_.font, 0, layout_.scale);
    const double spacing = style_.tracking * layout_.scale;
    const QString prefix = text_.mid(line.start, characters);
    return measureAdvance(font, prefix) + spacing * double(prefix.size());
}

int TextGeometry::offsetAt(QPointF point) const {
    if (lines_.empty()) {
        return 0;
    }
    if (point.y() < lines_.front().box.top()) {
        return 0;
    }
    if (point.y() >= lines_.back().box.bottom() + layout_.lineSpacing) {
        return int(text_.size());
    }
    const Line* line = &lines_.back();
    for (const auto& l : lines_) {
        if (point.y() < l.box.bottom() + layout_.lineSpacing) {
            line = &l;
            break;
        }
    }
    // The gap whose position is nearest: halfway through a character counts for the next gap.
    const double x = point.x() - line->box.left();
    double previous = 0;
    for (int i = 1; i <= line->length; ++i) {
        const double next = advance(*line, i);
        if (x < (previous + next) / 2) {
            return line->start + i - 1;
        }
        previous = next;
    }
    return line->start + line->length;
}

std::vector<QRectF> TextGeometry::rectsFor(const TextRange& range) const {
    std::vector<QRectF> rects;
    for (const auto& line : lines_) {
        const int from = std::max(range.start(), line.start);
        const int to = std::min(range.end(), line.start + line.length);
        if (from >= to) {
            continue;
        }
        const double left = line.box.left() + advance(line, from - line.start);
        const double right = line.box.left() + advance(line, to - line.start);
        rects.emplace_back(left, line.box.top(), right - left, line.box.height());
    }
    return rects;
}

TextRange TextGeometry::wordAt(int offset) const {
    offset = std::clamp(offset, 0, int(text_.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text_);
    finder.setPosition(offset);
    int start = finder.isAtBoundary() && offset < text_.size() ? offset : int(finder.toPreviousBoundary());
    finder.setPosition(offset);
    int end = int(finder.toNextBoundary());
    if (start < 0) {
        start = 0;
    }
    if (end < 0) {
        end = int(text_.size());
    }
    return {start, end};
}

}  // namespace plumloft::viewkit
