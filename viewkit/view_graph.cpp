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
    return hashMix(h, v);
}

uint64_t typeTag(const ViewNode& n) {
    uint64_t tag = uint64_t(n.kind) + 1;
    if (n.kind == NodeKind::Component) {
        tag = mix(tag, as<ComponentNode>(n).type().hash_code());
    } else if (n.kind == NodeKind::Stack) {
        tag = mix(tag, uint64_t(as<StackNode>(n).axis));
    } else if (n.kind == NodeKind::LazyStack) {
        tag = mix(tag, uint64_t(as<LazyStackNode>(n).axis));
    }
    return tag;
}

bool isWrapperChain(const ViewNode& n) {
    return n.kind == NodeKind::Environment || n.kind == NodeKind::Attribute;
}

Element::Animations& animationsOf(Element& e) {
    if (!e.animations) {
        e.animations = std::make_unique<Element::Animations>();
    }
    return *e.animations;
}

void setScopedAnimation(Element& e, const std::optional<Animation>& animation) {
    if (animation || e.animations) {
        animationsOf(e).scoped = animation;
    }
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

static void flatten(const View& v, uint64_t prefix, const std::vector<std::shared_ptr<const ViewNode>>& wrappers,
                    std::vector<ChildEntry>& out, std::optional<ViewId> explicitId);

// ---- construction ------------------------------------------------------------------------------------------

Element::~Element() = default;

namespace {
// Stamps of drawn changes and of damage walks, in one sequence.
uint64_t drawnChangeClock = 0;
uint64_t lastDamageWalk = 0;
}  // namespace

void noteDrawnChange(const Element& element) {
    const uint64_t stamp = ++drawnChangeClock;
    for (const Element* e = &element; e; e = e->parent) {
        // Out of the graph, it is drawn no more and its parent may be gone: its removal stamped what held it.
        if (e->unmounted) {
            return;
        }
        // Stamped since the last walk began: so are its ancestors, and every walk will see them as changed.
        if (e->drawnChangedAt > lastDamageWalk) {
            return;
        }
        e->drawnChangedAt = stamp;
    }
}

uint64_t beginDamageWalk() {
    lastDamageWalk = ++drawnChangeClock;
    return lastDamageWalk;
}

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
    engine_->setMaterializer([this](Element& lazy, size_t first, size_t last) { materialize(lazy, first, last); });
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
        placeAll_ = true;
        scheduleUpdate();
    }
}

QSizeF ViewGraph::fittingSize(ProposedSize proposal) {
    update();
    Layer& window = windowLayer();
    if (!window.root) {
        return {};
    }
    // Measuring only: frames stay as the last layout left them.
    return engine_->sizeThatFits(*window.root, proposal);
}

void ViewGraph::setRecordsChanges(bool records) {
    recording_ = records;
    record_ = {};
    recorded_.clear();
    if (records) {
        engine_->setFrameObserver([this](Element& e, const QRectF& before) {
            if (auto* change = recordChange(e); change && !change->fromFrame && !change->inserted) {
                change->fromFrame = before;
            }
        });
    } else {
        engine_->setFrameObserver({});
    }
}

UpdateRecord ViewGraph::takeUpdateRecord() {
    recorded_.clear();
    return std::exchange(record_, {});
}

UpdateRecord::Change* ViewGraph::recordChange(Element& e) {
    if (!recording_) {
        return nullptr;
    }
    auto [it, added] = recorded_.try_emplace(&e, record_.changes.size());
    if (added) {
        record_.changes.push_back({e.weak_from_this(), std::nullopt, std::nullopt, false});
    }
    return &record_.changes[it->second];
}

bool ViewGraph::isUnderSheet(const Layer& layer) const {
    const auto at = std::find_if(layers_.begin(), layers_.end(), [&layer](const auto& l) { return l.get() == &layer; });
    return at != layers_.end() &&
           std::any_of(std::next(at), layers_.end(), [](const auto& l) { return l->kind == LayerKind::Sheet && l->root; });
}

bool ViewGraph::hasIndeterminateProgress() const {
    std::erase_if(indeterminate_, [](const std::weak_ptr<Element>& weak) {
        auto e = weak.lock();
        return !e || e->unmounted;
    });
    for (const auto& weak : indeterminate_) {
        auto e = weak.lock();
        if (e->kind() == NodeKind::Progress && !as<ProgressNode>(*e->node).fraction) {
            bool shown = true;
            for (const Element* x = e.get(); x && shown; x = x->parent) {
                shown = !x->isInvisible();
            }
            if (shown) {
                return true;
            }
        }
    }
    return false;
}

uint64_t ViewGraph::measureCountForTesting() const {
    return engine_->measuresForTesting();
}

uint64_t ViewGraph::guideComputationCountForTesting() const {
    return engine_->guideComputationsForTesting();
}

void ViewGraph::setSafeAreaInsets(EdgeInsets insets) {
    safeArea_ = insets;
    needsLayout_ = true;
    placeAll_ = true;
    scheduleUpdate();
}

void ViewGraph::invalidate() {
    fullResolve_ = true;
    rebuildAll_ = true;
    scheduleUpdate();
}

