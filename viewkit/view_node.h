#pragma once

// The descriptions behind View values. Internal to viewkit: the graph resolves them into elements, the layout
// engine and the renderer read the elements' nodes.

#include <QImage>
#include <QStringList>
#include <QTransform>
#include <any>

#include "viewkit/chart.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/layout.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft::viewkit {

enum class NodeKind : uint8_t {
    // Leaves.
    Empty,
    Text,
    Shape,
    Image,
    Spacer,
    Divider,
    Chart,
    TextInput,
    Slider,
    Progress,
    // Containers.
    Stack,
    LazyStack,
    Grid,
    CustomLayout,
    ScrollView,
    GeometryReader,
    Timeline,
    ScrollReader,
    Component,
    Button,
    Toggle,
    MenuButton,
    // Lists that stand in their parent's place.
    Group,
    ForEach,
    Conditional,
    // Wrappers with an element of their own.
    Padding,
    Frame,
    FlexFrame,
    FixedSize,
    Overlay,  // also background: content first or second
    AspectRatio,
    // Changes to the environment of the content.
    Environment,
    // Attributes of the content's element.
    Attribute,
};

enum class AttrKind : uint8_t {
    Id,
    Tag,
    LayoutPriority,
    Offset,
    AlignmentGuide,
    IgnoresSafeArea,
    Preference,
    PreferenceChange,
    Opacity,
    Hidden,
    Clip,
    Mask,
    Shadow,
    Rotation,
    Scale,
    ContentShape,
    AllowsHitTesting,
    Tap,
    Hover,
    Cursor,
    KeyboardShortcut,
    KeyPress,
    Focusable,
    Focused,
    FocusSection,
    Help,
    Drop,
    Appear,
    Disappear,
    Change,
    ReceiveTimer,
    ReceiveNotification,
    Task,
    Animation,
    Sheet,
    Popover,
    Alert,
    ContextMenu,
    FileImporter,
    Accessibility,
    PreferredColorScheme,
    Submit,
    Transition,
    GeometryEffect,
    Drag,
};

struct ViewNode {
    explicit ViewNode(NodeKind k) : kind(k) {}
    virtual ~ViewNode() = default;
    NodeKind kind;
};

template <NodeKind K>
struct NodeOf : ViewNode {
    NodeOf() : ViewNode(K) {}
};

struct TextNode : NodeOf<NodeKind::Text> {
    QString text;
};

struct ShapeNode : NodeOf<NodeKind::Shape> {
    Shape shape;
};

struct ImageNode : NodeOf<NodeKind::Image> {
    QString name;
    QImage pixels;
    bool symbol = false;
    bool resizable = false;
    bool smooth = true;
    bool isTemplate = false;
};

struct SpacerNode : NodeOf<NodeKind::Spacer> {
    std::optional<double> minLength;
};

struct ChartNode : NodeOf<NodeKind::Chart> {
    std::vector<ChartMark> marks;
    ChartOptions options;
};

struct TextInputNode : NodeOf<NodeKind::TextInput> {
    QString placeholder;
    Binding<QString> text;
    bool secure = false;
    bool multiline = false;
};

struct SliderNode : NodeOf<NodeKind::Slider> {
    Binding<double> value;
    double minimum = 0, maximum = 1;
    std::optional<double> step;
};

struct ProgressNode : NodeOf<NodeKind::Progress> {
    std::optional<double> fraction;
};

struct StackNode : NodeOf<NodeKind::Stack> {
    enum class Axis : uint8_t { H, V, Z } axis = Axis::V;
    Alignment alignment;
    std::optional<double> spacing;
    Views children;
};

// A stack that makes elements only of the children near the visible part of the window.
struct LazyStackNode : NodeOf<NodeKind::LazyStack> {
    Axis axis = Axis::Vertical;
    Alignment alignment;
    std::optional<double> spacing;
    Views children;
};

// Also lazy: rows far from view are not made into elements.
struct GridNode : NodeOf<NodeKind::Grid> {
    std::vector<GridItem> columns;
    std::optional<double> spacing;
    HorizontalAlignment alignment = HorizontalAlignment::center();
    Views children;
};

struct CustomLayoutNode : NodeOf<NodeKind::CustomLayout> {
    std::shared_ptr<const Layout> layout;
    Views children;
};

struct ScrollViewNode : NodeOf<NodeKind::ScrollView> {
    View content;
    ScrollAxes axes = scrollaxes::vertical;
    bool showsIndicators = true;
};

struct GeometryReaderNode : NodeOf<NodeKind::GeometryReader> {
    std::function<View(const GeometryProxy&)> content;
};

struct TimelineNode : NodeOf<NodeKind::Timeline> {
    TimelineSchedule schedule;
    std::function<View(Date)> content;
};

struct ScrollReaderNode : NodeOf<NodeKind::ScrollReader> {
    std::function<View(const ScrollViewProxy&)> content;
};

