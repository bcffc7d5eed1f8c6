#include <gtest/gtest.h>

#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;
using Log = std::shared_ptr<std::vector<QString>>;

struct SheetsEnv {
    Log log = std::make_shared<std::vector<QString>>();
    HeadlessHost* host = nullptr;
};

struct SheetsKey {
    using Value = std::shared_ptr<SheetsEnv>;
    static Value defaultValue() { return nullptr; }
};

// The second sheet: closes itself, or closes both sheets through its parent's binding.
class Inner : public Component {
public:
    explicit Inner(Binding<bool> outer) : outer_(std::move(outer)) {}
    View body() override {
        auto env = environment().get<SheetsKey>();
        return VStack({Text(QStringLiteral("inner")), Button(QStringLiteral("close inner"), [this] { environment().dismiss(); }),
                       Button(QStringLiteral("close all"), [this] { outer_.set(false); })})
            .onDisappear([env] { env->log->push_back(QStringLiteral("inner disappeared")); });
    }

private:
    Binding<bool> outer_;
};

class Outer : public Component {
public:
    explicit Outer(Binding<bool> self) : self_(std::move(self)) {}
    View body() override {
        auto env = environment().get<SheetsKey>();
        return VStack({Text(QStringLiteral("outer")), Button(QStringLiteral("open inner"), [this] { inner = true; })})
            .onDisappear([env] { env->log->push_back(QStringLiteral("outer disappeared")); })
            .sheet(
                inner.binding(), [self = self_] { return Make<Inner>(self); },
                [env] { env->log->push_back(QStringLiteral("inner dismissed, sheets left %1").arg(env->host->sheetCount())); });
    }

private:
    Binding<bool> self_;
    State<bool> inner{this, false};
};

class Window : public Component {
public:
    View body() override {
        auto env = environment().get<SheetsKey>();
        return VStack({Text(QStringLiteral("window")), Button(QStringLiteral("open outer"), [this] { outer = true; })})
            .onDisappear([env] { env->log->push_back(QStringLiteral("window disappeared")); })
            .sheet(
                outer.binding(), [b = outer.binding()] { return Make<Outer>(b); },
                [env] { env->log->push_back(QStringLiteral("outer dismissed, sheets left %1").arg(env->host->sheetCount())); });
    }

private:
    State<bool> outer{this, false};
};

class StackedSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        env->host = &host;
        host.findLabel(QStringLiteral("open outer")).tap();
        host.findLabel(QStringLiteral("open inner")).tap();
        ASSERT_EQ(host.sheetCount(), 2u);
    }
    std::shared_ptr<SheetsEnv> env = std::make_shared<SheetsEnv>();
    HeadlessHost host{[e = env] { return Make<Window>().environment<SheetsKey>(e); }};
};

TEST_F(StackedSheetsTest, SheetsStackAndPresentingIsNoDisappearance) {
    const auto& layers = host.graph().layers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[1]->kind, LayerKind::Sheet);
    EXPECT_TRUE(host.findText(QStringLiteral("window")).exists());
    EXPECT_TRUE(env->log->empty());
}

TEST_F(StackedSheetsTest, DismissingTheFrontSheetCallsOnDismissAfterItIsGone) {
    host.findLabel(QStringLiteral("close inner")).tap();
    EXPECT_EQ(host.sheetCount(), 1u);
    EXPECT_EQ(*env->log,
              (std::vector<QString>{QStringLiteral("inner disappeared"), QStringLiteral("inner dismissed, sheets left 1")}));
}

TEST_F(StackedSheetsTest, ClosingTheLowerSheetTakesTheUpperOneFirst) {
    host.findLabel(QStringLiteral("close all")).tap();
    EXPECT_EQ(host.sheetCount(), 0u);
    EXPECT_EQ(*env->log, (std::vector<QString>{QStringLiteral("inner disappeared"), QStringLiteral("outer disappeared"),
                                               QStringLiteral("inner dismissed, sheets left 0"),
                                               QStringLiteral("outer dismissed, sheets left 0")}));
}

