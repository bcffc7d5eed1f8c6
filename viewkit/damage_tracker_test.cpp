// Damage: what a change redraws. A small screen changed in each way a view can change is painted again within the
// damage only, over the last picture, and must equal the screen painted whole, at 1x, at a fractional scale and at
// 2x; a view far from the change must stay out of the damage. Animations are stepped a frame at a time through
// their whole run, each frame painted within its damage alone.

#include "viewkit/damage_tracker.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "viewkit/animator.h"
#include "viewkit/controls.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;

TEST(DamageTest, NearRectanglesMergeAndFarOnesStayApart) {
    Damage damage;
    damage.add(QRectF(10, 10, 20, 20));
    damage.add(QRectF(32, 10, 20, 20));
    ASSERT_EQ(damage.rects.size(), 1u) << "side by side, one rectangle costs no more than two";
    EXPECT_EQ(damage.rects.front(), QRectF(10, 10, 42, 20));
    damage.add(QRectF(500, 400, 10, 10));
    EXPECT_EQ(damage.rects.size(), 2u);
    damage.add(QRectF(15, 15, 5, 5));
    EXPECT_EQ(damage.rects.size(), 2u) << "inside a kept rectangle already";
    for (int i = 0; i < 6; ++i) {
        damage.add(QRectF(100 + 150 * i, 700 - 100 * i, 4, 4));
    }
    EXPECT_LE(damage.rects.size(), 4u);
    damage.add(QRectF());
    EXPECT_FALSE(damage.everything);
}

TEST(DamageTest, DeviceRectanglesRoundOutToWholePixels) {
    const QRectF window(0, 0, 100, 50);
    struct Case {
        QRectF rect;
        double scale;
        QRect pixels;
    };
    const Case cases[] = {
        {QRectF(10, 10, 5, 5), 1, QRect(10, 10, 5, 5)},        {QRectF(10.25, 10.5, 5, 5), 1, QRect(10, 10, 6, 6)},
        {QRectF(10.25, 10.5, 5, 5), 2, QRect(20, 21, 11, 10)}, {QRectF(10.25, 10.5, 5, 5), 1.5, QRect(15, 15, 8, 9)},
        {QRectF(-5, 40, 20, 20), 2, QRect(0, 80, 30, 20)},
    };
    for (const auto& c : cases) {
        Damage damage;
        damage.add(c.rect);
        const auto pixels = damage.deviceRects(c.scale, window);
        ASSERT_EQ(pixels.size(), 1u);
        EXPECT_EQ(pixels.front(), c.pixels) << c.scale;
    }
    Damage outside;
    outside.add(QRectF(200, 200, 5, 5));
    EXPECT_TRUE(outside.deviceRects(2, window).empty());
    Damage everything;
    everything.everything = true;
    EXPECT_EQ(everything.deviceRects(1.5, window), std::vector<QRect>{QRect(0, 0, 150, 75)});
}

// A view that no change on its board reaches, `top` and `leading` points from the board's corner: damage never
// covers it.
View farCorner(double top, double leading) {
    return Text(QStringLiteral("Far corner"))
        .accessibilityIdentifier(QStringLiteral("far"))
        .padding(EdgeInsets{top, leading, 0, 0});
}

QRectF farCornerFrame(HeadlessHost& host) {
    return host.findId(QStringLiteral("far")).frame();
}

class DamagedBoard : public ObservableObject {
public:
    Published<QString> title{this, QStringLiteral("Title")};
    Published<double> x{this, 0};
    Published<double> angle{this, 10};
    Published<bool> hidden{this, false};
    Published<bool> swapped{this, false};
    Published<int> rows{this, 3};
    Published<bool> red{this, false};
    Published<QString> shadowed{this, QStringLiteral("Card")};
    Published<QString> field{this, QString()};
};

