#include "viewkit/view.h"

#include "viewkit/view_node.h"

namespace plumloft::viewkit {

namespace {
const std::shared_ptr<const ViewNode>& emptyNode() {
    static const std::shared_ptr<const ViewNode> node = std::make_shared<NodeOf<NodeKind::Empty>>();
    return node;
}

template <typename N>
std::shared_ptr<N> wrap(const View& content) {
    auto n = std::make_shared<N>();
    n->content = content;
    return n;
}

template <typename N>
std::shared_ptr<N> attr(const View& content) {
    auto n = std::make_shared<N>();
    n->content = content;
    return n;
}

std::shared_ptr<ValueAttr> valueAttr(AttrKind kind, const View& content, double value) {
    auto n = std::make_shared<ValueAttr>(kind);
    n->content = content;
    n->value = value;
    return n;
}

std::shared_ptr<FlagAttr> flagAttr(AttrKind kind, const View& content, bool flag) {
    auto n = std::make_shared<FlagAttr>(kind);
    n->content = content;
    n->flag = flag;
    return n;
}

std::shared_ptr<ShapeAttr> shapeAttr(AttrKind kind, const View& content, std::optional<Shape> shape) {
    auto n = std::make_shared<ShapeAttr>(kind);
    n->content = content;
    n->shape = std::move(shape);
    return n;
}

std::shared_ptr<ActionAttr> actionAttr(AttrKind kind, const View& content, std::function<void()> action) {
    auto n = std::make_shared<ActionAttr>(kind);
    n->content = content;
    n->action = std::move(action);
    return n;
}
}  // namespace

const View* contentOf(const ViewNode& node) {
    switch (node.kind) {
    case NodeKind::Padding:
        return &as<PaddingNode>(node).content;
    case NodeKind::Frame:
        return &as<FrameNode>(node).content;
    case NodeKind::FlexFrame:
        return &as<FlexFrameNode>(node).content;
    case NodeKind::FixedSize:
        return &as<FixedSizeNode>(node).content;
    case NodeKind::Overlay:
        return &as<OverlayNode>(node).content;
    case NodeKind::AspectRatio:
        return &as<AspectRatioNode>(node).content;
    case NodeKind::Environment:
        return &as<EnvironmentNode>(node).content;
    case NodeKind::Attribute:
        return &static_cast<const AttrNode&>(node).content;
    case NodeKind::Conditional:
        return &as<ConditionalNode>(node).content;
    default:
        return nullptr;
    }
}

View::View() : node_(emptyNode()) {}

View::View(Color color) : View(Rectangle().fill(color)) {}
View::View(const LinearGradient& gradient) : View(Rectangle().fill(gradient)) {}
View::View(const RadialGradient& gradient) : View(Rectangle().fill(gradient)) {}

View Color::frame(double width, double height, Alignment alignment) const {
    return View(*this).frame(width, height, alignment);
}
View Color::frame(const FrameOptions& options) const {
    return View(*this).frame(options);
}
View Color::ignoresSafeArea(EdgeSet set) const {
    return View(*this).ignoresSafeArea(set);
}
View Color::padding(double length) const {
    return View(*this).padding(length);
}

View::View(const Shape& shape) {
    auto n = std::make_shared<ShapeNode>();
    n->shape = shape;
    node_ = n;
}

bool View::isEmpty() const {
    return node_->kind == NodeKind::Empty;
}

View View::padding(double length) const {
    return padding(EdgeInsets::all(length));
}
View View::padding(EdgeSet set, double length) const {
    return padding(EdgeInsets::on(set, length));
}
View View::padding(EdgeInsets insets) const {
    auto n = wrap<PaddingNode>(*this);
    n->insets = insets;
    return View(n);
}

View View::frame(double width, double height, Alignment alignment) const {
    return frame(FrameOptions{.width = width, .height = height, .alignment = alignment});
}

View View::frame(const FrameOptions& o) const {
    View result = *this;
    if (o.width || o.height) {
        auto n = wrap<FrameNode>(result);
        n->width = o.width;
        n->height = o.height;
        n->alignment = o.alignment;
        result = View(n);
    }
    if (o.minWidth || o.idealWidth || o.maxWidth || o.minHeight || o.idealHeight || o.maxHeight) {
        auto n = wrap<FlexFrameNode>(result);
        n->minWidth = o.minWidth;
        n->idealWidth = o.idealWidth;
        n->maxWidth = o.maxWidth;
        n->minHeight = o.minHeight;
        n->idealHeight = o.idealHeight;
        n->maxHeight = o.maxHeight;
        n->alignment = o.alignment;
        result = View(n);
    }
    if (!o.width && !o.height && result.node_ == node_) {
        // `.frame({})` still makes a frame: it centres its content in what it is offered.
        auto n = wrap<FrameNode>(result);
        n->alignment = o.alignment;
        result = View(n);
    }
    return result;
}

View View::fixedSize(bool horizontal, bool vertical) const {
    auto n = wrap<FixedSizeNode>(*this);
    n->horizontal = horizontal;
    n->vertical = vertical;
    return View(n);
}

View View::layoutPriority(double priority) const {
    return View(valueAttr(AttrKind::LayoutPriority, *this, priority));
}

View View::overlay(View content, Alignment alignment) const {
    auto n = wrap<OverlayNode>(*this);
    n->secondary = std::move(content);
    n->alignment = alignment;
    return View(n);
}

View View::background(View content, Alignment alignment) const {
    auto n = wrap<OverlayNode>(*this);
    n->secondary = std::move(content);
    n->alignment = alignment;
    n->isBackground = true;
    return View(n);
}

View View::offset(double x, double y) const {
    auto n = attr<OffsetAttr>(*this);
    n->x = x;
    n->y = y;
    return View(n);
}

View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
    auto n = wrap<AspectRatioNode>(*this);
    n->ratio = ratio;
    n->mode = mode;
    return View(n);
}