TEST_F(StackedSheetsTest, EscapeClosesTheFrontSheetOnlyAndLeavesTheWindowAlone) {
    EXPECT_TRUE(host.pressKey(Key::Escape));
    EXPECT_EQ(host.sheetCount(), 1u);
    EXPECT_TRUE(host.findText(QStringLiteral("outer")).exists());
    EXPECT_TRUE(host.pressKey(Key::Escape));
    EXPECT_EQ(host.sheetCount(), 0u);
    EXPECT_FALSE(host.pressKey(Key::Escape)) << "a window's own content binds nothing to Escape here";
    EXPECT_TRUE(host.findText(QStringLiteral("window")).exists());
    EXPECT_EQ(env->log->back(), QStringLiteral("outer dismissed, sheets left 0"));
}

// A sheet whose cancel control answers Escape: that control runs, and the sheet is not dismissed behind its back.
class CancellingSheet : public Component {
public:
    explicit CancellingSheet(Log log) : log_(std::move(log)) {}
    View body() override {
        return VStack({Button(QStringLiteral("open"), [this] { shown = true; })}).sheet(shown.binding(), [log = log_] {
            return Button(QStringLiteral("Keep editing"), [log] { log->push_back(QStringLiteral("cancel ran")); })
                .keyboardShortcut(KeyboardShortcut::cancelAction());
        });
    }

private:
    Log log_;
    State<bool> shown{this, false};
};

TEST(SheetEscapeTest, TheSheetsOwnCancelControlAnswersEscapeInsteadOfDismissal) {
    auto log = std::make_shared<std::vector<QString>>();
    HeadlessHost host{[log] { return Make<CancellingSheet>(log); }};
    host.findLabel(QStringLiteral("open")).tap();
    ASSERT_EQ(host.sheetCount(), 1u);
    host.pressKey(Key::Escape);
    EXPECT_EQ(*log, std::vector<QString>{QStringLiteral("cancel ran")});
    EXPECT_EQ(host.sheetCount(), 1u);
}

// A prompt presented at the root in front, and a sheet presented deep inside the page.
class Page : public Component {
public:
    explicit Page(Binding<bool> shown) : shown_(std::move(shown)) {}
    View body() override {
        return Text(QStringLiteral("page")).sheet(shown_, [] { return Text(QStringLiteral("page sheet")); });
    }

private:
    Binding<bool> shown_;
};

class PromptWindow : public Component {
public:
    View body() override {
        return VStack({Make<Page>(pageSheet.binding())}).frontSheet(prompt.binding(), [] {
            return Text(QStringLiteral("prompt"));
        });
    }
    State<bool> pageSheet{this, false};
    State<bool> prompt{this, false};
};

TEST(FrontSheetTest, TheFrontSheetStaysOverSheetsPresentedDeeperWhicheverCameFirst) {
    for (const bool promptFirst : {false, true}) {
        SCOPED_TRACE(promptFirst ? "prompt first" : "page sheet first");
        PromptWindow* window = nullptr;
        HeadlessHost host([] { return Make<PromptWindow>(); });
        host.graph().windowLayer().root->walk([&window](Element& e) {
            if (auto* c = dynamic_cast<PromptWindow*>(e.component.get()); c && !window) {
                window = c;
            }
        });
        ASSERT_NE(window, nullptr);
        window->pageSheet = !promptFirst;
        window->prompt = promptFirst;
        host.update();
        window->pageSheet = true;
        window->prompt = true;
        host.update();
        const auto sheets = host.layers(LayerKind::Sheet);
        ASSERT_EQ(sheets.size(), 2u);
        EXPECT_EQ(textOf(*sheets[1]->root), QStringLiteral("prompt"));
        EXPECT_EQ(textOf(*sheets[0]->root), QStringLiteral("page sheet"));

        window->prompt = false;
        host.update();
        ASSERT_EQ(host.sheetCount(), 1u);
        EXPECT_EQ(textOf(*host.layers(LayerKind::Sheet)[0]->root), QStringLiteral("page sheet"));
    }
}