// One of each way a view is drawn: words, fills moved by fractions of a point, a turned square, a shadowed card,
// a view that hides, two overlapping views whose order changes, a list in a scroll view, a field; and in the far
// corner a view nothing changes.
class DamagedBoardView : public Component {
public:
    explicit DamagedBoardView(std::shared_ptr<DamagedBoard> board) : board_(this, std::move(board)) {}
    View body() override {
        auto b = board_.get();
        Views rows;
        for (int i = 0; i < b->rows.get(); ++i) {
            rows.push_back(Text(QStringLiteral("Row %1").arg(i)).frame({.height = 17.3}));
        }
        // Kept by their ids, the two views only change places when they swap.
        const std::vector<int> order = b->swapped.get() ? std::vector<int>{1, 0} : std::vector<int>{0, 1};
        View overlapping = ForEach(
            order, [](int i) { return i; },
            [](int i) {
                return i == 0 ? Rectangle().fill(Color::green()).frame(30, 20) : Rectangle().fill(Color::orange()).frame(20, 30);
            });
        return ZStack(
            Alignment::topLeading(),
            {VStack(HorizontalAlignment::leading(), 6.25,
                    {Text(b->title.get()),
                     Rectangle().fill(b->red.get() ? Color::red() : Color::blue()).frame(40, 20).offset(b->x.get(), 0.3),
                     Rectangle().fill(Color::accent()).frame(20, 20).rotationEffect(Angle::degrees(b->angle.get())),
                     Text(b->shadowed.get())
                         .padding(6)
                         .background(RoundedRectangle(6).fill(Color::gray()))
                         .shadow(Color::black(), 3, 0, 2),
                     Text(QStringLiteral("Now you see me")).hidden(b->hidden.get()), ZStack({overlapping}),
                     ScrollView(VStack(HorizontalAlignment::leading(), 0, rows)).frame(120, 40),
                     TextField(QStringLiteral("Name"),
                               Binding<QString>([b] { return b->field.get(); }, [b](QString v) { b->field.set(std::move(v)); }))
                         .frame(140, 22)})
                 .padding(EdgeInsets{10.3, 7.7, 0, 0}),
             farCorner(330, 215)});
    }

private:
    ObservedObject<DamagedBoard> board_;
};

struct DamageCanvas {
    explicit DamageCanvas(double scale, const Animator* animator = nullptr);
    double scale;
    const Animator* animator;
    Renderer renderer;
    DamageTracker tracker;
    QImage image;
};

Renderer::Options damageTestOptions(const Animator* animator = nullptr) {
    Renderer::Options o;
    o.animator = animator;
    // Kept pictures of outlines may differ from drawn ones by a shade at their edges: both pictures draw them.
    o.keepShapeRasters = false;
    return o;
}

DamageCanvas::DamageCanvas(double s, const Animator* a) : scale(s), animator(a), renderer(damageTestOptions(a)) {}

// Paints `canvas` within the damage of what changed since its last paint, as the animator presents it; returns the
// damage.
Damage paintWithinDamage(DamageCanvas& canvas, const ViewGraph& graph) {
    std::optional<Animator::PresentedFrames> presented;
    if (canvas.animator) {
        presented.emplace(*canvas.animator);
    }
    const Damage damage = canvas.tracker.track(graph, canvas.animator);
    QPainter painter(&canvas.image);
    for (const QRect& r : damage.deviceRects(canvas.scale, QRectF(QPointF(0, 0), graph.windowSize()))) {
        painter.save();
        clipToDevicePixels(painter, r);
        canvas.renderer.drawGraph(painter, graph);
        painter.restore();
    }
    return damage;
}

// The window painted whole at the animator's frame, by a renderer that keeps nothing from earlier paints.
QImage wholePicture(const ViewGraph& graph, double scale, const Animator* animator) {
    std::optional<Animator::PresentedFrames> presented;
    if (animator) {
        presented.emplace(*animator);
    }
    return Renderer(damageTestOptions(animator)).snapshot(graph, scale);
}

int pixelsApart(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            count += left[x] != right[x];
        }
    }
    return count;
}

