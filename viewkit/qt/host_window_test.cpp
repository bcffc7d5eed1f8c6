#include "viewkit/qt/host_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>

#include "platform/foundation/manual_run_loop.h"
#include "platform/workspace/window_level.h"
#include "viewkit/controls.h"
#include "viewkit/qt/graph_surface.h"
#include "viewkit/qt/host_test_support.h"
#include "viewkit/qt/popover_frame.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::viewkit::qt {
namespace {

TEST(WindowFlagsTest, FollowStyleAndLevel) {
    const WindowStyleMask titled;
    WindowStyleMask fixed;
    fixed.resizable = false;
    fixed.miniaturizable = false;
    WindowStyleMask borderless;
    borderless.titled = false;
    struct Case {
        const char* name;
        WindowStyleMask style;
        bool transparentTitleBar;
        HostWindowLevel level;
        bool service;
        Qt::WindowFlags present;
        Qt::WindowFlags absent;
    };
    const Case cases[] = {
        {"titled window has the window manager's title bar and buttons", titled, false, HostWindowLevel::Normal, false,
         Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint,
         Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint},
        {"fixed size has no maximise and no minimise when not miniaturizable", fixed, false, HostWindowLevel::Normal, false,
         Qt::WindowCloseButtonHint, Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint},
        {"a transparent title bar is drawn by the host", titled, true, HostWindowLevel::Normal, false, Qt::FramelessWindowHint,
         Qt::WindowTitleHint},
        {"borderless", borderless, false, HostWindowLevel::Normal, false, Qt::FramelessWindowHint, Qt::WindowTitleHint},
        {"floating stays on top", titled, false, HostWindowLevel::Floating, false, Qt::WindowStaysOnTopHint,
         Qt::FramelessWindowHint},
        {"status stays on top", borderless, false, HostWindowLevel::Status, false, Qt::WindowStaysOnTopHint,
         Qt::X11BypassWindowManagerHint},
        {"highest with the level service stays managed", titled, false, HostWindowLevel::Highest, true,
         Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint, Qt::X11BypassWindowManagerHint},
        {"highest without it bypasses the window manager", titled, false, HostWindowLevel::Highest, false,
         Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint, Qt::WindowTitleHint},
    };
    for (const Case& c : cases) {
        const Qt::WindowFlags flags = windowFlagsFor(c.style, c.transparentTitleBar, c.level, c.service);
        EXPECT_EQ(flags & c.present, c.present) << c.name;
        EXPECT_EQ(flags & c.absent, Qt::WindowFlags()) << c.name;
    }
}

TEST(FileDialogFiltersTest, TypesBecomePatterns) {
    struct Case {
        QStringList types;
        QStringList filters;
    };
    const Case cases[] = {
        {{QStringLiteral("public.png"), QStringLiteral("json")}, {QStringLiteral("Supported files (*.png *.json)")}},
        {{QStringLiteral("*.txt")}, {QStringLiteral("Supported files (*.txt)")}},
        {{QStringLiteral("public.image"), QStringLiteral("public.item")},
         {QStringLiteral("Supported files (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.svg *.tiff *.heic)"),
          QStringLiteral("All files (*)")}},
        {{}, {QStringLiteral("All files (*)")}},
        {{QStringLiteral("Applications (*.desktop)"), QStringLiteral("Programs (*)")},
         {QStringLiteral("Applications (*.desktop)"), QStringLiteral("Programs (*)")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileDialogFilters(c.types), c.filters) << c.types.join(QLatin1Char(',')).toStdString();
    }
}

struct Presenter : Component {
    View body() override {
        return VStack({Button(QStringLiteral("Sheet"), [this] { sheet.set(true); })
                           .sheet(sheet.binding(),
                                  [this] {
                                      return VStack({Text(QStringLiteral("In the sheet")),
                                                     Button(QStringLiteral("More"), [this] { inner.set(true); })
                                                         .sheet(inner.binding(),
                                                                [] { return Text(QStringLiteral("Second sheet")).padding(40); }),
                                                     Picker(QStringLiteral("Length"), length.binding(),
                                                            std::vector<PickerOption<int>>{{5, QStringLiteral("5 minutes")},
                                                                                           {10, QStringLiteral("10 minutes")}}),
                                                     Button(QStringLiteral("Forget"), [this] { sheetAlert.set(true); })
                                                         .alert(QStringLiteral("Erase?"), sheetAlert.binding(),
                                                                {AlertButton::cancel()}),
                                                     Button(QStringLiteral("Done and ask"),
                                                            [this] {
                                                                sheet.set(false);
                                                                alert.set(true);
                                                            }),
                                                     Button(QStringLiteral("Done"), [this] { sheet.set(false); })})
                                          .padding(20);
                                  }),
                       Button(QStringLiteral("Popover"), [this] { popover.set(true); })
                           .popover(popover.binding(), Edge::Bottom, [] { return Text(QStringLiteral("Popped")).padding(10); }),
                       Button(QStringLiteral("Alert"), [this] { alert.set(true); })
                           .alert(QStringLiteral("Delete?"), alert.binding(),
                                  {AlertButton::destructive(QStringLiteral("Delete"), [this] { deleted.set(deleted.get() + 1); }),
                                   AlertButton::cancel()}),
                       Menu(QStringLiteral("Actions"),
                            [this] {
                                return std::vector<MenuItem>{
                                    MenuItem::item(QStringLiteral("Rename"), [this] { renamed.set(true); }),
                                    MenuItem::item(QStringLiteral("Off"), [] {}).disabled()};
                            })})
            .padding(20)
            .preferredColorScheme(scheme.get());
    }
    State<std::optional<ColorScheme>> scheme{this, std::nullopt};
    State<bool> sheet{this, false};
    State<bool> inner{this, false};
    State<int> length{this, 5};
    State<bool> sheetAlert{this, false};
    State<bool> popover{this, false};
    State<bool> alert{this, false};
    State<int> deleted{this, 0};
    State<bool> renamed{this, false};
};

// A window of the host on the offscreen platform, driven through its graph and its Qt widgets.
class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.identifier = QStringLiteral("test");
        options.title = QStringLiteral("Test");
        options.contentSize = QSizeF(600, 400);
        window_ = std::make_unique<HostWindow>([] { return Make<Presenter>(); }, options);
        window_->makeKeyAndOrderFront();
        settle();
    }
    void TearDown() override {
        window_.reset();
        settle();
    }
    void settle() { testsupport::settle(loop_, window_ ? &window_->graph() : nullptr); }
    Presenter& presenter() { return testsupport::component<Presenter>(window_->graph()); }
    QWidget* presented(const QString& kind) {
        for (QWidget* w : window_->presentationWindows()) {
            if (w->objectName() == kind && w->isVisible()) {
                return w;
            }
        }
        return nullptr;
    }
    void tapText(const QString& text) {
        Element* target = testsupport::findElement(
            window_->graph(), [&](const Element& e) { return e.kind() == NodeKind::Text && as<TextNode>(*e.node).text == text; });
        ASSERT_NE(target, nullptr) << text.toStdString();
        window_->graph().tap(target->frame.center());
        settle();
    }

