#include "viewkit/layout_engine.h"

#include <gtest/gtest.h>

#include "viewkit/component.h"
#include "viewkit/layout.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/text_layout.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;

// A grey box of a fixed size, found by its identifier.
View box(const char* id, double w, double h) {
    return Color::gray().frame(w, h).accessibilityIdentifier(QString::fromLatin1(id));
}
View tagged(View v, const char* id) {
    return v.accessibilityIdentifier(QString::fromLatin1(id));
}
// Pins content to the window's top-left corner so expected frames read as plain numbers.
View topLeft(View v) {
    return v.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
}

const QString kLong = QStringLiteral("A rather long line of text that cannot fit");

double textWidth(const QString& text) {
    return layoutText(text, TextStyle{}, std::nullopt, std::nullopt).size.width();
}

struct LayoutCase {
    const char* name;
    std::function<View()> root;
    std::vector<std::pair<const char*, QRectF>> frames;
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, PlacesViewsWhereTheProposalsLeadThem) {
    const LayoutCase& c = GetParam();
    HeadlessHost host(c.root, QSizeF(400, 300));
    for (const auto& [id, expected] : c.frames) {
        auto node = host.findId(QString::fromLatin1(id));
        ASSERT_TRUE(node.exists()) << c.name << ": no view " << id;
        const QRectF f = node.frame();
        EXPECT_NEAR(f.x(), expected.x(), 0.01) << c.name << " " << id;
        EXPECT_NEAR(f.y(), expected.y(), 0.01) << c.name << " " << id;
        EXPECT_NEAR(f.width(), expected.width(), 0.01) << c.name << " " << id;
        EXPECT_NEAR(f.height(), expected.height(), 0.01) << c.name << " " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTable,
    ::testing::Values(
        // The spacer takes what the boxes and the two default spacings of 8 leave: 400 - 50 - 30 - 16.
        LayoutCase{"hstack with spacer",
                   [] {
                       return topLeft(HStack({box("a", 50, 20), tagged(Spacer(), "s"), box("b", 30, 20)}));
                   },
                   {{"a", {0, 0, 50, 20}}, {"s", {58, 10, 304, 0}}, {"b", {370, 0, 30, 20}}}},
        // A root that fits its content is centred in the window.
        LayoutCase{"root centred", [] { return box("a", 100, 50); }, {{"a", {150, 125, 100, 50}}}},
        // maxWidth infinity takes the whole offer; the content sits at the frame's alignment.
        LayoutCase{
            "frame max width infinity",
            [] {
                return topLeft(VStack(
                    HorizontalAlignment::leading(), 0,
                    {tagged(box("a", 40, 10).frame({.maxWidth = kInfinity}), "wide"),
                     tagged(box("b", 40, 10).frame({.maxWidth = kInfinity, .alignment = Alignment::trailing()}), "right")}));
            },
            {{"wide", {0, 0, 400, 10}}, {"a", {180, 0, 40, 10}}, {"b", {360, 10, 40, 10}}}},
        // Padding adds up from the inside out.
        LayoutCase{"nested padding",
                   [] {
                       return topLeft(tagged(box("a", 20, 20).padding(10).padding(EdgeInsets{5, 7, 0, 0}), "outer"));
                   },
                   {{"outer", {0, 0, 47, 45}}, {"a", {17, 15, 20, 20}}}},
        // An overlay is offered the size of what it covers and aligned in it; it never changes that size.
        LayoutCase{
            "overlay sizing",
            [] {
                return topLeft(tagged(box("base", 100, 40)
                                          .overlay(tagged(Color::red(), "fill"))
                                          .overlay(box("badge", 30, 10), Alignment::bottomTrailing())
                                          .background(box("under", 200, 200)),
                                      "all"));
            },
            {{"fill", {0, 0, 100, 40}}, {"badge", {70, 30, 30, 10}}, {"all", {0, 0, 100, 40}}, {"under", {-50, -80, 200, 200}}}},
        // The higher priority child is offered everything first (less the others' minimum), the rest go after.
        LayoutCase{"layout priority",
                   [] {
                       return topLeft(HStack(0, {tagged(Color::red().frame({.minWidth = 50, .maxWidth = 300}), "low"),
                                                 tagged(Color::blue().frame({.maxWidth = 300}).layoutPriority(1), "high")})
                                          .frame({.height = 10}));
                   },
                   {{"high", {100, 0, 300, 10}}, {"low", {0, 0, 100, 10}}}},
        // Equal shares among flexible views; the least flexible (fixed) view is served first.
        LayoutCase{"flexible children share",
                   [] {
                       return topLeft(HStack(10, {tagged(Color::red(), "l"), box("fixed", 80, 10), tagged(Color::blue(), "r")})
                                          .frame({.height = 10}));
                   },
                   {{"fixed", {160, 0, 80, 10}}, {"l", {0, 0, 150, 10}}, {"r", {250, 0, 150, 10}}}},
        // Stack alignment and spacing.
        LayoutCase{"vstack trailing",
                   [] {
                       return topLeft(VStack(HorizontalAlignment::trailing(), 5, {box("a", 50, 10), box("b", 20, 10)}));
                   },
                   {{"a", {0, 0, 50, 10}}, {"b", {30, 15, 20, 10}}}},
        LayoutCase{"zstack top leading",
                   [] {
                       return topLeft(ZStack(Alignment::topLeading(), {box("a", 50, 50), box("b", 10, 10)}));
                   },
                   {{"a", {0, 0, 50, 50}}, {"b", {0, 0, 10, 10}}}},
        // A custom leading guide at a view's trailing edge shifts its siblings right by its width; the stack's
        // own leading guide is that line, so the top-leading frame puts the line at the window's edge.
        LayoutCase{"alignment guide",
                   [] {
                       return topLeft(VStack(
                           HorizontalAlignment::leading(), 0,
                           {box("a", 40, 10)
                                .alignmentGuide(HorizontalAlignment::leading(),
                                                [](const ViewDimensions& d) { return d[HorizontalAlignment::trailing()]; }),
                            box("b", 40, 10)}));
                   },
                   {{"a", {-40, 0, 40, 10}}, {"b", {0, 10, 40, 10}}}},
        // A custom guide lines up views nested in different rows: both values start at the same x.
        LayoutCase{"custom alignment across rows",
                   [] {
                       static const HorizontalAlignment valueColumn =
                           HorizontalAlignment::custom([](const ViewDimensions& d) { return d[HorizontalAlignment::leading()]; });
                       auto atValue = [](View v) {
                           return v.alignmentGuide(valueColumn,
                                                   [](const ViewDimensions& d) { return d[HorizontalAlignment::leading()]; });
                       };
                       return topLeft(VStack(valueColumn, 0,
                                             {HStack(0, {box("l1", 30, 10), atValue(box("v1", 20, 10))}),
                                              HStack(0, {box("l2", 60, 10), atValue(box("v2", 20, 10))})}));
                   },
                   {{"l1", {30, 0, 30, 10}}, {"v1", {60, 0, 20, 10}}, {"l2", {0, 10, 60, 10}}, {"v2", {60, 10, 20, 10}}}},
        // Offsets move the drawing, not the layout of the siblings.
        LayoutCase{"offset",
                   [] {
                       return topLeft(HStack(0, {box("a", 10, 10).offset(5, 7), box("b", 10, 10)}));
                   },
                   {{"a", {5, 7, 10, 10}}, {"b", {10, 0, 10, 10}}}},
        // Two flexible columns split 210 less the spacing of 8; rows are 10 apart.
        LayoutCase{"grid flexible columns",
                   [] {
                       return topLeft(
                           LazyVGrid({GridItem::flexible(), GridItem::flexible()},
                                     {tagged(Color::red(), "c0"), tagged(Color::red(), "c1"), tagged(Color::red(), "c2")}, 10)
                               .frame({.width = 210}));
                   },
                   {{"c0", {0, 0, 101, 10}}, {"c1", {109, 0, 101, 10}}, {"c2", {0, 20, 101, 10}}}},
        // Adaptive columns: as many of at least 50 as fit in 200 with spacing 8, sharing the width.
        LayoutCase{
            "grid adaptive columns",
            [] {
                return topLeft(LazyVGrid({GridItem::adaptive(50)},
                                         {tagged(Color::red(), "c0"), tagged(Color::red(), "c1"), tagged(Color::red(), "c2"),
                                          tagged(Color::red(), "c3")},
                                         0)
                                   .frame({.width = 200}));
            },
            {{"c0", {0, 0, 184.0 / 3, 10}}, {"c2", {2 * (184.0 / 3 + 8), 0, 184.0 / 3, 10}}, {"c3", {0, 10, 184.0 / 3, 10}}}},
        // Fixed columns narrower than the grid sit in its middle; a column's alignment places its cells.
        LayoutCase{"grid fixed columns",
                   [] {
                       return topLeft(LazyVGrid({GridItem::fixed(50),
                                                 GridItem{GridItem::Kind::Fixed, 50, 50, std::nullopt, Alignment::topTrailing()}},
                                                {box("g0", 20, 10), box("g1", 20, 10), box("g2", 20, 30), box("g3", 20, 10)}, 4)
                                          .frame({.width = 200}));
                   },
                   {{"g0", {61, 0, 20, 10}}, {"g1", {134, 0, 20, 10}}, {"g2", {61, 14, 20, 30}}, {"g3", {134, 14, 20, 10}}}},
        // The flow layout breaks before the box that would pass the width.
        LayoutCase{"flow layout",
                   [] {
                       return topLeft(CustomLayout(std::make_shared<FlowLayout>(8, 4),
                                                   {box("f0", 60, 20), box("f1", 60, 20), box("f2", 60, 20), box("f3", 60, 20)})
                                          .frame({.width = 200, .alignment = Alignment::topLeading()}));
                   },
                   {{"f0", {0, 0, 60, 20}}, {"f2", {136, 0, 60, 20}}, {"f3", {0, 24, 60, 20}}}},
        // Geometry readers take the whole offer and build their content from its size.
        LayoutCase{"geometry reader",
                   [] {
                       return topLeft(GeometryReader([](const GeometryProxy& g) {
                                          return box("half", g.size.width() / 2, 10);
                                      }).frame(200, 100));
                   },
                   {{"half", {0, 0, 100, 10}}}},
        // A fixed-size text ignores a narrower frame and overflows it, centred.
        LayoutCase{"fixed size text",
                   [] { return topLeft(tagged(Text(kLong).fixedSize(), "t").frame(100, 20)); },
                   {{"t",
                     {50 - textWidth(kLong) / 2, 10 - layoutText(kLong, {}, std::nullopt, std::nullopt).size.height() / 2,
                      textWidth(kLong), layoutText(kLong, {}, std::nullopt, std::nullopt).size.height()}}}},
        // A flexible frame clamps the offer into its range.
        LayoutCase{
            "flex frame clamps",
            [] {
                return topLeft(VStack(
                    HorizontalAlignment::leading(), 0,
                    {tagged(Color::red().frame({.minWidth = 100, .maxWidth = 200, .minHeight = 10, .maxHeight = 10}), "max"),
                     tagged(box("small", 30, 10).frame({.minWidth = 100}), "min")}));
            },
            {{"max", {0, 0, 200, 10}}, {"min", {0, 10, 100, 10}}, {"small", {35, 10, 30, 10}}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        std::string name = info.param.name;
        for (auto& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(TextLayoutTest, TruncatesUnderPressureBesideAFixedView) {
    HeadlessHost host(
        [] {
            return topLeft(HStack(0, {tagged(Text(kLong).lineLimit(1), "t"), box("b", 100, 10)}).frame({.width = 200}));
        },
        QSizeF(400, 300));
    const QRectF t = host.findId(QStringLiteral("t")).frame();
    // The box is not flexible, so the text gets the remaining 100 points and is elided to fit them.
    EXPECT_LE(t.width(), 100.01);
    EXPECT_GT(t.width(), 50);
    EXPECT_NEAR(host.findId(QStringLiteral("b")).frame().x(), t.right(), 0.01);
    const auto laid = layoutText(kLong, TextStyle{.lineLimit = 1}, 100, std::nullopt);
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_TRUE(laid.lines[0].text.endsWith(QChar(0x2026)));
    EXPECT_TRUE(laid.truncated);
}

TEST(TextLayoutTest, WrapsWithoutALineLimitAndTruncatesHeadMiddleTail) {
    const auto wrapped = layoutText(kLong, TextStyle{}, 120, std::nullopt);
    EXPECT_GT(wrapped.lines.size(), 1u);
    EXPECT_FALSE(wrapped.truncated);
    for (const auto& line : wrapped.lines) {
        EXPECT_LE(line.width, 120.01) << line.text.toStdString();
    }
    struct Case {
        TruncationMode mode;
        bool startsWithEllipsis;
        bool endsWithEllipsis;
    };
    for (const Case& c : {Case{TruncationMode::Head, true, false}, Case{TruncationMode::Middle, false, false},
                          Case{TruncationMode::Tail, false, true}}) {
        const auto one = layoutText(kLong, TextStyle{.lineLimit = 1, .truncation = c.mode}, 120, std::nullopt);
        ASSERT_EQ(one.lines.size(), 1u);
        const QString& text = one.lines[0].text;
        EXPECT_TRUE(text.contains(QChar(0x2026)));
        EXPECT_EQ(text.startsWith(QChar(0x2026)), c.startsWithEllipsis);
        EXPECT_EQ(text.endsWith(QChar(0x2026)), c.endsWithEllipsis);
    }
}

// Every width a stack proposes gets the lines that width allows: a width the widest line fits keeps the lines of the
// text laid out with no width (and reports no more width than it was given), a narrower one breaks them, and a
// line limit still cuts the text to one line however wide the proposal.
TEST(TextLayoutTest, AProposedWidthKeepsTheLinesThatFitItAndBreaksTheRest) {
    const QString text = QStringLiteral("Short\n") + kLong;
    const double widest = textWidth(kLong);
    struct Case {
        const char* name;
        double width;
        TextStyle style;
        // Absent: cut to one line by the limit.
        std::optional<bool> sameLinesAsUnbounded;
    };
    const Case cases[] = {
        {"far wider", widest + 80, {}, true},
        {"exactly the widest line", widest, {}, true},
        {"within the rounding slack", widest - 0.005, {}, true},
        {"narrower than the long line", widest - 20, {}, false},
        {"narrower than both lines", textWidth(QStringLiteral("Short")) - 1, {}, false},
        {"wide, line limit of one", widest + 80, {.lineLimit = 1}, std::nullopt},
        {"narrow, line limit of one", widest - 20, {.lineLimit = 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout unbounded = layoutText(text, c.style, std::nullopt, std::nullopt);
        const TextLayout laid = layoutText(text, c.style, c.width, std::nullopt);
        EXPECT_LE(laid.size.width(), c.width + 1e-9);
        std::vector<QString> lines;
        std::vector<QString> unboundedLines;
        for (const TextLine& line : laid.lines) {
            lines.push_back(line.text);
            EXPECT_LE(line.width, c.width + 0.01) << line.text.toStdString();
        }
        for (const TextLine& line : unbounded.lines) {
            unboundedLines.push_back(line.text);
        }
        if (!c.sameLinesAsUnbounded) {
            EXPECT_TRUE(laid.truncated);
            EXPECT_EQ(lines.size(), 1u);
        } else if (*c.sameLinesAsUnbounded) {
            EXPECT_FALSE(laid.truncated);
            EXPECT_EQ(lines, unboundedLines);
            EXPECT_DOUBLE_EQ(laid.size.height(), unbounded.size.height());
        } else {
            EXPECT_FALSE(laid.truncated);
            EXPECT_GT(lines.size(), unboundedLines.size());
        }
    }
}

// A height that holds every line of the text keeps them all, whatever room is left over; a lower one cuts the text
// to the lines it holds and marks the cut; an unbounded one is no bound.
TEST(TextLayoutTest, AProposedHeightKeepsTheLinesItHoldsAndCutsTheRest) {
    const TextStyle style{.lineSpacing = 4};
    const TextLayout free = layoutText(kLong, style, 120, std::nullopt);
    ASSERT_GE(free.lines.size(), 3u);
    const double tall = free.size.height();
    const double oneLine = free.lineHeight;
    struct Case {
        const char* name;
        double height;
        size_t lines;
    };
    const Case cases[] = {
        {"exactly as tall as the lines", tall, free.lines.size()},
        {"taller than the lines", tall + 200, free.lines.size()},
        {"unbounded", kInfinity, free.lines.size()},
        {"a little short of the last line", tall - 2 * oneLine / 3, free.lines.size() - 1},
        {"one line", oneLine, 1},
        {"no height at all", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout laid = layoutText(kLong, style, 120, c.height);
        ASSERT_EQ(laid.lines.size(), c.lines);
        EXPECT_EQ(laid.truncated, c.lines < free.lines.size());
        for (size_t i = 0; i + 1 < laid.lines.size(); ++i) {
            EXPECT_EQ(laid.lines[i].text, free.lines[i].text);
        }
        if (c.lines < free.lines.size()) {
            EXPECT_TRUE(laid.lines.back().text.endsWith(QChar(0x2026))) << laid.lines.back().text.toStdString();
        } else {
            EXPECT_EQ(laid.lines.back().text, free.lines.back().text);
            EXPECT_DOUBLE_EQ(laid.size.height(), tall);
        }
    }
}

// A word wider than the line (a folder's path) breaks between its folders, so that each name reads whole; a word
// with no slash still breaks between letters rather than run over.
TEST(TextLayoutTest, AWordTooWideBreaksAfterASlash) {
    const QString path = QStringLiteral("/home/someone/.local/share/plumloft/Resources/BrowserExtension");
    const double width = textWidth(QStringLiteral("/home/someone/.local/share/plu"));
    const auto wrapped = layoutText(QStringLiteral("Load this folder: ") + path, TextStyle{}, width, std::nullopt);
    ASSERT_GE(wrapped.lines.size(), 3u);
    QString joined;
    for (size_t i = 1; i < wrapped.lines.size(); ++i) {
        const QString& line = wrapped.lines[i].text;
        EXPECT_LE(wrapped.lines[i].width, width + 0.01) << line.toStdString();
        if (i + 1 < wrapped.lines.size()) {
            EXPECT_TRUE(line.endsWith(QLatin1Char('/'))) << "a folder's name is cut: " << line.toStdString();
        }
        joined += line;
    }
    EXPECT_EQ(joined, path);

    const QString word = QStringLiteral("Unbreakablewordwithoutanyslash");
    const auto letters = layoutText(word, TextStyle{}, textWidth(word) / 2, std::nullopt);
    ASSERT_GE(letters.lines.size(), 2u);
    QString rejoined;
    for (const auto& line : letters.lines) {
        EXPECT_LE(line.width, textWidth(word) / 2 + 0.01) << line.text.toStdString();
        rejoined += line.text;
    }
    EXPECT_EQ(rejoined, word);
}

TEST(TextLayoutTest, MinimumScaleFactorShrinksBeforeTruncating) {
    const QString text = QStringLiteral("Shrink me to fit");
    const double ideal = textWidth(text);
    const auto scaled = layoutText(text, TextStyle{.lineLimit = 1, .minimumScaleFactor = 0.5}, ideal * 0.8, std::nullopt);
    EXPECT_FALSE(scaled.truncated);
    EXPECT_LT(scaled.scale, 0.85);
    EXPECT_GE(scaled.scale, 0.5);
    // Too narrow even at half size: it truncates at the minimum scale.
    const auto tooNarrow = layoutText(text, TextStyle{.lineLimit = 1, .minimumScaleFactor = 0.5}, ideal * 0.3, std::nullopt);
    EXPECT_TRUE(tooNarrow.truncated);
    EXPECT_NEAR(tooNarrow.scale, 0.5, 0.021);
    // Of the steps that fit it takes the largest: one step larger truncates.
    for (const double share : {0.97, 0.9, 0.8, 0.66, 0.55}) {
        SCOPED_TRACE(share);
        const auto fitted = layoutText(text, TextStyle{.lineLimit = 1, .minimumScaleFactor = 0.5}, ideal * share, std::nullopt);
        ASSERT_FALSE(fitted.truncated);
        const auto stepLarger =
            layoutText(text, TextStyle{.lineLimit = 1, .minimumScaleFactor = fitted.scale + 0.01}, ideal * share, std::nullopt);
        EXPECT_TRUE(stepLarger.truncated) << "fits at " << stepLarger.scale << " too";
    }
}

TEST(TextLayoutTest, FirstBaselineAlignmentLinesUpDifferentSizes) {
    HeadlessHost host(
        [] {
            return topLeft(HStack(VerticalAlignment::firstTextBaseline(), 4,
                                  {tagged(Text(QStringLiteral("Big")).font(Font::system(30)), "big"),
                                   tagged(Text(QStringLiteral("small")).font(Font::system(10)), "small"),
                                   tagged(Text(QStringLiteral("padded")).padding(EdgeInsets{6, 0, 0, 0}), "padded")}));
        },
        QSizeF(400, 300));
    auto baseline = [&](const char* id, double size, double topPadding) {
        TextStyle style;
        style.font = Font::system(size);
        return host.findId(QString::fromLatin1(id)).frame().top() + topPadding +
               layoutText(QStringLiteral("x"), style, std::nullopt, std::nullopt).ascent;
    };
    EXPECT_NEAR(baseline("big", 30, 0), baseline("small", 10, 0), 0.01);
    EXPECT_NEAR(baseline("big", 30, 0), baseline("padded", 13, 6), 0.01);
}

// A stack's first baseline is its first child's, found by laying the stack out. Each level of nested stacks is
// worked out once per layout, not once for every way down to it: many levels once took seconds and froze the window.
TEST(TextLayoutTest, NestedBaselineStacksWorkOutEachLevelOnce) {
    constexpr int kDepth = 16;
    std::function<View(int)> nested = [&](int depth) {
        if (depth == 0) {
            return tagged(Text(QStringLiteral("deep")).font(Font::system(24)), "deep");
        }
        return HStack(VerticalAlignment::firstTextBaseline(), 4,
                      {nested(depth - 1), tagged(Text(QStringLiteral("x")), depth == kDepth ? "outer" : "inner")});
    };
    HeadlessHost host([&] { return topLeft(nested(kDepth)); }, QSizeF(900, 300));
    auto baseline = [&](const char* id, const TextStyle& style) {
        return host.findId(QString::fromLatin1(id)).frame().top() +
               layoutText(QStringLiteral("x"), style, std::nullopt, std::nullopt).ascent;
    };
    TextStyle deep;
    deep.font = Font::system(24);
    EXPECT_NEAR(baseline("deep", deep), baseline("outer", TextStyle{}), 0.01);
    // Each level placed asks its children once: the work grows with the square of the depth, not exponentially (14
    // levels took some ten million lookups).
    EXPECT_LT(host.graph().guideComputationCountForTesting(), 60u * kDepth * kDepth);
}

TEST(SafeAreaTest, IgnoringTheSafeAreaReachesTheWindowEdges) {
    HeadlessHost host(
        [] {
            return ZStack({tagged(Color::blue().ignoresSafeArea(), "full"), tagged(Color::red(), "inset")});
        },
        QSizeF(400, 300));
    host.graph().setSafeAreaInsets(EdgeInsets{28, 0, 0, 0});
    host.update();
    EXPECT_EQ(host.findId(QStringLiteral("inset")).frame(), QRectF(0, 28, 400, 272));
    EXPECT_EQ(host.findId(QStringLiteral("full")).frame(), QRectF(0, 0, 400, 300));
}

// Reports the widest child up the tree.
struct WidestKey {
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, Value next) { value = std::max(value, next); }
};

class WidthReporter : public Component {
public:
    View body() override {
        auto report = [](double w) {
            return Color::gray().frame(w, 10).background(GeometryReader([](const GeometryProxy& g) {
                return Color::clear()
                    .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                    .preference<WidestKey>(g.size.width());
            }));
        };
        return VStack({report(30), report(70), report(50), Text(QStringLiteral("widest %1").arg(*widest))})
            .onPreferenceChange<WidestKey>([this](const double& w) { widest = w; });
    }

private:
    State<double> widest{this, 0.0};
};

TEST(PreferenceTest, GeometryReadersReportSizesThatTheReducerCombines) {
    HeadlessHost host([] { return Make<WidthReporter>(); });
    EXPECT_TRUE(host.findText(QStringLiteral("widest 70")).exists()) << host.dump().toStdString();
}

// A row that reports its width only once tapped: its own state rebuilds it alone, and its parent's rebuilds
// leave it as it is (its input compares equal).
class TappedWidthReporter : public Component {
public:
    explicit TappedWidthReporter(double width) : width_(width) {}
    View body() override {
        const View row = Button(QStringLiteral("report %1").arg(width_), [this] { reporting = true; });
        return *reporting ? row.preference<WidestKey>(width_) : row;
    }

private:
    double width_ = 0;
    State<bool> reporting{this, false};
};

class WidestTappedRow : public Component {
public:
    View body() override {
        return VStack({Make<TappedWidthReporter>(40.0), VStack({Color::clear().frame(1, 1), Make<TappedWidthReporter>(90.0)}),
                       Text(QStringLiteral("widest %1").arg(*widest))})
            .onPreferenceChange<WidestKey>([this](const double& w) { widest = w; });
    }

private:
    State<double> widest{this, 0.0};
};

// Preferences that appear deep inside after the first update, where only the reporting row was rebuilt, still
// reach the observer; so do they after the observer's own rebuild left the rows untouched.
TEST(PreferenceTest, PreferencesAddedByAnIncrementalRebuildReachTheObserver) {
    HeadlessHost host([] { return Make<WidestTappedRow>(); });
    ASSERT_TRUE(host.findText(QStringLiteral("widest 0")).exists()) << host.dump().toStdString();
    host.findText(QStringLiteral("report 40")).tap();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("widest 40")).exists()) << host.dump().toStdString();
    host.findText(QStringLiteral("report 90")).tap();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("widest 90")).exists()) << host.dump().toStdString();
}

}  // namespace
}  // namespace plumloft::viewkit