struct SheetItem {
    QString name;
};

class ItemCounter : public Component {
public:
    explicit ItemCounter(QString name) : name_(std::move(name)) {}
    View body() override {
        return Button(QStringLiteral("%1 %2").arg(name_).arg(*count), [this] { count = *count + 1; });
    }

private:
    QString name_;
    State<int> count{this, 0};
};

class ItemPresenter : public Component {
public:
    explicit ItemPresenter(std::shared_ptr<int> dismissals) : dismissals_(std::move(dismissals)) {}
    View body() override {
        return VStack({Button(QStringLiteral("show one"), [this] { item = SheetItem{QStringLiteral("one")}; }),
                       Button(QStringLiteral("show two"), [this] { item = SheetItem{QStringLiteral("two")}; })})
            .sheet<SheetItem>(
                item.binding(), [](const SheetItem& i) { return i.name; },
                std::function<View(const SheetItem&)>([](const SheetItem& i) { return Make<ItemCounter>(i.name); }),
                [d = dismissals_] { ++*d; });
    }

private:
    std::shared_ptr<int> dismissals_;
    State<std::optional<SheetItem>> item{this};
};

TEST(SheetItemTest, ANewItemReplacesTheSheetWithFreshState) {
    auto dismissals = std::make_shared<int>(0);
    HeadlessHost host([dismissals] { return Make<ItemPresenter>(dismissals); });
    host.findLabel(QStringLiteral("show one")).tap();
    host.findLabel(QStringLiteral("one 0")).tap();
    ASSERT_TRUE(host.findLabel(QStringLiteral("one 1")).exists());
    // The window is behind a sheet, so its buttons are pressed from outside, as a model change would.
    host.graph().windowLayer().root->walk([](Element& e) {
        if (e.kind() == NodeKind::Button && textOf(e) == QStringLiteral("show two")) {
            as<ButtonNode>(*e.node).action();
        }
    });
    host.update();
    EXPECT_EQ(*dismissals, 1);
    EXPECT_EQ(host.sheetCount(), 1u);
    EXPECT_TRUE(host.findLabel(QStringLiteral("two 0")).exists()) << host.dump().toStdString();
}

class Confirm : public Component {
public:
    explicit Confirm(Log log) : log_(std::move(log)) {}
    View body() override {
        auto log = log_;
        return Button(QStringLiteral("erase"), [this] { asking = true; })
            .alert(QStringLiteral("Erase all settings?"), asking.binding(),
                   {AlertButton::cancel(QStringLiteral("Cancel"), [log] { log->push_back(QStringLiteral("cancel")); }),
                    AlertButton::destructive(QStringLiteral("Erase"), [log] { log->push_back(QStringLiteral("erase")); })},
                   QStringLiteral("This cannot be undone."));
    }

private:
    Log log_;
    State<bool> asking{this, false};
};

TEST(AlertTest, RolesDecideWhatEscapeDoesAndButtonsCloseTheAlert) {
    auto log = std::make_shared<std::vector<QString>>();
    HeadlessHost host([log] { return Make<Confirm>(log); });
    host.findLabel(QStringLiteral("erase")).tap();
    auto alert = host.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, QStringLiteral("Erase all settings?"));
    EXPECT_EQ(alert->message, QStringLiteral("This cannot be undone."));
    EXPECT_EQ(alert->buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Erase")}));
    // Return has no default here: neither button is a plain one.
    host.pressKey(Key::Return);
    EXPECT_TRUE(host.alert());
    host.pressKey(Key::Escape);
    EXPECT_FALSE(host.alert());
    host.findLabel(QStringLiteral("erase")).tap();
    EXPECT_TRUE(host.tapAlertButton(QStringLiteral("Erase")));
    EXPECT_FALSE(host.alert());
    EXPECT_FALSE(host.tapAlertButton(QStringLiteral("Erase")));
    EXPECT_EQ(*log, (std::vector<QString>{QStringLiteral("cancel"), QStringLiteral("erase")}));
}

