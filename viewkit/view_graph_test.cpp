#include "viewkit/view_graph.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;
using testing::Query;
using ShortcutLog = std::shared_ptr<std::vector<QString>>;

ShortcutLog makeLog() {
    return std::make_shared<std::vector<QString>>();
}

// ---- keyboard shortcuts ------------------------------------------------------------------------------------

class Shortcuts : public Component {
public:
    explicit Shortcuts(ShortcutLog log) : log_(std::move(log)) {}
    View body() override {
        auto log = log_;
        auto note = [log](const char* what) { return [log, what] { log->push_back(QString::fromLatin1(what)); }; };
        return VStack({TextField(QStringLiteral("Search"), query.binding()).onSubmit(note("submit")),
                       Button(QStringLiteral("Save"), note("save")).keyboardShortcut(QStringLiteral("s")),
                       Button(QStringLiteral("Delete"), note("delete")).keyboardShortcut(QStringLiteral("d")).disabled(),
                       Button(QStringLiteral("OK"), note("window ok")).keyboardShortcut(KeyboardShortcut::defaultAction()),
                       Button(QStringLiteral("Close"), note("window cancel")).keyboardShortcut(KeyboardShortcut::cancelAction()),
                       Button(QStringLiteral("Sheet"), [this] { sheet = true; })})
            .sheet(sheet.binding(), [note, b = sheet.binding()] {
                return HStack(
                    {Button(QStringLiteral("Done"),
                            [note, b] {
                                note("sheet ok")();
                                b.set(false);
                            })
                         .keyboardShortcut(KeyboardShortcut::defaultAction()),
                     Button(QStringLiteral("Cancel"), note("sheet cancel")).keyboardShortcut(KeyboardShortcut::cancelAction())});
            });
    }

private:
    ShortcutLog log_;
    State<QString> query{this};
    State<bool> sheet{this, false};
};

class ShortcutTest : public ::testing::Test {
protected:
    ShortcutLog log = makeLog();
    HeadlessHost host{[l = log] { return Make<Shortcuts>(l); }};
};

TEST_F(ShortcutTest, ShortcutsRunTheirButtonsAndDisabledOnesDoNothing) {
    struct Case {
        const char* name;
        std::function<bool(HeadlessHost&)> press;
        std::vector<QString> expected;
    };
    const std::vector<Case> cases{
        {"command s", [](HeadlessHost& h) { return h.pressShortcut(QStringLiteral("s")); }, {QStringLiteral("save")}},
        {"shift command s is another shortcut",
         [](HeadlessHost& h) { return !h.pressShortcut(QStringLiteral("s"), modifiers::command | modifiers::shift); },
         {}},
        {"disabled command d", [](HeadlessHost& h) { return h.pressShortcut(QStringLiteral("d")); }, {}},
        {"return is the default action", [](HeadlessHost& h) { return h.pressKey(Key::Return); }, {QStringLiteral("window ok")}},
        {"escape is the cancel action",
         [](HeadlessHost& h) { return h.pressKey(Key::Escape); },
         {QStringLiteral("window cancel")}},
    };
    for (const auto& c : cases) {
        log->clear();
        EXPECT_TRUE(c.press(host)) << c.name;
        EXPECT_EQ(*log, c.expected) << c.name;
    }
}

TEST_F(ShortcutTest, TheFrontSheetOwnsReturnAndEscape) {
    host.findLabel(QStringLiteral("Sheet")).tap();
    ASSERT_EQ(host.sheetCount(), 1u);
    host.pressKey(Key::Escape);
    host.pressShortcut(QStringLiteral("s"));  // the window's shortcut is behind the sheet
    host.pressKey(Key::Return);
    EXPECT_EQ(*log, (std::vector<QString>{QStringLiteral("sheet cancel"), QStringLiteral("sheet ok")}));
    EXPECT_EQ(host.sheetCount(), 0u);
    host.pressKey(Key::Return);
    EXPECT_EQ(log->back(), QStringLiteral("window ok"));
}

TEST_F(ShortcutTest, AFieldWithSubmitTakesReturnAndTypedTextGoesToIt) {
    host.find(Query::label(QStringLiteral("Search"))).typeText(QStringLiteral("sd"));
    // Plain letters are typing, not shortcuts.
    EXPECT_TRUE(host.findText(QStringLiteral("sd")).exists());
    host.pressKey(Key::Return);
    EXPECT_EQ(*log, std::vector<QString>{QStringLiteral("submit")});
}