View View::alignmentGuide(const AlignmentGuide& guide, std::function<double(const ViewDimensions&)> value) const {
    auto n = attr<AlignmentGuideAttr>(*this);
    n->guide = guide;
    n->value = std::move(value);
    return View(n);
}

View View::ignoresSafeArea(EdgeSet set) const {
    auto n = attr<SafeAreaAttr>(*this);
    n->edges = set;
    return View(n);
}

View View::id(ViewId id) const {
    auto n = attr<IdAttr>(*this);
    n->id = std::move(id);
    return View(n);
}

View View::tag(QVariant tag) const {
    auto n = attr<TagAttr>(*this);
    n->tag = std::move(tag);
    return View(n);
}

View View::preferenceNode(std::type_index key, std::any value, std::function<void(std::any&, const std::any&)> reduce,
                          std::function<std::any()> defaultValue) const {
    auto n = attr<PreferenceAttr>(*this);
    n->key = key;
    n->value = std::move(value);
    n->reduce = std::move(reduce);
    n->defaultValue = std::move(defaultValue);
    return View(n);
}

View View::preferenceChangeNode(std::type_index key, std::function<bool(const std::any&, const std::any&)> equal,
                                std::function<void(const std::any&)> action) const {
    auto n = attr<PreferenceChangeAttr>(*this);
    n->key = key;
    n->equal = std::move(equal);
    n->action = std::move(action);
    return View(n);
}

View View::transformEnvironment(std::function<void(EnvironmentValues&)> change) const {
    auto n = wrap<EnvironmentNode>(*this);
    n->apply = std::move(change);
    return View(n);
}