class MenuOwner : public Component {
public:
    MenuOwner(std::shared_ptr<HeadlessHost*> host, std::shared_ptr<bool> menuOpenDuringAction)
        : host_(std::move(host)), menuOpenDuringAction_(std::move(menuOpenDuringAction)) {}
    View body() override {
        return VStack({Text(QStringLiteral("mode %1").arg(*mode)), Menu(QStringLiteral("Options"), [this] {
                           // Built when the menu opens, from the state of that moment.
                           auto host = host_;
                           std::vector<MenuItem> items;
                           for (int i = 0; i < 3; ++i) {
                               items.push_back(MenuItem::item(QStringLiteral("Mode %1").arg(i), [this, host, i] {
                                                   *menuOpenDuringAction_ = (*host)->menu().has_value();
                                                   mode = i;
                                               }).checked(*mode == i));
                           }
                           items.push_back(MenuItem::divider());
                           items.push_back(MenuItem::item(QStringLiteral("Locked"), [this] { mode = 99; }).disabled());
                           items.push_back(MenuItem::item(QStringLiteral("Delete"), [] {}).destructive());
                           return items;
                       })});
    }

private:
    std::shared_ptr<HeadlessHost*> host_;
    std::shared_ptr<bool> menuOpenDuringAction_;
    State<int> mode{this, 0};
};

TEST(MenuTest, BuiltWhenOpenedAndTheActionRunsAfterItCloses) {
    auto hostRef = std::make_shared<HeadlessHost*>(nullptr);
    auto openDuringAction = std::make_shared<bool>(true);
    HeadlessHost host([hostRef, openDuringAction] { return Make<MenuOwner>(hostRef, openDuringAction); });
    *hostRef = &host;
    host.findLabel(QStringLiteral("Options")).tap();
    auto menu = host.menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->checked, QStringList{QStringLiteral("Mode 0")});
    EXPECT_EQ(menu->disabled, QStringList{QStringLiteral("Locked")});
    EXPECT_EQ(menu->destructive, QStringList{QStringLiteral("Delete")});
    EXPECT_FALSE(host.chooseMenuItem(QStringLiteral("Locked")));
    ASSERT_TRUE(host.chooseMenuItem(QStringLiteral("Mode 2")));
    EXPECT_FALSE(host.menu());
    EXPECT_TRUE(host.findText(QStringLiteral("mode 2")).exists());
    EXPECT_FALSE(*openDuringAction);
    // Reopened, it shows the new state.
    host.findLabel(QStringLiteral("Options")).tap();
    EXPECT_EQ(host.menu()->checked, QStringList{QStringLiteral("Mode 2")});
    host.pressKey(Key::Escape);
    EXPECT_FALSE(host.menu());
}

TEST(MenuTest, AClickOnAButtonInTheLabelOpensTheMenu) {
    int labelPresses = 0;
    int chosen = 0;
    HeadlessHost host([&] {
        return Menu(Button(Text(QStringLiteral("More")), [&labelPresses] { ++labelPresses; }),
                    [&chosen] { return std::vector<MenuItem>{MenuItem::item(QStringLiteral("Tool"), [&chosen] { ++chosen; })}; });
    });
    host.tap(host.findText(QStringLiteral("More")).frame().center());
    ASSERT_TRUE(host.menu());
    ASSERT_TRUE(host.chooseMenuItem(QStringLiteral("Tool")));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(labelPresses, 0);
}