// ---- focus -------------------------------------------------------------------------------------------------

enum class Field { Name, Email, Code };

class FocusForm : public Component {
public:
    View body() override {
        QString shown = QStringLiteral("none");
        if (auto f = focus.get()) {
            shown = *f == Field::Name    ? QStringLiteral("name")
                    : *f == Field::Email ? QStringLiteral("email")
                                         : QStringLiteral("code");
        }
        return VStack({TextField(QStringLiteral("Name"), name.binding()).focused(focus.equals(Field::Name)),
                       TextField(QStringLiteral("Email"), email.binding()).focused(focus.equals(Field::Email)),
                       SecureField(QStringLiteral("Code"), code.binding()).focused(focus.equals(Field::Code)),
                       Text(QStringLiteral("focus %1").arg(shown)),
                       Button(QStringLiteral("to email"), [this] { focus = Field::Email; }),
                       Button(QStringLiteral("unfocus"), [this] { focus.clear(); })});
    }

private:
    State<QString> name{this};
    State<QString> email{this};
    State<QString> code{this};
    FocusState<Field> focus{this};
};

TEST(FocusTest, TabMovesFocusInOrderAndWritesTheFocusState) {
    HeadlessHost host([] { return Make<FocusForm>(); });
    EXPECT_TRUE(host.findText(QStringLiteral("focus none")).exists());
    host.pressKey(Key::Tab);
    EXPECT_TRUE(host.findText(QStringLiteral("focus name")).exists());
    host.pressKey(Key::Tab);
    host.pressKey(Key::Tab);
    EXPECT_TRUE(host.findText(QStringLiteral("focus code")).exists());
    host.pressKey(Key::Tab);  // wraps round
    EXPECT_TRUE(host.findText(QStringLiteral("focus name")).exists());
    host.pressKey(Key::Tab, modifiers::shift);
    EXPECT_TRUE(host.findText(QStringLiteral("focus code")).exists());
    EXPECT_TRUE(host.find(Query::label(QStringLiteral("Code"))).isFocused());
}

TEST(FocusTest, WritingTheFocusStateMovesFocus) {
    HeadlessHost host([] { return Make<FocusForm>(); });
    host.findLabel(QStringLiteral("to email")).tap();
    EXPECT_TRUE(host.find(Query::label(QStringLiteral("Email"))).isFocused());
    EXPECT_TRUE(host.findText(QStringLiteral("focus email")).exists());
    host.typeText(QStringLiteral("a@b"));
    EXPECT_TRUE(host.findText(QStringLiteral("a@b")).exists());
    host.findLabel(QStringLiteral("unfocus")).tap();
    EXPECT_EQ(host.graph().focusedElement(), nullptr);
    EXPECT_TRUE(host.findText(QStringLiteral("focus none")).exists());
}

TEST(FocusTest, ArrowsEnterAFocusSectionAtItsFirstView) {
    auto field = [](const char* id) {
        return Text(QString::fromLatin1(id)).frame(60, 20).focusable().accessibilityIdentifier(QString::fromLatin1(id));
    };
    HeadlessHost host([&] {
        return HStack(40, {VStack(120, {field("a1"), field("a2")}), VStack(120, {field("b1"), field("b2")}).focusSection(),
                           VStack(120, {field("c1"), field("c2")})});
    });
    host.findId(QStringLiteral("a2")).focus();
    // b2 sits level with a2, but the section is entered at b1.
    host.pressKey(Key::Right);
    EXPECT_TRUE(host.findId(QStringLiteral("b1")).isFocused());
    host.pressKey(Key::Down);
    EXPECT_TRUE(host.findId(QStringLiteral("b2")).isFocused());
    // Leaving towards plain views picks the nearest one.
    host.pressKey(Key::Right);
    EXPECT_TRUE(host.findId(QStringLiteral("c2")).isFocused());
}

// ---- pointer -----------------------------------------------------------------------------------------------

class CursorRow : public Component {
public:
    View body() override {
        return HStack({Button(QStringLiteral("Go"), [] {}).disabled(!*enabled).cursor(CursorShape::PointingHand),
                       Button(QStringLiteral("enable"), [this] { enabled = true; })});
    }
    State<bool> enabled{this, false};
};