std::vector<std::unique_ptr<DamageCanvas>> firstPaints(HeadlessHost& host, const Animator* animator) {
    std::vector<std::unique_ptr<DamageCanvas>> canvases;
    for (const double scale : {1.0, 1.5, 2.0}) {
        auto canvas = std::make_unique<DamageCanvas>(scale, animator);
        canvas->image = QImage((host.graph().windowSize() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        canvas->image.setDevicePixelRatio(scale);
        canvas->image.fill(Qt::transparent);
        EXPECT_TRUE(paintWithinDamage(*canvas, host.graph()).everything) << "the first picture is all new";
        canvases.push_back(std::move(canvas));
    }
    return canvases;
}

TEST(DamageTrackerTest, RepaintingTheDamageGivesTheWholePicture) {
    auto board = std::make_shared<DamagedBoard>();
    HeadlessHost host([board] { return Make<DamagedBoardView>(board); }, QSizeF(320, 360));
    host.update();
    const auto canvases = firstPaints(host, nullptr);
    const QRectF far = farCornerFrame(host);
    ASSERT_TRUE(QRectF(QPointF(0, 0), host.graph().windowSize()).contains(far));

    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"words", [&] { board->title.set(QStringLiteral("A longer title")); }},
        {"fill colour", [&] { board->red.set(true); }},
        {"moved a fraction of a point", [&] { board->x.set(17.37); }},
        {"moved back", [&] { board->x.set(0.5); }},
        {"turned", [&] { board->angle.set(33); }},
        {"inside a shadowed card", [&] { board->shadowed.set(QStringLiteral("A wider card")); }},
        {"hidden", [&] { board->hidden.set(true); }},
        {"shown", [&] { board->hidden.set(false); }},
        {"order of overlapping views", [&] { board->swapped.set(true); }},
        {"list grown", [&] { board->rows.set(7); }},
        {"list scrolled", [&] { host.scroll(host.findText(QStringLiteral("Row 0")).frame().center(), QPointF(0, 11.6)); }},
        {"list shrunk", [&] { board->rows.set(2); }},
        {"hovered", [&] { host.moveMouse(host.findText(QStringLiteral("Row 1")).frame().center()); }},
        {"field focused", [&] { host.findLabel(QStringLiteral("Name")).focus(); }},
        {"typed", [&] { host.typeText(QStringLiteral("Ada")); }},
        {"focus gone", [&] { host.pressKey(Key::Tab); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        host.update();
        for (auto& canvas : canvases) {
            SCOPED_TRACE(canvas->scale);
            const Damage damage = paintWithinDamage(*canvas, host.graph());
            EXPECT_FALSE(damage.everything);
            for (const QRectF& r : damage.rects) {
                EXPECT_FALSE(r.intersects(far)) << "nothing changed in the far corner";
            }
            EXPECT_EQ(pixelsApart(canvas->image, Renderer(damageTestOptions()).snapshot(host.graph(), canvas->scale)), 0);
        }
    }
}

class PanelsBoard : public ObservableObject {
public:
    Published<QString> deep{this, QStringLiteral("Deep word")};
    Published<bool> badgeOnRight{this, false};
    Published<bool> extra{this, true};
    Published<double> leftWidth{this, 90};
    Published<double> bar{this, 20};
    Published<int> marks{this, 12};
};

// A word deep in a panel that observes the board itself: its change rebuilds it alone, in a frame that keeps the
// panel's size.
class DeepWord : public Component {
public:
    explicit DeepWord(std::shared_ptr<PanelsBoard> board) : board_(this, std::move(board)) {}
    View body() override { return Text(board_.get()->deep.get()).padding(2).frame(130, 18, Alignment::leading()); }

private:
    ObservedObject<PanelsBoard> board_;
};

// A tile lit while the pointer is over it, by its own state.
class HoverTile : public Component {
public:
    explicit HoverTile(QString id) : id_(std::move(id)) {}
    View body() override {
        return Rectangle()
            .fill(lit.get() ? Color::orange() : Color::gray())
            .frame(50, 16)
            .onHover([this](bool inside) { lit.set(inside); })
            .accessibilityIdentifier(id_);
    }
    State<bool> lit{this, false};

private:
    QString id_;
};

// Two panels of nested stacks, each with a tile lit by hover and a tile that takes focus, a long scrolled list on
// the right, a badge that changes panels, a panel that goes, a row of marks; and in the far corner a view nothing
// changes. Whole panels stay as they were while one thing deep inside another changes.
class PanelsBoardView : public Component {
public:
    explicit PanelsBoardView(std::shared_ptr<PanelsBoard> board) : board_(this, std::move(board)) {}
    View body() override {
        auto b = board_.get();
        const auto badge = [] {
            return Text(QStringLiteral("Badge"))
                .padding(3)
                .background(Capsule().fill(Color::green()))
                .accessibilityIdentifier(QStringLiteral("badge"));
        };
        const auto focusTile = [](const char* id) {
            return Text(QString::fromLatin1(id)).frame(60, 16).focusable().accessibilityIdentifier(QString::fromLatin1(id));
        };
        // More marks than the walk looks ahead over: with all of them gone, the far corner's last record lies far
        // past where the walk left off.
        Views marks;
        for (int i = 0; i < b->marks.get(); ++i) {
            marks.push_back(Rectangle().fill(Color::red()).frame(3, 3));
        }
        Views rows;
        for (int i = 0; i < 30; ++i) {
            rows.push_back(HStack(4, {Circle().fill(Color::accent()).frame(6, 6), Text(QStringLiteral("Row %1").arg(i))}));
        }
        View left = VStack(
            HorizontalAlignment::leading(), 4,
            {Text(QStringLiteral("Left")),
             VStack(
                 HorizontalAlignment::leading(), 2,
                 {Text(QStringLiteral("Nested")),
                  VStack(HorizontalAlignment::leading(), 2, {Text(QStringLiteral("Deeper")), Make<DeepWord>(b)}).padding(3.3)}),
             Make<HoverTile>(QStringLiteral("left tile")), focusTile("left focus"), If(!b->badgeOnRight.get(), badge),
             Rectangle().fill(Color::gray()).frame(b->leftWidth.get(), 2)});
        View right = VStack(
            HorizontalAlignment::leading(), 4,
            {Text(QStringLiteral("Right")), Make<HoverTile>(QStringLiteral("right tile")), focusTile("right focus"),
             // Centred in a row that keeps its width: the bar growing moves the word beside it alone.
             HStack(0,
                    {Spacer(), Rectangle().fill(Color::blue()).frame(b->bar.get(), 10), Text(QStringLiteral("Beside")), Spacer()})
                 .frame({.width = 110}),
             If(b->badgeOnRight.get(), badge), ScrollView(VStack(HorizontalAlignment::leading(), 1.5, rows)).frame(110, 80)});
        return ZStack(Alignment::topLeading(),
                      {HStack(VerticalAlignment::top(), 12.5,
                              {left, right,
                               If(b->extra.get(),
                                  [] {
                                      return VStack(2, {Text(QStringLiteral("Extra")),
                                                        RoundedRectangle(4).fill(Color::blue()).frame(30, 30)})
                                          .accessibilityIdentifier(QStringLiteral("extra"));
                                  })})
                           .padding(EdgeInsets{8.4, 6.2, 0, 0}),
                       HStack(1, marks).padding(EdgeInsets{300, 20, 0, 0}), farCorner(300, 345)})
            .frame(420, 330, Alignment::topLeading());
    }

private:
    ObservedObject<PanelsBoard> board_;
};

// A change in one subtree while the rest stays as it was: what was left alone is taken over from the last walk, the
// change is not.
TEST(DamageTrackerTest, AChangeInsideSubtreesLeftAloneIsStillDamaged) {
    auto board = std::make_shared<PanelsBoard>();
    HeadlessHost host([board] { return Make<PanelsBoardView>(board); }, QSizeF(420, 330));
    host.update();
    const auto canvases = firstPaints(host, nullptr);
    const QRectF far = farCornerFrame(host);
    const auto centre = [&](const char* id) { return host.findId(QString::fromLatin1(id)).frame().center(); };

    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"a word deep in the left panel", [&] { board->deep.set(QStringLiteral("A longer deep word")); }},
        {"hover on the left", [&] { host.moveMouse(centre("left tile")); }},
        {"hover moved to the right", [&] { host.moveMouse(centre("right tile")); }},
        {"hover gone", [&] { host.moveMouse(QPointF(330, 5)); }},
        {"focus on the left", [&] { host.findId(QStringLiteral("left focus")).focus(); }},
        {"focus moved to the right", [&] { host.findId(QStringLiteral("right focus")).focus(); }},
        {"list scrolled", [&] { host.scroll(host.findText(QStringLiteral("Row 2")).frame().center(), QPointF(0, 13.7)); }},
        {"list scrolled back a little",
         [&] { host.scroll(host.findText(QStringLiteral("Row 6")).frame().center(), QPointF(0, -4.1)); }},
        {"badge moved to the other panel", [&] { board->badgeOnRight.set(true); }},
        {"badge moved back", [&] { board->badgeOnRight.set(false); }},
        {"a panel removed", [&] { board->extra.set(false); }},
        {"the deep word again after the panel went", [&] { board->deep.set(QStringLiteral("Short")); }},
        {"the panel back", [&] { board->extra.set(true); }},
        {"the left panel widened, moving what stands beside it", [&] { board->leftWidth.set(131.7); }},
        {"a bar grown, moving the word beside it in a row of the same width", [&] { board->bar.set(41.3); }},
        {"every mark taken out", [&] { board->marks.set(0); }},
        {"the marks back", [&] { board->marks.set(12); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        host.update();
        for (auto& canvas : canvases) {
            SCOPED_TRACE(canvas->scale);
            const Damage damage = paintWithinDamage(*canvas, host.graph());
            EXPECT_FALSE(damage.everything);
            for (const QRectF& r : damage.rects) {
                EXPECT_FALSE(r.intersects(far)) << "nothing changed in the far corner";
            }
            EXPECT_EQ(pixelsApart(canvas->image, Renderer(damageTestOptions()).snapshot(host.graph(), canvas->scale)), 0);
        }
    }
}

// A focused field taken out of the window with what held it, while something (a host's line edit) still holds the
// field itself: the next walk must not follow its parents, which are gone.
struct RemovableField : Component {
    View body() override {
        return VStack({If(shown.get(),
                          [&] {
                              return VStack(
                                  {Text(QStringLiteral("Around")),
                                   TextField(QStringLiteral("Name"),
                                             Binding<QString>([this] { return text.get(); }, [this](QString v) { text.set(v); }))
                                       .accessibilityIdentifier(QStringLiteral("field"))});
                          }),
                       Text(QStringLiteral("Stays"))});
    }
    State<bool> shown{this, true};
    State<QString> text{this, QString()};
};

TEST(DamageTrackerTest, AFocusedFieldRemovedWithItsParentsIsLeftAlone) {
    HeadlessHost host([] { return Make<RemovableField>(); }, QSizeF(200, 120));
    ASSERT_TRUE(host.findId(QStringLiteral("field")).focus());
    DamageTracker tracker;
    tracker.track(host.graph());
    const std::shared_ptr<const Element> held = host.findId(QStringLiteral("field")).element()->shared_from_this();
    host.findComponent<RemovableField>()->shown.set(false);
    host.update();
    EXPECT_FALSE(tracker.track(host.graph()).isEmpty());
    EXPECT_TRUE(held->unmounted);
}

// The walk goes only where something changed: a word deep in one panel does not send it through the long list in the
// other.
TEST(DamageTrackerTest, TheWalkSkipsWhatNothingChangedIn) {
    auto board = std::make_shared<PanelsBoard>();
    HeadlessHost host([board] { return Make<PanelsBoardView>(board); }, QSizeF(420, 330));
    host.update();
    size_t elements = 0;
    host.graph().forEachElement([&](Element&, const Layer&) { ++elements; });
    DamageTracker tracker;
    tracker.track(host.graph());
    EXPECT_EQ(tracker.walkedForTesting(), elements) << "the first walk sees everything";
    EXPECT_TRUE(tracker.track(host.graph()).isEmpty());
    EXPECT_LE(tracker.walkedForTesting(), 1u) << "nothing changed: only the root is looked at";
    board->deep.set(QStringLiteral("Changed"));
    host.update();
    EXPECT_FALSE(tracker.track(host.graph()).isEmpty());
    EXPECT_LT(tracker.walkedForTesting(), elements / 4);
}

class SheetBoard : public ObservableObject {
public:
    Published<bool> shown{this, false};
};

class SheetBoardView : public Component {
public:
    explicit SheetBoardView(std::shared_ptr<SheetBoard> board) : board_(this, std::move(board)) {}
    View body() override {
        auto b = board_.get();
        return VStack(HorizontalAlignment::leading(), 8, {Text(QStringLiteral("Window")), farCorner(200, 12)})
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
            .sheet(Binding<bool>([b] { return b->shown.get(); }, [b](bool v) { b->shown.set(v); }),
                   [] { return Text(QStringLiteral("Sheet")).frame(80, 40); });
    }

private:
    ObservedObject<SheetBoard> board_;
};

// A sheet dims all of what it is presented over: opening or closing it damages every pixel under it, in the whole
// window and in the window's own surface, and the picture painted within that damage is the one painted whole.
TEST(DamageTrackerTest, ASheetOpeningOrClosingDamagesAllItDims) {
    auto board = std::make_shared<SheetBoard>();
    HeadlessHost host([board] { return Make<SheetBoardView>(board); }, QSizeF(240, 220));
    host.update();
    const auto canvases = firstPaints(host, nullptr);
    DamageTracker surface;
    surface.trackLayer(host.graph(), host.graph().windowLayer());
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "opened" : "closed");
        board->shown.set(shown);
        host.update();
        EXPECT_TRUE(surface.trackLayer(host.graph(), host.graph().windowLayer()).everything);
        EXPECT_TRUE(surface.trackLayer(host.graph(), host.graph().windowLayer()).isEmpty()) << "nothing changed since";
        for (const auto& canvas : canvases) {
            paintWithinDamage(*canvas, host.graph());
            EXPECT_EQ(pixelsApart(canvas->image, wholePicture(host.graph(), canvas->scale, nullptr)), 0) << canvas->scale << "x";
        }
    }
}

