// Damage: what a change redraws. A small screen changed in each way a view can change is painted again within the
// damage only, over the last picture, and must equal the screen painted whole, at 1x, at a fractional scale and at
// 2x; a view far from the change must stay out of the damage.

#include "viewkit/damage_tracker.h"

#include <gtest/gtest.h>

#include <QPainter>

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
             Text(QStringLiteral("Far corner"))
                 .accessibilityIdentifier(QStringLiteral("far"))
                 .padding(EdgeInsets{330, 215, 0, 0})});
    }

private:
    ObservedObject<DamagedBoard> board_;
};

struct DamageCanvas {
    explicit DamageCanvas(double scale);
    double scale;
    Renderer renderer;
    DamageTracker tracker;
    QImage image;
};

Renderer::Options damageTestOptions() {
    Renderer::Options o;
    // Kept pictures of outlines may differ from drawn ones by a shade at their edges: both pictures draw them.
    o.keepShapeRasters = false;
    return o;
}

DamageCanvas::DamageCanvas(double s) : scale(s), renderer(damageTestOptions()) {}

// Paints `canvas` within the damage of what changed since its last paint; returns the damage.
Damage paintWithinDamage(DamageCanvas& canvas, const ViewGraph& graph) {
    const Damage damage = canvas.tracker.track(graph);
    QPainter painter(&canvas.image);
    for (const QRect& r : damage.deviceRects(canvas.scale, QRectF(QPointF(0, 0), graph.windowSize()))) {
        painter.save();
        clipToDevicePixels(painter, r);
        canvas.renderer.drawGraph(painter, graph);
        painter.restore();
    }
    return damage;
}

int pixelsApart(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return count;
}

TEST(DamageTrackerTest, RepaintingTheDamageGivesTheWholePicture) {
    auto board = std::make_shared<DamagedBoard>();
    HeadlessHost host([board] { return Make<DamagedBoardView>(board); }, QSizeF(320, 360));
    host.update();
    std::vector<std::unique_ptr<DamageCanvas>> canvases;
    for (const double scale : {1.0, 1.5, 2.0}) {
        auto canvas = std::make_unique<DamageCanvas>(scale);
        canvas->image = QImage((host.graph().windowSize() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        canvas->image.setDevicePixelRatio(scale);
        canvas->image.fill(Qt::transparent);
        EXPECT_TRUE(paintWithinDamage(*canvas, host.graph()).everything) << "the first picture is all new";
        canvases.push_back(std::move(canvas));
    }
    const QRectF far = host.findId(QStringLiteral("far")).frame();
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
