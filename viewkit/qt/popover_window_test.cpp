#include "viewkit/qt/popover_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "platform/foundation/manual_run_loop.h"
#include "viewkit/controls.h"
#include "viewkit/qt/host_test_support.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/views.h"

namespace plumloft::viewkit::qt {
namespace {

TEST(PopoverWindowTest, TakesItsContentsSizeBelowTheAnchorAndReleasesItOnClose) {
    ManualRunLoop loop;
    PopoverWindow popover;
    int closes = 0;
    popover.setDidClose([&] { ++closes; });
    auto rows = std::make_shared<int>(2);
    auto content = [rows] {
        Views list;
        for (int i = 0; i < *rows; ++i) {
            list.push_back(Color::gray().frame({.height = 40}));
        }
        return VStack(0, list);
    };
    const QRect anchor(600, 0, 22, 22);
    popover.show(content, {}, anchor, Edge::Bottom, 300);
    testsupport::settle(loop, nullptr);
    ASSERT_TRUE(popover.isShown());
    EXPECT_EQ(popover.frame()->bodyGeometry().size(), QSize(300, 80)) << "300 wide, as high as the content";
    EXPECT_GT(popover.frame()->bodyGeometry().top(), anchor.bottom());
    EXPECT_NEAR(popover.frame()->arrowTip().x(), anchor.center().x(), 1);

    popover.performClose();
    testsupport::settle(loop, nullptr);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(popover.host(), nullptr) << "the content goes with the close";

    // The next opening builds the content afresh, at its new size.
    *rows = 3;
    popover.show(content, {}, anchor, Edge::Bottom, 300);
    testsupport::settle(loop, nullptr);
    EXPECT_EQ(popover.frame()->bodyGeometry().size(), QSize(300, 120));
}

// Runs `before` when the watched object's deferred deletion comes, just before it is deleted.
class BeforeDeletion : public QObject {
public:
    std::function<void()> before;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::DeferredDelete && before) {
            std::exchange(before, nullptr)();
        }
        return false;
    }
};

// A row whose action closes the popover, as the tray menu's rows do. The content is released with the close while
// its widget still waits for deletion; the Leave, moves, clicks, keys and paints Qt sends that widget meanwhile
// reach nothing.
TEST(PopoverWindowTest, TheWidgetOfReleasedContentPassesNoEventsOn) {
    ManualRunLoop loop;
    PopoverWindow popover;
    auto hovers = std::make_shared<int>(0);
    auto taps = std::make_shared<int>(0);
    auto content = [&popover, hovers, taps] {
        return Button(QStringLiteral("Open"),
                      [&popover, taps] {
                          ++*taps;
                          popover.performClose();
                      })
            .frame({.width = 300, .height = 40})
            .onHover([hovers](bool) { ++*hovers; });
    };
    popover.show(content, {}, QRect(600, 0, 22, 22), Edge::Bottom, 300);
    testsupport::settle(loop, nullptr);
    QPointer<QWidget> surface = popover.frame()->content();
    ASSERT_TRUE(surface);
    const QPointF row(150, 20);
    auto send = [&](QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent event(type, row, surface->mapToGlobal(row), button, type == QEvent::MouseMove ? Qt::NoButton : button,
                          Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    };
    send(QEvent::MouseMove, Qt::NoButton);
    EXPECT_EQ(*hovers, 1);

    BeforeDeletion lastEvents;
    bool sent = false;
    lastEvents.before = [&] {
        sent = true;
        EXPECT_EQ(popover.host(), nullptr) << "the content went before its widget";
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(surface, &leave);
        send(QEvent::MouseMove, Qt::NoButton);
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::LeftButton);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(surface, &key);
        EXPECT_FALSE(surface->grab().isNull());
    };
    surface->installEventFilter(&lastEvents);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(*taps, 1);
    testsupport::settle(loop, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popover.isShown());
    EXPECT_TRUE(sent);
    EXPECT_FALSE(surface);
    EXPECT_EQ(*hovers, 1);
    EXPECT_EQ(*taps, 1);
}

