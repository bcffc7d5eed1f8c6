#pragma once

// A view is an immutable value describing part of a screen. Components build views in `body()`; modifiers
// wrap a view in a new one (`Text("Hi").padding(8).background(Color::blue())`). Views are cheap to copy:
// they share their description.

#include <QString>
#include <QTransform>
#include <QUrl>
#include <QVariant>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "platform/foundation/date.h"
#include "viewkit/accessibility.h"
#include "viewkit/animation.h"
#include "viewkit/binding.h"
#include "viewkit/environment.h"
#include "viewkit/events.h"
#include "viewkit/geometry.h"
#include "viewkit/presentation.h"
#include "viewkit/style.h"

namespace plumloft {
struct Notification;
}

namespace plumloft::viewkit {

struct ViewNode;
class Shape;
class FocusTarget;
class TaskContext;
struct GeometryProxy;

// Identity of a view among its siblings, set with `.id()` or by `ForEach`.
using ViewId = QString;

enum class ContentMode : uint8_t { Fit, Fill };

// Options of a flexible or fixed frame; set only what matters:
// `.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})`.
struct FrameOptions {
    std::optional<double> width{}, height{};
    std::optional<double> minWidth{}, idealWidth{}, maxWidth{};
    std::optional<double> minHeight{}, idealHeight{}, maxHeight{};
    Alignment alignment{};
};

// A repeating timer as a source for `onReceive`; it fires on the main run loop every `interval` seconds.
struct TimerPublisher {
    TimeInterval interval = 1;
    static TimerPublisher every(TimeInterval seconds) { return {seconds}; }
};

// A named notification of the default notification center as a source for `onReceive`.
struct NotificationPublisher {
    QString name;
    static NotificationPublisher named(QString name) { return {std::move(name)}; }
};

// A preference carried up the tree: `struct WidthKey { using Value = double; static Value defaultValue()
// { return 0; } static void reduce(Value& value, Value next) { value = std::max(value, next); } };`
template <typename Key>
concept PreferenceKey = requires(typename Key::Value& v, typename Key::Value n) {
    Key::defaultValue();
    Key::reduce(v, n);
};

class View {
public:
    View();  // empty
    View(Color color);
    View(const Shape& shape);
    View(const LinearGradient& gradient);
    View(const RadialGradient& gradient);
    explicit View(std::shared_ptr<const ViewNode> node) : node_(std::move(node)) {}

    const std::shared_ptr<const ViewNode>& node() const { return node_; }
    bool isEmpty() const;

    // Layout.
    View padding(double length = 16) const;
    View padding(EdgeSet edges, double length) const;
    View padding(EdgeInsets insets) const;
    View frame(double width, double height, Alignment alignment = {}) const;
    View frame(const FrameOptions& options) const;
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View layoutPriority(double priority) const;
    View overlay(View content, Alignment alignment = {}) const;
    View background(View content, Alignment alignment = {}) const;
    View offset(double x, double y) const;
    View aspectRatio(std::optional<double> ratio, ContentMode mode) const;
    View scaledToFit() const { return aspectRatio(std::nullopt, ContentMode::Fit); }
    View scaledToFill() const { return aspectRatio(std::nullopt, ContentMode::Fill); }
    View alignmentGuide(const AlignmentGuide& guide, std::function<double(const ViewDimensions&)> value) const;
    View ignoresSafeArea(EdgeSet edges = edges::all) const;
    View id(ViewId id) const;
    View id(qint64 id) const { return this->id(QString::number(id)); }
    View tag(QVariant tag) const;
    template <PreferenceKey Key>
    View preference(typename Key::Value value) const;
    template <PreferenceKey Key>
    View onPreferenceChange(std::function<void(const typename Key::Value&)> action) const;

    // Text and colour, inherited by the subtree.
    View font(const Font& font) const;
    View fontWeight(Font::Weight weight) const;
    View foregroundStyle(ShapeStyle style) const;
    View foregroundColor(Color color) const { return foregroundStyle(color); }
    View lineLimit(std::optional<int> lines) const;
    View truncationMode(TruncationMode mode) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View minimumScaleFactor(double factor) const;
    View tracking(double points) const;
    View lineSpacing(double points) const;
    View monospacedDigit() const;
    // Lets the user select the texts of the subtree with the pointer (a double click selects a word) and copy
    // the selection to the pasteboard with the copy shortcut.
    View textSelection(bool enabled = true) const { return environment<TextSelectionEnabledKey>(enabled); }

