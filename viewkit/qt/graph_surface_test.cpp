#include "viewkit/qt/graph_surface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QToolTip>
#include <QWheelEvent>

#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/wait_for.h"
#include "viewkit/controls.h"
#include "viewkit/qt/host_test_support.h"
#include "viewkit/qt/host_window.h"

namespace plumloft::viewkit::qt {
namespace {

TEST(KeyMappingTest, QtKeysBecomeViewKeys) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        std::optional<KeyPress> press;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), KeyPress::special(Key::Return)},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), KeyPress::special(Key::Return)},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, {}, KeyPress::special(Key::Escape)},
        {"Shift-Tab arrives as Backtab", Qt::Key_Backtab, Qt::ShiftModifier, {}, KeyPress::special(Key::Tab, modifiers::shift)},
        {"a letter", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), KeyPress::character(QStringLiteral("a"))},
        {"Control is the command key", Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"),
         KeyPress::character(QStringLiteral("s"), modifiers::command)},
        {"Control-Shift keeps the letter lower case", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x13"),
         KeyPress::character(QStringLiteral("s"), modifiers::command | modifiers::shift)},
        {"Super is the control key", Qt::Key_Comma, Qt::MetaModifier, QStringLiteral(","),
         KeyPress::character(QStringLiteral(","), modifiers::control)},
        {"Alt is the option key", Qt::Key_Up, Qt::AltModifier, {}, KeyPress::special(Key::Up, modifiers::option)},
        {"a function key", Qt::Key_F5, Qt::ControlModifier, {}, KeyPress::special(Key::F5, modifiers::command)},
        {"F12", Qt::Key_F12, Qt::NoModifier, {}, KeyPress::special(Key::F12)},
        {"the keypad's Clear", Qt::Key_Clear, Qt::KeypadModifier, {}, KeyPress::special(Key::Clear)},
        {"a modifier alone is no key press", Qt::Key_Shift, Qt::ShiftModifier, {}, std::nullopt},
        {"a key without text or name", Qt::Key_F13, Qt::NoModifier, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto press = keyPressFor(c.key, c.mods, c.text);
        ASSERT_EQ(press.has_value(), c.press.has_value()) << c.name;
        if (press) {
            EXPECT_EQ(press->key, c.press->key) << c.name;
            EXPECT_EQ(press->text, c.press->text) << c.name;
            EXPECT_EQ(press->modifiers, c.press->modifiers) << c.name;
        }
    }
    // Keys typed on the keypad say so, so that a shortcut can tell its 5 from the main row's.
    EXPECT_TRUE(keyPressFor(Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"))->keypad);
    EXPECT_TRUE(keyPressFor(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"))->keypad);
    EXPECT_FALSE(keyPressFor(Qt::Key_5, Qt::NoModifier, QStringLiteral("5"))->keypad);
}

struct Form : Component {
    View body() override {
        return VStack(
                   {TextField(QStringLiteral("Name"), name.binding()).onSubmit([this] { submitted.set(submitted.get() + 1); }),
                    SecureField(QStringLiteral("Passcode"), code.binding()), If(showNotes.get(), TextEditor(notes.binding())),
                    Button(QStringLiteral("Save"), [this] { saved.set(saved.get() + 1); }).keyboardShortcut(QStringLiteral("s"))})
            .padding(20)
            .frame(300, 260);
    }
    State<QString> name{this};
    State<QString> code{this};
    State<QString> notes{this, QStringLiteral("first line")};
    State<bool> showNotes{this, true};
    State<int> submitted{this, 0};
    State<int> saved{this, 0};
};

class EditorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.contentSize = QSizeF(300, 260);
        window_ = std::make_unique<HostWindow>([] { return Make<Form>(); }, options);
        window_->makeKeyAndOrderFront();
        window_->widget()->activateWindow();
        settle();
    }
    void settle() { testsupport::settle(loop_, &window_->graph()); }
    Form& form() { return testsupport::component<Form>(window_->graph()); }
    std::vector<TextInputInfo> inputs() { return window_->graph().textInputs(); }
    void key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(target, &release);
        settle();
    }

    ManualRunLoop loop_;
    std::unique_ptr<HostWindow> window_;
};