// The tray's popover is a menu to the keyboard: an arrow enters the rows, arrows and Tab move between them with a
// visible highlight, Return and Space choose, Escape closes.
TEST(PopoverWindowTest, TheKeyboardMovesBetweenRowsChoosesAndCloses) {
    ManualRunLoop loop;
    PopoverWindow popover;
    auto chosen = std::make_shared<QStringList>();
    const QStringList titles{QStringLiteral("Open"), QStringLiteral("Disable"), QStringLiteral("Quit")};
    auto content = [chosen, titles] {
        Views rows;
        for (const QString& title : titles) {
            rows.push_back(Button(title, [chosen, title] { chosen->push_back(title); })
                               .frame({.width = 300, .height = 30})
                               .focusable()
                               .accessibilityIdentifier(title));
        }
        return VStack(0, rows).background(Color::black());
    };
    popover.show(content, {}, QRect(600, 0, 22, 22), Edge::Bottom, 300);
    testsupport::settle(loop, nullptr);
    QWidget* surface = popover.frame()->content();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->hasFocus()) << "keys reach the rows without a click first";
    auto focused = [&]() -> QString {
        const Element* e = popover.host()->graph().focusedElement();
        return e ? e->accessibility().identifier.value_or(QString()) : QString();
    };
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(surface, &event);
        // Escape closes the popover, whose views go on a later turn of the event loop: the graph is not held across
        // it.
        testsupport::settle(loop, nullptr);
        if (GraphHost* host = popover.host()) {
            host->graph().update();
        }
    };
    const QImage before = surface->grab().toImage();

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focused;
    };
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, "Open"},       {Qt::Key_Down, Qt::NoModifier, "Disable"},
        {Qt::Key_Down, Qt::NoModifier, "Quit"},       {Qt::Key_Up, Qt::NoModifier, "Disable"},
        {Qt::Key_Tab, Qt::NoModifier, "Quit"},        {Qt::Key_Tab, Qt::NoModifier, "Open"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Quit"}, {Qt::Key_Up, Qt::NoModifier, "Disable"},
    };
    for (const Step& step : steps) {
        press(step.key, step.modifiers);
        EXPECT_EQ(focused(), QString::fromLatin1(step.focused)) << step.focused;
    }
    EXPECT_NE(surface->grab().toImage(), before) << "the focused row is highlighted";
    press(Qt::Key_Return);
    press(Qt::Key_Up);
    press(Qt::Key_Space);
    EXPECT_EQ(*chosen, (QStringList{QStringLiteral("Disable"), QStringLiteral("Open")}));

    press(Qt::Key_Escape);
    EXPECT_FALSE(popover.isShown());

    // With nothing focused, Up enters at the last row.
    popover.show(content, {}, QRect(600, 0, 22, 22), Edge::Bottom, 300);
    testsupport::settle(loop, nullptr);
    surface = popover.frame()->content();
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), QStringLiteral("Quit"));
}

// The frame takes the appearance its content prefers: a dark popover has a dark arrow and rim.
TEST(PopoverWindowTest, TheFrameFollowsTheContentsScheme) {
    ManualRunLoop loop;
    PopoverWindow popover;
    popover.show(
        [] {
            return Text(QStringLiteral("Daily goal"))
                .foregroundColor(Color::white())
                .frame({.width = 200, .height = 60})
                .background(Color::hex(0x1C1C1E))
                .preferredColorScheme(ColorScheme::Dark);
        },
        {}, QRect(600, 0, 22, 22), Edge::Bottom, 200);
    testsupport::settle(loop, nullptr);
    const QImage frame = popover.frame()->grab().toImage();
    const QPoint tip = popover.frame()->mapFromGlobal(popover.frame()->arrowTip());
    EXPECT_LT(frame.pixelColor(tip + QPoint(0, 6)).lightness(), 80) << "the arrow is dark";
    const auto result = testing::compareWithGolden(frame, testing::goldenPath(__FILE__, QStringLiteral("popover_dark")));
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

}  // namespace
}  // namespace plumloft::viewkit::qt