class AnimatedBoard : public ObservableObject {
public:
    Published<bool> on{this, false};
    Published<bool> sheet{this, false};
    Published<bool> faded{this, false};
    Published<bool> turned{this, false};
    Published<double> progress{this, 0.2};
    Published<bool> badge{this, true};
    Published<double> badgeX{this, 0};
    Published<bool> drifted{this, false};
    Published<QString> caption{this, QStringLiteral("Caption")};
};

// What animates on a screen: a switch, a sheet that slides down with a shadowed card and a switch of its own in it, a
// card that fades, a square that moves, turns and grows, a progress bar that fills, a badge that moves and goes, a word
// that drifts off as it fades, a caption, a spinner that never stops; and in the far corner a view nothing changes.
class AnimatedBoardView : public Component {
public:
    explicit AnimatedBoardView(std::shared_ptr<AnimatedBoard> board) : board_(this, std::move(board)) {}
    View body() override {
        auto b = board_.get();
        const Binding<bool> on([b] { return b->on.get(); }, [b](bool v) { b->on.set(v); });
        View sheet = VStack(HorizontalAlignment::leading(), 8,
                            {Text(QStringLiteral("Sheet title")),
                             Toggle(QStringLiteral("Inside"), on).toggleStyle(togglestyles::switchStyle()),
                             Text(QStringLiteral("A card"))
                                 .padding(6)
                                 .background(RoundedRectangle(6).fill(Color::gray()))
                                 .shadow(Color::black(), 3, 0, 2)})
                         .padding(12.3)
                         .frame({.width = 170.5})
                         .background(RoundedRectangle(10).fill(Color::white()))
                         .shadow(Color::black().opacity(0.3), 4, 0, 2)
                         .transition(Transition::move(Edge::Top).combined(Transition::opacity()));
        return ZStack(Alignment::topLeading(),
                      {VStack(HorizontalAlignment::leading(), 10.5,
                              {Toggle(QStringLiteral("Switch"), on).toggleStyle(togglestyles::switchStyle()),
                               Text(QStringLiteral("Fading card"))
                                   .padding(8)
                                   .background(RoundedRectangle(8).fill(Color::orange()))
                                   .opacity(b->faded.get() ? 0.15 : 1),
                               Rectangle()
                                   .fill(b->turned.get() ? Color::red() : Color::blue())
                                   .frame(30, 30)
                                   .scaleEffect(b->turned.get() ? 1.7 : 1)
                                   .rotationEffect(Angle::degrees(b->turned.get() ? 60 : 0))
                                   .offset(b->turned.get() ? 90.3 : 0, 0),
                               ZStack(Alignment::leading(), {Capsule().fill(Color::gray()).frame(150, 8),
                                                             Capsule().fill(Color::accent()).frame(150 * b->progress.get(), 8)}),
                               If(b->badge.get(),
                                  [&] {
                                      return Text(QStringLiteral("Badge"))
                                          .padding(4)
                                          .background(Capsule().fill(Color::green()))
                                          .offset(b->badgeX.get(), 0)
                                          .frame({.width = 200, .alignment = Alignment::leading()});
                                  }),
                               Text(QStringLiteral("Drifting word"))
                                   .opacity(b->drifted.get() ? 0.35 : 1)
                                   .offset(b->drifted.get() ? 61.3 : 0, b->drifted.get() ? 3.7 : 0),
                               Text(b->caption.get()).frame(150, 16, Alignment::leading()),
                               ProgressView().progressViewStyle(ProgressViewStyle::Circular)})
                           .padding(EdgeInsets{10.3, 7.7, 0, 0}),
                       HStack(0, {Spacer(), If(b->sheet.get(), [&] { return sheet; })}).padding(EdgeInsets{150.25, 0, 0, 9.5}),
                       farCorner(395, 12)})
            .frame(360, 420, Alignment::topLeading());
    }

private:
    ObservedObject<AnimatedBoard> board_;
};