    // Effects.
    View opacity(double opacity) const;
    View hidden(bool isHidden = true) const;
    View clipped() const;
    View clipShape(const Shape& shape) const;
    View cornerRadius(double radius) const;
    View mask(View mask) const;
    View shadow(const Shadow& shadow) const;
    View shadow(Color color, double radius, double x = 0, double y = 0) const { return shadow(Shadow{color, radius, x, y}); }
    View rotationEffect(Angle angle, UnitPoint anchor = UnitPoint::center()) const;
    View scaleEffect(double scale, UnitPoint anchor = UnitPoint::center()) const { return scaleEffect(scale, scale, anchor); }
    View scaleEffect(double x, double y, UnitPoint anchor = UnitPoint::center()) const;
    View contentShape(const Shape& shape) const;
    View allowsHitTesting(bool enabled) const;

    // Controls and environment.
    View disabled(bool isDisabled = true) const;
    View buttonStyle(std::shared_ptr<const ButtonStyle> style) const;
    View toggleStyle(std::shared_ptr<const ToggleStyle> style) const;
    View pickerStyle(PickerStyle style) const;
    View textFieldStyle(TextFieldStyle style) const;
    View progressViewStyle(ProgressViewStyle style) const;
    View controlSize(ControlSize size) const;
    View labelsHidden() const;
    // Draws the subtree in `scheme`, whatever the window's.
    View colorScheme(ColorScheme scheme) const;
    // Asks that the window or presentation holding this view be drawn in `scheme` (absent: the one it would
    // have anyway). Sheets, popovers, menus and alerts of a window follow the window's scheme.
    View preferredColorScheme(std::optional<ColorScheme> scheme) const;
    View transformEnvironment(std::function<void(EnvironmentValues&)> change) const;
    template <EnvironmentKey Key>
    View environment(typename Key::Value value) const {
        return transformEnvironment([value](EnvironmentValues& env) { env.set<Key>(value); });
    }
    template <typename T>
    View environmentObject(std::shared_ptr<T> object) const {
        return transformEnvironment([object](EnvironmentValues& env) { env.setObject(typeid(T), object); });
    }

    // Events.
    View onTapGesture(std::function<void()> action, int count = 1) const;
    View onTapGestureAt(std::function<void(QPointF local)> action) const;
    View onHover(std::function<void(bool hovering)> action) const;
    View gesture(DragGesture drag) const;
    // Shows `shape` while the pointer is over the view and it is enabled, decided when the pointer enters.
    View cursor(CursorShape shape) const;
    View keyboardShortcut(KeyboardShortcut shortcut) const;
    View keyboardShortcut(QString character, Modifiers mods = modifiers::command) const {
        return keyboardShortcut(KeyboardShortcut::of(std::move(character), mods));
    }
    // Runs for key presses while the view or a descendant has focus; return true when handled.
    View onKeyPress(std::function<bool(const KeyPress&)> action) const;
    View focusable(bool isFocusable = true) const;
    View focused(const FocusTarget& target) const;
    View focusSection() const;
    View onSubmit(std::function<void()> action) const;
    View help(QString tooltip) const;
    View onDrop(QStringList types, std::optional<Binding<bool>> isTargeted,
                std::function<bool(const std::vector<QUrl>&, QPointF)> perform) const;

    // Lifecycle.
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    template <typename T>
    View onChange(T value, std::function<void(const T& oldValue, const T& newValue)> action) const;
    View onReceive(TimerPublisher timer, std::function<void(Date)> action) const;
    View onReceive(NotificationPublisher notification, std::function<void(const Notification&)> action) const;
    // Starts `work` when the view appears and again whenever `id` changes; the previous run's context is
    // cancelled first, and on disappearance.
    View task(std::function<void(TaskContext&)> work) const { return task(QVariant(), std::move(work)); }
    View task(QVariant id, std::function<void(TaskContext&)> work) const;
    // Animates the changes inside this view (frames, opacity, rotation, scale, colour, effects, insertions
    // and removals) with `animation` whenever `value` changes; absent: such changes jump even inside a
    // withAnimation.
    View animation(std::optional<Animation> animation, QVariant value) const;
    // How this view comes and goes when it is inserted or removed in an animated change (a fade when unset).
    View transition(Transition transition) const;
    // Draws the view through a transform computed from `value` and its size (about its top-left corner), as
    // a geometry effect: in an animated change of `value` the transform is computed for every value in
    // between, so a counter raised by one can drive a whole shake. Layout is unaffected.
    //   .geometryEffect(shakes, [](double t, QSizeF) { return QTransform::fromTranslate(6 * std::sin(6 * M_PI * t), 0); })
    View geometryEffect(double value, std::function<QTransform(double value, QSizeF size)> effect) const;