TEST_F(EditorsTest, RealEditorsCoverTheFields) {
    const auto fields = inputs();
    ASSERT_EQ(fields.size(), 3u);
    for (const auto& info : fields) {
        QWidget* editor = window_->surface()->editorFor(info.element);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(info.frame.toAlignedRect().contains(editor->geometry())) << "the editor sits inside its field";
        EXPECT_TRUE(editor->isVisible());
    }
    auto* name = qobject_cast<QLineEdit*>(window_->surface()->editorFor(fields[0].element));
    auto* code = qobject_cast<QLineEdit*>(window_->surface()->editorFor(fields[1].element));
    auto* notes = qobject_cast<QPlainTextEdit*>(window_->surface()->editorFor(fields[2].element));
    ASSERT_TRUE(name && code && notes);
    EXPECT_EQ(name->placeholderText(), QStringLiteral("Name"));
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("first line"));

    // An editor goes with its field.
    form().showNotes.set(false);
    settle();
    EXPECT_EQ(window_->surface()->editors().size(), 2u);
}

TEST_F(EditorsTest, TypingReachesTheBindingAndStateReachesTheEditor) {
    auto* name = qobject_cast<QLineEdit*>(window_->surface()->editorFor(inputs()[0].element));
    ASSERT_NE(name, nullptr);
    for (const char* c : {"A", "d", "a"}) {
        key(name, QChar::fromLatin1(c[0]).toUpper().unicode(), Qt::NoModifier, QString::fromLatin1(c));
    }
    EXPECT_EQ(form().name.get(), QStringLiteral("Ada"));
    form().name.set(QStringLiteral("Grace"));
    settle();
    EXPECT_EQ(name->text(), QStringLiteral("Grace"));
}

