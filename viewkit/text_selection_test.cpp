// Selectable text: where characters are, selecting with the pointer, and copying the selection.

#include "viewkit/text_selection.h"

#include <gtest/gtest.h>

#include "platform/pasteboard/fake_pasteboard.h"
#include "viewkit/controls.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;

TEST(TextGeometryTest, OffsetsAndRectsFollowTheLinesTheLayoutChose) {
    TextStyle style;
    style.font = Font::system(13);
    const QString text = QStringLiteral("alpha beta gamma delta");
    const double width = measureAdvance(measuringFont(style.font, 0), QStringLiteral("alpha beta ")) + 2;
    const QRectF frame(10, 20, width, 200);
    const TextGeometry geometry(text, style, frame);
    const TextLayout layout = layoutText(text, style, width + 0.01, 200.01);
    ASSERT_GE(layout.lines.size(), 2u);
    const double line = layout.lineHeight + layout.lineSpacing;
    struct Case {
        const char* name;
        QPointF point;
        int offset;
    };
    const Case cases[] = {
        {"above the text", QPointF(50, 0), 0},
        {"start of the first line", QPointF(10, 25), 0},
        {"start of the second line", QPointF(10, 20 + line + 4), int(text.indexOf(QLatin1String("gamma")))},
        {"past the end of the first line", QPointF(10 + width + 50, 25), int(text.indexOf(QLatin1String("beta")) + 4)},
        {"below the text", QPointF(10, 190), int(text.size())},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geometry.offsetAt(c.point), c.offset) << c.name;
    }
    // A range across the break covers the end of one line and the start of the next.
    const auto rects =
        geometry.rectsFor({int(text.indexOf(QLatin1String("beta"))), int(text.indexOf(QLatin1String("gamma")) + 2)});
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_GT(rects[0].left(), 10);
    EXPECT_DOUBLE_EQ(rects[1].left(), 10);
    EXPECT_DOUBLE_EQ(rects[1].top(), 20 + line);
    EXPECT_EQ(geometry.wordAt(int(text.indexOf(QLatin1String("gamma")) + 2)),
              (TextRange{int(text.indexOf(QLatin1String("gamma"))), int(text.indexOf(QLatin1String("gamma")) + 5)}));
}

class About : public Component {
public:
    View body() override {
        return VStack(
            8, {Text(QStringLiteral("Version 2.4.1 (318)")).textSelection().accessibilityIdentifier(QStringLiteral("version")),
                Text(QStringLiteral("Plain words")),
                Button(QStringLiteral("Copy link"), [] { Pasteboard::general().setString(QStringLiteral("button")); })});
    }
};

class SelectableTextTest : public ::testing::Test {
protected:
    FakePasteboard pasteboard;
    HeadlessHost host{[] { return Make<About>(); }, QSizeF(320, 160)};
    QRectF version() { return host.findId(QStringLiteral("version")).frame(); }
    std::optional<QString> copy() {
        const size_t before = pasteboard.writes().size();
        host.pressShortcut(QStringLiteral("c"));
        return pasteboard.writes().size() > before ? std::optional(pasteboard.writes().back()) : std::nullopt;
    }
};

TEST_F(SelectableTextTest, DraggingSelectsAndTheCopyShortcutCopiesTheSelection) {
    const QImage unselected = host.snapshot(1.0);
    host.drag(QPointF(version().left() + 1, version().center().y()), QPointF(version().right() + 30, version().center().y()));
    EXPECT_NE(host.snapshot(1.0), unselected) << "the selection is highlighted";
    EXPECT_EQ(copy(), QStringLiteral("Version 2.4.1 (318)"));

    // A quick second click selects the word under it.
    host.advance(1);
    const QPointF onNumber(version().left() + version().width() * 0.55, version().center().y());
    host.tap(onNumber);
    host.tap(onNumber);
    EXPECT_EQ(copy(), QStringLiteral("2.4.1"));

    // A click elsewhere drops the selection; plain text cannot be selected.
    host.findText(QStringLiteral("Plain words")).drag(QPointF(40, 0));
    EXPECT_EQ(copy(), std::nullopt);
    host.advance(1);
    host.tap(QPointF(version().left() + 2, version().center().y()));
    EXPECT_EQ(copy(), std::nullopt) << "a click selects nothing";
    host.pressShortcut(QStringLiteral("a"));
    EXPECT_EQ(copy(), QStringLiteral("Version 2.4.1 (318)")) << "select all within the text";
}

TEST_F(SelectableTextTest, ButtonsStillClickAndSelectNothing) {
    host.findText(QStringLiteral("Copy link")).tap();
    EXPECT_EQ(pasteboard.string(), QStringLiteral("button"));
    EXPECT_EQ(copy(), std::nullopt);
}

}  // namespace
}  // namespace plumloft::viewkit