TEST(MenuTest, OpensOffTheButtonsPreferredEdge) {
    for (const Edge edge : {Edge::Bottom, Edge::Top}) {
        SCOPED_TRACE(edge == Edge::Top ? "top" : "bottom");
        HeadlessHost host(
            [edge] {
                return VStack({Spacer(),
                               Menu(
                                   Text(QStringLiteral("More")),
                                   [] { return std::vector<MenuItem>{MenuItem::item(QStringLiteral("Tool"), [] {})}; }, edge),
                               Spacer()});
            },
            QSizeF(300, 400));
        const QRectF button = host.findText(QStringLiteral("More")).frame();
        host.tap(button.center());
        const Layer* menu = nullptr;
        for (const auto& layer : host.graph().layers()) {
            menu = layer->kind == LayerKind::Menu ? layer.get() : menu;
        }
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->arrowEdge, edge);
        if (edge == Edge::Top) {
            EXPECT_LE(menu->frame.bottom(), button.top());
        } else {
            EXPECT_GE(menu->frame.top(), button.bottom());
        }
    }
}

class Extras : public Component {
public:
    explicit Extras(Log log) : log_(std::move(log)) {}
    View body() override {
        auto log = log_;
        return VStack(
            20, {Button(QStringLiteral("info"), [this] { popover = true; })
                     .popover(popover.binding(), Edge::Bottom, [] { return Text(QStringLiteral("details")).padding(); }),
                 Button(QStringLiteral("import"), [this] { importing = true; })
                     .fileImporter(
                         importing.binding(),
                         {.allowedTypes = {QStringLiteral("public.image")}, .allowsMultipleSelection = true, .title = QString()},
                         [log](std::optional<std::vector<QUrl>> urls) {
                             log->push_back(urls ? QStringLiteral("picked %1").arg(urls->size()) : QStringLiteral("cancelled"));
                         }),
                 Text(targeted.get() ? QStringLiteral("drop now") : QStringLiteral("drop here"))
                     .frame(200, 80)
                     .background(Color::white())
                     .accessibilityIdentifier(QStringLiteral("drop"))
                     .onDrop({QStringLiteral("public.image")}, targeted.binding(),
                             [log](const std::vector<QUrl>& urls, QPointF) {
                                 log->push_back(QStringLiteral("dropped %1").arg(urls.front().fileName()));
                                 return true;
                             }),
                 Text(QStringLiteral("hint me")).help(QStringLiteral("A helpful tip"))});
    }

private:
    Log log_;
    State<bool> popover{this, false};
    State<bool> importing{this, false};
    State<bool> targeted{this, false};
};

class ExtrasTest : public ::testing::Test {
protected:
    Log log = std::make_shared<std::vector<QString>>();
    HeadlessHost host{[l = log] { return Make<Extras>(l); }};
};

TEST_F(ExtrasTest, PopoverHangsBelowItsAnchorAndAClickOutsideClosesIt) {
    const QRectF anchor = host.findLabel(QStringLiteral("info")).frame();
    host.findLabel(QStringLiteral("info")).tap();
    auto popovers = host.layers(LayerKind::Popover);
    ASSERT_EQ(popovers.size(), 1u);
    EXPECT_GT(popovers[0]->frame.top(), anchor.bottom());
    EXPECT_NEAR(popovers[0]->frame.center().x(), anchor.center().x(), 0.5);
    EXPECT_TRUE(host.findText(QStringLiteral("details")).exists());
    host.tap(QPointF(2, 2));
    EXPECT_TRUE(host.layers(LayerKind::Popover).empty());
    host.findLabel(QStringLiteral("info")).tap();
    host.pressKey(Key::Escape);
    EXPECT_TRUE(host.layers(LayerKind::Popover).empty());
}

// A button in the middle of the window with a popover on the given edge.
struct EdgePopover : Component {
    explicit EdgePopover(Edge edge, Alignment alignment = {}) : edge_(edge), alignment_(alignment) {}
    View body() override {
        return Button(QStringLiteral("anchor"), [this] { shown.set(true); })
            .popover(shown.binding(), edge_, [] { return Text(QStringLiteral("popped")).padding(); })
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = alignment_});
    }
    Edge edge_;
    Alignment alignment_;
    State<bool> shown{this, false};
};