TEST_F(EditorsTest, ReturnSubmitsAndShortcutsStillWorkFromAField) {
    auto* name = qobject_cast<QLineEdit*>(window_->surface()->editorFor(inputs()[0].element));
    ASSERT_NE(name, nullptr);
    key(name, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(form().submitted.get(), 1);
    key(name, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    EXPECT_EQ(form().saved.get(), 1);
    // Editing keys stay with the field: Control-A selects its text rather than reaching the views.
    form().name.set(QStringLiteral("Ada"));
    settle();
    key(name, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(name->selectedText(), QStringLiteral("Ada"));
}

TEST_F(EditorsTest, FocusFollowsTheViewsAndTheEditors) {
    const auto fields = inputs();
    auto* code = window_->surface()->editorFor(fields[1].element);
    ASSERT_NE(code, nullptr);
    window_->graph().setFocus(fields[1].element);
    settle();
    EXPECT_TRUE(code->hasFocus());

    // Tab in a field moves the views' focus on, and the next editor takes the keyboard.
    key(code, Qt::Key_Tab);
    EXPECT_EQ(window_->graph().focusedElement(), inputs()[2].element);
    EXPECT_TRUE(window_->surface()->editorFor(inputs()[2].element)->hasFocus());
}

// An editor that sends on Return: its key handler sees Return before the real editor breaks the line, and
// Shift-Return is left to the editor.
struct Composer : Component {
    View body() override {
        return TextEditor(text.binding())
            .onKeyPress([this](const KeyPress& press) {
                if (press.key != Key::Return || (press.modifiers & modifiers::shift)) {
                    return false;
                }
                sent.set(sent.get() + 1);
                return true;
            })
            .frame(300, 120);
    }
    State<QString> text{this, QStringLiteral("hi")};
    State<int> sent{this, 0};
};

TEST(EditorKeysTest, ReturnInAMultiLineEditorReachesTheKeyHandlersFirst) {
    ManualRunLoop loop;
    WindowOptions options;
    options.contentSize = QSizeF(300, 120);
    HostWindow window([] { return Make<Composer>(); }, options);
    window.makeKeyAndOrderFront();
    testsupport::settle(loop, &window.graph());
    auto* editor = qobject_cast<QPlainTextEdit*>(window.surface()->editorFor(window.graph().textInputs().at(0).element));
    ASSERT_NE(editor, nullptr);
    editor->moveCursor(QTextCursor::End);
    const auto key = [&](Qt::KeyboardModifiers mods) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, mods, QStringLiteral("\r"));
        QApplication::sendEvent(editor, &press);
        testsupport::settle(loop, &window.graph());
    };
    Composer& composer = testsupport::component<Composer>(window.graph());
    key(Qt::NoModifier);
    EXPECT_EQ(composer.sent.get(), 1);
    EXPECT_EQ(composer.text.get(), QStringLiteral("hi")) << "no line break";
    key(Qt::ShiftModifier);
    EXPECT_EQ(composer.sent.get(), 1);
    EXPECT_EQ(composer.text.get(), QStringLiteral("hi\n"));
}

// Fields in the situations where a real editor must not simply sit on top: scrolled partly out of a scroll
// view, under an overlay, under hidden and transparent ancestors, and aligned to the trailing edge.
struct Placed : Component {
    View body() override {
        Views rows;
        for (int i = 0; i < 8; ++i) {
            rows.push_back(Text(QStringLiteral("Row %1").arg(i)).frame({.height = 30}));
        }
        rows.insert(rows.begin() + 2, TextField(QStringLiteral("Scrolled"), a.binding()).frame({.width = 180, .height = 30}));
        return VStack(0,
                      {ScrollView(VStack(0, rows)).frame(200, 120).id(QStringLiteral("scroll")),
                       TextField(QStringLiteral("Covered"), b.binding())
                           .frame({.width = 180, .height = 30})
                           .overlay(Text(QStringLiteral("badge")).padding(4).background(Color::orange()), Alignment::trailing()),
                       VStack({TextField(QStringLiteral("Hidden"), c.binding()).frame({.width = 180})}).hidden(hide.get()),
                       VStack({TextField(QStringLiteral("Faded"), d.binding()).frame({.width = 180})}).opacity(opacity.get()),
                       TextField(QStringLiteral("Units"), e.binding())
                           .frame({.width = 180})
                           .multilineTextAlignment(TextAlignment::Trailing)});
    }
    State<QString> a{this}, b{this}, c{this}, d{this}, e{this};
    State<bool> hide{this, true};
    State<double> opacity{this, 0.0};
};

class PlacedEditorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.contentSize = QSizeF(240, 300);
        window_ = std::make_unique<HostWindow>([] { return Make<Placed>(); }, options);
        window_->makeKeyAndOrderFront();
        settle();
    }
    void settle() { testsupport::settle(loop_, &window_->graph()); }
    Placed& placed() { return testsupport::component<Placed>(window_->graph()); }
    QWidget* editor(const QString& placeholder) {
        for (const auto& info : window_->graph().textInputs()) {
            if (info.placeholder == placeholder) {
                return window_->surface()->editorFor(info.element);
            }
        }
        return nullptr;
    }
    // Where the editor can be seen, in the surface's coordinates.
    static QRegion shown(QWidget* w) {
        if (!w || !w->isVisible()) {
            return {};
        }
        const QRegion own = w->mask().isEmpty() ? QRegion(w->rect()) : w->mask();
        return own.translated(w->pos());
    }

    ManualRunLoop loop_;
    std::unique_ptr<HostWindow> window_;
};

TEST_F(PlacedEditorsTest, AScrolledFieldsEditorStaysInsideTheScrollView) {
    Element* scroll =
        testsupport::findElement(window_->graph(), [](const Element& e) { return e.kind() == NodeKind::ScrollView; });
    ASSERT_NE(scroll, nullptr);
    const QRect viewport = scroll->frame.toAlignedRect();
    QWidget* field = editor(QStringLiteral("Scrolled"));
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(shown(field).isEmpty());
    // Scrolled so that the field's lower half is still in the viewport, then out of it entirely.
    window_->graph().scroll(viewport.center(), QPointF(0, 75));
    settle();
    EXPECT_FALSE(shown(field).isEmpty());
    EXPECT_TRUE(QRegion(viewport).contains(shown(field).boundingRect())) << "nothing of it over what is below the list";
    EXPECT_LT(shown(field).boundingRect().height(), field->height());
    window_->graph().scroll(viewport.center(), QPointF(0, 200));
    settle();
    EXPECT_TRUE(shown(field).isEmpty());
}