TEST(PointerTest, HandCursorIsDecidedWhenThePointerEnters) {
    HeadlessHost host([] { return Make<CursorRow>(); });
    auto go = host.findLabel(QStringLiteral("Go"));
    go.hover();
    EXPECT_EQ(host.cursor(), CursorShape::Arrow);
    // Enabled while the pointer rests on it: the arrow stays until the pointer leaves and comes back.
    static_cast<CursorRow*>(go.element()->parent->parent->component.get())->enabled = true;
    host.update();
    host.findLabel(QStringLiteral("Go")).hover();
    EXPECT_EQ(host.cursor(), CursorShape::Arrow);
    host.exitMouse();
    host.findLabel(QStringLiteral("Go")).hover();
    EXPECT_EQ(host.cursor(), CursorShape::PointingHand);
    host.exitMouse();
    EXPECT_EQ(host.cursor(), CursorShape::Arrow);
}

TEST(PointerTest, AClickNeedsPressAndReleaseOnTheSameButton) {
    int clicks = 0;
    HeadlessHost host([&clicks] {
        return HStack(40, {Button(QStringLiteral("One"), [&clicks] { ++clicks; }), Text(QStringLiteral("away"))});
    });
    const QPointF one = host.findLabel(QStringLiteral("One")).frame().center();
    host.press(one);
    EXPECT_TRUE(host.findLabel(QStringLiteral("One")).isPressed());
    host.release(host.findText(QStringLiteral("away")).frame().center());
    EXPECT_FALSE(host.findLabel(QStringLiteral("One")).isPressed());
    EXPECT_EQ(clicks, 0);
    host.tap(one);
    EXPECT_EQ(clicks, 1);
}

// A scroll over a list that scrolls only up and down, inside a view that scrolls sideways: each takes the movement
// along its own axis, so both move; the list's own axis is not passed on.
TEST(PointerTest, AScrollGoesOnToTheScrollViewThatTakesItsAxis) {
    HeadlessHost host(
        [] {
            Views rows;
            for (int i = 0; i < 40; ++i) {
                rows.push_back(Text(QStringLiteral("row %1").arg(i)).frame({.width = 600, .height = 30}));
            }
            return ScrollView(ScrollView(VStack(0, rows))
                                  .frame({.width = 600, .height = 200})
                                  .accessibilityIdentifier(QStringLiteral("list")),
                              scrollaxes::horizontal)
                .frame({.width = 300, .height = 200});
        },
        QSizeF(300, 200));
    const QRectF before = host.findText(QStringLiteral("row 0")).frame();
    host.findId(QStringLiteral("list")).scroll(60, 100);
    const QRectF after = host.findText(QStringLiteral("row 0")).frame();
    EXPECT_DOUBLE_EQ(after.left(), before.left() - 100) << "sideways by the outer view";
    EXPECT_DOUBLE_EQ(after.top(), before.top() - 60) << "down by the list alone, not twice";
}

