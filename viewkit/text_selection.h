#pragma once

// Where the characters of a laid-out text are: the character under a point and the rectangles a range covers,
// for selectable text. Positions are offsets into the text as written (line breaks the layout chose included).

#include <QRectF>
#include <vector>

#include "viewkit/text_layout.h"

namespace plumloft::viewkit {

// A range of a text's characters: from `anchor` (where the selection began) to `caret`, in either order.
struct TextRange {
    int anchor = 0;
    int caret = 0;
    int start() const { return std::min(anchor, caret); }
    int end() const { return std::max(anchor, caret); }
    bool isEmpty() const { return anchor == caret; }
    bool operator==(const TextRange&) const = default;
};

class TextGeometry {
public:
    // `text` laid out in `frame` as the renderer draws it.
    TextGeometry(const QString& text, const TextStyle& style, const QRectF& frame);

    // The offset of the gap between characters nearest to `point` (above the text: 0; below it: the end).
    int offsetAt(QPointF point) const;
    // The rectangles, one per line, that the characters of `range` cover.
    std::vector<QRectF> rectsFor(const TextRange& range) const;
    // The word around `offset`, or the spaces there.
    TextRange wordAt(int offset) const;

private:
    struct Line {
        int start = 0;  // offset of its first character in the text
        int length = 0;
        QRectF box;
    };
    double advance(const Line& line, int characters) const;

    QString text_;
    TextStyle style_;
    TextLayout layout_;
    std::vector<Line> lines_;
};

}  // namespace plumloft::viewkit