TEST(DamageTrackerTest, EveryFrameOfAnAnimationRepaintedWithinItsDamageGivesTheWholePicture) {
    auto board = std::make_shared<AnimatedBoard>();
    HeadlessHost host([board] { return Make<AnimatedBoardView>(board); }, QSizeF(360, 420));
    host.setAnimationsEnabled(true);
    host.update();
    const Animator* animator = host.animator();
    const auto canvases = firstPaints(host, animator);
    const QRectF far = farCornerFrame(host);
    ASSERT_TRUE(QRectF(QPointF(0, 0), host.graph().windowSize()).contains(far));

    const auto animated = [](std::function<void()> change, Animation animation = Animation::easeInOut(0.25)) {
        return [change, animation] { withAnimation(animation, change); };
    };
    struct Run {
        const char* name;
        std::function<void()> start;
        // Made at that frame of the run, while the animation is under way.
        int midwayFrame = -1;
        std::function<void()> midway;
    };
    const Run runs[] = {
        {"switch toggled", animated([&] { board->on.set(true); }), -1, {}},
        {"sheet presented", animated([&] { board->sheet.set(true); }, Animation::easeOut(0.3)), -1, {}},
        {"switch inside the sheet toggled back", animated([&] { board->on.set(false); }), -1, {}},
        {"sheet dismissed", animated([&] { board->sheet.set(false); }, Animation::easeIn(0.3)), -1, {}},
        {"card faded", animated([&] { board->faded.set(true); }), -1, {}},
        {"square moved, turned and grown", animated([&] { board->turned.set(true); }, Animation::spring(0.4, 0.5)), -1, {}},
        {"a word moved and faded at once", animated([&] { board->drifted.set(true); }, Animation::linear(0.24)), -1, {}},
        {"progress filled past its end and back",
         animated([&] { board->progress.set(0.85); }, Animation::spring(0.3, 0.4)),
         -1,
         {}},
        {"a fade starts while the switch slides", animated([&] { board->on.set(true); }), 6,
         animated([&] { board->faded.set(false); }, Animation::linear(0.2))},
        {"square sent back midway", animated([&] { board->turned.set(false); }), 5, animated([&] { board->turned.set(true); })},
        {"square stopped midway by a change without animation", animated([&] { board->turned.set(false); }), 7,
         [&] { board->turned.set(true); }},
        {"badge removed midway through its move", animated([&] { board->badgeX.set(120.4); }), 4,
         [&] { board->badge.set(false); }},
        {"badge back, then taken away midway through its move by its transition",
         [&] {
             board->badgeX.set(0);
             withAnimation(Animation::easeInOut(0.25), [&] { board->badge.set(true); });
         },
         5, animated([&] { board->badge.set(false); })},
        {"sheet presented and dismissed before it is in", animated([&] { board->sheet.set(true); }), 8,
         animated([&] { board->sheet.set(false); })},
        {"the switch in the sheet turned over at once while the sheet slides in",
         animated([&] { board->sheet.set(true); }, Animation::easeOut(0.3)), 4, [&] { board->on.set(!board->on.get()); }},
        {"a caption away from the switch changed at once while the switch slides",
         animated([&] { board->on.set(!board->on.get()); }), 5, [&] { board->caption.set(QStringLiteral("A new caption")); }},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        run.start();
        host.update();
        ASSERT_TRUE(animator->hasRunningAnimations());
        // Every frame through the run, and the first one after it, which puts back what animations drew.
        bool settled = false;
        for (int frame = 0; frame < 240 && !settled; ++frame) {
            SCOPED_TRACE(frame);
            if (frame == run.midwayFrame) {
                run.midway();
                host.update();
            }
            settled = !animator->hasRunningAnimations();
            // A frame that only moves what animates; one that changes the layout may damage the views around it.
            const bool onlyAnimates = frame != 0 && frame != run.midwayFrame;
            for (auto& canvas : canvases) {
                SCOPED_TRACE(canvas->scale);
                const Damage damage = paintWithinDamage(*canvas, host.graph());
                EXPECT_FALSE(damage.everything);
                for (const QRectF& r : damage.rects) {
                    EXPECT_FALSE(onlyAnimates && r.intersects(far)) << "nothing changed in the far corner";
                }
                ASSERT_EQ(pixelsApart(canvas->image, wholePicture(host.graph(), canvas->scale, animator)), 0);
            }
            host.advance(Animator::kFrameInterval);
        }
        EXPECT_TRUE(settled) << "the run ends";
    }
}