TEST_F(PlacedEditorsTest, AnOverlayDrawnOverAFieldStaysOverItsEditor) {
    QWidget* field = editor(QStringLiteral("Covered"));
    ASSERT_NE(field, nullptr);
    Element* badge = testsupport::findElement(window_->graph(), [](const Element& e) {
        return e.kind() == NodeKind::Text && as<TextNode>(*e.node).text == QStringLiteral("badge");
    });
    ASSERT_NE(badge, nullptr);
    const QRegion visible = shown(field);
    EXPECT_FALSE(visible.isEmpty());
    EXPECT_FALSE(visible.intersects(badge->frame.adjusted(2, 2, -2, -2).toAlignedRect()));
    EXPECT_TRUE(visible.contains(QPoint(field->x() + 10, field->y() + field->height() / 2)));
}

TEST_F(PlacedEditorsTest, HiddenAndTransparentAncestorsHideTheEditorAndTheFocus) {
    QWidget* hidden = editor(QStringLiteral("Hidden"));
    QWidget* faded = editor(QStringLiteral("Faded"));
    ASSERT_TRUE(hidden && faded);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(faded->isVisible());
    // Tab skips them.
    std::vector<QString> order;
    for (int i = 0; i < 3; ++i) {
        window_->graph().moveFocus(true);
        order.push_back(as<TextInputNode>(*window_->graph().focusedElement()->node).placeholder);
    }
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("Scrolled"), QStringLiteral("Covered"), QStringLiteral("Units")}));
    placed().hide.set(false);
    placed().opacity.set(0.5);
    settle();
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_TRUE(faded->isVisible());
    ASSERT_NE(faded->graphicsEffect(), nullptr) << "a half-transparent field's editor is drawn half-transparent";
}

TEST_F(PlacedEditorsTest, TheEditorAlignsItsTextAsTheViewAsks) {
    auto* units = qobject_cast<QLineEdit*>(editor(QStringLiteral("Units")));
    auto* plain = qobject_cast<QLineEdit*>(editor(QStringLiteral("Covered")));
    ASSERT_TRUE(units && plain);
    EXPECT_TRUE(units->alignment() & Qt::AlignRight);
    EXPECT_TRUE(plain->alignment() & Qt::AlignLeft);
}

}  // namespace
}  // namespace plumloft::viewkit::qt

namespace plumloft::viewkit::qt {
namespace {

struct DropZone : Component {
    View body() override {
        return VStack({Text(targeted.get() ? QStringLiteral("Drop it") : QStringLiteral("Drag files here"))
                           .frame(200, 100)
                           .onDrop({QStringLiteral("public.file-url")}, targeted.binding(),
                                   [this](const std::vector<QUrl>& urls, QPointF) {
                                       dropped = urls;
                                       return true;
                                   })
                           .help(QStringLiteral("Files to block")),
                       Color::gray().frame(200, 100)});
    }
    State<bool> targeted{this, false};
    std::vector<QUrl> dropped;
};

class DropAndHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.contentSize = QSizeF(300, 260);
        window_ = std::make_unique<HostWindow>([] { return Make<DropZone>(); }, options);
        window_->makeKeyAndOrderFront();
        testsupport::settle(loop_, &window_->graph());
    }
    ManualRunLoop loop_;
    std::unique_ptr<HostWindow> window_;
};

TEST_F(DropAndHelpTest, FilesDroppedOnAViewReachItsHandler) {
    GraphSurface* surface = window_->surface();
    Element* zone = testsupport::findElement(window_->graph(), [](const Element& e) { return e.hasAttr(AttrKind::Drop); });
    ASSERT_NE(zone, nullptr);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    const QPointF inside = surface->fromWindow(zone->frame.center());
    QDragEnterEvent enter(inside.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &enter);
    testsupport::settle(loop_, &window_->graph());
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(testsupport::component<DropZone>(window_->graph()).targeted.get());
    QDropEvent drop(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &drop);
    testsupport::settle(loop_, &window_->graph());
    EXPECT_EQ(testsupport::component<DropZone>(window_->graph()).dropped,
              std::vector<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});

    // Something that is no file is refused at the door.
    QMimeData text;
    text.setText(QStringLiteral("words"));
    QDragEnterEvent words(inside.toPoint(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &words);
    EXPECT_FALSE(words.isAccepted());
}