    // Presentation.
    View sheet(Binding<bool> isPresented, std::function<View()> content, std::function<void()> onDismiss = {}) const;
    // A sheet in front of every other sheet of the window, whichever view presents them, so that a prompt asked for
    // while another sheet is up is shown over it (and over the sheets shown after it, which stack on it).
    View frontSheet(Binding<bool> isPresented, std::function<View()> content, std::function<void()> onDismiss = {}) const;
    template <typename Item, typename IdOf>
    View sheet(Binding<std::optional<Item>> item, IdOf idOf, std::function<View(const Item&)> content,
               std::function<void()> onDismiss = {}) const;
    // A popover hanging off this view's `arrowEdge` edge, its arrow pointing at that edge: Bottom opens it
    // below the view, Top above it; it turns to the opposite edge when only that one has room.
    View popover(Binding<bool> isPresented, Edge arrowEdge, std::function<View()> content) const;
    View alert(QString title, Binding<bool> isPresented, std::vector<AlertButton> buttons, QString message = {}) const;
    View confirmationDialog(QString title, Binding<bool> isPresented, std::vector<AlertButton> buttons, QString message = {},
                            bool titleVisible = true) const;
    View contextMenu(MenuBuilder items) const;
    View fileImporter(Binding<bool> isPresented, FileImporterRequest request, FileImporterCompletion completion) const;

    // Accessibility.
    View accessibilityLabel(QString label) const;
    View accessibilityValue(QString value) const;
    View accessibilityHint(QString hint) const;
    View accessibilityIdentifier(QString identifier) const;
    View accessibilityAddTraits(AccessibilityTraits traits) const;
    View accessibilityRemoveTraits(AccessibilityTraits traits) const;
    View accessibilityHidden(bool hidden = true) const;
    View accessibilityElement(AccessibilityChildBehavior children) const;
    View accessibility(AccessibilityInfo info) const;

private:
    View sheetNode(std::function<bool()> isPresented, std::function<QString()> itemId, std::function<void()> dismiss,
                   std::function<View()> content, std::function<void()> onDismiss, bool inFront = false) const;
    View preferenceNode(std::type_index key, std::any value, std::function<void(std::any&, const std::any&)> reduce,
                        std::function<std::any()> defaultValue) const;
    View preferenceChangeNode(std::type_index key, std::function<bool(const std::any&, const std::any&)> equal,
                              std::function<void(const std::any&)> action) const;
    View changeNode(std::any value, std::function<bool(const std::any&, const std::any&)> equal,
                    std::function<void(const std::any&, const std::any&)> action) const;

    std::shared_ptr<const ViewNode> node_;
};

using Views = std::vector<View>;

// ---- templates ---------------------------------------------------------------------------------------------

template <PreferenceKey Key>
View View::preference(typename Key::Value value) const {
    using V = typename Key::Value;
    return preferenceNode(
        typeid(Key), std::any(std::move(value)),
        [](std::any& acc, const std::any& next) { Key::reduce(*std::any_cast<V>(&acc), std::any_cast<const V&>(next)); },
        [] { return std::any(V(Key::defaultValue())); });
}

template <PreferenceKey Key>
View View::onPreferenceChange(std::function<void(const typename Key::Value&)> action) const {
    using V = typename Key::Value;
    return preferenceChangeNode(
        typeid(Key),
        [](const std::any& a, const std::any& b) { return std::any_cast<const V&>(a) == std::any_cast<const V&>(b); },
        [action](const std::any& v) { action(std::any_cast<const V&>(v)); });
}

template <typename T>
View View::onChange(T value, std::function<void(const T&, const T&)> action) const {
    return changeNode(
        std::any(std::move(value)),
        [](const std::any& a, const std::any& b) { return std::any_cast<const T&>(a) == std::any_cast<const T&>(b); },
        [action](const std::any& o, const std::any& n) { action(std::any_cast<const T&>(o), std::any_cast<const T&>(n)); });
}

template <typename Item, typename IdOf>
View View::sheet(Binding<std::optional<Item>> item, IdOf idOf, std::function<View(const Item&)> content,
                 std::function<void()> onDismiss) const {
    return sheetNode([item] { return item.get().has_value(); },
                     [item, idOf] {
                         auto current = item.get();
                         return current ? QVariant(idOf(*current)).toString() : QString();
                     },
                     [item] { item.set(std::nullopt); },
                     [item, content] {
                         auto current = item.get();
                         return current ? content(*current) : View();
                     },
                     std::move(onDismiss));
}

}  // namespace plumloft::viewkit