struct ComponentNode : NodeOf<NodeKind::Component> {
    internal::ComponentRecipe recipe;
    const std::type_index& type() const { return recipe.type; }
};

struct ButtonNode : NodeOf<NodeKind::Button> {
    View label;
    std::function<void()> action;
    ButtonRole role = ButtonRole::Normal;
};

struct ToggleNode : NodeOf<NodeKind::Toggle> {
    View label;
    Binding<bool> isOn;
};

struct MenuButtonNode : NodeOf<NodeKind::MenuButton> {
    View label;
    MenuBuilder items;
    Edge edge = Edge::Bottom;  // the button's edge the menu opens off when there is room there
};

struct GroupNode : NodeOf<NodeKind::Group> {
    Views children;
};

struct ForEachNode : NodeOf<NodeKind::ForEach> {
    std::vector<std::pair<ViewId, View>> entries;
};

struct ConditionalNode : NodeOf<NodeKind::Conditional> {
    bool branch = true;
    View content;
};

struct PaddingNode : NodeOf<NodeKind::Padding> {
    View content;
    EdgeInsets insets;
};

struct FrameNode : NodeOf<NodeKind::Frame> {
    View content;
    std::optional<double> width, height;
    Alignment alignment;
};

struct FlexFrameNode : NodeOf<NodeKind::FlexFrame> {
    View content;
    std::optional<double> minWidth, idealWidth, maxWidth, minHeight, idealHeight, maxHeight;
    Alignment alignment;
};

struct FixedSizeNode : NodeOf<NodeKind::FixedSize> {
    View content;
    bool horizontal = true, vertical = true;
};

// Background and overlay: the primary view decides the size, the secondary is proposed that size.
struct OverlayNode : NodeOf<NodeKind::Overlay> {
    View content;
    View secondary;
    Alignment alignment;
    bool isBackground = false;
};

struct AspectRatioNode : NodeOf<NodeKind::AspectRatio> {
    View content;
    std::optional<double> ratio;
    ContentMode mode = ContentMode::Fit;
};

struct EnvironmentNode : NodeOf<NodeKind::Environment> {
    View content;
    std::function<void(EnvironmentValues&)> apply;
};

struct AttrNode : ViewNode {
    explicit AttrNode(AttrKind k) : ViewNode(NodeKind::Attribute), attr(k) {}
    AttrKind attr;
    View content;
};

// The attribute node behind a node whose kind is NodeKind::Attribute.
inline const AttrNode& attrOf(const std::shared_ptr<const ViewNode>& n) {
    return static_cast<const AttrNode&>(*n);
}

template <AttrKind K>
struct AttrOf : AttrNode {
    AttrOf() : AttrNode(K) {}
};