void ViewGraph::componentNeedsRebuild(Component* component) {
    const Transaction& transaction = currentTransaction();
    if (transaction.animation) {
        transactions_.push_back(transaction);
    }
    auto* element = static_cast<Element*>(component->link_->element);
    if (!element) {
        // Not mounted yet (its body is being built): the build under way sees the change.
        return;
    }
    // The last change before the update decides how it animates; an animated one is kept over a later plain
    // one of the same turn, as both arrive together, and one that disables animations drops it.
    if (transaction.disablesAnimations) {
        if (element->animations) {
            element->animations->pending.reset();
        }
    } else if (transaction.animation) {
        animationsOf(*element).pending = transaction.animation;
    }
    markNeedsRebuild(*element);
}

void ViewGraph::markNeedsRebuild(Element& element) {
    if (!element.needsRebuild) {
        element.needsRebuild = true;
        dirty_.push_back(element.weak_from_this());
    }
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
    ++serial_;
    rebuildAnimations_.clear();
    if (recording_) {
        // A record nobody took is stale by now.
        record_ = {};
        recorded_.clear();
    }
    if (wholeWindow_) {
        fullResolve_ = rebuildAll_ = true;
        needsLayout_ = placeAll_ = true;
    }
    for (int pass = 0; pass < 16 && (fullResolve_ || !dirty_.empty() || needsLayout_); ++pass) {
        if (fullResolve_) {
            fullResolve_ = false;
            dirty_.clear();
            resolveLayers();
            rebuildAll_ = false;
            schemePreferencesChanged_ = false;
            needsLayout_ = true;
        } else if (!dirty_.empty()) {
            rebuildDirty();
            checkPreferredSchemes();
            if (fullResolve_) {
                continue;  // a preferred scheme changed: the window is built again in it
            }
            std::vector<std::unique_ptr<Layer>> previous;
            discoverPresentations(previous, false);
            needsLayout_ = true;
        }
        if (needsLayout_) {
            needsLayout_ = false;
            layoutLayers();
            placeAll_ = false;
        }
        // Geometry readers that learned their size build their content for it; lazy stacks whose rows settled
        // are laid out again.
        for (Element* reader : engine_->takeGeometryChanges()) {
            markNeedsRebuild(*reader);
        }
        if (engine_->takeRelayoutRequest()) {
            needsLayout_ = true;
        }
        applyScrollRequests();
        commit();
    }
    if (fullResolve_ || !dirty_.empty() || needsLayout_) {
        log(LogCategory::DBUG,
            QStringLiteral("viewkit: the view tree did not settle; a state change keeps retriggering updates"));
        fullResolve_ = needsLayout_ = false;
        dirty_.clear();
    }
    takeOverLooks();
    updating_ = false;
    if (didUpdate_) {
        didUpdate_();
    }
}

// ---- resolution --------------------------------------------------------------------------------------------

static void flatten(const View& v, uint64_t prefix, const std::vector<std::shared_ptr<const ViewNode>>& wrappers,
                    std::vector<ChildEntry>& out, std::optional<ViewId> explicitId = std::nullopt) {
    // The view owns the chain of its modifiers: it is walked without taking a share of each, and kept only for the
    // views a group or a condition holds, which take it as their wrappers.
    const ViewNode* inner = v.node().get();
    bool idFromAttr = false;
    while (isWrapperChain(*inner)) {
        if (inner->kind == NodeKind::Attribute && static_cast<const AttrNode&>(*inner).attr == AttrKind::Id && !idFromAttr) {
            idFromAttr = true;
            explicitId = as<IdAttr>(*inner).id;
        }
        inner = contentOf(*inner)->node().get();
    }
    auto extended = [&] {
        auto w = wrappers;
        for (const View* chain = &v; isWrapperChain(*chain->node()); chain = contentOf(*chain->node())) {
            w.push_back(chain->node());
        }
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
    auto rootEnv = std::make_shared<const EnvironmentValues>(environment_);
    resolveRoot(windowLayer(), rootView_(), rootEnv);
    std::vector<std::unique_ptr<Layer>> previous;
    for (size_t i = 1; i < layers_.size(); ++i) {
        previous.push_back(std::move(layers_[i]));
    }
    layers_.resize(1);
    discoverPresentations(previous, true);
}

namespace {
// Where an element stands in its tree, as the child indices from the root: presentations stack in that
// order.
std::vector<size_t> treePath(const Element& e) {
    std::vector<size_t> path;
    for (const Element* x = &e; x->parent; x = x->parent) {
        const auto& siblings = x->parent->children;
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == x) {
                path.push_back(i);
                break;
            }
        }
    }
    std::reverse(path.begin(), path.end());
    return path;
}

const Element* rootOf(const Element* e) {
    while (e && e->parent) {
        e = e->parent;
    }
    return e;
}
}  // namespace

