#include "viewkit/view_graph.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"
#include "viewkit/layout_engine.h"

namespace plumloft::viewkit {

namespace {
uint64_t mix(uint64_t h, uint64_t v) {
    // splitmix64 over the running hash: cheap and well spread for identity keys.
    uint64_t z = h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t typeTag(const ViewNode& n) {
    uint64_t tag = uint64_t(n.kind) + 1;
    if (n.kind == NodeKind::Component) {
        tag = mix(tag, as<ComponentNode>(n).type.hash_code());
    } else if (n.kind == NodeKind::Stack) {
        tag = mix(tag, uint64_t(as<StackNode>(n).axis));
    }
    return tag;
}

bool isWrapperChain(const ViewNode& n) {
    return n.kind == NodeKind::Environment || n.kind == NodeKind::Attribute;
}

const AttrNode& attrOf(const std::shared_ptr<const ViewNode>& n) {
    return static_cast<const AttrNode&>(*n);
}

template <typename T>
T* firstAncestor(T* e, const std::function<bool(const Element&)>& pred) {
    for (; e; e = e->parent) {
        if (pred(*e)) {
            return e;
        }
    }
    return nullptr;
}
}  // namespace

struct ViewGraph::ChildEntry {
    uint64_t key = 0;
    View view;
    std::vector<std::shared_ptr<const ViewNode>> wrappers;  // outer to inner
    std::optional<ViewId> id;                               // from ForEach or `.id`
};

static void flatten(const View& v, uint64_t prefix, const std::vector<std::shared_ptr<const ViewNode>>& wrappers,
                    std::vector<ViewGraph::ChildEntry>& out, std::optional<ViewId> explicitId);

// ---- construction ------------------------------------------------------------------------------------------

Element::~Element() = default;

bool Element::hasAttr(AttrKind kind) const {
    for (const auto& a : attrs) {
        if (static_cast<const AttrNode&>(*a).attr == kind) {
            return true;
        }
    }
    return false;
}

AccessibilityInfo Element::accessibility() const {
    AccessibilityInfo merged;
    for (const auto& a : attrs) {
        if (attrOf(a).attr != AttrKind::Accessibility) {
            continue;
        }
        const auto& info = static_cast<const AccessibilityAttr&>(*a).info;
        // Inner modifiers come first; an outer one overrides what it sets.
        if (info.label)
            merged.label = info.label;
        if (info.value)
            merged.value = info.value;
        if (info.hint)
            merged.hint = info.hint;
        if (info.identifier)
            merged.identifier = info.identifier;
        if (info.hidden)
            merged.hidden = info.hidden;
        if (info.children)
            merged.children = info.children;
        merged.addTraits |= info.addTraits;
        merged.removeTraits |= info.removeTraits;
    }
    return merged;
}

ViewGraph::ViewGraph(std::function<View()> root, EnvironmentValues environment)
    : rootView_(std::move(root)), environment_(std::move(environment)), engine_(std::make_unique<LayoutEngine>()) {
    auto window = std::make_unique<Layer>();
    window->kind = LayerKind::Window;
    layers_.push_back(std::move(window));
}

ViewGraph::~ViewGraph() {
    liveness_.invalidate();
    // Tear down top to bottom so presentations go before what presented them.
    while (!layers_.empty()) {
        if (layers_.back()->root) {
            unmount(layers_.back()->root);
        }
        layers_.pop_back();
    }
    removed_.clear();
}

void ViewGraph::setWindowSize(QSizeF size) {
    if (size != windowSize_) {
        windowSize_ = size;
        needsLayout_ = true;
        scheduleUpdate();
    }
}

QSizeF ViewGraph::fittingSize(ProposedSize proposal) {
    update();
    Layer& window = windowLayer();
    if (!window.root) {
        return {};
    }
    // A measuring pass of its own: frames stay as the last layout left them.
    engine_->beginPass();
    const QSizeF size = engine_->sizeThatFits(*window.root, proposal);
    engine_->clearGeometryChanged();
    return size;
}

void ViewGraph::setSafeAreaInsets(EdgeInsets insets) {
    safeArea_ = insets;
    needsLayout_ = true;
    scheduleUpdate();
}

void ViewGraph::invalidate() {
    needsResolve_ = true;
    scheduleUpdate();
}

void ViewGraph::componentNeedsRebuild(Component*) {
    if (currentTransaction().animation) {
        transactions_.push_back(currentTransaction());
    }
    needsResolve_ = true;
    scheduleUpdate();
}

void ViewGraph::scheduleUpdate() {
    if (updating_ || updatePosted_ || !RunLoop::hasMain()) {
        return;
    }
    updatePosted_ = true;
    RunLoop::main().post(liveness_.guard([this] {
        updatePosted_ = false;
        update();
    }));
}

void ViewGraph::update() {
    if (updating_) {
        return;
    }
    updating_ = true;
    for (int pass = 0; pass < 16 && (needsResolve_ || needsLayout_); ++pass) {
        if (needsResolve_) {
            needsResolve_ = false;
            resolveLayers();
        }
        needsLayout_ = false;
        layoutLayers();
        if (engine_->geometryChanged()) {
            // Geometry readers learned their size: build their content for it.
            engine_->clearGeometryChanged();
            needsResolve_ = true;
        }
        applyScrollRequests();
        commit();
    }
    if (needsResolve_ || needsLayout_) {
        log(LogCategory::DBUG,
            QStringLiteral("viewkit: the view tree did not settle; a state change keeps retriggering updates"));
        needsResolve_ = needsLayout_ = false;
    }
    updating_ = false;
    if (didUpdate_) {
        didUpdate_();
    }
}

// ---- resolution --------------------------------------------------------------------------------------------

static void flatten(const View& v, uint64_t prefix, const std::vector<std::shared_ptr<const ViewNode>>& wrappers,
                    std::vector<ViewGraph::ChildEntry>& out, std::optional<ViewId> explicitId = std::nullopt) {
    std::shared_ptr<const ViewNode> inner = v.node();
    std::vector<std::shared_ptr<const ViewNode>> chain;
    bool idFromAttr = false;
    while (isWrapperChain(*inner)) {
        if (inner->kind == NodeKind::Attribute && attrOf(inner).attr == AttrKind::Id && !idFromAttr) {
            idFromAttr = true;
            explicitId = as<IdAttr>(*inner).id;
        }
        chain.push_back(inner);
        inner = contentOf(*inner)->node();
    }
    auto extended = [&] {
        auto w = wrappers;
        w.insert(w.end(), chain.begin(), chain.end());
        return w;
    };
    switch (inner->kind) {
    case NodeKind::Empty:
        return;
    case NodeKind::Group: {
        const auto w = extended();
        const auto& children = as<GroupNode>(*inner).children;
        for (size_t i = 0; i < children.size(); ++i) {
            flatten(children[i], mix(prefix, i), w, out, std::nullopt);
        }
        return;
    }
    case NodeKind::ForEach: {
        const auto w = extended();
        for (const auto& [id, child] : as<ForEachNode>(*inner).entries) {
            flatten(child, mix(mix(prefix, 0xFEULL), qHash(id)), w, out, id);
        }
        return;
    }
    case NodeKind::Conditional: {
        const auto& c = as<ConditionalNode>(*inner);
        flatten(c.content, mix(prefix, c.branch ? 0xB1ULL : 0xB0ULL), extended(), out, explicitId);
        return;
    }
    default: {
        uint64_t key = mix(prefix, typeTag(*inner));
        if (idFromAttr) {
            key = mix(key, qHash(*explicitId));
        }
        out.push_back({key, v, wrappers, explicitId});
        return;
    }
    }
}

void ViewGraph::resolveLayers() {
    auto& window = windowLayer();
    auto rootEnv = std::make_shared<const EnvironmentValues>(environment_);
    resolveRoot(window, rootView_(), rootEnv);

    // Presentations, found depth first so a sheet's own sheets stack right above it.
    std::vector<std::unique_ptr<Layer>> previous;
    for (size_t i = 1; i < layers_.size(); ++i) {
        previous.push_back(std::move(layers_[i]));
    }
    layers_.resize(1);

    auto takePrevious = [&](uint64_t key) -> std::unique_ptr<Layer> {
        for (auto& l : previous) {
            if (l && l->key == key) {
                return std::move(l);
            }
        }
        return nullptr;
    };

    std::function<void(Element&)> discover;
    // The layer under `key` (kept from the last update or new), in front of those found so far.
    auto push = [&](uint64_t key, LayerKind kind, Element& presenter, std::function<void()> dismiss) -> Layer& {
        std::unique_ptr<Layer> layer = takePrevious(key);
        if (!layer) {
            layer = std::make_unique<Layer>();
            layer->key = key;
        }
        layer->kind = kind;
        layer->dismiss = std::move(dismiss);
        layer->presenter = presenter.weak_from_this();
        layer->colorScheme = presenter.env->colorScheme;
        layers_.push_back(std::move(layer));
        return *layers_.back();
    };
    // Sheets and popovers get a tree of their own, in the presenter's environment with their own dismiss.
    auto presentTree = [&](Layer& layer, Element& presenter, const View& content) {
        auto env = std::make_shared<EnvironmentValues>(*presenter.env);
        env->dismiss = layer.dismiss;
        env->isPresented = true;
        env->submitHandlers.clear();
        resolveRoot(layer, content, env);
        discover(*layer.root);
    };
    discover = [&](Element& e) {
        for (size_t i = 0; i < e.attrs.size(); ++i) {
            const auto& a = e.attrs[i];
            const AttrKind kind = attrOf(a).attr;
            const uint64_t base = mix(mix(reinterpret_cast<uintptr_t>(&e), i), uint64_t(kind));
            if (kind == AttrKind::Sheet) {
                const auto& sheet = static_cast<const SheetAttr&>(*a);
                if (sheet.isPresented()) {
                    Layer& layer = push(mix(base, qHash(sheet.itemId())), LayerKind::Sheet, e, sheet.dismiss);
                    layer.onDismiss = sheet.onDismiss;
                    presentTree(layer, e, sheet.build());
                }
            } else if (kind == AttrKind::Popover) {
                const auto& pop = static_cast<const PopoverAttr&>(*a);
                if (pop.isPresented.get()) {
                    Layer& layer = push(base, LayerKind::Popover, e, [binding = pop.isPresented] { binding.set(false); });
                    layer.arrowEdge = pop.arrowEdge;
                    presentTree(layer, e, pop.build());
                }
            } else if (kind == AttrKind::Alert) {
                const auto& alert = static_cast<const AlertAttr&>(*a);
                if (alert.isPresented.get()) {
                    Layer& layer = push(base, alert.isConfirmationDialog ? LayerKind::ConfirmationDialog : LayerKind::Alert, e,
                                        [binding = alert.isPresented] { binding.set(false); });
                    layer.title = alert.title;
                    layer.message = alert.message;
                    layer.titleVisible = alert.titleVisible;
                    layer.buttons = alert.buttons;
                    if (layer.buttons.empty()) {
                        layer.buttons.push_back(AlertButton::normal(QStringLiteral("OK"), {}));
                    }
                }
            } else if (kind == AttrKind::FileImporter) {
                const auto& importer = static_cast<const FileImporterAttr&>(*a);
                if (importer.isPresented.get()) {
                    Layer& layer =
                        push(base, LayerKind::FileImporter, e, [binding = importer.isPresented] { binding.set(false); });
                    layer.fileRequest = importer.request;
                    layer.fileCompletion = importer.completion;
                }
            }
        }
        // Menus opened on this element stay while it does.
        for (auto& l : previous) {
            if (l && l->kind == LayerKind::Menu && l->presenter.lock().get() == &e) {
                layers_.push_back(std::move(l));
            }
        }
        for (auto& c : e.children) {
            discover(*c);
        }
    };
    discover(*window.root);

    // What is no longer presented goes, top first, so a sheet over a sheet is dismissed before its parent.
    for (auto it = previous.rbegin(); it != previous.rend(); ++it) {
        if (!*it) {
            continue;
        }
        Layer& gone = **it;
        if (gone.root) {
            unmount(gone.root);
            gone.root.reset();
        }
        if (gone.onDismiss) {
            pendingDismissals_.push_back(gone.onDismiss);
        }
    }
}

void ViewGraph::resolveRoot(Layer& layer, const View& view, EnvironmentRef env) {
    if (!layer.root) {
        layer.root = std::make_shared<Element>();
        layer.root->node = nullptr;
    }
    // The layer root is a hidden vertical stack so a body of several views lays out like one column.
    static const std::shared_ptr<StackNode> rootStack = [] {
        auto n = std::make_shared<StackNode>();
        n->axis = StackNode::Axis::V;
        n->spacing = 0;
        return n;
    }();
    Element& root = *layer.root;
    root.node = rootStack.get();
    root.view = View(rootStack);
    std::vector<ChildEntry> entries;
    flatten(view, 0x5EEDULL, {}, entries);
    auto withScheme = [&](ColorScheme scheme) -> EnvironmentRef {
        if (env->colorScheme == scheme) {
            return env;
        }
        auto changed = std::make_shared<EnvironmentValues>(*env);
        changed->colorScheme = scheme;
        return changed;
    };
    // Resolved in the scheme the layer preferred last time; again when a view inside now asks for another.
    root.env = withScheme(layer.preferredColorScheme.value_or(env->colorScheme));
    preferredSchemeFound_.reset();
    reconcile(root, entries, root.env);
    if (preferredSchemeFound_ != layer.preferredColorScheme) {
        layer.preferredColorScheme = preferredSchemeFound_;
        const EnvironmentRef preferred = withScheme(preferredSchemeFound_.value_or(env->colorScheme));
        if (preferred->colorScheme != root.env->colorScheme) {
            root.env = preferred;
            reconcile(root, entries, root.env);
        }
    }
    layer.colorScheme = root.env->colorScheme;
    root.subtreeHasGuides = false;
    for (auto& c : root.children) {
        root.subtreeHasGuides = root.subtreeHasGuides || c->subtreeHasGuides;
    }
}

void ViewGraph::resolveChildren(Element& element, const Views& views, const EnvironmentRef& env, bool singleContent) {
    std::vector<ChildEntry> entries;
    for (size_t i = 0; i < views.size(); ++i) {
        const size_t before = entries.size();
        flatten(views[i], mix(0x1DULL, i), {}, entries);
        if (singleContent && entries.size() - before > 1) {
            // Several views where one is expected stack up vertically.
            entries.resize(before);
            flatten(VStack({views[i]}), mix(0x1DULL, i), {}, entries);
        }
    }
    reconcile(element, entries, env);
}

void ViewGraph::reconcile(Element& parent, std::vector<ChildEntry>& entries, const EnvironmentRef& env) {
    std::vector<std::shared_ptr<Element>> old = std::move(parent.children);
    parent.children.clear();
    parent.children.reserve(entries.size());
    std::unordered_map<uint64_t, size_t> index;
    const bool useIndex = old.size() > 8;
    if (useIndex) {
        index.reserve(old.size());
        for (size_t i = old.size(); i-- > 0;) {
            index[old[i]->key] = i;
        }
    }
    for (size_t s = 0; s < entries.size(); ++s) {
        std::shared_ptr<Element> element;
        if (useIndex) {
            auto it = index.find(entries[s].key);
            if (it != index.end() && old[it->second]) {
                element = std::move(old[it->second]);
                index.erase(it);
            }
        } else {
            // Usually the element sits at the same position.
            if (s < old.size() && old[s] && old[s]->key == entries[s].key) {
                element = std::move(old[s]);
            } else {
                for (auto& candidate : old) {
                    if (candidate && candidate->key == entries[s].key) {
                        element = std::move(candidate);
                        break;
                    }
                }
            }
        }
        if (!element) {
            element = std::make_shared<Element>();
            element->key = entries[s].key;
        }
        element->parent = &parent;
        resolveElement(*element, entries[s], env);
        parent.children.push_back(std::move(element));
    }
    for (auto& leftover : old) {
        if (leftover) {
            unmount(std::move(leftover));
        }
    }
}

void ViewGraph::unmount(std::shared_ptr<Element> element) {
    element->walk([this](Element& e) {
        if (e.runtime) {
            for (auto& [id, task] : e.runtime->tasks) {
                task->cancel();
            }
            e.runtime->tasks.clear();
            e.runtime->timers.clear();
            e.runtime->notifications.clear();
        }
        e.timelineTimer.cancel();
        e.observations.clear();
        if (focused_.lock().get() == &e) {
            focusChanged(&e, nullptr);
            focused_.reset();
        }
    });
    element->parent = nullptr;
    removed_.push_back(std::move(element));
}

void ViewGraph::summarizeAttributes(Element& e) {
    e.layoutPriority = 0;
    e.offset = QPointF();
    e.hasAlignmentGuides = false;
    e.isHidden = false;
    e.opacity = 1;
    e.hitTestingDisabled = false;
    e.hasContentShape = false;
    e.ignoresSafeArea = false;
    e.safeAreaEdges = 0;
    e.explicitId.reset();
    for (const auto& a : e.attrs) {
        const auto& attr = attrOf(a);
        switch (attr.attr) {
        case AttrKind::LayoutPriority:
            e.layoutPriority = static_cast<const ValueAttr&>(attr).value;
            break;
        case AttrKind::Offset:
            e.offset += QPointF(static_cast<const OffsetAttr&>(attr).x, static_cast<const OffsetAttr&>(attr).y);
            break;
        case AttrKind::AlignmentGuide:
            e.hasAlignmentGuides = true;
            break;
        case AttrKind::Hidden:
            e.isHidden = e.isHidden || static_cast<const FlagAttr&>(attr).flag;
            break;
        case AttrKind::Opacity:
            e.opacity *= std::clamp(static_cast<const ValueAttr&>(attr).value, 0.0, 1.0);
            break;
        case AttrKind::AllowsHitTesting:
            e.hitTestingDisabled = e.hitTestingDisabled || !static_cast<const FlagAttr&>(attr).flag;
            break;
        case AttrKind::ContentShape:
            e.hasContentShape = true;
            break;
        case AttrKind::IgnoresSafeArea:
            e.ignoresSafeArea = true;
            e.safeAreaEdges |= static_cast<const SafeAreaAttr&>(attr).edges;
            break;
        case AttrKind::Id:
            e.explicitId = static_cast<const IdAttr&>(attr).id;
            break;
        case AttrKind::Preference:
            hasPreferenceObservers_ = true;
            reducers_.try_emplace(static_cast<const PreferenceAttr&>(attr).key, static_cast<const PreferenceAttr&>(attr).reduce);
            break;
        case AttrKind::PreferenceChange:
            hasPreferenceObservers_ = true;
            break;
        case AttrKind::PreferredColorScheme:
            if (!preferredSchemeFound_) {
                preferredSchemeFound_ = static_cast<const ColorSchemeAttr&>(attr).scheme;
            }
            break;
        default:
            break;
        }
    }
}

View ViewGraph::componentBody(Element& e, const ComponentNode& node, const EnvironmentRef& env) {
    auto fresh = node.make();
    if (!e.component) {
        e.component = std::move(fresh);
        e.component->link_->host = this;
    } else {
        node.assign(*e.component, std::move(*fresh));
    }
    Component& c = *e.component;
    c.environment_ = *env;
    for (auto* slot : c.observables_) {
        slot->resolve(*env);
    }
    View body = c.body();
    observe(e);
    return body;
}

void ViewGraph::observe(Element& e) {
    std::vector<ObservableObject*> now;
    for (auto* slot : e.component->observables_) {
        if (auto* o = slot->observed()) {
            now.push_back(o);
        }
    }
    if (now == e.observedObjects) {
        return;
    }
    e.observations.clear();
    e.observedObjects = now;
    Component* component = e.component.get();
    for (auto* o : now) {
        e.observations.push_back(o->objectWillChange().connect([this, component] { componentNeedsRebuild(component); }));
    }
}

void ViewGraph::resolveElement(Element& e, const ChildEntry& entry, const EnvironmentRef& env) {
    e.view = entry.view;
    EnvironmentRef current = env;
    std::vector<std::shared_ptr<const ViewNode>> outerToInner;
    auto visit = [&](const std::shared_ptr<const ViewNode>& n) {
        if (n->kind == NodeKind::Environment) {
            auto changed = std::make_shared<EnvironmentValues>(*current);
            as<EnvironmentNode>(*n).apply(*changed);
            current = std::move(changed);
        } else {
            outerToInner.push_back(n);
        }
    };
    for (const auto& w : entry.wrappers) {
        visit(w);
    }
    std::shared_ptr<const ViewNode> n = entry.view.node();
    while (isWrapperChain(*n)) {
        visit(n);
        n = contentOf(*n)->node();
    }
    e.node = n.get();
    e.attrs.assign(outerToInner.rbegin(), outerToInner.rend());
    e.env = current;
    summarizeAttributes(e);
    if (!e.explicitId) {
        e.explicitId = entry.id;
    }

    switch (n->kind) {
    case NodeKind::Stack:
        resolveChildren(e, as<StackNode>(*n).children, current);
        break;
    case NodeKind::Grid:
        resolveChildren(e, as<GridNode>(*n).children, current);
        break;
    case NodeKind::CustomLayout:
        resolveChildren(e, as<CustomLayoutNode>(*n).children, current);
        break;
    case NodeKind::ScrollView:
        resolveChildren(e, {as<ScrollViewNode>(*n).content}, current, true);
        break;
    case NodeKind::GeometryReader: {
        GeometryProxy proxy;
        proxy.size = e.geometrySize.value_or(QSizeF(0, 0));
        proxy.frameInWindow = e.frame;
        resolveChildren(e, {as<GeometryReaderNode>(*n).content(proxy)}, current, true);
        break;
    }
    case NodeKind::Timeline: {
        const auto& t = as<TimelineNode>(*n);
        if (!e.appeared) {
            const double now = Clock::current().now().timeIntervalSince1970();
            const double start = t.schedule.start.timeIntervalSince1970();
            const double steps = t.schedule.interval > 0 ? std::floor(std::max(0.0, now - start) / t.schedule.interval) : 0;
            e.timelineDate = Date::fromSecondsSince1970(start + steps * t.schedule.interval);
        }
        resolveChildren(e, {t.content(e.timelineDate)}, current, true);
        break;
    }
    case NodeKind::ScrollReader: {
        ScrollViewProxy proxy(liveness_.guard([this](const ViewId& id, std::optional<UnitPoint> anchor) {
            scrollRequests_.emplace_back(id, anchor);
            needsLayout_ = true;
            scheduleUpdate();
        }));
        resolveChildren(e, {as<ScrollReaderNode>(*n).content(proxy)}, current, true);
        break;
    }
    case NodeKind::Component:
        resolveChildren(e, {componentBody(e, as<ComponentNode>(*n), current)}, current, true);
        break;
    case NodeKind::Button: {
        const auto& b = as<ButtonNode>(*n);
        auto style = current->buttonStyle ? current->buttonStyle : buttonstyles::bordered();
        ButtonConfiguration config{b.label, e.pressed, b.role};
        resolveChildren(e, {style->makeBody(config, *current)}, current, true);
        break;
    }
    case NodeKind::Toggle: {
        const auto& t = as<ToggleNode>(*n);
        auto style = current->toggleStyle ? current->toggleStyle : togglestyles::checkbox();
        ToggleConfiguration config{t.label, t.isOn, current->labelsHidden};
        resolveChildren(e, {style->makeBody(config, *current)}, current, true);
        break;
    }
    case NodeKind::MenuButton: {
        const auto& m = as<MenuButtonNode>(*n);
        auto style = current->buttonStyle ? current->buttonStyle : buttonstyles::menu();
        resolveChildren(e, {style->makeBody({m.label, e.pressed, ButtonRole::Normal}, *current)}, current, true);
        break;
    }
    case NodeKind::Padding:
    case NodeKind::Frame:
    case NodeKind::FlexFrame:
    case NodeKind::FixedSize:
    case NodeKind::AspectRatio:
        resolveChildren(e, {*contentOf(*n)}, current, true);
        break;
    case NodeKind::Overlay: {
        const auto& o = as<OverlayNode>(*n);
        std::vector<ChildEntry> entries;
        auto add = [&](const View& v, uint64_t slot) {
            const size_t before = entries.size();
            flatten(v, mix(0x0FULL, slot), {}, entries);
            if (entries.size() - before > 1) {
                entries.resize(before);
                flatten(VStack({v}), mix(0x0FULL, slot), {}, entries);
            }
        };
        if (o.isBackground) {
            add(o.secondary, 1);
            add(o.content, 0);
        } else {
            add(o.content, 0);
            add(o.secondary, 1);
        }
        reconcile(e, entries, current);
        break;
    }
    default: {
        std::vector<ChildEntry> none;
        reconcile(e, none, current);
        break;
    }
    }
    e.subtreeHasGuides = e.hasAlignmentGuides;
    for (auto& c : e.children) {
        e.subtreeHasGuides = e.subtreeHasGuides || c->subtreeHasGuides;
    }
}

// ---- layout and commit -------------------------------------------------------------------------------------

void ViewGraph::layoutLayers() {
    engine_->beginPass();
    const QRectF window(QPointF(0, 0), windowSize_);
    const QRectF safe = window.adjusted(safeArea_.leading, safeArea_.top, -safeArea_.trailing, -safeArea_.bottom);
    for (auto& layer : layers_) {
        if (layer->kind == LayerKind::Window) {
            engine_->setSafeArea(safe, window);
            Element& root = *layer->root;
            const QSizeF size = engine_->sizeThatFits(root, ProposedSize::of(safe.size()));
            const QRectF frame(safe.left() + (safe.width() - size.width()) / 2, safe.top() + (safe.height() - size.height()) / 2,
                               size.width(), size.height());
            engine_->place(root, frame, ProposedSize::of(safe.size()));
            layer->frame = window;
        } else {
            placeLayer(*layer);
        }
    }
}

void ViewGraph::placeLayer(Layer& layer) {
    const QRectF window(QPointF(0, 0), windowSize_);
    if (auto presenter = layer.presenter.lock()) {
        layer.anchor = presenter->frame;
    }
    if (!layer.root) {
        return;
    }
    Element& root = *layer.root;
    // Presentations take their ideal size, kept within the window.
    ProposedSize proposal;
    QSizeF size = engine_->sizeThatFits(root, proposal);
    if (size.width() > window.width() || size.height() > window.height()) {
        proposal = {std::min(size.width(), window.width()), std::min(size.height(), window.height())};
        size = engine_->sizeThatFits(root, proposal);
    }
    size = size.boundedTo(window.size());
    QRectF frame;
    if (layer.kind == LayerKind::Sheet) {
        // Sheets hang from the top of the window, centred.
        frame = QRectF((window.width() - size.width()) / 2, 0, size.width(), size.height());
    } else {
        const QRectF a = layer.anchor;
        const double gap = 10;  // room for the arrow
        auto hangOff = [&](Edge edge) {
            switch (edge) {
            case Edge::Bottom:
                return QRectF(a.center().x() - size.width() / 2, a.bottom() + gap, size.width(), size.height());
            case Edge::Top:
                return QRectF(a.center().x() - size.width() / 2, a.top() - gap - size.height(), size.width(), size.height());
            case Edge::Trailing:
                return QRectF(a.right() + gap, a.center().y() - size.height() / 2, size.width(), size.height());
            case Edge::Leading:
                return QRectF(a.left() - gap - size.width(), a.center().y() - size.height() / 2, size.width(), size.height());
            }
            return QRectF();
        };
        // The popover hangs off the anchor's arrow edge, or off the opposite one when only that has room.
        layer.presentedEdge = layer.arrowEdge;
        frame = hangOff(layer.arrowEdge);
        const Edge opposite = layer.arrowEdge == Edge::Top       ? Edge::Bottom
                              : layer.arrowEdge == Edge::Bottom  ? Edge::Top
                              : layer.arrowEdge == Edge::Leading ? Edge::Trailing
                                                                 : Edge::Leading;
        if (!window.contains(frame) && window.contains(hangOff(opposite))) {
            layer.presentedEdge = opposite;
            frame = hangOff(opposite);
        }
        frame.moveLeft(std::clamp(frame.left(), 0.0, std::max(0.0, window.width() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), 0.0, std::max(0.0, window.height() - frame.height())));
    }
    engine_->setSafeArea(frame, frame);
    engine_->place(root, frame, proposal);
    layer.frame = frame;
}

void ViewGraph::applyScrollRequests() {
    auto requests = std::move(scrollRequests_);
    scrollRequests_.clear();
    for (const auto& [id, anchor] : requests) {
        Element* target = nullptr;
        forEachElement([&, &id = id](Element& e, const Layer&) {
            if (!target && e.explicitId && *e.explicitId == id) {
                target = &e;
            }
        });
        if (!target) {
            continue;
        }
        Element* scroll =
            firstAncestor<Element>(target->parent, [](const Element& e) { return e.kind() == NodeKind::ScrollView; });
        if (!scroll || scroll->children.empty()) {
            continue;
        }
        const QRectF viewport = scroll->frame;
        const QRectF t = target->frame;
        QPointF offset = scroll->scrollOffset;
        const auto axes = as<ScrollViewNode>(*scroll->node).axes;
        auto solve = [](double current, double viewStart, double viewLength, double start, double length,
                        std::optional<double> fraction) {
            if (fraction) {
                // Put the anchor point of the target on the same point of the viewport.
                return current + (start + length * *fraction) - (viewStart + viewLength * *fraction);
            }
            if (start < viewStart) {
                return current - (viewStart - start);
            }
            if (start + length > viewStart + viewLength) {
                return current + (start + length) - (viewStart + viewLength);
            }
            return current;
        };
        if (axes & scrollaxes::vertical) {
            offset.setY(solve(offset.y(), viewport.top(), viewport.height(), t.top(), t.height(),
                              anchor ? std::optional<double>(anchor->y) : std::nullopt));
        }
        if (axes & scrollaxes::horizontal) {
            offset.setX(solve(offset.x(), viewport.left(), viewport.width(), t.left(), t.width(),
                              anchor ? std::optional<double>(anchor->x) : std::nullopt));
        }
        const QSizeF content = scroll->contentSize;
        offset.setX(std::clamp(offset.x(), 0.0, std::max(0.0, content.width() - viewport.width())));
        offset.setY(std::clamp(offset.y(), 0.0, std::max(0.0, content.height() - viewport.height())));
        if (offset != scroll->scrollOffset) {
            scroll->scrollOffset = offset;
            needsLayout_ = true;
        }
    }
}

// The k-th attribute of that kind on a still mounted element: subscriptions call the action of the view as
// it is now, not as it was when they started.
template <typename T>
static const T* nthAttr(const std::weak_ptr<Element>& weak, AttrKind kind, size_t k) {
    auto element = weak.lock();
    if (!element) {
        return nullptr;
    }
    size_t i = 0;
    for (const auto& attr : element->attrs) {
        if (attrOf(attr).attr == kind && i++ == k) {
            return static_cast<const T*>(attr.get());
        }
    }
    return nullptr;
}

void ViewGraph::runLifecycle(Element& e, std::vector<std::function<void()>>& actions) {
    const bool first = !e.appeared;
    e.appeared = true;
    if (!e.runtime && !e.attrs.empty()) {
        bool needs = false;
        for (const auto& a : e.attrs) {
            switch (attrOf(a).attr) {
            case AttrKind::Change:
            case AttrKind::Animation:
            case AttrKind::ReceiveTimer:
            case AttrKind::ReceiveNotification:
            case AttrKind::Task:
            case AttrKind::PreferenceChange:
                needs = true;
                break;
            default:
                break;
            }
        }
        if (needs) {
            e.runtime = std::make_unique<ElementRuntime>();
        }
    }
    std::weak_ptr<Element> weak = e.weak_from_this();
    size_t changeIndex = 0, timerIndex = 0, notificationIndex = 0, taskIndex = 0, animationIndex = 0;
    for (const auto& a : e.attrs) {
        switch (attrOf(a).attr) {
        case AttrKind::Appear:
            if (first) {
                actions.push_back(static_cast<const ActionAttr&>(*a).action);
            }
            break;
        case AttrKind::Change: {
            const auto& change = static_cast<const ChangeAttr&>(*a);
            auto& values = e.runtime->changeValues;
            if (values.size() <= changeIndex) {
                values.push_back(change.value);
            } else if (!change.equal(values[changeIndex], change.value)) {
                auto old = values[changeIndex];
                values[changeIndex] = change.value;
                auto action = change.action;
                auto now = change.value;
                actions.push_back([action, old, now] { action(old, now); });
            }
            ++changeIndex;
            break;
        }
        case AttrKind::Animation: {
            // A view animated on a value: its change is recorded as an animated transaction.
            const auto& anim = static_cast<const AnimationAttr&>(*a);
            auto& values = e.runtime->animationValues;
            if (values.size() <= animationIndex) {
                values.push_back(anim.value);
            } else if (values[animationIndex] != anim.value) {
                values[animationIndex] = anim.value;
                transactions_.push_back(Transaction{anim.animation, !anim.animation});
            }
            ++animationIndex;
            break;
        }
        case AttrKind::ReceiveTimer: {
            const auto& timer = static_cast<const TimerAttr&>(*a);
            if (e.runtime->timers.size() <= timerIndex) {
                const size_t k = timerIndex;
                e.runtime->timers.push_back(RunLoop::main().scheduleRepeating(timer.timer.interval, [weak, k] {
                    if (const auto* current = nthAttr<TimerAttr>(weak, AttrKind::ReceiveTimer, k)) {
                        current->action(Clock::current().now());
                    }
                }));
            }
            ++timerIndex;
            break;
        }
        case AttrKind::ReceiveNotification: {
            const auto& note = static_cast<const NotificationAttr&>(*a);
            if (e.runtime->notifications.size() <= notificationIndex) {
                const size_t k = notificationIndex;
                e.runtime->notifications.push_back(NotificationCenter::defaultCenter().addObserver(
                    note.name,
                    [weak, k](const Notification& n) {
                        if (const auto* current = nthAttr<NotificationAttr>(weak, AttrKind::ReceiveNotification, k)) {
                            current->action(n);
                        }
                    },
                    &RunLoop::main()));
            }
            ++notificationIndex;
            break;
        }
        case AttrKind::Task: {
            const auto& task = static_cast<const TaskAttr&>(*a);
            auto& tasks = e.runtime->tasks;
            if (tasks.size() <= taskIndex || tasks[taskIndex].first != task.id) {
                if (tasks.size() > taskIndex) {
                    tasks[taskIndex].second->cancel();
                }
                auto context = std::make_shared<TaskContext>();
                if (tasks.size() <= taskIndex) {
                    tasks.emplace_back(task.id, context);
                } else {
                    tasks[taskIndex] = {task.id, context};
                }
                auto work = task.work;
                actions.push_back([work, context] {
                    if (!context->isCancelled()) {
                        work(*context);
                    }
                });
            }
            ++taskIndex;
            break;
        }
        default:
            break;
        }
    }
    if (first && e.kind() == NodeKind::Timeline) {
        const auto& t = as<TimelineNode>(*e.node);
        if (t.schedule.interval > 0) {
            const double now = Clock::current().now().timeIntervalSince1970();
            const double next = e.timelineDate.timeIntervalSince1970() + t.schedule.interval;
            // First firing at the next date of the schedule, then every interval.
            e.timelineTimer =
                RunLoop::main().scheduleOnce(std::max(0.0, next - now), [this, weak, interval = t.schedule.interval] {
                    auto el = weak.lock();
                    if (!el) {
                        return;
                    }
                    el->timelineDate = el->timelineDate + interval;
                    needsResolve_ = true;
                    el->timelineTimer = RunLoop::main().scheduleRepeating(interval, [this, weak, interval] {
                        if (auto again = weak.lock()) {
                            again->timelineDate = again->timelineDate + interval;
                            needsResolve_ = true;
                            update();
                        }
                    });
                    update();
                });
        }
    }
    for (auto& c : e.children) {
        runLifecycle(*c, actions);
    }
}

void ViewGraph::collectPreferences(Element& e, std::map<std::type_index, std::any>& out,
                                   std::vector<std::function<void()>>& actions) {
    std::map<std::type_index, std::any> mine;
    // Children in order, combined with each key's reducer; then this view's own values, which replace what
    // its content reported.
    for (auto& c : e.children) {
        std::map<std::type_index, std::any> child;
        collectPreferences(*c, child, actions);
        for (auto& [key, value] : child) {
            auto it = mine.find(key);
            if (it == mine.end()) {
                mine.emplace(key, value);
            } else if (auto r = reducers_.find(key); r != reducers_.end()) {
                r->second(it->second, value);
            } else {
                it->second = value;
            }
        }
    }
    for (const auto& a : e.attrs) {
        const auto& attr = attrOf(a);
        if (attr.attr == AttrKind::Preference) {
            const auto& pref = static_cast<const PreferenceAttr&>(attr);
            mine[pref.key] = pref.value;
        } else if (attr.attr == AttrKind::PreferenceChange) {
            const auto& change = static_cast<const PreferenceChangeAttr&>(attr);
            auto it = mine.find(change.key);
            if (it == mine.end()) {
                continue;
            }
            if (!e.runtime) {
                e.runtime = std::make_unique<ElementRuntime>();
            }
            auto& last = e.runtime->lastPreference[change.key];
            if (!last.has_value() || !change.equal(last, it->second)) {
                last = it->second;
                auto action = change.action;
                auto value = it->second;
                actions.push_back([action, value] { action(value); });
            }
        }
    }
    out = std::move(mine);
}

void ViewGraph::commit() {
    std::vector<std::function<void()>> actions;
    auto removed = std::move(removed_);
    removed_.clear();
    for (auto& gone : removed) {
        // Children disappear before their parent.
        std::function<void(Element&)> visit = [&](Element& e) {
            for (auto& c : e.children) {
                visit(*c);
            }
            if (e.appeared) {
                e.forEachAttr(AttrKind::Disappear,
                              [&](const AttrNode& a) { actions.push_back(static_cast<const ActionAttr&>(a).action); });
            }
        };
        visit(*gone);
    }
    for (auto& layer : layers_) {
        if (layer->root) {
            runLifecycle(*layer->root, actions);
        }
    }
    if (hasPreferenceObservers_) {
        for (auto& layer : layers_) {
            if (layer->root) {
                std::map<std::type_index, std::any> values;
                collectPreferences(*layer->root, values, actions);
            }
        }
    }
    for (auto& d : pendingDismissals_) {
        actions.push_back(d);
    }
    pendingDismissals_.clear();
    syncFocus();
    for (auto& action : actions) {
        if (action) {
            action();
        }
    }
    // Components of removed elements die after their disappear actions ran.
    removed.clear();
}

void ViewGraph::forEachElement(const std::function<void(Element&, const Layer&)>& visit) const {
    for (const auto& layer : layers_) {
        if (layer->root) {
            const Layer& l = *layer;
            layer->root->walk([&](Element& e) { visit(e, l); });
        }
    }
}

}  // namespace plumloft::viewkit