    ManualRunLoop loop_;
    std::unique_ptr<HostWindow> window_;
};

TEST_F(HostWindowTest, SheetIsAModalChildWindowCentredOverItsParent) {
    tapText(QStringLiteral("Sheet"));
    QWidget* sheet = presented(QStringLiteral("sheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isWindow());
    EXPECT_EQ(sheet->parentWidget(), window_->widget());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_LE((sheet->geometry().center() - window_->widget()->geometry().center()).manhattanLength(), 2);
    // Attached to its window and framed only by its views: no title bar of the window manager over their own.
    EXPECT_EQ(sheet->windowType(), Qt::Dialog);
    EXPECT_TRUE(sheet->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_NE(sheet->windowHandle(), nullptr);
    EXPECT_EQ(sheet->windowHandle()->transientParent(), window_->widget()->windowHandle());

    // A close request (Alt+F4, a pager) asks the views, which close the sheet by their state.
    sheet->close();
    settle();
    EXPECT_FALSE(presenter().sheet.get());
    EXPECT_EQ(presented(QStringLiteral("sheet")), nullptr);
}

TEST_F(HostWindowTest, ASheetOverASheetStacksOverIt) {
    tapText(QStringLiteral("Sheet"));
    QWidget* first = presented(QStringLiteral("sheet"));
    ASSERT_NE(first, nullptr);
    tapText(QStringLiteral("More"));
    std::vector<QWidget*> sheets;
    for (QWidget* w : window_->presentationWindows()) {
        if (w->objectName() == QStringLiteral("sheet") && w->isVisible()) {
            sheets.push_back(w);
        }
    }
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0], first);
    EXPECT_EQ(sheets[1]->parentWidget(), first) << "the second sheet belongs to the first";
    EXPECT_LE((sheets[1]->geometry().center() - first->geometry().center()).manhattanLength(), 2);
    // Closing the outer sheet takes the inner one with it.
    presenter().sheet.set(false);
    settle();
    EXPECT_EQ(presented(QStringLiteral("sheet")), nullptr);
}

// What a sheet's views present (a picker's menu, an alert) belongs to the sheet and shows over it; the sheet
// stays up meanwhile.
TEST_F(HostWindowTest, PresentationsOverASheetBelongToIt) {
    tapText(QStringLiteral("Sheet"));
    QWidget* sheet = presented(QStringLiteral("sheet"));
    ASSERT_NE(sheet, nullptr);

    Element* picker = nullptr;
    window_->graph().forEachElement([&](Element& e, const Layer& layer) {
        if (!picker && layer.kind == LayerKind::Sheet && e.kind() == NodeKind::MenuButton) {
            picker = &e;
        }
    });
    ASSERT_NE(picker, nullptr);
    window_->graph().tap(picker->frame.center());
    settle();
    auto* menu = qobject_cast<QMenu*>(presented(QStringLiteral("menu")));
    ASSERT_NE(menu, nullptr) << "the picker's menu";
    // Anchored at the picker inside the sheet, not at the same coordinates of the window under it.
    const QRect anchor = window_->globalRect(picker->frame, picker);
    EXPECT_TRUE(sheet->geometry().contains(anchor.center()));
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions()[1]->trigger();
    menu->hide();
    settle();
    EXPECT_EQ(presenter().length.get(), 10);
    EXPECT_EQ(presented(QStringLiteral("sheet")), sheet);

    tapText(QStringLiteral("Forget"));
    auto* box = qobject_cast<QMessageBox*>(presented(QStringLiteral("alert")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Erase?"));
    EXPECT_EQ(box->parentWidget(), sheet);
    box->reject();
    settle();
    EXPECT_FALSE(presenter().sheetAlert.get());
    EXPECT_EQ(presented(QStringLiteral("alert")), nullptr);
    EXPECT_EQ(presented(QStringLiteral("sheet")), sheet);
}

// In one update the sheet closes and the window's alert opens: the alert belongs to the window, not to the sheet
// on its way out, and stays once the sheet is deleted.
TEST_F(HostWindowTest, AnAlertThatReplacesASheetOutlivesIt) {
    tapText(QStringLiteral("Sheet"));
    QPointer<QWidget> sheet = presented(QStringLiteral("sheet"));
    ASSERT_TRUE(sheet);
    tapText(QStringLiteral("Done and ask"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_FALSE(sheet) << "the closed sheet is deleted";
    auto* box = qobject_cast<QMessageBox*>(presented(QStringLiteral("alert")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Delete?"));
    EXPECT_EQ(box->parentWidget(), window_->widget());
}

TEST_F(HostWindowTest, SheetClosesWhenItsStateSaysSo) {
    tapText(QStringLiteral("Sheet"));
    ASSERT_NE(presented(QStringLiteral("sheet")), nullptr);
    tapText(QStringLiteral("Done"));
    EXPECT_EQ(presented(QStringLiteral("sheet")), nullptr);
    EXPECT_TRUE(window_->widget()->isVisible());
}

TEST_F(HostWindowTest, PopoverIsAPopupThatHangsBelowItsButton) {
    tapText(QStringLiteral("Popover"));
    auto* popover = static_cast<PopoverFrame*>(presented(QStringLiteral("popover")));
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->windowFlags() & Qt::Popup);
    Element* button = testsupport::findElement(window_->graph(), [](const Element& e) {
        return e.kind() == NodeKind::Button && textOf(e) == QStringLiteral("Popover");
    });
    ASSERT_NE(button, nullptr);
    const QRect anchor = window_->globalRect(button->frame, button);
    EXPECT_GT(popover->bodyGeometry().top(), anchor.bottom());
    EXPECT_NEAR(popover->arrowTip().x(), anchor.center().x(), 2);

    // Closing the popup (a click elsewhere) tells the views.
    popover->hide();
    settle();
    EXPECT_FALSE(presenter().popover.get());
    EXPECT_EQ(presented(QStringLiteral("popover")), nullptr);
}

TEST_F(HostWindowTest, AlertIsAMessageBoxWhoseButtonsRunTheirActions) {
    tapText(QStringLiteral("Alert"));
    auto* box = qobject_cast<QMessageBox*>(presented(QStringLiteral("alert")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Delete?"));
    QStringList titles;
    QPushButton* destructive = nullptr;
    for (QAbstractButton* b : box->buttons()) {
        titles << b->text();
        if (b->text() == QStringLiteral("Delete")) {
            destructive = qobject_cast<QPushButton*>(b);
        }
    }
    EXPECT_EQ(titles.size(), 2);
    ASSERT_NE(destructive, nullptr);
    // Return must not delete: the default is Cancel.
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Cancel"));
    destructive->click();
    settle();
    EXPECT_EQ(presenter().deleted.get(), 1);
    EXPECT_FALSE(presenter().alert.get());
    EXPECT_EQ(presented(QStringLiteral("alert")), nullptr);
}

TEST_F(HostWindowTest, MenuIsAQMenuAndChoosingRunsTheItem) {
    Element* menuButton =
        testsupport::findElement(window_->graph(), [](const Element& e) { return e.kind() == NodeKind::MenuButton; });
    ASSERT_NE(menuButton, nullptr);
    window_->graph().tap(menuButton->frame.center());
    settle();
    auto* menu = qobject_cast<QMenu*>(presented(QStringLiteral("menu")));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    menu->actions()[0]->trigger();
    menu->hide();
    settle();
    EXPECT_TRUE(presenter().renamed.get());
    EXPECT_EQ(presented(QStringLiteral("menu")), nullptr);
}

// Entries are told apart by place, not title: "Remove" at the top, in a section and in a submenu each run their own.
TEST_F(HostWindowTest, EachOfSeveralSameTitledMenuEntriesRunsItsOwnAction) {
    auto ran = std::make_shared<QStringList>();
    const auto remove = [ran](const char* which) {
        return MenuItem::item(QStringLiteral("Remove"), [ran, which] { *ran << QString::fromLatin1(which); });
    };
    WindowOptions options;
    options.identifier = QStringLiteral("menus");
    options.contentSize = QSizeF(300, 200);
    window_ = std::make_unique<HostWindow>(
        [remove] {
            return Menu(QStringLiteral("Actions"), [remove] {
                return std::vector<MenuItem>{remove("top"), MenuItem::section(QStringLiteral("Kivo"), {remove("section")}),
                                             MenuItem::submenu(QStringLiteral("More"), {remove("submenu")})};
            });
        },
        options);
    window_->makeKeyAndOrderFront();
    settle();
    for (const char* expected : {"top", "section", "submenu"}) {
        SCOPED_TRACE(expected);
        Element* menuButton =
            testsupport::findElement(window_->graph(), [](const Element& e) { return e.kind() == NodeKind::MenuButton; });
        ASSERT_NE(menuButton, nullptr);
        window_->graph().tap(menuButton->frame.center());
        settle();
        auto* menu = qobject_cast<QMenu*>(presented(QStringLiteral("menu")));
        ASSERT_NE(menu, nullptr);
        std::vector<QAction*> removes;
        std::function<void(QMenu*)> collect = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->menu()) {
                    collect(a->menu());
                } else if (a->text() == QStringLiteral("Remove")) {
                    removes.push_back(a);
                }
            }
        };
        collect(menu);
        ASSERT_EQ(removes.size(), 3u);
        const size_t index = size_t(ran->size());
        removes[index]->trigger();
        menu->hide();
        settle();
        ASSERT_EQ(ran->size(), qsizetype(index + 1));
        EXPECT_EQ(ran->last(), QString::fromLatin1(expected));
    }
}

TEST_F(HostWindowTest, NativePresentationsFollowTheWindowsScheme) {
    auto isDark = [](QWidget* w) { return w && w->palette().color(QPalette::Window).lightness() < 100; };
    EXPECT_EQ(window_->graph().colorScheme(), ColorScheme::Light);
    presenter().scheme.set(ColorScheme::Dark);
    settle();
    EXPECT_EQ(window_->graph().colorScheme(), ColorScheme::Dark);
    EXPECT_LT(window_->widget()->grab().toImage().pixelColor(590, 390).lightness(), 100) << "the window's own background";

    tapText(QStringLiteral("Sheet"));
    EXPECT_TRUE(isDark(presented(QStringLiteral("sheet"))));
    presenter().sheet.set(false);
    settle();
    tapText(QStringLiteral("Alert"));
    EXPECT_TRUE(isDark(presented(QStringLiteral("alert"))));
    presenter().alert.set(false);
    settle();
    Element* menuButton =
        testsupport::findElement(window_->graph(), [](const Element& e) { return e.kind() == NodeKind::MenuButton; });
    ASSERT_NE(menuButton, nullptr);
    window_->graph().tap(menuButton->frame.center());
    settle();
    QWidget* menu = presented(QStringLiteral("menu"));
    EXPECT_TRUE(isDark(menu));
    EXPECT_GT(menu->palette().color(QPalette::WindowText).lightness(), 180) << "with light text";
}

struct RecordingDelegate : HostWindowDelegate {
    void windowDidBecomeKey(HostWindow&) override { events << QStringLiteral("key"); }
    void windowDidResignKey(HostWindow&) override { events << QStringLiteral("resign"); }
    bool windowShouldClose(HostWindow&) override {
        events << QStringLiteral("should close");
        return allowClose;
    }
    void windowWillClose(HostWindow&) override { events << QStringLiteral("will close"); }
    QStringList events;
    bool allowClose = false;
};

TEST_F(HostWindowTest, CloseAsksTheDelegateAndKeepsTheWindow) {
    RecordingDelegate delegate;
    window_->setDelegate(&delegate);
    window_->performClose();
    settle();
    EXPECT_TRUE(window_->isVisible()) << "the delegate refused";
    delegate.allowClose = true;
    window_->performClose();
    settle();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(delegate.events.filter(QStringLiteral("close")),
              (QStringList{QStringLiteral("should close"), QStringLiteral("should close"), QStringLiteral("will close")}));

    // Code closes without asking; the window and its views' state are kept for the next showing.
    presenter().deleted.set(7);
    window_->makeKeyAndOrderFront();
    settle();
    delegate.events.clear();
    window_->close();
    settle();
    EXPECT_EQ(delegate.events.filter(QStringLiteral("close")), QStringList{QStringLiteral("will close")});
    window_->makeKeyAndOrderFront();
    settle();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(presenter().deleted.get(), 7);
}

TEST_F(HostWindowTest, KeyStateReachesTheDelegate) {
    RecordingDelegate delegate;
    window_->setDelegate(&delegate);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    settle();
    QApplication::setActiveWindow(window_->widget());
    settle();
    EXPECT_TRUE(window_->isKeyWindow());
    QApplication::setActiveWindow(&other);
    settle();
    EXPECT_FALSE(window_->isKeyWindow());
    const QStringList keyEvents = delegate.events.filter(QRegularExpression(QStringLiteral("^(key|resign)$")));
    ASSERT_GE(keyEvents.size(), 2) << delegate.events.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(keyEvents.mid(keyEvents.size() - 2), (QStringList{QStringLiteral("key"), QStringLiteral("resign")}));
}

TEST_F(HostWindowTest, ResizingLaysTheViewsOutAgain) {
    window_->widget()->resize(700, 500);
    settle();
    EXPECT_EQ(window_->graph().windowSize(), QSizeF(700, 500));
    EXPECT_EQ(window_->surface()->size(), QSize(700, 500));
}

}  // namespace
}  // namespace plumloft::viewkit::qt

namespace plumloft::viewkit::qt {
namespace {

struct RecordingLevel : WindowLevel {
    void showAtHighestLevel(QWindow* window) override { shown.push_back(window); }
    std::vector<QWindow*> shown;
};

TEST(HostWindowLevelTest, TheHighestLevelGoesThroughTheWindowLevelService) {
    ManualRunLoop loop;
    RecordingLevel service;
    HostWindow::setHighestLevelService(&service);
    WindowOptions options;
    options.style.titled = false;
    options.level = HostWindowLevel::Highest;
    HostWindow window([] { return Text(QStringLiteral("Paused")); }, options);
    window.makeKeyAndOrderFront();
    ASSERT_EQ(service.shown.size(), 1u);
    EXPECT_EQ(service.shown.front(), window.widget()->windowHandle());
    EXPECT_FALSE(window.widget()->windowFlags() & Qt::X11BypassWindowManagerHint);

    // Back to an ordinary level: the window manager's own stacking applies again.
    window.setLevel(HostWindowLevel::Normal);
    EXPECT_FALSE(window.widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(service.shown.size(), 1u);
    HostWindow::setHighestLevelService(nullptr);
}

TEST(HostWindowTitleBarTest, ATransparentTitleBarIsDrawnOverFullSizeContent) {
    ManualRunLoop loop;
    WindowOptions options;
    options.style.fullSizeContentView = true;
    options.titlebarAppearsTransparent = true;
    options.style.resizable = false;
    options.contentSize = QSizeF(880, 600);
    HostWindow window([] { return VStack(0, {Text(QStringLiteral("Settings")), Spacer()}); }, options);
    window.makeKeyAndOrderFront();
    QApplication::processEvents();
    EXPECT_TRUE(window.widget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.widget()->size(), QSize(880, 600));
    EXPECT_EQ(window.widget()->minimumSize(), window.widget()->maximumSize()) << "fixed size";
    // The content fills the window; the views keep their words below the drawn title bar.
    EXPECT_EQ(window.surface()->geometry(), QRect(0, 0, 880, 600));
    Element* text = testsupport::findElement(window.graph(), [](const Element& e) { return e.kind() == NodeKind::Text; });
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->frame.top(), 28);
}

// The drawn title bar carries the desktop's window buttons at its right end, close at the corner; they act on a
// release over them, and close goes through the delegate as the window manager's close does.
TEST(HostWindowTitleBarTest, ItsButtonsSitAtTheRightAndAct) {
    ManualRunLoop loop;
    struct Refusing : HostWindowDelegate {
        int asked = 0;
        bool windowShouldClose(HostWindow&) override {
            ++asked;
            return false;
        }
    } delegate;
    WindowOptions options;
    options.style.fullSizeContentView = true;
    options.titlebarAppearsTransparent = true;
    options.contentSize = QSizeF(700, 500);
    HostWindow window([] { return Color::black(); }, options);
    window.setDelegate(&delegate);
    window.makeKeyAndOrderFront();
    QApplication::processEvents();

    const QRect close = window.titleBarButtonRect(TitleStripButton::Close);
    const QRect minimize = window.titleBarButtonRect(TitleStripButton::Minimize);
    ASSERT_FALSE(close.isEmpty());
    ASSERT_FALSE(minimize.isEmpty());
    EXPECT_GT(close.left(), 700 - 40) << "close sits at the right corner";
    EXPECT_LT(minimize.right(), close.left()) << "minimise to its left";
    EXPECT_LE(close.bottom(), 28);

    auto mouse = [&](QEvent::Type type, QPoint at) {
        QWidget* target = window.widget()->childAt(at);
        ASSERT_NE(target, nullptr);
        const QPoint local = target->mapFrom(window.widget(), at);
        QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    // A press that slides off the button does nothing.
    mouse(QEvent::MouseButtonPress, close.center());
    mouse(QEvent::MouseButtonRelease, close.center() - QPoint(200, 0));
    EXPECT_EQ(delegate.asked, 0);
    mouse(QEvent::MouseButtonPress, close.center());
    mouse(QEvent::MouseButtonRelease, close.center());
    EXPECT_EQ(delegate.asked, 1) << "the close button asks the delegate";
    EXPECT_TRUE(window.isVisible());

    options.style.closable = false;
    options.style.miniaturizable = false;
    HostWindow bare([] { return Color::black(); }, options);
    EXPECT_TRUE(bare.titleBarButtonRect(TitleStripButton::Close).isEmpty());
    EXPECT_TRUE(bare.titleBarButtonRect(TitleStripButton::Minimize).isEmpty());
}

// On a desktop that keeps no minimised state no window offers to minimise, in the drawn title bar or through the
// window manager's; close keeps its corner.
TEST(HostWindowTitleBarTest, NoMinimiseWhereTheDesktopIgnoresIt) {
    ManualRunLoop loop;
    struct Restore {
        ~Restore() { HostWindow::setMinimizeHonoured(true); }
    } restore;
    HostWindow::setMinimizeHonoured(false);
    WindowOptions drawn;
    drawn.style.fullSizeContentView = true;
    drawn.titlebarAppearsTransparent = true;
    drawn.contentSize = QSizeF(700, 500);
    HostWindow window([] { return Color::black(); }, drawn);
    window.makeKeyAndOrderFront();
    QApplication::processEvents();
    EXPECT_TRUE(window.titleBarButtonRect(TitleStripButton::Minimize).isEmpty());
    const QRect close = window.titleBarButtonRect(TitleStripButton::Close);
    ASSERT_FALSE(close.isEmpty());
    EXPECT_GT(close.left(), 700 - 40);

    WindowOptions managed;
    HostWindow framed([] { return Color::black(); }, managed);
    EXPECT_FALSE(framed.widget()->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(framed.widget()->windowFlags() & Qt::WindowCloseButtonHint);
}

// A window rendered into an image finer than its screen (a screenshot for a HiDPI display) draws the pictures it
// makes of its views at the image's resolution: made at its own and scaled up, their edges would blur.
TEST(HostWindowRenderTest, RenderedAtTwiceItsSizeItsMaskedViewsStaySharp) {
    ManualRunLoop loop;
    WindowOptions options;
    options.contentSize = QSizeF(200, 120);
    HostWindow window(
        [] {
            return ZStack({Color::white(), HStack(0, {Color::black().frame(20, 40), Color::white().frame(20, 40)})
                                               .mask(Rectangle())
                                               .accessibilityIdentifier(QStringLiteral("masked"))});
        },
        options);
    window.makeKeyAndOrderFront();
    QApplication::processEvents();
    const Element* masked = testsupport::findIdentifier(window.graph(), QStringLiteral("masked"));
    ASSERT_NE(masked, nullptr);
    ASSERT_EQ(masked->frame.size(), QSizeF(40, 40));

    QImage twice(window.surface()->size() * 2, QImage::Format_ARGB32_Premultiplied);
    twice.setDevicePixelRatio(2);
    // Twice: the second render draws from what the first kept.
    for (int render = 0; render < 2; ++render) {
        twice.fill(Qt::red);
        window.surface()->render(&twice);
        const QPoint edge = (masked->frame.topLeft() + QPointF(20, 20)).toPoint() * 2;
        EXPECT_EQ(twice.pixelColor(edge - QPoint(1, 0)).name(), QStringLiteral("#000000")) << "render " << render;
        EXPECT_EQ(twice.pixelColor(edge).name(), QStringLiteral("#ffffff")) << "render " << render;
    }
}

}  // namespace
}  // namespace plumloft::viewkit::qt