View View::font(const Font& font) const {
    return transformEnvironment([font](EnvironmentValues& e) { e.font = font; });
}
View View::fontWeight(Font::Weight weight) const {
    return transformEnvironment([weight](EnvironmentValues& e) { e.font = e.font.weight(weight); });
}
View View::foregroundStyle(ShapeStyle style) const {
    return transformEnvironment([style](EnvironmentValues& e) { e.foregroundStyle = style.resolved(e.foregroundStyle); });
}
View View::lineLimit(std::optional<int> lines) const {
    return transformEnvironment([lines](EnvironmentValues& e) { e.lineLimit = lines; });
}
View View::truncationMode(TruncationMode mode) const {
    return transformEnvironment([mode](EnvironmentValues& e) { e.truncationMode = mode; });
}
View View::multilineTextAlignment(TextAlignment alignment) const {
    return transformEnvironment([alignment](EnvironmentValues& e) { e.multilineTextAlignment = alignment; });
}
View View::minimumScaleFactor(double factor) const {
    return transformEnvironment([factor](EnvironmentValues& e) { e.minimumScaleFactor = factor; });
}
View View::tracking(double points) const {
    return transformEnvironment([points](EnvironmentValues& e) { e.tracking = points; });
}
View View::lineSpacing(double points) const {
    return transformEnvironment([points](EnvironmentValues& e) { e.lineSpacing = points; });
}
View View::monospacedDigit() const {
    return transformEnvironment([](EnvironmentValues& e) { e.monospacedDigit = true; });
}

View View::opacity(double opacity) const {
    return View(valueAttr(AttrKind::Opacity, *this, opacity));
}
View View::hidden(bool isHidden) const {
    return View(flagAttr(AttrKind::Hidden, *this, isHidden));
}
View View::clipped() const {
    return View(shapeAttr(AttrKind::Clip, *this, std::nullopt));
}
View View::clipShape(const Shape& shape) const {
    return View(shapeAttr(AttrKind::Clip, *this, shape));
}
View View::cornerRadius(double radius) const {
    return clipShape(RoundedRectangle(radius, RoundedCornerStyle::Circular));
}
View View::mask(View mask) const {
    auto n = attr<MaskAttr>(*this);
    n->mask = std::move(mask);
    return View(n);
}
View View::shadow(const Shadow& shadow) const {
    auto n = attr<ShadowAttr>(*this);
    n->shadow = shadow;
    return View(n);
}
View View::rotationEffect(Angle angle, UnitPoint anchor) const {
    auto n = attr<RotationAttr>(*this);
    n->angle = angle;
    n->anchor = anchor;
    return View(n);
}
View View::scaleEffect(double x, double y, UnitPoint anchor) const {
    auto n = attr<ScaleAttr>(*this);
    n->x = x;
    n->y = y;
    n->anchor = anchor;
    return View(n);
}
View View::contentShape(const Shape& shape) const {
    return View(shapeAttr(AttrKind::ContentShape, *this, shape));
}
View View::allowsHitTesting(bool enabled) const {
    return View(flagAttr(AttrKind::AllowsHitTesting, *this, enabled));
}

View View::disabled(bool isDisabled) const {
    return transformEnvironment([isDisabled](EnvironmentValues& e) { e.isEnabled = e.isEnabled && !isDisabled; });
}
View View::buttonStyle(std::shared_ptr<const ButtonStyle> style) const {
    return transformEnvironment([style](EnvironmentValues& e) { e.buttonStyle = style; });
}
View View::toggleStyle(std::shared_ptr<const ToggleStyle> style) const {
    return transformEnvironment([style](EnvironmentValues& e) { e.toggleStyle = style; });
}
View View::pickerStyle(PickerStyle style) const {
    return transformEnvironment([style](EnvironmentValues& e) { e.pickerStyle = style; });
}
View View::textFieldStyle(TextFieldStyle style) const {
    return transformEnvironment([style](EnvironmentValues& e) { e.textFieldStyle = style; });
}
View View::progressViewStyle(ProgressViewStyle style) const {
    return transformEnvironment([style](EnvironmentValues& e) { e.progressViewStyle = style; });
}
View View::controlSize(ControlSize size) const {
    return transformEnvironment([size](EnvironmentValues& e) { e.controlSize = size; });
}
View View::labelsHidden() const {
    return transformEnvironment([](EnvironmentValues& e) { e.labelsHidden = true; });
}
View View::colorScheme(ColorScheme scheme) const {
    return transformEnvironment([scheme](EnvironmentValues& e) { e.colorScheme = scheme; });
}
View View::preferredColorScheme(std::optional<ColorScheme> scheme) const {
    auto n = attr<ColorSchemeAttr>(*this);
    n->scheme = scheme;
    return View(n);
}

