// Drags: a custom slider driven by a drag gesture, drags that are not clicks, and the built-in slider
// following the pointer.

#include <gtest/gtest.h>

#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;

// What the gestures reported.
struct Record {
    int changes = 0;
    int clicks = 0;
    std::optional<DragValue> ended;
    QSizeF cardMoved;
};

// A track 200 points wide whose knob follows the pointer, as custom sliders are written.
class Dragging : public Component {
public:
    explicit Dragging(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    View body() override {
        auto record = record_;
        return VStack(0,
                      {ZStack(Alignment::leading(), {Capsule().fill(Color::gray()).frame(200, 8),
                                                     Circle().fill(Color::white()).frame(20, 20).offset(value.get() * 180, 0)})
                           .frame(200, 20)
                           .contentShape(Rectangle())
                           .gesture(DragGesture(0)
                                        .onChanged([this, record](const DragValue& v) {
                                            value = std::clamp(v.location.x() / 200, 0.0, 1.0);
                                            ++record->changes;
                                        })
                                        .onEnded([record](const DragValue& v) { record->ended = v; }))
                           .accessibilityIdentifier(QStringLiteral("track")),
                       Button(QStringLiteral("Card"), [record] { ++record->clicks; })
                           .buttonStyle(buttonstyles::plain())
                           .frame(200, 60)
                           .gesture(DragGesture().onChanged([record](const DragValue& v) { record->cardMoved = v.translation; })),
                       Slider(level.binding(), 0, 10).frame({.width = 200}).accessibilityIdentifier(QStringLiteral("slider"))});
    }

    State<double> value{this, 0};
    State<double> level{this, 0};

private:
    std::shared_ptr<Record> record_;
};

class GestureTest : public ::testing::Test {
protected:
    std::shared_ptr<Record> record = std::make_shared<Record>();
    HeadlessHost host{[r = record] { return Make<Dragging>(r); }, QSizeF(240, 200)};
    Dragging& screen() { return *host.findComponent<Dragging>(); }
};

TEST_F(GestureTest, ADragWithoutMinimumDistanceReportsFromThePressOnInTheViewsCoordinates) {
    const auto track = host.findId(QStringLiteral("track"));
    host.press(track.frame().topLeft() + QPointF(50, 10));
    EXPECT_EQ(record->changes, 1) << "a drag of minimum distance 0 begins with the press";
    EXPECT_DOUBLE_EQ(screen().value.get(), 0.25);
    host.moveMouse(track.frame().topLeft() + QPointF(150, 40));
    EXPECT_DOUBLE_EQ(screen().value.get(), 0.75);
    host.moveMouse(track.frame().topLeft() + QPointF(400, 10));
    EXPECT_DOUBLE_EQ(screen().value.get(), 1.0) << "the pointer may leave the view while it drags";
    host.release(track.frame().topLeft() + QPointF(120, 10));
    ASSERT_TRUE(record->ended.has_value());
    EXPECT_EQ(record->ended->startLocation, QPointF(50, 10));
    EXPECT_EQ(record->ended->location, QPointF(120, 10));
    EXPECT_EQ(record->ended->translation, QSizeF(70, 0));
    const int changes = record->changes;
    host.moveMouse(track.frame().topLeft() + QPointF(10, 10));
    EXPECT_EQ(record->changes, changes) << "nothing after the release";
}

TEST_F(GestureTest, ADragIsNotAClickButAShortWobbleStillIs) {
    const auto card = host.findText(QStringLiteral("Card"));
    card.drag(QPointF(4, 3));
    EXPECT_EQ(record->clicks, 1) << "under the minimum distance the press stays a click";
    EXPECT_EQ(record->cardMoved, QSizeF());
    card.drag(QPointF(0, 40));
    EXPECT_EQ(record->clicks, 1) << "a drag does not click the button under it";
    EXPECT_EQ(record->cardMoved, QSizeF(0, 40));
}

TEST_F(GestureTest, TheSliderFollowsThePointerWhileItIsHeld) {
    const auto slider = host.findId(QStringLiteral("slider"));
    const QRectF f = slider.frame();
    host.press(QPointF(f.left() + 8, f.center().y()));
    EXPECT_DOUBLE_EQ(screen().level.get(), 0);
    host.moveMouse(QPointF(f.left() + 8 + (f.width() - 16) * 0.3, f.center().y()));
    EXPECT_NEAR(screen().level.get(), 3, 1e-9) << "before the release";
    host.release(QPointF(f.right(), f.center().y()));
    EXPECT_DOUBLE_EQ(screen().level.get(), 10);
}

class Split : public Component {
public:
    View body() override {
        return NavigationSplitView(visibility.binding(),
                                   View(Rectangle().fill(Color::gray())).accessibilityIdentifier(QStringLiteral("sidebar")),
                                   View(Rectangle().fill(Color::white())).accessibilityIdentifier(QStringLiteral("detail")),
                                   {.min = 250, .ideal = 288, .max = 380});
    }
    State<NavigationSplitViewVisibility> visibility{this, NavigationSplitViewVisibility::All};
};

TEST(SplitViewTest, TheSidebarStartsIdealResizesWithinItsLimitsAndHides) {
    HeadlessHost host([] { return Make<Split>(); }, QSizeF(900, 500));
    auto sidebarWidth = [&] { return host.findId(QStringLiteral("sidebar")).frame().width(); };
    auto divider = [&] { return host.findId(QStringLiteral("split view divider")); };
    EXPECT_DOUBLE_EQ(sidebarWidth(), 288);
    EXPECT_EQ(host.cursor(), CursorShape::Arrow);
    host.moveMouse(divider().frame().center());
    EXPECT_EQ(host.cursor(), CursorShape::ResizeLeftRight);
    divider().drag(QPointF(50, 0));
    EXPECT_DOUBLE_EQ(sidebarWidth(), 338);
    divider().drag(QPointF(200, 0));
    EXPECT_DOUBLE_EQ(sidebarWidth(), 380) << "at most the maximum";
    divider().drag(QPointF(-400, 10));
    EXPECT_DOUBLE_EQ(sidebarWidth(), 250) << "at least the minimum";
    EXPECT_NEAR(host.findId(QStringLiteral("detail")).frame().left(), 251, 1) << "the detail takes the rest beyond the divider";

    host.findComponent<Split>()->visibility = NavigationSplitViewVisibility::DetailOnly;
    host.update();
    EXPECT_FALSE(host.findId(QStringLiteral("sidebar")).exists());
    EXPECT_EQ(host.findId(QStringLiteral("detail")).frame(), QRectF(0, 0, 900, 500));
    host.findComponent<Split>()->visibility = NavigationSplitViewVisibility::All;
    host.update();
    EXPECT_DOUBLE_EQ(sidebarWidth(), 250) << "the width the user chose is kept";
}

}  // namespace
}  // namespace plumloft::viewkit