class PagedBoard : public ObservableObject {
public:
    Published<int> item{this, 1};
    Published<bool> tinted{this, false};
};

// A page shown for one item at a time and keyed by it, as a group's page is: its title and rows name the item, a card,
// a note and a clipped badge do not, a list scrolls. A page for another item is all new views.
class PagedBoardView : public Component {
public:
    explicit PagedBoardView(std::shared_ptr<PagedBoard> board) : board_(this, std::move(board)) {}
    View body() override {
        auto b = board_.get();
        const int item = b->item.get();
        std::vector<int> rows;
        for (int i = 0; i < 12; ++i) {
            rows.push_back(item * 100 + i);
        }
        const View page = VStack(HorizontalAlignment::leading(), 8.5,
                                 {Text(QStringLiteral("Item %1").arg(item)).font(Font::system(15, Font::Weight::Semibold)),
                                  Text(QStringLiteral("The same note on every page"))
                                      .padding(9.3)
                                      .background(RoundedRectangle(8).fill(b->tinted.get() ? Color::orange() : Color::gray()))
                                      .accessibilityIdentifier(QStringLiteral("note")),
                                  Text(QStringLiteral("B")).frame(20, 20).background(Color::accent()).clipShape(Circle()),
                                  ScrollView(VStack(HorizontalAlignment::leading(), 1.5,
                                                    {ForEach(
                                                        rows, [](int row) { return row; },
                                                        [](int row) { return Text(QStringLiteral("Row %1").arg(row % 100)); })}))
                                      .frame(130, 90)})
                              .padding(EdgeInsets{10.3, 7.7, 0, 0})
                              .id(item);
        return ZStack(Alignment::topLeading(), {page, farCorner(330, 215)});
    }

private:
    ObservedObject<PagedBoard> board_;
};