TEST(PopoverEdgeTest, ThePopoverHangsOffTheNamedEdgeOfItsAnchor) {
    struct Case {
        const char* name;
        Edge edge;
        std::function<bool(const QRectF& popover, const QRectF& anchor)> placed;
    };
    const Case cases[] = {
        {"bottom edge: below", Edge::Bottom, [](const QRectF& p, const QRectF& a) { return p.top() > a.bottom(); }},
        {"top edge: above", Edge::Top, [](const QRectF& p, const QRectF& a) { return p.bottom() < a.top(); }},
        {"leading edge: to the left", Edge::Leading, [](const QRectF& p, const QRectF& a) { return p.right() < a.left(); }},
        {"trailing edge: to the right", Edge::Trailing, [](const QRectF& p, const QRectF& a) { return p.left() > a.right(); }},
    };
    for (const Case& c : cases) {
        HeadlessHost host([edge = c.edge] { return Make<EdgePopover>(edge); }, QSizeF(600, 400));
        const QRectF anchor = host.findLabel(QStringLiteral("anchor")).frame();
        host.findLabel(QStringLiteral("anchor")).tap();
        const auto popovers = host.layers(LayerKind::Popover);
        ASSERT_EQ(popovers.size(), 1u) << c.name;
        EXPECT_TRUE(c.placed(popovers[0]->frame, anchor)) << c.name;
        EXPECT_EQ(popovers[0]->presentedEdge, c.edge) << c.name;
    }
    // Without room on that side it opens on the other.
    HeadlessHost cramped([] { return Make<EdgePopover>(Edge::Top, Alignment::top()); }, QSizeF(600, 400));
    const QRectF anchor = cramped.findLabel(QStringLiteral("anchor")).frame();
    cramped.findLabel(QStringLiteral("anchor")).tap();
    ASSERT_EQ(cramped.layers(LayerKind::Popover).size(), 1u);
    EXPECT_EQ(cramped.layers(LayerKind::Popover)[0]->presentedEdge, Edge::Bottom);
    EXPECT_GT(cramped.layers(LayerKind::Popover)[0]->frame.top(), anchor.top());
}

TEST_F(ExtrasTest, FileImporterIsAnsweredOrCancelled) {
    host.findLabel(QStringLiteral("import")).tap();
    auto request = host.fileImporter();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->allowedTypes, QStringList{QStringLiteral("public.image")});
    EXPECT_TRUE(request->allowsMultipleSelection);
    host.completeFileImporter(
        std::vector<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))});
    EXPECT_FALSE(host.fileImporter());
    host.findLabel(QStringLiteral("import")).tap();
    host.pressKey(Key::Escape);
    EXPECT_EQ(*log, (std::vector<QString>{QStringLiteral("picked 2"), QStringLiteral("cancelled")}));
}

TEST_F(ExtrasTest, DropTargetsTrackTheDragAndTakeMatchingFiles) {
    const QPointF target = host.findId(QStringLiteral("drop")).frame().center();
    const std::vector<QUrl> image{QUrl::fromLocalFile(QStringLiteral("/tmp/shot.PNG"))};
    host.graph().dragEntered(target, image);
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("drop now")).exists());
    host.graph().dragExited();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("drop here")).exists());
    EXPECT_FALSE(host.dropFiles(target, {QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))}));
    EXPECT_TRUE(host.dropFiles(target, image));
    EXPECT_TRUE(host.findText(QStringLiteral("drop here")).exists());
    EXPECT_EQ(*log, std::vector<QString>{QStringLiteral("dropped shot.PNG")});
}

TEST_F(ExtrasTest, TooltipAppearsAfterTheHoverDelayAndGoesWithThePointer) {
    host.findText(QStringLiteral("hint me")).hover();
    EXPECT_FALSE(host.tooltip());
    host.advance(1.0);
    ASSERT_TRUE(host.tooltip());
    EXPECT_EQ(host.tooltip()->text, QStringLiteral("A helpful tip"));
    host.exitMouse();
    EXPECT_FALSE(host.tooltip());
}

}  // namespace
}  // namespace plumloft::viewkit