void ViewGraph::discoverPresentations(std::vector<std::unique_ptr<Layer>>& previous, bool rebuildAll) {
    if (previous.empty()) {
        for (size_t i = 1; i < layers_.size(); ++i) {
            previous.push_back(std::move(layers_[i]));
        }
        layers_.resize(1);
    }
    // The presenters still mounted, by tree.
    std::vector<std::shared_ptr<Element>> presenters;
    for (auto it = presenters_.begin(); it != presenters_.end();) {
        auto e = it->lock();
        if (!e || e->unmounted) {
            if (e) {
                e->inPresenterRegistry = false;
            }
            it = presenters_.erase(it);
        } else {
            presenters.push_back(std::move(e));
            ++it;
        }
    }

    auto takePrevious = [&](uint64_t key) -> std::unique_ptr<Layer> {
        for (auto& l : previous) {
            if (l && l->key == key) {
                return std::move(l);
            }
        }
        return nullptr;
    };
    // The layer under `key` (kept from the last update or new), in front of those found so far.
    auto push = [&](uint64_t key, LayerKind kind, Element& presenter, std::function<void()> dismiss) -> Layer& {
        std::unique_ptr<Layer> layer = takePrevious(key);
        if (!layer) {
            layer = std::make_unique<Layer>();
            layer->key = key;
            layer->dismissSlot = std::make_shared<std::function<void()>>();
        }
        layer->kind = kind;
        layer->dismiss = dismiss;
        *layer->dismissSlot = std::move(dismiss);
        layer->presenter = presenter.weak_from_this();
        layer->colorScheme = presenter.env->colorScheme;
        layers_.push_back(std::move(layer));
        return *layers_.back();
    };
    std::function<void(const Element* root)> discover;
    // Front sheets wait until every other presentation is found, then stack on top in the order found.
    struct FrontSheet {
        uint64_t key;
        Element* presenter;
        const SheetAttr* sheet;
    };
    std::vector<FrontSheet> front;
    // Sheets and popovers get a tree of their own, in the presenter's environment with their own dismiss; it
    // is built again when the presenter was, since its content closure may read what changed.
    auto presentTree = [&](Layer& layer, Element& presenter, const std::function<View()>& build) {
        if (rebuildAll || !layer.root || presenter.resolvedIn > layer.builtIn) {
            auto env = std::make_shared<EnvironmentValues>(*presenter.env);
            env->dismiss = DismissAction(layer.dismissSlot);
            env->isPresented = true;
            resolveRoot(layer, build(), env);
            layer.builtIn = serial_;
        }
        discover(layer.root.get());
    };
    discover = [&](const Element* root) {
        std::vector<std::pair<std::vector<size_t>, Element*>> here;
        for (auto& p : presenters) {
            if (rootOf(p.get()) == root) {
                here.emplace_back(presenters.size() > 1 ? treePath(*p) : std::vector<size_t>{}, p.get());
            }
        }
        std::sort(here.begin(), here.end());
        for (auto& [path, element] : here) {
            Element& e = *element;
            for (size_t i = 0; i < e.attrs.size(); ++i) {
                const auto& a = e.attrs[i];
                const AttrKind kind = attrOf(a).attr;
                const uint64_t base = mix(mix(reinterpret_cast<uintptr_t>(&e), i), uint64_t(kind));
                if (kind == AttrKind::Sheet) {
                    const auto& sheet = static_cast<const SheetAttr&>(*a);
                    if (sheet.isPresented() && sheet.inFront) {
                        front.push_back({mix(base, qHash(sheet.itemId())), &e, &sheet});
                    } else if (sheet.isPresented()) {
                        Layer& layer = push(mix(base, qHash(sheet.itemId())), LayerKind::Sheet, e, sheet.dismiss);
                        layer.onDismiss = sheet.onDismiss;
                        presentTree(layer, e, sheet.build);
                    }
                } else if (kind == AttrKind::Popover) {
                    const auto& pop = static_cast<const PopoverAttr&>(*a);
                    if (pop.isPresented.get()) {
                        Layer& layer = push(base, LayerKind::Popover, e, [binding = pop.isPresented] { binding.set(false); });
                        layer.arrowEdge = pop.arrowEdge;
                        presentTree(layer, e, pop.build);
                    }
                } else if (kind == AttrKind::Alert) {
                    const auto& alert = static_cast<const AlertAttr&>(*a);
                    if (alert.isPresented.get()) {
                        Layer& layer = push(base, alert.isConfirmationDialog ? LayerKind::ConfirmationDialog : LayerKind::Alert,
                                            e, [binding = alert.isPresented] { binding.set(false); });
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
        }
    };
    discover(windowLayer().root.get());
    // A front sheet's own presentations may add more front sheets: they come after it.
    for (size_t i = 0; i < front.size(); ++i) {
        const FrontSheet f = front[i];
        Layer& layer = push(f.key, LayerKind::Sheet, *f.presenter, f.sheet->dismiss);
        layer.onDismiss = f.sheet->onDismiss;
        presentTree(layer, *f.presenter, f.sheet->build);
    }
    // Menus stay open, on top, while what opened them is there.
    for (auto& l : previous) {
        if (l && l->kind == LayerKind::Menu) {
            auto presenter = l->presenter.lock();
            if (presenter && !presenter->unmounted) {
                layers_.push_back(std::move(l));
            }
        }
    }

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
    previous.clear();
}

void ViewGraph::rebuildDirty() {
    std::vector<std::shared_ptr<Element>> dirty;
    for (auto& weak : dirty_) {
        if (auto e = weak.lock(); e && e->needsRebuild && !e->unmounted) {
            dirty.push_back(std::move(e));
        }
    }
    dirty_.clear();
    // Outer first: rebuilding a parent may rebuild (or remove) a child that asked too.
    std::stable_sort(dirty.begin(), dirty.end(), [](const auto& a, const auto& b) { return a->depth < b->depth; });
    // What each rebuild changes animates as its state change asked.
    for (auto& e : dirty) {
        if (!e->needsRebuild || e->unmounted) {
            continue;
        }
        const std::optional<Animation> animation =
            e->animations ? std::exchange(e->animations->pending, std::nullopt) : std::nullopt;
        if (e->animationSerial != serial_ || animation) {
            e->animationSerial = serial_;
            setScopedAnimation(*e, animation);
        }
        rebuildAnimations_.push_back(animation);
        touched_.push_back(e);
        e->resolvedIn = serial_;
        resolveContent(*e);
        // What the ancestors know of their subtree may have changed with it.
        for (Element* x = e->parent; x; x = x->parent) {
            bool guides = x->hasAlignmentGuides, lazy = x->kind() == NodeKind::LazyStack || x->kind() == NodeKind::Grid;
            bool preferences = x->hasPreferences;
            for (auto& c : x->children) {
                guides = guides || c->subtreeHasGuides;
                lazy = lazy || c->subtreeHasLazy;
                preferences = preferences || c->subtreeHasPreferences;
            }
            if (guides == x->subtreeHasGuides && lazy == x->subtreeHasLazy && preferences == x->subtreeHasPreferences) {
                break;
            }
            x->subtreeHasGuides = guides;
            x->subtreeHasLazy = lazy;
            x->subtreeHasPreferences = preferences;
        }
    }
}

std::optional<ColorScheme> ViewGraph::preferredScheme(const Element* root) {
    // A layer takes the preference of its first view (in tree order) that states one.
    std::optional<std::vector<size_t>> best;
    std::optional<ColorScheme> scheme;
    for (auto it = schemePreferences_.begin(); it != schemePreferences_.end();) {
        auto e = it->lock();
        const auto* attr = e && !e->unmounted ? e->firstAttr<ColorSchemeAttr>(AttrKind::PreferredColorScheme) : nullptr;
        if (!attr) {
            if (e) {
                e->inSchemeRegistry = false;
            }
            it = schemePreferences_.erase(it);
            continue;
        }
        ++it;
        if (rootOf(e.get()) != root) {
            continue;
        }
        auto path = treePath(*e);
        if (!best || path < *best) {
            best = std::move(path);
            scheme = attr->scheme;
        }
    }
    return scheme;
}

std::optional<Animation> ViewGraph::animationFor(const Element& element) const {
    // The innermost scope of this update; what only moved because of rebuilds animates with them when they
    // all asked for the same animation.
    for (const Element* e = &element; e; e = e->parent) {
        if (e->animationSerial == serial_) {
            return e->animations ? e->animations->scoped : std::nullopt;
        }
    }
    if (rebuildAnimations_.empty() || !rebuildAnimations_.front()) {
        return std::nullopt;
    }
    for (const auto& a : rebuildAnimations_) {
        if (a != rebuildAnimations_.front()) {
            return std::nullopt;
        }
    }
    return rebuildAnimations_.front();
}

void ViewGraph::checkPreferredSchemes() {
    if (!schemePreferencesChanged_) {
        return;
    }
    schemePreferencesChanged_ = false;
    for (auto& layer : layers_) {
        if (!layer->root || preferredScheme(layer->root.get()) == layer->preferredColorScheme) {
            continue;
        }
        if (layer->kind == LayerKind::Window) {
            fullResolve_ = true;
        } else {
            layer->builtIn = 0;  // built again in the scheme it now prefers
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
    noteDrawnChange(root);
    root.node = rootStack.get();
    root.view = View(rootStack);
    root.resolvedIn = serial_;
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
    reconcile(root, entries, root.env);
    if (const auto found = preferredScheme(&root); found != layer.preferredColorScheme) {
        layer.preferredColorScheme = found;
        const EnvironmentRef preferred = withScheme(found.value_or(env->colorScheme));
        if (preferred->colorScheme != root.env->colorScheme) {
            root.env = preferred;
            reconcile(root, entries, root.env);
        }
    }
    layer.colorScheme = root.env->colorScheme;
    root.subtreeHasGuides = false;
    root.subtreeHasLazy = false;
    root.subtreeHasPreferences = root.hasPreferences;
    for (auto& c : root.children) {
        root.subtreeHasGuides = root.subtreeHasGuides || c->subtreeHasGuides;
        root.subtreeHasLazy = root.subtreeHasLazy || c->subtreeHasLazy;
        root.subtreeHasPreferences = root.subtreeHasPreferences || c->subtreeHasPreferences;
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

void ViewGraph::reconcile(Element& parent, std::vector<ChildEntry>& entries, const EnvironmentRef& env, bool resolveKept) {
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
    bool same = old.size() == entries.size();
    // Where views were made in place of others: they may draw what those drew.
    std::vector<size_t> madeInPlace;
    for (size_t s = 0; s < entries.size(); ++s) {
        std::shared_ptr<Element> element;
        size_t from = s;
        if (useIndex) {
            auto it = index.find(entries[s].key);
            if (it != index.end() && old[it->second]) {
                from = it->second;
                element = std::move(old[it->second]);
                index.erase(it);
            }
        } else {
            // Usually the element sits at the same position.
            if (s < old.size() && old[s] && old[s]->key == entries[s].key) {
                element = std::move(old[s]);
            } else {
                for (size_t k = 0; k < old.size(); ++k) {
                    if (old[k] && old[k]->key == entries[s].key) {
                        from = k;
                        element = std::move(old[k]);
                        break;
                    }
                }
            }
        }
        const bool isNew = !element;
        same = same && !isNew && from == s;
        if (isNew) {
            element = std::make_shared<Element>();
            element->key = entries[s].key;
            if (auto* change = recordChange(*element)) {
                change->inserted = true;
            }
            if (s < old.size()) {
                madeInPlace.push_back(s);
            }
        }
        element->parent = &parent;
        element->depth = parent.depth + 1;
        if (isNew || resolveKept) {
            resolveElement(*element, entries[s], env);
        }
        parent.children.push_back(std::move(element));
    }
    // A view made where one of its kind was taken out (a page shown for another item, keyed by it) may draw what the
    // one taken out drew.
    for (const size_t s : madeInPlace) {
        if (old[s] && old[s]->damageKey && old[s]->kind() == parent.children[s]->kind()) {
            replacements_.push_back({parent.children[s], old[s]});
        }
    }
    for (auto& leftover : old) {
        if (leftover) {
            unmount(std::move(leftover));
        }
    }
    if (!same) {
        markLayoutDirty(parent);
        noteDrawnChange(parent);
    }
}

namespace {

// The last two environments compared: the views of a subtree share theirs but where a modifier changes it.
struct EnvironmentsCompared {
    const EnvironmentValues* a = nullptr;
    const EnvironmentValues* b = nullptr;
    bool equal = false;
};

// Whether two elements draw the same themselves, given the same frame and state: what `resolveElement` takes for an
// unchanged description, the name of the view aside. A clipped view is left out: the picture kept of a small one is
// copied from its second paint on, and one made anew is drawn at its first.
bool drawsAlike(const Element& a, const Element& b, EnvironmentsCompared& last) {
    if (a.kind() != b.kind() || !a.node || !b.node || !sameContent(*a.node, *b.node) ||
        !sameAttributesBesideIds(a.attrs, b.attrs) || a.hasAttr(AttrKind::Clip)) {
        return false;
    }
    if (a.env == b.env) {
        return true;
    }
    if (last.a != a.env.get() || last.b != b.env.get()) {
        last = {a.env.get(), b.env.get(), *a.env == *b.env};
    }
    return last.equal;
}

}  // namespace

void ViewGraph::findLooksTakenOver(Element& now, Element& before, const std::weak_ptr<Element>& top) {
    EnvironmentsCompared last;
    const std::function<void(Element&, Element&)> visit = [&](Element& n, Element& b) {
        if (!n.damageKey && b.damageKey && drawsAlike(n, b, last)) {
            lookTakeovers_.push_back({top, n.weak_from_this(), n.version, b.damageKey, b.version});
        }
        for (size_t i = 0; i < std::min(n.children.size(), b.children.size()); ++i) {
            visit(*n.children[i], *b.children[i]);
        }
    };
    visit(now, before);
}

void ViewGraph::takeOverLooks() {
    // Not where the view taken out leaves, or the new one comes in, by an animation: both are drawn then.
    std::weak_ptr<Element> checked;
    bool animated = false;
    for (const LookTakeover& t : lookTakeovers_) {
        if (recording_ && (t.top.owner_before(checked) || checked.owner_before(t.top))) {
            checked = t.top;
            const auto top = t.top.lock();
            animated = !top || animationFor(*top) || (top->parent && animationFor(*top->parent));
        }
        const auto e = t.element.lock();
        if (animated || !e || e->unmounted || e->damageKey || e->version != t.version) {
            continue;
        }
        e->damageKey = t.damageKey;
        e->version = t.formerVersion;
    }
    lookTakeovers_.clear();
}

void ViewGraph::materialize(Element& e, size_t first, size_t last) {
    LazyState& lazy = *e.lazy;
    last = std::min(last, lazy.entries.size());
    first = std::min(first, last);
    if (first == lazy.first && last == lazy.last && e.children.size() == last - first) {
        return;
    }
    lazy.first = first;
    lazy.last = last;
    std::vector<ChildEntry> rows(lazy.entries.begin() + std::ptrdiff_t(first), lazy.entries.begin() + std::ptrdiff_t(last));
    // Rows already made stay as they are: only those coming into view are resolved.
    reconcile(e, rows, e.env, false);
    for (auto& c : e.children) {
        e.subtreeHasGuides = e.subtreeHasGuides || c->subtreeHasGuides;
        e.subtreeHasPreferences = e.subtreeHasPreferences || c->subtreeHasPreferences;
    }
}

void ViewGraph::unmount(std::shared_ptr<Element> element) {
    element->walk([this](Element& e) {
        e.unmounted = true;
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
        if (e.component) {
            // State changes of a component on its way out reach no one.
            e.component->link_->element = nullptr;
            e.component->link_->host = nullptr;
        }
        if (e.hasAttr(AttrKind::Preference) || e.hasAttr(AttrKind::PreferenceChange)) {
            preferencesDirty_ = true;
        }
        if (e.inSchemeRegistry) {
            schemePreferencesChanged_ = true;
        }
        if (focused_.lock().get() == &e) {
            focusChanged(&e, nullptr);
            focused_.reset();
        }
    });
    if (element->parent) {
        Element& parent = *element->parent;
        if (recording_) {
            const auto& siblings = parent.children;
            const size_t index = size_t(std::find(siblings.begin(), siblings.end(), element) - siblings.begin());
            record_.removals.push_back({element, parent.weak_from_this(), std::min(index, siblings.size())});
        }
        markLayoutDirty(parent);
    }
    element->parent = nullptr;
    removed_.push_back(std::move(element));
}

void ViewGraph::summarizeAttributes(Element& e) {
    e.layoutPriority = 0;
    e.offset = QPointF();
    e.hasAlignmentGuides = false;
    e.hasPreferences = false;
    e.isHidden = false;
    e.opacity = 1;
    e.hitTestingDisabled = false;
    e.hasContentShape = false;
    e.ignoresSafeArea = false;
    e.safeAreaEdges = 0;
    e.explicitId.reset();
    bool presents = false, focusBinding = false;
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
            e.hasPreferences = true;
            hasPreferenceObservers_ = true;
            preferencesDirty_ = true;
            reducers_.try_emplace(static_cast<const PreferenceAttr&>(attr).key, static_cast<const PreferenceAttr&>(attr).reduce);
            break;
        case AttrKind::PreferenceChange:
            e.hasPreferences = true;
            hasPreferenceObservers_ = true;
            preferencesDirty_ = true;
            break;
        case AttrKind::PreferredColorScheme:
            schemePreferencesChanged_ = true;
            if (!e.inSchemeRegistry) {
                e.inSchemeRegistry = true;
                schemePreferences_.push_back(e.weak_from_this());
            }
            break;
        case AttrKind::Sheet:
        case AttrKind::Popover:
        case AttrKind::Alert:
        case AttrKind::FileImporter:
            presents = true;
            break;
        case AttrKind::Focused:
            focusBinding = true;
            break;
        default:
            break;
        }
    }
    if (presents && !e.inPresenterRegistry) {
        e.inPresenterRegistry = true;
        presenters_.push_back(e.weak_from_this());
    }
    if (focusBinding && !e.inFocusRegistry) {
        e.inFocusRegistry = true;
        focusBindings_.push_back(e.weak_from_this());
    }
}

View ViewGraph::componentBody(Element& e, const ComponentNode& node, std::unique_ptr<Component> fresh) {
    if (!fresh) {
        fresh = node.recipe.make();
    }
    if (!e.component) {
        e.component = std::move(fresh);
        e.component->link_->host = this;
    } else {
        node.recipe.assign(*e.component, std::move(*fresh));
    }
    Component& c = *e.component;
    c.link_->element = &e;
    c.environment_ = *e.env;
    for (auto* slot : c.observables_) {
        slot->resolve(*e.env);
    }
    ++bodyCount_;
    View body = c.body();
    observe(e);
    return body;
}

bool ViewGraph::componentUnchanged(Element& e, const ComponentNode& before, const ComponentNode& now,
                                   std::unique_ptr<Component>& fresh) const {
    if (!e.component || before.type() != now.type()) {
        return false;
    }
    const auto& recipe = now.recipe;
    if (recipe.sameInputs && before.recipe.inputs && recipe.sameInputs(before.recipe.inputs.get(), recipe.inputs.get())) {
        return true;
    }
    if (recipe.sameComponent) {
        // The component compares itself: make the new one and ask; it is assigned if they differ.
        fresh = recipe.make();
        return recipe.sameComponent(*e.component, *fresh);
    }
    return false;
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
    touched_.push_back(e.weak_from_this());
    e.resolvedIn = serial_;
    // The previous description stays alive until it has been compared with the new one.
    const View before = std::move(e.view);
    const ViewNode* oldNode = e.node;
    const EnvironmentRef oldEnv = e.env;
    std::optional<Animatables> oldValues;
    if (recording_ && oldNode) {
        oldValues = animatablesOf(e);
    }
    const auto oldAttrs = std::move(e.attrs);

    e.view = entry.view;
    EnvironmentRef current = env;
    // Gathered outer to inner, then turned round.
    std::vector<std::shared_ptr<const ViewNode>> attrs;
    // The element's own copy of the environment, once one of its modifiers changes it: the next ones change it too.
    std::shared_ptr<EnvironmentValues> changed;
    auto visit = [&](const std::shared_ptr<const ViewNode>& n) {
        if (n->kind == NodeKind::Environment) {
            if (!changed) {
                changed = std::make_shared<EnvironmentValues>(*current);
                current = changed;
            }
            as<EnvironmentNode>(*n).apply(*changed);
        } else {
            attrs.push_back(n);
        }
    };
    for (const auto& w : entry.wrappers) {
        visit(w);
    }
    // The view owns its chain: walked without taking a share of each node but the modifiers kept.
    const ViewNode* n = entry.view.node().get();
    for (const View* chain = &entry.view; isWrapperChain(*n); chain = contentOf(*n), n = chain->node().get()) {
        visit(chain->node());
    }
    // An environment equal to the last one keeps its identity, so the subtree below compares it at once.
    if (oldEnv && current != oldEnv && *current == *oldEnv) {
        current = oldEnv;
    }
    e.node = n;
    std::reverse(attrs.begin(), attrs.end());
    e.attrs = std::move(attrs);
    e.env = current;
    summarizeAttributes(e);
    if (!e.explicitId) {
        e.explicitId = entry.id;
    }
    const bool sameEnv = oldEnv == current;
    const bool unchanged =
        oldNode && oldNode->kind == n->kind && sameEnv && sameContent(*oldNode, *n) && sameAttributes(oldAttrs, e.attrs);
    if (!unchanged) {
        ++e.version;
        noteDrawnChange(e);
        markLayoutDirty(e);
        if (oldValues) {
            if (Animatables now = animatablesOf(e); now != *oldValues) {
                if (auto* change = recordChange(e); change && !change->fromValues && !change->inserted) {
                    change->fromValues = std::move(*oldValues);
                }
            }
        }
    }
    noteAnimationValues(e);
    if (n->kind == NodeKind::Progress && !e.inProgressRegistry) {
        e.inProgressRegistry = true;
        indeterminate_.push_back(e.weak_from_this());
    }
    // A child component with the same inputs in the same environment keeps what it built.
    std::unique_ptr<Component> fresh;
    if (n->kind == NodeKind::Component && oldNode && sameEnv && !e.needsRebuild && !rebuildAll_ &&
        componentUnchanged(e, as<ComponentNode>(*oldNode), as<ComponentNode>(*n), fresh)) {
        e.component->link_->element = &e;
        // Its modifiers may still have changed.
        e.subtreeHasPreferences = e.hasPreferences;
        for (auto& c : e.children) {
            e.subtreeHasPreferences = e.subtreeHasPreferences || c->subtreeHasPreferences;
        }
        return;
    }
    resolveContent(e, std::move(fresh));
}

void ViewGraph::noteAnimationValues(Element& e) {
    // `.animation(_, value)`: when the value changed, the changes of this subtree in this update take that
    // animation (none: they jump).
    size_t index = 0;
    for (const auto& a : e.attrs) {
        if (attrOf(a).attr != AttrKind::Animation) {
            continue;
        }
        const auto& anim = static_cast<const AnimationAttr&>(*a);
        if (!e.runtime) {
            e.runtime = std::make_unique<ElementRuntime>();
        }
        auto& values = e.runtime->animationValues;
        if (values.size() <= index) {
            values.push_back(anim.value);
        } else if (values[index] != anim.value) {
            values[index] = anim.value;
            transactions_.push_back(Transaction{anim.animation, !anim.animation});
            e.animationSerial = serial_;
            setScopedAnimation(e, anim.animation);
        }
        ++index;
    }
}

void ViewGraph::resolveContent(Element& e, std::unique_ptr<Component> fresh) {
    e.needsRebuild = false;
    const ViewNode* n = e.node;
    const EnvironmentRef current = e.env;
    switch (n->kind) {
    case NodeKind::Stack:
        resolveChildren(e, as<StackNode>(*n).children, current);
        break;
    case NodeKind::LazyStack:
    case NodeKind::Grid: {
        if (!e.lazy) {
            e.lazy = std::make_unique<LazyState>();
        }
        LazyState& lazy = *e.lazy;
        const Views& views = n->kind == NodeKind::Grid ? as<GridNode>(*n).children : as<LazyStackNode>(*n).children;
        lazy.entries.clear();
        for (size_t i = 0; i < views.size(); ++i) {
            flatten(views[i], mix(0x1DULL, i), {}, lazy.entries);
        }
        lazy.indexOfKey.clear();
        for (size_t i = 0; i < lazy.entries.size(); ++i) {
            lazy.indexOfKey.emplace(lazy.entries[i].key, i);
        }
        // The rows made so far are made again from their new views; layout decides which others to make.
        lazy.last = std::min(lazy.last, lazy.entries.size());
        lazy.first = std::min(lazy.first, lazy.last);
        std::vector<ChildEntry> rows(lazy.entries.begin() + std::ptrdiff_t(lazy.first),
                                     lazy.entries.begin() + std::ptrdiff_t(lazy.last));
        reconcile(e, rows, current);
        markLayoutDirty(e);
        break;
    }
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
            scrollRequests_.push_back({id, anchor, false});
            needsLayout_ = true;
            scheduleUpdate();
        }));
        resolveChildren(e, {as<ScrollReaderNode>(*n).content(proxy)}, current, true);
        break;
    }
    case NodeKind::Component:
        resolveChildren(e, {componentBody(e, as<ComponentNode>(*n), std::move(fresh))}, current, true);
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
    e.subtreeHasLazy = e.kind() == NodeKind::LazyStack || e.kind() == NodeKind::Grid;
    e.subtreeHasPreferences = e.hasPreferences;
    for (auto& c : e.children) {
        e.subtreeHasGuides = e.subtreeHasGuides || c->subtreeHasGuides;
        e.subtreeHasLazy = e.subtreeHasLazy || c->subtreeHasLazy;
        e.subtreeHasPreferences = e.subtreeHasPreferences || c->subtreeHasPreferences;
    }
}

// ---- layout and commit -------------------------------------------------------------------------------------

void ViewGraph::layoutLayers() {
    if (wholeWindow_) {
        // The baseline: every size measured afresh, as before sizes were kept across updates.
        for (auto& layer : layers_) {
            if (layer->root) {
                layer->root->walk([](Element& e) { e.layoutDirty = e.placementDirty = true; });
            }
        }
    }
    engine_->setPlaceAll(placeAll_);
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
    for (const auto& request : requests) {
        Element* target = nullptr;
        forEachElement([&](Element& e, const Layer&) {
            if (!target && e.explicitId && *e.explicitId == request.id) {
                target = &e;
            }
        });
        QRectF t;
        bool estimated = false;
        if (target) {
            t = target->frame;
        } else if (!request.estimated) {
            // A row of a lazy stack not made yet: scroll to where it is expected, make it, and aim again.
            forEachElement([&](Element& e, const Layer&) {
                if (!target && e.lazy) {
                    if (auto where = engine_->estimatedRowFrame(e, request.id)) {
                        target = &e;
                        t = *where;
                        estimated = true;
                    }
                }
            });
            if (target) {
                scrollRequests_.push_back({request.id, request.anchor, true});
            }
        }
        if (!target) {
            continue;
        }
        Element* scroll = firstAncestor<Element>(estimated ? target : target->parent,
                                                 [](const Element& e) { return e.kind() == NodeKind::ScrollView; });
        if (!scroll || scroll->children.empty()) {
            continue;
        }
        const QRectF viewport = scroll->frame;
        QPointF offset = scroll->scrollOffset;
        const auto axes = as<ScrollViewNode>(*scroll->node).axes;
        const std::optional<UnitPoint>& anchor = request.anchor;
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
            noteDrawnChange(*scroll);
            markPlacementDirty(*scroll);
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
    size_t changeIndex = 0, timerIndex = 0, notificationIndex = 0, taskIndex = 0;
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
                    markNeedsRebuild(*el);
                    el->timelineTimer = RunLoop::main().scheduleRepeating(interval, [this, weak, interval] {
                        if (auto again = weak.lock()) {
                            again->timelineDate = again->timelineDate + interval;
                            markNeedsRebuild(*again);
                            update();
                        }
                    });
                    update();
                });
        }
    }
}