// A page replaced by the page of another item is painted again only where it draws otherwise: each view that draws
// what the one in its place drew takes over what the last walk knew of it. Painting only that gives the whole picture,
// also where the new page differs in more than its words, where the old one was scrolled, and where one page leaves and
// the other comes in by an animation.
TEST(DamageTrackerTest, APageShownForAnotherItemIsPaintedAgainWhereItDrawsOtherwise) {
    auto board = std::make_shared<PagedBoard>();
    HeadlessHost host([board] { return Make<PagedBoardView>(board); }, QSizeF(320, 360));
    host.update();
    const auto canvases = firstPaints(host, nullptr);
    struct Change {
        const char* name;
        std::function<void()> make;
        // Whether the note's card draws as it did, so that it stays out of the damage.
        bool noteAlike;
    };
    const Change changes[] = {
        {"another item", [&] { board->item.set(2); }, true},
        {"another item, its note on another colour",
         [&] {
             board->tinted.set(true);
             board->item.set(3);
         },
         false},
        {"another item after its list was scrolled",
         [&] {
             host.scroll(host.findText(QStringLiteral("Row 1")).frame().center(), QPointF(0, 23.4));
             host.update();
             for (auto& canvas : canvases) {
                 paintWithinDamage(*canvas, host.graph());
             }
             board->item.set(4);
         },
         true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        host.update();
        const QRectF note = host.findId(QStringLiteral("note")).frame();
        for (auto& canvas : canvases) {
            SCOPED_TRACE(canvas->scale);
            const Damage damage = paintWithinDamage(*canvas, host.graph());
            EXPECT_FALSE(damage.everything);
            EXPECT_EQ(std::any_of(damage.rects.begin(), damage.rects.end(), [&](const QRectF& r) { return r.intersects(note); }),
                      !change.noteAlike);
            EXPECT_EQ(pixelsApart(canvas->image, Renderer(damageTestOptions()).snapshot(host.graph(), canvas->scale)), 0);
        }
    }

    // Animated, the page leaving and the one coming in are both drawn while they move.
    host.setAnimationsEnabled(true);
    const Animator* animator = host.animator();
    const auto animatedCanvases = firstPaints(host, animator);
    withAnimation(Animation::easeInOut(0.25), [&] { board->item.set(5); });
    host.update();
    ASSERT_TRUE(animator->hasRunningAnimations());
    for (int frame = 0; frame < 60 && animator->hasRunningAnimations(); ++frame) {
        SCOPED_TRACE(frame);
        for (auto& canvas : animatedCanvases) {
            SCOPED_TRACE(canvas->scale);
            paintWithinDamage(*canvas, host.graph());
            ASSERT_EQ(pixelsApart(canvas->image, wholePicture(host.graph(), canvas->scale, animator)), 0);
        }
        host.advance(Animator::kFrameInterval);
    }
}

TEST(DamageTrackerTest, WholeWindowWhenItsSizeOrSchemeChanges) {
    auto board = std::make_shared<DamagedBoard>();
    HeadlessHost host([board] { return Make<DamagedBoardView>(board); }, QSizeF(320, 360));
    host.update();
    DamageTracker tracker;
    EXPECT_TRUE(tracker.track(host.graph()).everything);
    EXPECT_TRUE(tracker.track(host.graph()).isEmpty()) << "nothing changed";
    host.setWindowSize(QSizeF(330, 360));
    EXPECT_TRUE(tracker.track(host.graph()).everything);
    host.graph().rootEnvironment().colorScheme = ColorScheme::Dark;
    host.graph().invalidate();
    host.update();
    EXPECT_TRUE(tracker.track(host.graph()).everything);
    tracker.reset();
    EXPECT_TRUE(tracker.track(host.graph()).everything);
}

}  // namespace
}  // namespace plumloft::viewkit