// Taps find a button where it is drawn: moved out of its container by an offset, or carried with the rows of a
// scrolled list; never where a clip hides it.
TEST(PointerTest, TapsReachButtonsWhereTheyAreDrawn) {
    auto clicked = makeLog();
    auto button = [clicked](const QString& title) { return Button(title, [clicked, title] { clicked->push_back(title); }); };
    HeadlessHost host(
        [button] {
            Views rows;
            for (int i = 0; i < 40; ++i) {
                rows.push_back(button(QStringLiteral("row %1").arg(i)).frame({.height = 30}));
            }
            const FrameOptions box{.width = 100, .height = 30, .alignment = Alignment::leading()};
            return VStack(0,
                          {HStack(0, {button(QStringLiteral("moved out")).offset(150, 0)}).frame(box),
                           HStack(0, {button(QStringLiteral("clipped")).offset(150, 0)}).frame(box).clipped(),
                           ScrollView(VStack(0, rows)).frame({.height = 200}).accessibilityIdentifier(QStringLiteral("list"))});
        },
        QSizeF(300, 400));
    host.findId(QStringLiteral("list")).scroll(300);
    const struct {
        QString title;
        bool reached;
    } cases[] = {{QStringLiteral("moved out"), true}, {QStringLiteral("clipped"), false}, {QStringLiteral("row 12"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        clicked->clear();
        host.tap(host.findLabel(c.title).frame().center());
        EXPECT_EQ(*clicked, c.reached ? std::vector<QString>{c.title} : std::vector<QString>{});
    }
}

// ---- lifecycle and time ------------------------------------------------------------------------------------

class Ticker : public Component {
public:
    explicit Ticker(ShortcutLog log) : log_(std::move(log)) {}
    View body() override {
        auto log = log_;
        return Text(QStringLiteral("ticks %1").arg(*ticks))
            .onReceive(TimerPublisher::every(1), [this](Date) { ticks = *ticks + 1; })
            .onAppear([log] { log->push_back(QStringLiteral("appear")); })
            .onDisappear([log] { log->push_back(QStringLiteral("disappear")); });
    }

private:
    ShortcutLog log_;
    State<int> ticks{this, 0};
};

class Lifecycle : public Component {
public:
    explicit Lifecycle(ShortcutLog log) : log_(std::move(log)) {}
    View body() override {
        auto log = log_;
        return VStack({If(*showing, Make<Ticker>(log_)), Button(QStringLiteral("toggle"), [this] { showing = !*showing; }),
                       Button(QStringLiteral("next"), [this] { step = *step + 1; })})
            .onChange<int>(
                *step, [log](const int& was, const int& now) { log->push_back(QStringLiteral("step %1->%2").arg(was).arg(now)); })
            .task(QVariant(*step), [log, step = *step](TaskContext& task) {
                log->push_back(QStringLiteral("task %1 started").arg(step));
                task.onCancel([log, step] { log->push_back(QStringLiteral("task %1 cancelled").arg(step)); });
                task.sleep(2, [log, step] { log->push_back(QStringLiteral("task %1 finished").arg(step)); });
            });
    }

private:
    ShortcutLog log_;
    State<bool> showing{this, true};
    State<int> step{this, 0};
};

TEST(LifecycleTest, TimersFollowVirtualTimeAndStopWhenTheViewGoes) {
    ShortcutLog log = makeLog();
    HeadlessHost host([log] { return Make<Lifecycle>(log); });
    host.advance(3);
    EXPECT_TRUE(host.findText(QStringLiteral("ticks 3")).exists());
    host.findLabel(QStringLiteral("toggle")).tap();
    EXPECT_FALSE(host.findText(QStringLiteral("ticks 3")).exists());
    host.advance(5);
    host.findLabel(QStringLiteral("toggle")).tap();
    // A fresh ticker: new state, its own timer from now on.
    EXPECT_TRUE(host.findText(QStringLiteral("ticks 0")).exists());
    host.advance(1);
    EXPECT_TRUE(host.findText(QStringLiteral("ticks 1")).exists());
    const std::vector<QString> appearances(log->begin(), log->end());
    EXPECT_EQ(std::count(appearances.begin(), appearances.end(), QStringLiteral("appear")), 2);
    EXPECT_EQ(std::count(appearances.begin(), appearances.end(), QStringLiteral("disappear")), 1);
}

TEST(LifecycleTest, TaskRestartsWhenItsIdChangesAndTheOldRunIsCancelled) {
    ShortcutLog log = makeLog();
    HeadlessHost host([log] { return Make<Lifecycle>(log); });
    host.advance(1);
    host.findLabel(QStringLiteral("next")).tap();
    host.advance(1.5);  // the first run would have finished here
    host.advance(1);
    std::vector<QString> tasks;
    for (const auto& line : *log) {
        if (line.startsWith(QStringLiteral("task")) || line.startsWith(QStringLiteral("step"))) {
            tasks.push_back(line);
        }
    }
    EXPECT_EQ(tasks, (std::vector<QString>{QStringLiteral("task 0 started"), QStringLiteral("task 0 cancelled"),
                                           QStringLiteral("step 0->1"), QStringLiteral("task 1 started"),
                                           QStringLiteral("task 1 finished")}));
}

TEST(LifecycleTest, TimelineAndNotificationsDriveRebuilds) {
    const QString name = QStringLiteral("viewkit.test.ping");
    auto pings = std::make_shared<int>(0);
    HeadlessHost host([name, pings] {
        return VStack(
            {TimelineView(TimelineSchedule::periodic(Clock::current().now(), 60),
                          [](Date d) { return Text(QStringLiteral("at %1").arg(qint64(d.timeIntervalSince1970()) % 1000)); }),
             Text(QStringLiteral("pings")).onReceive(NotificationPublisher::named(name), [pings](const Notification&) {
                 ++*pings;
             })});
    });
    const qint64 start = qint64(Clock::current().now().timeIntervalSince1970()) % 1000;
    EXPECT_TRUE(host.findText(QStringLiteral("at %1").arg(start)).exists()) << host.dump().toStdString();
    host.advance(59);
    EXPECT_TRUE(host.findText(QStringLiteral("at %1").arg(start)).exists());
    host.advance(1);
    EXPECT_TRUE(host.findText(QStringLiteral("at %1").arg((start + 60) % 1000)).exists()) << host.dump().toStdString();
    host.advance(120);
    EXPECT_TRUE(host.findText(QStringLiteral("at %1").arg((start + 180) % 1000)).exists());
    NotificationCenter::defaultCenter().post(name);
    host.update();
    EXPECT_EQ(*pings, 1);
}

TEST(AnimationTest, AnimatedChangesAreRecordedAndApplyAtOnce) {
    class Box : public Component {
    public:
        View body() override {
            return VStack(
                {Button(QStringLiteral("grow"), [this] { withAnimation(Animation::easeInOut(0.15), [this] { big = true; }); })
                     .frame(*big ? 200 : 100, 20),
                 Button(QStringLiteral("slide"), [this] { on = !*on; }),
                 Circle().frame(10, 10).offset(*on ? 20 : 0, 0).animation(Animation::spring(), *on)});
        }
        State<bool> big{this, false};
        State<bool> on{this, false};
    };
    HeadlessHost host([] { return Make<Box>(); });
    host.findLabel(QStringLiteral("grow")).tap();
    ASSERT_EQ(host.graph().recordedTransactions().size(), 1u);
    EXPECT_EQ(host.graph().recordedTransactions()[0].animation, Animation::easeInOut(0.15));
    // End states apply at once.
    EXPECT_EQ(host.findLabel(QStringLiteral("grow")).element()->parent->frame.width(), 200);
    host.graph().clearRecordedTransactions();
    host.findLabel(QStringLiteral("slide")).tap();
    ASSERT_EQ(host.graph().recordedTransactions().size(), 1u);
    EXPECT_EQ(host.graph().recordedTransactions()[0].animation, Animation::spring());
}

// ---- scrolling ---------------------------------------------------------------------------------------------

class LongList : public Component {
public:
    View body() override {
        std::vector<int> rows(50);
        std::iota(rows.begin(), rows.end(), 0);
        return ScrollViewReader([rows](const ScrollViewProxy& proxy) {
            return VStack(
                {Button(QStringLiteral("jump"), [proxy] { proxy.scrollTo(40, UnitPoint::top()); }),
                 Button(QStringLiteral("reveal"), [proxy] { proxy.scrollTo(45); }),
                 ScrollView(VStack(0, {ForEach(
                                          rows, [](int i) { return i; },
                                          [](int i) { return Text(QStringLiteral("row %1").arg(i)).frame({.height = 20}); })}))
                     .frame({.height = 200})
                     .accessibilityIdentifier(QStringLiteral("scroller"))});
        });
    }
};

TEST(ScrollTest, ScrollReaderBringsRowsIntoViewAtTheAnchor) {
    HeadlessHost host([] { return Make<LongList>(); }, QSizeF(300, 400));
    const QRectF viewport = host.findId(QStringLiteral("scroller")).frame();
    // Each row is a text in a frame 20 high.
    auto row = [&](int i) { return host.findText(QStringLiteral("row %1").arg(i)).element()->parent->frame; };
    host.findLabel(QStringLiteral("jump")).tap();
    EXPECT_NEAR(row(40).top(), viewport.top(), 0.01);
    // The wheel scrolls and stops at the ends of the content.
    host.findId(QStringLiteral("scroller")).scroll(-10000);
    EXPECT_NEAR(row(0).top(), viewport.top(), 0.01);
    // Without an anchor the row is scrolled just into view: to the bottom edge.
    host.findLabel(QStringLiteral("reveal")).tap();
    EXPECT_NEAR(row(45).bottom(), viewport.bottom(), 0.01);
    host.findId(QStringLiteral("scroller")).scroll(10000);
    EXPECT_NEAR(row(49).bottom(), viewport.bottom(), 0.01);
}

// ---- controls ----------------------------------------------------------------------------------------------

class ShortcutControls : public Component {
public:
    View body() override {
        return VStack(
            {Toggle(QStringLiteral("Wi-Fi"), on.binding()).toggleStyle(togglestyles::switchStyle()),
             Picker(QStringLiteral("Size"), size.binding(),
                    std::vector<PickerOption<int>>{{0, QStringLiteral("S")}, {1, QStringLiteral("M")}, {2, QStringLiteral("L")}}),
             Picker(QStringLiteral("Seg"), size.binding(),
                    std::vector<PickerOption<int>>{{0, QStringLiteral("S")}, {1, QStringLiteral("M")}, {2, QStringLiteral("L")}})
                 .pickerStyle(PickerStyle::Segmented),
             Slider(level.binding(), 0, 10, 1).frame({.width = 200}).accessibilityIdentifier(QStringLiteral("slider")),
             HourMinutePicker(minutes.binding()),
             Text(QStringLiteral("on=%1 size=%2 level=%3 time=%4").arg(*on).arg(*size).arg(*level).arg(*minutes))});
    }

private:
    State<bool> on{this, false};
    State<int> size{this, 0};
    State<double> level{this, 5};
    State<int> minutes{this, 8 * 60 + 5};
};

EnvironmentValues withLocale(QLocale locale) {
    EnvironmentValues env;
    env.locale = std::move(locale);
    return env;
}

TEST(ControlsTest, ControlsWriteTheirBindings) {
    HeadlessHost host([] { return Make<ShortcutControls>(); }, QSizeF(500, 400), withLocale(QLocale::c()));
    auto summary = [&] { return host.find(Query::textContaining(QStringLiteral("on="))).text(); };
    EXPECT_EQ(host.findLabel(QStringLiteral("Wi-Fi")).accessibilityValue(), QStringLiteral("Off"));
    // The switch itself takes the click, not its title.
    host.findText(QStringLiteral("Wi-Fi")).tap();
    EXPECT_EQ(summary(), QStringLiteral("on=0 size=0 level=5 time=485"));
    host.tap(host.findLabel(QStringLiteral("Wi-Fi")).frame().topRight() + QPointF(-10, 9));
    EXPECT_EQ(host.findLabel(QStringLiteral("Wi-Fi")).accessibilityValue(), QStringLiteral("On"));

    // Segments select directly; the menu picker shows a check mark on the selection.
    host.findText(QStringLiteral("L")).tap();
    EXPECT_TRUE(summary().contains(QStringLiteral("size=2")));
    host.find(Query::predicate(QStringLiteral("pop-up"), [](const Element& e) { return e.kind() == NodeKind::MenuButton; }))
        .tap();
    ASSERT_TRUE(host.menu());
    EXPECT_EQ(host.menu()->checked, QStringList{QStringLiteral("L")});
    host.chooseMenuItem(QStringLiteral("M"));
    EXPECT_TRUE(summary().contains(QStringLiteral("size=1")));

    // Slider: a click sets the value where it lands, arrows step it.
    const QRectF slider = host.findId(QStringLiteral("slider")).frame();
    host.tap(QPointF(slider.right() - 8, slider.center().y()));
    EXPECT_TRUE(summary().contains(QStringLiteral("level=10")));
    host.pressKey(Key::Left);
    EXPECT_TRUE(summary().contains(QStringLiteral("level=9")));

    // Time picker: arrows step the focused field, digits replace it.
    host.findText(QStringLiteral("08")).tap();
    host.pressKey(Key::Up);
    EXPECT_TRUE(summary().contains(QStringLiteral("time=545"))) << summary().toStdString() << host.dump().toStdString();
    host.findText(QStringLiteral("05")).tap();
    host.typeText(QStringLiteral("42"));
    EXPECT_TRUE(summary().contains(QStringLiteral("time=582"))) << summary().toStdString();
}

class TimeOfDay : public Component {
public:
    View body() override { return VStack({HourMinutePicker(minutes.binding()), Text(QStringLiteral("time=%1").arg(*minutes))}); }
    State<int> minutes{this, 0};
};

// Where the locale writes a 12-hour clock the picker shows 12 to 11 and the day period, and writes the same
// minute of the day back.
TEST(ControlsTest, TheTimePickerFollowsTheLocalesClock) {
    HeadlessHost host([] { return Make<TimeOfDay>(); }, QSizeF(300, 100),
                      withLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
    auto time = [&] { return host.find(Query::textContaining(QStringLiteral("time="))).text(); };
    auto picker = [&] { return host.findLabel(QStringLiteral("Time")).accessibilityValue(); };
    EXPECT_EQ(picker(), QStringLiteral("12:00 AM")) << "midnight";
    host.findText(QStringLiteral("12")).tap();
    host.pressKey(Key::Down);
    EXPECT_EQ(time(), QStringLiteral("time=660")) << "the hour steps within its half of the day";
    host.pressKey(Key::Up);
    host.pressKey(Key::Up);
    EXPECT_EQ(picker(), QStringLiteral("1:00 AM"));
    host.typeText(QStringLiteral("12"));
    EXPECT_EQ(time(), QStringLiteral("time=0")) << "12 AM is midnight";
    host.typeText(QStringLiteral("7"));
    host.findText(QStringLiteral("AM")).tap();
    host.typeText(QStringLiteral("p"));
    EXPECT_EQ(time(), QStringLiteral("time=1140"));
    EXPECT_EQ(picker(), QStringLiteral("7:00 PM"));
    host.pressKey(Key::Up);
    EXPECT_EQ(time(), QStringLiteral("time=420"));

    HeadlessHost twentyFour([] { return Make<TimeOfDay>(); }, QSizeF(300, 100),
                            withLocale(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(twentyFour.findLabel(QStringLiteral("Time")).accessibilityValue(), QStringLiteral("00:00"));
    EXPECT_FALSE(twentyFour.findText(QStringLiteral("AM")).exists());
}

// ---- measuring ---------------------------------------------------------------------------------------------

// What assistive technology reads: a combined row speaks its texts as one label, a hidden view and all inside
// it are skipped, values and hints may sit on a control's body.
TEST(AccessibilityTest, CombinedRowsHiddenViewsValuesHintsAndTraits) {
    HeadlessHost host([] {
        return VStack({HStack(4, {View(Image::system(QStringLiteral("plus"))).accessibilityHidden(),
                                  Text(QStringLiteral("Invite members"))})
                           .accessibilityElement(AccessibilityChildBehavior::Combine)
                           .accessibilityHint(QStringLiteral("Share an invite link"))
                           .accessibilityIdentifier(QStringLiteral("invite")),
                       Button(QStringLiteral("Refresh"), [] {})
                           .accessibilityLabel(QStringLiteral("Refresh members"))
                           .accessibilityValue(QStringLiteral("Shown"))
                           .accessibilityIdentifier(QStringLiteral("refresh")),
                       VStack({Text(QStringLiteral("Behind"))}).accessibilityHidden(),
                       Text(QStringLiteral("Title")).accessibilityAddTraits(traits::header)});
    });
    auto invite = host.findId(QStringLiteral("invite"));
    EXPECT_EQ(invite.accessibilityLabel(), QStringLiteral("Invite members"));
    EXPECT_EQ(invite.accessibilityHint(), QStringLiteral("Share an invite link"));
    EXPECT_FALSE(invite.isAccessibilityHidden());
    auto plus =
        invite.find(Query::predicate(QStringLiteral("the symbol"), [](const Element& e) { return e.kind() == NodeKind::Image; }));
    ASSERT_TRUE(plus.exists());
    EXPECT_TRUE(plus.isAccessibilityHidden());

    auto refresh = host.findLabel(QStringLiteral("Refresh members"));
    ASSERT_TRUE(refresh.exists());
    EXPECT_EQ(refresh.accessibilityValue(), QStringLiteral("Shown"));
    EXPECT_EQ(refresh.accessibilityHint(), QString());

    EXPECT_TRUE(host.findText(QStringLiteral("Behind")).isAccessibilityHidden()) << "hidden with the stack around it";
    auto title = host.findText(QStringLiteral("Title"));
    EXPECT_FALSE(title.isAccessibilityHidden());
    EXPECT_TRUE(title.accessibilityTraits() & traits::header);
}

TEST(FittingSizeTest, MeasuresTheContentWithoutMovingIt) {
    HeadlessHost host(
        [] {
            return VStack(0, {Text(QStringLiteral("A popover")).frame(240, 30), Color::red().frame({.height = 50})});
        },
        QSizeF(800, 600));
    const QRectF before = host.findText(QStringLiteral("A popover")).frame();
    EXPECT_EQ(host.graph().fittingSize(), QSizeF(240, 80)) << "its ideal size";
    EXPECT_EQ(host.graph().fittingSize(ProposedSize{300.0, std::nullopt}), QSizeF(300, 80)) << "a given width";
    EXPECT_EQ(host.findText(QStringLiteral("A popover")).frame(), before);
}

}  // namespace
}  // namespace plumloft::viewkit