void ViewGraph::collectPreferences(Element& e, std::map<std::type_index, std::any>& out,
                                   std::vector<std::function<void()>>& actions) {
    if (!e.subtreeHasPreferences) {
        out.clear();
        return;
    }
    std::map<std::type_index, std::any> mine;
    // Children in order, combined with each key's reducer; then this view's own values, which replace what
    // its content reported. The first child's values are taken as they are and the others' moved up, not
    // copied: values such as lists of anchors would otherwise be copied once per level of the tree.
    for (size_t i = 0; i < e.children.size(); ++i) {
        if (i == 0) {
            collectPreferences(*e.children[0], mine, actions);
            continue;
        }
        std::map<std::type_index, std::any> child;
        collectPreferences(*e.children[i], child, actions);
        for (auto& [key, value] : child) {
            auto it = mine.find(key);
            if (it == mine.end()) {
                mine.emplace(key, std::move(value));
            } else if (auto r = reducers_.find(key); r != reducers_.end()) {
                r->second(it->second, value);
            } else {
                it->second = std::move(value);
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
    for (const Replacement& r : std::exchange(replacements_, {})) {
        if (const auto now = r.now.lock(); now && !now->unmounted) {
            findLooksTakenOver(*now, *r.before, now);
        }
    }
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
    // Only what was resolved in this update can have new lifecycle work: appearing, changed values, tasks.
    auto touched = std::move(touched_);
    touched_.clear();
    for (auto& weak : touched) {
        if (auto e = weak.lock(); e && !e->unmounted) {
            runLifecycle(*e, actions);
        }
    }
    if (hasPreferenceObservers_ && preferencesDirty_) {
        preferencesDirty_ = false;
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