struct IdAttr : AttrOf<AttrKind::Id> {
    ViewId id;
};
struct TagAttr : AttrOf<AttrKind::Tag> {
    QVariant tag;
};
struct ValueAttr : AttrNode {  // layout priority, opacity
    using AttrNode::AttrNode;
    double value = 0;
};
struct OffsetAttr : AttrOf<AttrKind::Offset> {
    double x = 0, y = 0;
};
struct AlignmentGuideAttr : AttrOf<AttrKind::AlignmentGuide> {
    AlignmentGuide guide = HorizontalAlignment::leading();
    std::function<double(const ViewDimensions&)> value;
};
struct SafeAreaAttr : AttrOf<AttrKind::IgnoresSafeArea> {
    EdgeSet edges = edges::all;
};
struct PreferenceAttr : AttrOf<AttrKind::Preference> {
    std::type_index key = typeid(void);
    std::any value;
    std::function<void(std::any&, const std::any&)> reduce;
    std::function<std::any()> defaultValue;
};
struct PreferenceChangeAttr : AttrOf<AttrKind::PreferenceChange> {
    std::type_index key = typeid(void);
    std::function<bool(const std::any&, const std::any&)> equal;
    std::function<void(const std::any&)> action;
};
struct FlagAttr : AttrNode {  // hidden, allows hit testing, focusable, focus section
    using AttrNode::AttrNode;
    bool flag = true;
};
struct ShapeAttr : AttrNode {  // clip, content shape
    using AttrNode::AttrNode;
    std::optional<Shape> shape;  // absent: the frame's rectangle
};
struct MaskAttr : AttrOf<AttrKind::Mask> {
    View mask;
};
struct ShadowAttr : AttrOf<AttrKind::Shadow> {
    Shadow shadow;
};
struct RotationAttr : AttrOf<AttrKind::Rotation> {
    Angle angle;
    UnitPoint anchor;
};
struct ScaleAttr : AttrOf<AttrKind::Scale> {
    double x = 1, y = 1;
    UnitPoint anchor;
};
struct TapAttr : AttrOf<AttrKind::Tap> {
    std::function<void(QPointF)> action;
    int count = 1;
};
struct DragAttr : AttrOf<AttrKind::Drag> {
    DragGesture gesture;
};
struct HoverAttr : AttrOf<AttrKind::Hover> {
    std::function<void(bool)> action;
};
struct CursorAttr : AttrOf<AttrKind::Cursor> {
    CursorShape shape = CursorShape::PointingHand;
};
struct ShortcutAttr : AttrOf<AttrKind::KeyboardShortcut> {
    KeyboardShortcut shortcut;
};
struct KeyPressAttr : AttrOf<AttrKind::KeyPress> {
    std::function<bool(const KeyPress&)> action;
};
struct FocusedAttr : AttrOf<AttrKind::Focused> {
    FocusTarget target{nullptr, QVariant()};
};
struct HelpAttr : AttrOf<AttrKind::Help> {
    QString text;
};
struct DropAttr : AttrOf<AttrKind::Drop> {
    QStringList types;
    std::optional<Binding<bool>> isTargeted;
    std::function<bool(const std::vector<QUrl>&, QPointF)> perform;
};
struct ActionAttr : AttrNode {  // appear, disappear, submit
    using AttrNode::AttrNode;
    std::function<void()> action;
};
struct ChangeAttr : AttrOf<AttrKind::Change> {
    std::any value;
    std::function<bool(const std::any&, const std::any&)> equal;
    std::function<void(const std::any&, const std::any&)> action;
};
struct TimerAttr : AttrOf<AttrKind::ReceiveTimer> {
    TimerPublisher timer;
    std::function<void(Date)> action;
};
struct NotificationAttr : AttrOf<AttrKind::ReceiveNotification> {
    QString name;
    std::function<void(const Notification&)> action;
};
struct TaskAttr : AttrOf<AttrKind::Task> {
    QVariant id;
    std::function<void(TaskContext&)> work;
};
struct AnimationAttr : AttrOf<AttrKind::Animation> {
    std::optional<Animation> animation;
    QVariant value;
};
struct SheetAttr : AttrOf<AttrKind::Sheet> {
    std::function<bool()> isPresented;
    std::function<QString()> itemId;
    std::function<void()> dismiss;
    std::function<View()> build;
    std::function<void()> onDismiss;
    bool inFront = false;
};
struct PopoverAttr : AttrOf<AttrKind::Popover> {
    Binding<bool> isPresented;
    Edge arrowEdge = Edge::Top;
    std::function<View()> build;
};
struct AlertAttr : AttrOf<AttrKind::Alert> {
    QString title;
    QString message;
    Binding<bool> isPresented;
    std::vector<AlertButton> buttons;
    bool isConfirmationDialog = false;
    bool titleVisible = true;
};
struct ContextMenuAttr : AttrOf<AttrKind::ContextMenu> {
    MenuBuilder items;
};
struct FileImporterAttr : AttrOf<AttrKind::FileImporter> {
    Binding<bool> isPresented;
    FileImporterRequest request;
    FileImporterCompletion completion;
};
struct AccessibilityAttr : AttrOf<AttrKind::Accessibility> {
    AccessibilityInfo info;
};
struct ColorSchemeAttr : AttrOf<AttrKind::PreferredColorScheme> {
    std::optional<ColorScheme> scheme;
};
struct TransitionAttr : AttrOf<AttrKind::Transition> {
    viewkit::Transition transition;
};
struct GeometryEffectAttr : AttrOf<AttrKind::GeometryEffect> {
    double value = 0;
    std::function<QTransform(double value, QSizeF size)> effect;
    // The effect at `value` for a view of `size`, about its top-left corner.
    QTransform at(double v, QSizeF size) const { return effect ? effect(v, size) : QTransform(); }
};

template <typename T>
const T& as(const ViewNode& node) {
    return static_cast<const T&>(node);
}

// The wrapped content of a wrapper, environment or attribute node; null for other kinds.
const View* contentOf(const ViewNode& node);

// Combines a running hash with a value (splitmix64 over the sum): cheap and well spread, for identity keys and
// content signatures.
inline uint64_t hashMix(uint64_t h, uint64_t v) {
    uint64_t z = h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Whether two nodes of one kind lay out and draw the same (closures aside: actions are read from the live
// tree when they run). Children are not compared: they are elements of their own.
bool sameContent(const ViewNode& a, const ViewNode& b);
// The same for two elements' attribute lists.
bool sameAttributes(const std::vector<std::shared_ptr<const ViewNode>>& a, const std::vector<std::shared_ptr<const ViewNode>>& b);
// The same, the `.id` modifiers left out: they name a view and draw nothing.
bool sameAttributesBesideIds(const std::vector<std::shared_ptr<const ViewNode>>& a,
                             const std::vector<std::shared_ptr<const ViewNode>>& b);

}  // namespace plumloft::viewkit