TEST_F(DropAndHelpTest, HelpShowsAsATooltipAfterThePointerRests) {
    Element* zone = testsupport::findElement(window_->graph(), [](const Element& e) { return e.hasAttr(AttrKind::Help); });
    ASSERT_NE(zone, nullptr);
    window_->graph().pointerMoved(zone->frame.center());
    testsupport::settle(loop_, &window_->graph());
    EXPECT_FALSE(QToolTip::isVisible());
    loop_.advance(1.1);
    testsupport::settle(loop_, &window_->graph());
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Files to block"));
    window_->graph().pointerExited();
    testsupport::settle(loop_, &window_->graph());
    // Qt lets a tooltip linger a moment before it goes.
    EXPECT_TRUE(plumloft::testing::waitFor([] { return !QToolTip::isVisible(); }));
}

}  // namespace
}  // namespace plumloft::viewkit::qt

namespace plumloft::viewkit::qt {
namespace {

struct Scroller : Component {
    View body() override {
        Views rows;
        for (int i = 0; i < 40; ++i) {
            rows.push_back(Text(QStringLiteral("Row %1").arg(i)).frame({.height = 20}));
        }
        return VStack(
            0, {ScrollView(VStack(0, rows)).frame(200, 100).accessibilityIdentifier(QStringLiteral("list")),
                Button(QStringLiteral("Link"), [] {}).buttonStyle(buttonstyles::link()).cursor(CursorShape::PointingHand)});
    }
};

TEST(SurfaceInputTest, WheelScrollsAndHoverSetsTheCursor) {
    ManualRunLoop loop;
    WindowOptions options;
    options.contentSize = QSizeF(300, 200);
    HostWindow window([] { return Make<Scroller>(); }, options);
    window.makeKeyAndOrderFront();
    testsupport::settle(loop, &window.graph());
    Element* list = testsupport::findIdentifier(window.graph(), QStringLiteral("list"));
    ASSERT_NE(list, nullptr);
    Element* scroll = testsupport::findElement(window.graph(), [](const Element& e) { return e.kind() == NodeKind::ScrollView; });
    ASSERT_NE(scroll, nullptr);

    // One notch of the wheel towards the user scrolls the content up.
    const QPointF at = list->frame.center();
    QWheelEvent wheel(at, window.surface()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.surface(), &wheel);
    testsupport::settle(loop, &window.graph());
    EXPECT_GT(scroll->scrollOffset.y(), 0);

    Element* link = testsupport::findElement(window.graph(), [](const Element& e) { return e.kind() == NodeKind::Button; });
    ASSERT_NE(link, nullptr);
    QMouseEvent move(QEvent::MouseMove, link->frame.center(), window.surface()->mapToGlobal(link->frame.center()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.surface(), &move);
    EXPECT_EQ(window.surface()->cursor().shape(), Qt::PointingHandCursor);
}

// The regions Qt asks a widget to paint.
class PaintRegions : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
    QRegion painted;
    int paints = 0;
};

TEST(SurfaceDamageTest, AChangeRepaintsOnlyWhereItIsDrawn) {
    ManualRunLoop loop;
    WindowOptions options;
    options.contentSize = QSizeF(300, 200);
    HostWindow window([] { return Make<Scroller>(); }, options);
    window.makeKeyAndOrderFront();
    testsupport::settle(loop, &window.graph());
    QWidget* surface = window.surface();
    Element* scroll = testsupport::findElement(window.graph(), [](const Element& e) { return e.kind() == NodeKind::ScrollView; });
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(plumloft::testing::waitFor([&] {
        QApplication::processEvents();
        return surface->isVisible();
    }));
    plumloft::testing::runEventsFor(50);

    PaintRegions regions;
    surface->installEventFilter(&regions);
    const QPointF at = scroll->frame.center();
    QWheelEvent wheel(at, surface->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(surface, &wheel);
    testsupport::settle(loop, &window.graph());
    ASSERT_TRUE(plumloft::testing::waitFor([&] {
        QApplication::processEvents();
        return regions.paints > 0;
    }));
    // The list and the room its indicator and rows' edges take; not the link beside it.
    const QRect list = scroll->frame.toAlignedRect().adjusted(-5, -5, 5, 5);
    EXPECT_FALSE(regions.painted.isEmpty());
    EXPECT_TRUE((regions.painted - list).isEmpty())
        << "painted beyond the list: " << regions.painted.boundingRect().x() << "," << regions.painted.boundingRect().y() << " "
        << regions.painted.boundingRect().width() << "x" << regions.painted.boundingRect().height();
    surface->removeEventFilter(&regions);
}

}  // namespace
}  // namespace plumloft::viewkit::qt