View View::onTapGesture(std::function<void()> action, int count) const {
    auto n = attr<TapAttr>(*this);
    n->action = [action](QPointF) { action(); };
    n->count = count;
    return View(n);
}
View View::onTapGestureAt(std::function<void(QPointF)> action) const {
    auto n = attr<TapAttr>(*this);
    n->action = std::move(action);
    return View(n);
}
View View::gesture(DragGesture drag) const {
    auto n = attr<DragAttr>(*this);
    n->gesture = std::move(drag);
    return View(n);
}
View View::onHover(std::function<void(bool)> action) const {
    auto n = attr<HoverAttr>(*this);
    n->action = std::move(action);
    return View(n);
}
View View::cursor(CursorShape shape) const {
    auto n = attr<CursorAttr>(*this);
    n->shape = shape;
    return View(n);
}
View View::keyboardShortcut(KeyboardShortcut shortcut) const {
    auto n = attr<ShortcutAttr>(*this);
    n->shortcut = std::move(shortcut);
    return View(n);
}
View View::onKeyPress(std::function<bool(const KeyPress&)> action) const {
    auto n = attr<KeyPressAttr>(*this);
    n->action = std::move(action);
    return View(n);
}
View View::focusable(bool isFocusable) const {
    return View(flagAttr(AttrKind::Focusable, *this, isFocusable));
}
View View::focused(const FocusTarget& target) const {
    auto n = attr<FocusedAttr>(*this);
    n->target = target;
    return View(n);
}
View View::focusSection() const {
    return View(flagAttr(AttrKind::FocusSection, *this, true));
}
View View::onSubmit(std::function<void()> action) const {
    return View(actionAttr(AttrKind::Submit, *this, std::move(action)));
}
View View::help(QString tooltip) const {
    auto n = attr<HelpAttr>(*this);
    n->text = std::move(tooltip);
    return View(n);
}
View View::onDrop(QStringList types, std::optional<Binding<bool>> isTargeted,
                  std::function<bool(const std::vector<QUrl>&, QPointF)> perform) const {
    auto n = attr<DropAttr>(*this);
    n->types = std::move(types);
    n->isTargeted = std::move(isTargeted);
    n->perform = std::move(perform);
    return View(n);
}

View View::onAppear(std::function<void()> action) const {
    return View(actionAttr(AttrKind::Appear, *this, std::move(action)));
}
View View::onDisappear(std::function<void()> action) const {
    return View(actionAttr(AttrKind::Disappear, *this, std::move(action)));
}
View View::changeNode(std::any value, std::function<bool(const std::any&, const std::any&)> equal,
                      std::function<void(const std::any&, const std::any&)> action) const {
    auto n = attr<ChangeAttr>(*this);
    n->value = std::move(value);
    n->equal = std::move(equal);
    n->action = std::move(action);
    return View(n);
}
View View::onReceive(TimerPublisher timer, std::function<void(Date)> action) const {
    auto n = attr<TimerAttr>(*this);
    n->timer = timer;
    n->action = std::move(action);
    return View(n);
}
View View::onReceive(NotificationPublisher notification, std::function<void(const Notification&)> action) const {
    auto n = attr<NotificationAttr>(*this);
    n->name = std::move(notification.name);
    n->action = std::move(action);
    return View(n);
}
View View::task(QVariant id, std::function<void(TaskContext&)> work) const {
    auto n = attr<TaskAttr>(*this);
    n->id = std::move(id);
    n->work = std::move(work);
    return View(n);
}
View View::animation(std::optional<Animation> animation, QVariant value) const {
    auto n = attr<AnimationAttr>(*this);
    n->animation = animation;
    n->value = std::move(value);
    return View(n);
}

View View::transition(Transition transition) const {
    auto n = attr<TransitionAttr>(*this);
    n->transition = transition;
    return View(n);
}
View View::geometryEffect(double value, std::function<QTransform(double, QSizeF)> effect) const {
    auto n = attr<GeometryEffectAttr>(*this);
    n->value = value;
    n->effect = std::move(effect);
    return View(n);
}

View View::sheetNode(std::function<bool()> isPresented, std::function<QString()> itemId, std::function<void()> dismiss,
                     std::function<View()> content, std::function<void()> onDismiss, bool inFront) const {
    auto n = attr<SheetAttr>(*this);
    n->inFront = inFront;
    n->isPresented = std::move(isPresented);
    n->itemId = std::move(itemId);
    n->dismiss = std::move(dismiss);
    n->build = std::move(content);
    n->onDismiss = std::move(onDismiss);
    return View(n);
}
View View::sheet(Binding<bool> isPresented, std::function<View()> content, std::function<void()> onDismiss) const {
    return sheetNode([isPresented] { return isPresented.get(); }, [] { return QString(); },
                     [isPresented] { isPresented.set(false); }, std::move(content), std::move(onDismiss));
}
View View::frontSheet(Binding<bool> isPresented, std::function<View()> content, std::function<void()> onDismiss) const {
    return sheetNode([isPresented] { return isPresented.get(); }, [] { return QString(); },
                     [isPresented] { isPresented.set(false); }, std::move(content), std::move(onDismiss), true);
}
View View::popover(Binding<bool> isPresented, Edge arrowEdge, std::function<View()> content) const {
    auto n = attr<PopoverAttr>(*this);
    n->isPresented = std::move(isPresented);
    n->arrowEdge = arrowEdge;
    n->build = std::move(content);
    return View(n);
}
View View::alert(QString title, Binding<bool> isPresented, std::vector<AlertButton> buttons, QString message) const {
    auto n = attr<AlertAttr>(*this);
    n->title = std::move(title);
    n->isPresented = std::move(isPresented);
    n->buttons = std::move(buttons);
    n->message = std::move(message);
    return View(n);
}
View View::confirmationDialog(QString title, Binding<bool> isPresented, std::vector<AlertButton> buttons, QString message,
                              bool titleVisible) const {
    auto n = attr<AlertAttr>(*this);
    n->title = std::move(title);
    n->isPresented = std::move(isPresented);
    n->buttons = std::move(buttons);
    n->message = std::move(message);
    n->isConfirmationDialog = true;
    n->titleVisible = titleVisible;
    return View(n);
}
View View::contextMenu(MenuBuilder items) const {
    auto n = attr<ContextMenuAttr>(*this);
    n->items = std::move(items);
    return View(n);
}
View View::fileImporter(Binding<bool> isPresented, FileImporterRequest request, FileImporterCompletion completion) const {
    auto n = attr<FileImporterAttr>(*this);
    n->isPresented = std::move(isPresented);
    n->request = std::move(request);
    n->completion = std::move(completion);
    return View(n);
}

View View::accessibility(AccessibilityInfo info) const {
    auto n = attr<AccessibilityAttr>(*this);
    n->info = std::move(info);
    return View(n);
}
View View::accessibilityLabel(QString label) const {
    return accessibility({.label = std::move(label)});
}
View View::accessibilityValue(QString value) const {
    return accessibility({.value = std::move(value)});
}
View View::accessibilityHint(QString hint) const {
    return accessibility({.hint = std::move(hint)});
}
View View::accessibilityIdentifier(QString identifier) const {
    return accessibility({.identifier = std::move(identifier)});
}
View View::accessibilityAddTraits(AccessibilityTraits t) const {
    return accessibility({.addTraits = t});
}
View View::accessibilityRemoveTraits(AccessibilityTraits t) const {
    return accessibility({.removeTraits = t});
}
View View::accessibilityHidden(bool hidden) const {
    return accessibility({.hidden = hidden});
}
View View::accessibilityElement(AccessibilityChildBehavior children) const {
    return accessibility({.children = children});
}

}  // namespace plumloft::viewkit
