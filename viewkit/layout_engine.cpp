#include "viewkit/layout_engine.h"

#include <QFontMetricsF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "viewkit/text_layout.h"

namespace plumloft::viewkit {

namespace {
bool finite(std::optional<double> v) {
    return v && std::isfinite(*v);
}

double along(QSizeF s, Axis a) {
    return a == Axis::Horizontal ? s.width() : s.height();
}

QSizeF make(Axis a, double alongValue, double crossValue) {
    return a == Axis::Horizontal ? QSizeF(alongValue, crossValue) : QSizeF(crossValue, alongValue);
}

Axis other(Axis a) {
    return a == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal;
}

ProposedSize proposal(Axis a, std::optional<double> alongValue, std::optional<double> crossValue) {
    ProposedSize p;
    p.along(a) = alongValue;
    p.along(a == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal) = crossValue;
    return p;
}

std::optional<Axis> stackAxis(const Element* e) {
    if (!e || e->kind() != NodeKind::Stack) {
        return std::nullopt;
    }
    switch (as<StackNode>(*e->node).axis) {
    case StackNode::Axis::H:
        return Axis::Horizontal;
    case StackNode::Axis::V:
        return Axis::Vertical;
    case StackNode::Axis::Z:
        return std::nullopt;
    }
    return std::nullopt;
}

double spacingBetween(const StackNode& stack, const Element&, const Element&) {
    return stack.spacing.value_or(kDefaultSpacing);
}

const Element* single(const Element& e) {
    return e.children.empty() ? nullptr : e.children.front().get();
}

double clampTo(double v, std::optional<double> lo, std::optional<double> hi) {
    if (hi) {
        v = std::min(v, *hi);
    }
    if (lo) {
        v = std::max(v, *lo);
    }
    return v;
}
}  // namespace

void markLayoutDirty(Element& element) {
    for (Element* e = &element; e; e = e->parent) {
        e->layoutDirty = true;
        e->placementDirty = true;
    }
}

void markPlacementDirty(Element& element) {
    for (Element* e = &element; e; e = e->parent) {
        e->placementDirty = true;
    }
}

QSizeF LayoutEngine::sizeThatFits(Element& e, ProposedSize p) {
    if (e.layoutDirty) {
        e.layoutDirty = false;
        e.cacheCount = 0;
        e.cacheNext = 0;
    }
    for (uint8_t i = 0; i < e.cacheCount; ++i) {
        if (e.cache[i].proposal == p) {
            return e.cache[i].size;
        }
    }
    ++measures_;
    const QSizeF size = compute(e, p);
    if (e.cacheCount < 8) {
        e.cache[e.cacheCount++] = {p, size};
    } else {
        e.cache[e.cacheNext] = {p, size};
        e.cacheNext = uint8_t((e.cacheNext + 1) % 8);
    }
    return size;
}

ProposedSize LayoutEngine::frameChildProposal(const Element& e, ProposedSize p) const {
    switch (e.kind()) {
    case NodeKind::Padding: {
        const auto& in = as<PaddingNode>(*e.node).insets;
        ProposedSize c = p;
        if (c.width) {
            c.width = std::max(0.0, *c.width - in.horizontal());
        }
        if (c.height) {
            c.height = std::max(0.0, *c.height - in.vertical());
        }
        return c;
    }
    case NodeKind::Frame: {
        const auto& f = as<FrameNode>(*e.node);
        return {f.width ? f.width : p.width, f.height ? f.height : p.height};
    }
    case NodeKind::FlexFrame: {
        const auto& f = as<FlexFrameNode>(*e.node);
        auto axis = [](std::optional<double> d, std::optional<double> lo, std::optional<double> ideal,
                       std::optional<double> hi) -> std::optional<double> {
            if (!d) {
                d = ideal;
            }
            if (!d) {
                return std::nullopt;
            }
            return clampTo(*d, lo, hi);
        };
        return {axis(p.width, f.minWidth, f.idealWidth, f.maxWidth), axis(p.height, f.minHeight, f.idealHeight, f.maxHeight)};
    }
    case NodeKind::FixedSize: {
        const auto& f = as<FixedSizeNode>(*e.node);
        return {f.horizontal ? std::nullopt : p.width, f.vertical ? std::nullopt : p.height};
    }
    default:
        return p;
    }
}

QSizeF LayoutEngine::implicitImageSize(Element& e) {
    const auto& img = as<ImageNode>(*e.node);
    if (!img.pixels.isNull()) {
        return QSizeF(img.pixels.size()) / img.pixels.devicePixelRatio();
    }
    if (img.symbol) {
        const double s = e.env->font.size() * 1.15;
        return {s, s};
    }
    return ImageCatalog::shared().naturalSize(img.name).value_or(QSizeF(16, 16));
}

QSizeF LayoutEngine::measureText(Element& e, ProposedSize p) {
    const auto& text = as<TextNode>(*e.node);
    auto w = finite(p.width) ? p.width : std::nullopt;
    auto h = finite(p.height) ? p.height : std::nullopt;
    const ProposedSize key{w, h};
    auto& memo = e.textMemo;
    if (!memo || memo->text != text.text || !(memo->style == TextStyle::from(*e.env))) {
        memo = std::make_unique<Element::TextMemo>(Element::TextMemo{text.text, TextStyle::from(*e.env), {}});
    }
    for (const auto& entry : memo->sizes) {
        if (entry.proposal == key) {
            return entry.size;
        }
    }
    const QSizeF size = layoutText(text.text, memo->style, w, h).size;
    if (memo->sizes.size() >= 12) {
        memo->sizes.erase(memo->sizes.begin());
    }
    memo->sizes.push_back({key, size});
    return size;
}

QSizeF LayoutEngine::compute(Element& e, ProposedSize p) {
    switch (e.kind()) {
    case NodeKind::Empty:
    case NodeKind::Group:
    case NodeKind::ForEach:
    case NodeKind::Conditional:
    case NodeKind::Environment:
    case NodeKind::Attribute:
        return {0, 0};
    case NodeKind::Text:
        return measureText(e, p);
    case NodeKind::Shape:
        return p.replacingUnspecified();
    case NodeKind::Image: {
        const QSizeF natural = implicitImageSize(e);
        return as<ImageNode>(*e.node).resizable ? p.replacingUnspecified(natural) : natural;
    }
    case NodeKind::Spacer: {
        const double minLength = as<SpacerNode>(*e.node).minLength.value_or(kDefaultSpacerMinLength);
        auto flexible = [&](std::optional<double> d) { return std::max(minLength, d.value_or(minLength)); };
        if (auto axis = stackAxis(e.parent)) {
            return make(*axis, flexible(p.along(*axis)), 0);
        }
        return {flexible(p.width), flexible(p.height)};
    }
    case NodeKind::Divider: {
        if (stackAxis(e.parent) == Axis::Horizontal) {
            return {1, p.height.value_or(1)};
        }
        return {p.width.value_or(1), 1};
    }
    case NodeKind::Chart:
        return p.replacingUnspecified(QSizeF(300, 200));
    case NodeKind::TextInput: {
        const auto& in = as<TextInputNode>(*e.node);
        const TextStyle style = TextStyle::from(*e.env);
        const double line = layoutText(QStringLiteral("Xg"), style, std::nullopt, std::nullopt).lineHeight;
        if (in.multiline) {
            return p.replacingUnspecified(QSizeF(200, line * 4 + 10));
        }
        const double ideal = std::max(60.0, measureAdvance(measuringFont(style.font, 0), in.placeholder) + 14);
        return {p.width.value_or(ideal), line + 8};
    }
    case NodeKind::Slider:
        return {p.width.value_or(150), 20};
    case NodeKind::Progress:
        if (e.env->progressViewStyle == ProgressViewStyle::Circular) {
            return {20, 20};
        }
        return {p.width.value_or(160), 6};
    case NodeKind::Stack:
        if (as<StackNode>(*e.node).axis == StackNode::Axis::Z) {
            double maxW = 0, maxH = 0;
            const auto& a = as<StackNode>(*e.node).alignment;
            double left = 0, right = 0, top = 0, bottom = 0;
            for (auto& c : e.children) {
                const QSizeF s = sizeThatFits(*c, p);
                const double gx = guideValue(*c, a.horizontal, s), gy = guideValue(*c, a.vertical, s);
                left = std::max(left, gx);
                right = std::max(right, s.width() - gx);
                top = std::max(top, gy);
                bottom = std::max(bottom, s.height() - gy);
                maxW = std::max(maxW, s.width());
                maxH = std::max(maxH, s.height());
            }
            return {left + right, top + bottom};
        }
        return measureStack(e, p, nullptr);
    case NodeKind::LazyStack:
    case NodeKind::Grid:
        return measureLazy(e, p);
    case NodeKind::CustomLayout: {
        LayoutSubviews subviews;
        for (auto& c : e.children) {
            subviews.emplace_back(this, c.get());
        }
        return as<CustomLayoutNode>(*e.node).layout->sizeThatFits(p, subviews);
    }
    case NodeKind::ScrollView: {
        const auto axes = as<ScrollViewNode>(*e.node).axes;
        QSizeF content;
        if (auto* c = single(e)) {
            content = sizeThatFits(*const_cast<Element*>(c), {axes & scrollaxes::horizontal ? std::nullopt : p.width,
                                                              axes & scrollaxes::vertical ? std::nullopt : p.height});
        }
        return p.replacingUnspecified(content);
    }
    case NodeKind::GeometryReader:
        return p.replacingUnspecified();
    case NodeKind::Padding: {
        const auto& in = as<PaddingNode>(*e.node).insets;
        QSizeF c;
        if (auto* child = single(e)) {
            c = sizeThatFits(*const_cast<Element*>(child), frameChildProposal(e, p));
        }
        return {c.width() + in.horizontal(), c.height() + in.vertical()};
    }
    case NodeKind::Frame: {
        const auto& f = as<FrameNode>(*e.node);
        QSizeF c;
        if (auto* child = single(e)) {
            c = sizeThatFits(*const_cast<Element*>(child), frameChildProposal(e, p));
        }
        return {f.width.value_or(c.width()), f.height.value_or(c.height())};
    }
    case NodeKind::FlexFrame: {
        const auto& f = as<FlexFrameNode>(*e.node);
        QSizeF c;
        if (auto* child = single(e)) {
            c = sizeThatFits(*const_cast<Element*>(child), frameChildProposal(e, p));
        }
        auto axis = [](double child, std::optional<double> proposed, std::optional<double> lo, std::optional<double> ideal,
                       std::optional<double> hi) {
            const std::optional<double> d = proposed ? proposed : ideal;
            double r = child;
            if (lo) {
                r = std::max(*lo, d ? std::min(r, *d) : r);
            }
            if (hi) {
                r = std::min(*hi, d ? std::max(r, *d) : r);
            }
            if (!lo && !hi && !proposed && ideal) {
                r = *ideal;
            }
            return r;
        };
        return {axis(c.width(), p.width, f.minWidth, f.idealWidth, f.maxWidth),
                axis(c.height(), p.height, f.minHeight, f.idealHeight, f.maxHeight)};
    }
    case NodeKind::FixedSize:
        if (auto* child = single(e)) {
            return sizeThatFits(*const_cast<Element*>(child), frameChildProposal(e, p));
        }
        return {0, 0};
    case NodeKind::Overlay: {
        const auto& o = as<OverlayNode>(*e.node);
        const size_t primary = o.isBackground && e.children.size() == 2 ? 1 : 0;
        if (e.children.size() > primary) {
            return sizeThatFits(*e.children[primary], p);
        }
        return {0, 0};
    }
    case NodeKind::AspectRatio: {
        auto* child = e.children.empty() ? nullptr : e.children.front().get();
        if (!child) {
            return {0, 0};
        }
        const auto& a = as<AspectRatioNode>(*e.node);
        const QSizeF ideal = sizeThatFits(*child, {});
        const double ratio = a.ratio.value_or(ideal.height() > 0 ? ideal.width() / ideal.height() : 1.0);
        if (!p.width && !p.height) {
            return sizeThatFits(*child,
                                ProposedSize::of(ideal.height() > 0 ? QSizeF(ideal.height() * ratio, ideal.height()) : ideal));
        }
        const double w = p.width.value_or(kInfinity), h = p.height.value_or(kInfinity);
        double tw, th;
        const bool fit = a.mode == ContentMode::Fit;
        if ((w / h > ratio) == fit) {
            th = std::isinf(h) ? w / ratio : h;
            tw = th * ratio;
        } else {
            tw = std::isinf(w) ? h * ratio : w;
            th = tw / ratio;
        }
        if (!fit && (std::isinf(w) || std::isinf(h))) {
            // Filling an unbounded space is the same as fitting the bounded side.
            if (std::isinf(w)) {
                th = h, tw = h * ratio;
            } else {
                tw = w, th = w / ratio;
            }
        }
        return sizeThatFits(*child, {tw, th});
    }
    case NodeKind::Timeline:
    case NodeKind::ScrollReader:
    case NodeKind::Component:
    case NodeKind::Button:
    case NodeKind::Toggle:
    case NodeKind::MenuButton:
        if (auto* child = single(e)) {
            return sizeThatFits(*const_cast<Element*>(child), p);
        }
        return {0, 0};
    }
    return {0, 0};
}

QSizeF LayoutEngine::measureStack(Element& e, ProposedSize p, std::vector<QSizeF>* sizesOut,
                                  std::vector<ProposedSize>* offersOut) {
    const auto& stack = as<StackNode>(*e.node);
    const Axis axis = stack.axis == StackNode::Axis::H ? Axis::Horizontal : Axis::Vertical;
    const Axis crossAxis = other(axis);
    const auto& children = e.children;
    const size_t n = children.size();
    std::vector<QSizeF> sizes(n);
    std::vector<ProposedSize> offers(n);
    if (n == 0) {
        if (sizesOut) {
            sizesOut->clear();
        }
        return {0, 0};
    }
    double totalSpacing = 0;
    for (size_t i = 1; i < n; ++i) {
        totalSpacing += spacingBetween(stack, *children[i - 1], *children[i]);
    }
    const std::optional<double> cross = p.along(crossAxis);
    const std::optional<double> proposedAlong = p.along(axis);
    if (!proposedAlong) {
        for (size_t i = 0; i < n; ++i) {
            offers[i] = proposal(axis, std::nullopt, cross);
            sizes[i] = sizeThatFits(*children[i], offers[i]);
        }
    } else if (n == 1) {
        offers[0] = proposal(axis, std::max(0.0, *proposedAlong), cross);
        sizes[0] = sizeThatFits(*children[0], offers[0]);
    } else {
        // Children are offered the remaining space in turn: higher layout priority first, and within one
        // priority the least flexible first, each getting an equal share of what is left; lower priorities
        // are guaranteed their minimum sizes.
        struct Item {
            size_t index;
            double minAlong;
            double flex;
            double priority;
        };
        std::vector<Item> items(n);
        for (size_t i = 0; i < n; ++i) {
            const double minAlong = along(sizeThatFits(*children[i], proposal(axis, 0.0, cross)), axis);
            const double maxAlong = along(sizeThatFits(*children[i], proposal(axis, kInfinity, cross)), axis);
            items[i] = {i, minAlong, maxAlong - minAlong, children[i]->layoutPriority};
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.priority != b.priority) {
                return a.priority > b.priority;
            }
            return a.flex < b.flex;
        });
        double remaining = *proposedAlong - totalSpacing;
        size_t start = 0;
        while (start < n) {
            const double priority = items[start].priority;
            size_t end = start;
            while (end < n && items[end].priority == priority) {
                ++end;
            }
            double lowerMinimum = 0;
            for (size_t k = end; k < n; ++k) {
                lowerMinimum += items[k].minAlong;
            }
            double budget = remaining - lowerMinimum;
            size_t count = end - start;
            for (size_t k = start; k < end; ++k) {
                const size_t i = items[k].index;
                const double offer = std::max(0.0, budget / double(count));
                offers[i] = proposal(axis, offer, cross);
                sizes[i] = sizeThatFits(*children[i], offers[i]);
                budget -= along(sizes[i], axis);
                remaining -= along(sizes[i], axis);
                --count;
            }
            start = end;
        }
    }
    double total = totalSpacing;
    double before = 0, after = 0;
    const AlignmentGuide guide =
        axis == Axis::Horizontal ? AlignmentGuide(stack.alignment.vertical) : AlignmentGuide(stack.alignment.horizontal);
    for (size_t i = 0; i < n; ++i) {
        total += along(sizes[i], axis);
        const double g = guideValue(*children[i], guide, sizes[i]);
        before = std::max(before, g);
        after = std::max(after, along(sizes[i], crossAxis) - g);
    }
    if (sizesOut) {
        *sizesOut = std::move(sizes);
    }
    if (offersOut) {
        *offersOut = std::move(offers);
    }
    return make(axis, total, before + after);
}

std::vector<double> LayoutEngine::gridColumns(Element& e, std::optional<double> width, double* spacingOut,
                                              std::vector<Alignment>* alignments) {
    const auto& grid = as<GridNode>(*e.node);
    std::vector<double> widths;
    const double defaultSpacing = kDefaultSpacing;
    double spacingTotal = 0;
    for (size_t i = 0; i + 1 < grid.columns.size(); ++i) {
        spacingTotal += grid.columns[i].spacing.value_or(defaultSpacing);
    }
    double fixed = 0;
    size_t elastic = 0;
    for (const auto& c : grid.columns) {
        if (c.kind == GridItem::Kind::Fixed) {
            fixed += c.minimum;
        } else {
            ++elastic;
        }
    }
    double remaining = width && std::isfinite(*width) ? std::max(0.0, *width - fixed - spacingTotal) : -1;
    size_t left = elastic;
    for (const auto& c : grid.columns) {
        switch (c.kind) {
        case GridItem::Kind::Fixed:
            widths.push_back(c.minimum);
            if (alignments) {
                alignments->push_back(c.alignment);
            }
            break;
        case GridItem::Kind::Flexible: {
            const double share = remaining < 0 ? c.minimum : remaining / double(std::max<size_t>(1, left));
            const double w = std::clamp(share, c.minimum, std::max(c.minimum, c.maximum));
            widths.push_back(w);
            if (alignments) {
                alignments->push_back(c.alignment);
            }
            if (remaining >= 0) {
                remaining = std::max(0.0, remaining - w);
            }
            --left;
            break;
        }
        case GridItem::Kind::Adaptive: {
            const double sp = c.spacing.value_or(defaultSpacing);
            const double share = remaining < 0 ? c.minimum : remaining / double(std::max<size_t>(1, left));
            const size_t count = size_t(std::max(1.0, std::floor((share + sp) / (c.minimum + sp))));
            const double w = std::min(std::max(c.minimum, c.maximum), (share - double(count - 1) * sp) / double(count));
            for (size_t k = 0; k < count; ++k) {
                widths.push_back(std::max(0.0, w));
                if (alignments) {
                    alignments->push_back(c.alignment);
                }
            }
            if (remaining >= 0) {
                remaining = std::max(0.0, remaining - (w * double(count) + sp * double(count - 1)));
            }
            --left;
            break;
        }
        }
    }
    if (spacingOut) {
        *spacingOut = grid.columns.empty() ? defaultSpacing : grid.columns.front().spacing.value_or(defaultSpacing);
    }
    return widths;
}

std::optional<double> LayoutEngine::explicitGuide(Element& e, const AlignmentGuide& guide, QSizeF size, bool includeOwn) {
    const GuideKey key{&e, guide.id(), guide.axis(), size.width(), size.height(), includeOwn};
    if (const auto known = guideMemo_.find(key); known != guideMemo_.end()) {
        return known->second;
    }
    ++guideComputations_;
    ++guideDepth_;
    const std::optional<double> value = computeExplicitGuide(e, guide, size, includeOwn);
    // Kept only while the outermost guide is worked out: the elements do not change meanwhile.
    if (--guideDepth_ == 0) {
        guideMemo_.clear();
    } else {
        guideMemo_.emplace(key, value);
    }
    return value;
}

std::optional<double> LayoutEngine::computeExplicitGuide(Element& e, const AlignmentGuide& guide, QSizeF size, bool includeOwn) {
    if (includeOwn && e.hasAlignmentGuides) {
        const AlignmentGuideAttr* found = nullptr;
        for (const auto& a : e.attrs) {
            const auto& attr = static_cast<const AttrNode&>(*a);
            if (attr.attr == AttrKind::AlignmentGuide && static_cast<const AlignmentGuideAttr&>(attr).guide == guide) {
                found = &static_cast<const AlignmentGuideAttr&>(attr);
            }
        }
        if (found) {
            ViewDimensions d(size, [this, &e, size](const AlignmentGuide& g) { return explicitGuide(e, g, size, false); });
            return found->value(d);
        }
    }
    const bool wanted = guide.isBaseline() || !guide.fraction();
    if (!wanted && !e.subtreeHasGuides) {
        // Built-in guides are only overridden where someone set one.
        return std::nullopt;
    }
    switch (e.kind()) {
    case NodeKind::Text: {
        if (!guide.isBaseline()) {
            return std::nullopt;
        }
        const auto layout = layoutText(as<TextNode>(*e.node).text, TextStyle::from(*e.env), size.width(), size.height());
        return guide.isFirstBaseline() ? layout.firstBaseline() : layout.lastBaseline();
    }
    case NodeKind::TextInput: {
        if (!guide.isBaseline()) {
            return std::nullopt;
        }
        const auto layout = layoutText(QStringLiteral("Xg"), TextStyle::from(*e.env), std::nullopt, std::nullopt);
        return (size.height() - layout.lineHeight) / 2 + layout.ascent;
    }
    case NodeKind::Empty:
    case NodeKind::Shape:
    case NodeKind::Image:
    case NodeKind::Spacer:
    case NodeKind::Divider:
    case NodeKind::Chart:
    case NodeKind::Slider:
    case NodeKind::Progress:
    case NodeKind::ScrollView:
    case NodeKind::GeometryReader:
    case NodeKind::LazyStack:
    case NodeKind::Grid:
        return std::nullopt;
    default:
        break;
    }
    if (e.children.empty()) {
        return std::nullopt;
    }
    const std::vector<Placement> placed = arrange(e, size, ProposedSize::of(size));
    std::vector<QRectF> rects;
    for (const auto& pl : placed) {
        rects.push_back(pl.rect);
    }
    const bool vertical = guide.axis() == Axis::Vertical;
    // A stack along the guide's axis takes it from its first (or, for the last baseline, last) child; other
    // containers from the first child that has it.
    std::vector<size_t> order(e.children.size());
    std::iota(order.begin(), order.end(), 0);
    if (guide.isBaseline() && !guide.isFirstBaseline()) {
        std::reverse(order.begin(), order.end());
    }
    if (e.kind() == NodeKind::Overlay) {
        order = {as<OverlayNode>(*e.node).isBackground && e.children.size() == 2 ? size_t(1) : size_t(0)};
    }
    for (size_t i : order) {
        if (i >= rects.size()) {
            continue;
        }
        if (auto v = explicitGuide(*e.children[i], guide, rects[i].size())) {
            return *v + (vertical ? rects[i].top() : rects[i].left());
        }
    }
    return std::nullopt;
}

double LayoutEngine::guideValue(Element& e, const AlignmentGuide& guide, QSizeF size) {
    if (!e.subtreeHasGuides && guide.fraction()) {
        return *guide.fraction() * (guide.axis() == Axis::Horizontal ? size.width() : size.height());
    }
    if (auto v = explicitGuide(e, guide, size)) {
        return *v;
    }
    return guide.defaultValue(ViewDimensions(size));
}

std::vector<LayoutEngine::Placement> LayoutEngine::arrange(Element& e, QSizeF size, ProposedSize p) {
    std::vector<Placement> out;
    const ProposedSize exact = ProposedSize::of(size);
    auto alignIn = [&](Element& child, QSizeF childSize, const Alignment& a, QSizeF box) {
        const double x = a.horizontal.defaultValue(ViewDimensions(box)) - guideValue(child, a.horizontal, childSize);
        const double y = a.vertical.defaultValue(ViewDimensions(box)) - guideValue(child, a.vertical, childSize);
        return QRectF(QPointF(x, y), childSize);
    };
    switch (e.kind()) {
    case NodeKind::Stack: {
        const auto& stack = as<StackNode>(*e.node);
        if (stack.axis == StackNode::Axis::Z) {
            double left = 0, top = 0, right = 0, bottom = 0;
            std::vector<QSizeF> sizes;
            std::vector<QPointF> guides;
            for (auto& c : e.children) {
                sizes.push_back(sizeThatFits(*c, p));
                guides.emplace_back(guideValue(*c, stack.alignment.horizontal, sizes.back()),
                                    guideValue(*c, stack.alignment.vertical, sizes.back()));
                left = std::max(left, guides.back().x());
                right = std::max(right, sizes.back().width() - guides.back().x());
                top = std::max(top, guides.back().y());
                bottom = std::max(bottom, sizes.back().height() - guides.back().y());
            }
            const double fx = stack.alignment.horizontal.fraction().value_or(0.5);
            const double fy = stack.alignment.vertical.fraction().value_or(0);
            const double ox = (size.width() - (left + right)) * fx, oy = (size.height() - (top + bottom)) * fy;
            for (size_t i = 0; i < sizes.size(); ++i) {
                out.push_back({QRectF(QPointF(ox + left - guides[i].x(), oy + top - guides[i].y()), sizes[i]), p});
            }
            return out;
        }
        const Axis axis = stack.axis == StackNode::Axis::H ? Axis::Horizontal : Axis::Vertical;
        std::vector<QSizeF> sizes;
        std::vector<ProposedSize> offers;
        const QSizeF total = measureStack(e, p, &sizes, &offers);
        const AlignmentGuide guide =
            axis == Axis::Horizontal ? AlignmentGuide(stack.alignment.vertical) : AlignmentGuide(stack.alignment.horizontal);
        std::vector<double> guides;
        double before = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            guides.push_back(guideValue(*e.children[i], guide, sizes[i]));
            before = std::max(before, guides.back());
        }
        const double crossExtra = along(size, other(axis)) - along(total, other(axis));
        const double crossOffset = crossExtra * guide.fraction().value_or(0);
        double cursor = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            if (i > 0) {
                cursor += spacingBetween(stack, *e.children[i - 1], *e.children[i]);
            }
            const double crossPos = crossOffset + before - guides[i];
            out.push_back(
                {QRectF(axis == Axis::Horizontal ? QPointF(cursor, crossPos) : QPointF(crossPos, cursor), sizes[i]), offers[i]});
            cursor += along(sizes[i], axis);
        }
        return out;
    }
    case NodeKind::CustomLayout: {
        std::vector<std::pair<Element*, Placement>> placed;
        auto* saved = placementSink_;
        placementSink_ = &placed;
        LayoutSubviews subviews;
        for (auto& c : e.children) {
            subviews.emplace_back(this, c.get());
        }
        as<CustomLayoutNode>(*e.node).layout->placeSubviews(QRectF(QPointF(0, 0), size), p, subviews);
        placementSink_ = saved;
        for (auto& c : e.children) {
            Placement where{QRectF(), {}};
            for (auto& [el, pl] : placed) {
                if (el == c.get()) {
                    where = pl;
                }
            }
            out.push_back(where);
        }
        return out;
    }
    case NodeKind::ScrollView: {
        if (e.children.empty()) {
            return out;
        }
        const auto axes = as<ScrollViewNode>(*e.node).axes;
        Element& c = *e.children.front();
        const ProposedSize contentProposal{axes & scrollaxes::horizontal ? std::nullopt : std::optional<double>(size.width()),
                                           axes & scrollaxes::vertical ? std::nullopt : std::optional<double>(size.height())};
        const QSizeF content = sizeThatFits(c, contentProposal);
        const double maxX = std::max(0.0, content.width() - size.width());
        const double maxY = std::max(0.0, content.height() - size.height());
        const QPointF offset(std::clamp(e.scrollOffset.x(), 0.0, maxX), std::clamp(e.scrollOffset.y(), 0.0, maxY));
        if (!sameRectExactly(QRectF(offset, content), QRectF(e.scrollOffset, e.contentSize))) {
            noteDrawnChange(e);
        }
        e.contentSize = content;
        e.scrollOffset = offset;
        const double x = content.width() < size.width() ? (size.width() - content.width()) / 2 : -e.scrollOffset.x();
        const double y = content.height() < size.height() && !(axes & scrollaxes::vertical)
                             ? (size.height() - content.height()) / 2
                             : -e.scrollOffset.y();
        out.push_back({QRectF(QPointF(x, y), content), contentProposal});
        return out;
    }
    case NodeKind::GeometryReader:
        for (auto& c : e.children) {
            out.push_back({QRectF(QPointF(0, 0), sizeThatFits(*c, exact)), exact});
        }
        return out;
    case NodeKind::Padding: {
        const auto& in = as<PaddingNode>(*e.node).insets;
        const ProposedSize childProposal = frameChildProposal(e, p);
        for (auto& c : e.children) {
            const QSizeF inner(std::max(0.0, size.width() - in.horizontal()), std::max(0.0, size.height() - in.vertical()));
            const QSizeF s = sizeThatFits(*c, childProposal);
            out.push_back(
                {QRectF(QPointF(in.leading + (inner.width() - s.width()) / 2, in.top + (inner.height() - s.height()) / 2), s),
                 childProposal});
        }
        return out;
    }
    case NodeKind::Frame:
    case NodeKind::FlexFrame: {
        const Alignment a = e.kind() == NodeKind::Frame ? as<FrameNode>(*e.node).alignment : as<FlexFrameNode>(*e.node).alignment;
        const ProposedSize childProposal = frameChildProposal(e, p);
        for (auto& c : e.children) {
            const QSizeF s = sizeThatFits(*c, childProposal);
            out.push_back({alignIn(*c, s, a, size), childProposal});
        }
        return out;
    }
    case NodeKind::FixedSize:
        for (auto& c : e.children) {
            const ProposedSize childProposal = frameChildProposal(e, p);
            const QSizeF s = sizeThatFits(*c, childProposal);
            out.push_back({QRectF(QPointF((size.width() - s.width()) / 2, (size.height() - s.height()) / 2), s), childProposal});
        }
        return out;
    case NodeKind::AspectRatio:
        for (size_t i = 0; i < e.children.size(); ++i) {
            const QSizeF s = compute(e, p);
            out.push_back(
                {QRectF(QPointF((size.width() - s.width()) / 2, (size.height() - s.height()) / 2), s), ProposedSize::of(s)});
        }
        return out;
    case NodeKind::Overlay: {
        const auto& o = as<OverlayNode>(*e.node);
        const size_t primary = o.isBackground && e.children.size() == 2 ? 1 : 0;
        for (size_t i = 0; i < e.children.size(); ++i) {
            if (i == primary) {
                out.push_back({QRectF(QPointF(0, 0), size), p});
            } else {
                const QSizeF s = sizeThatFits(*e.children[i], exact);
                out.push_back({alignIn(*e.children[i], s, o.alignment, size), exact});
            }
        }
        return out;
    }
    default:
        for (size_t i = 0; i < e.children.size(); ++i) {
            out.push_back({QRectF(QPointF(0, 0), size), p});
        }
        return out;
    }
}

void LayoutEngine::place(Element& e, const QRectF& given, ProposedSize proposal) {
    QRectF frame = given.translated(e.offset);
    if (e.ignoresSafeArea && !window_.isEmpty()) {
        // A view that reaches the safe area's edge extends to the window's edge there.
        const double eps = 0.5;
        if ((e.safeAreaEdges & edges::top) && std::abs(frame.top() - safe_.top()) < eps) {
            frame.setTop(window_.top());
        }
        if ((e.safeAreaEdges & edges::bottom) && std::abs(frame.bottom() - safe_.bottom()) < eps) {
            frame.setBottom(window_.bottom());
        }
        if ((e.safeAreaEdges & edges::leading) && std::abs(frame.left() - safe_.left()) < eps) {
            frame.setLeft(window_.left());
        }
        if ((e.safeAreaEdges & edges::trailing) && std::abs(frame.right() - safe_.right()) < eps) {
            frame.setRight(window_.right());
        }
    }
    // Nothing inside changed and it keeps its size: it is where it was, or moved as a whole.
    if (!placeAll_ && e.placed && !e.placementDirty && !e.subtreeHasLazy && !e.ignoresSafeArea && proposal == e.placedProposal &&
        frame.size() == e.frame.size()) {
        const QPointF delta = frame.topLeft() - e.frame.topLeft();
        if (!delta.isNull()) {
            translate(e, delta);
        }
        return;
    }
    e.placementDirty = false;
    if (frameObserver_ && e.placed && frame != e.frame) {
        frameObserver_(e, e.frame);
    }
    e.placed = true;
    e.placedProposal = proposal;
    if (!sameRectExactly(frame, e.frame)) {
        noteDrawnChange(e);
    }
    e.frame = frame;
    if (e.kind() == NodeKind::GeometryReader && (!e.geometrySize || *e.geometrySize != frame.size())) {
        e.geometrySize = frame.size();
        geometryChanged_.push_back(&e);
    }
    if (e.lazy) {
        placeLazy(e, proposal);
        updatePaintBounds(e);
        return;
    }
    if (!e.children.empty()) {
        if (frame.size() != given.size()) {
            // Stretched into the safe area: the content is laid out for the larger frame.
            proposal = ProposedSize::of(frame.size());
        }
        const std::vector<Placement> placed = arrange(e, frame.size(), proposal);
        for (size_t i = 0; i < e.children.size() && i < placed.size(); ++i) {
            place(*e.children[i], placed[i].rect.translated(frame.topLeft()), placed[i].proposal);
        }
    }
    updatePaintBounds(e);
}

void LayoutEngine::translate(Element& e, QPointF delta) {
    if (frameObserver_) {
        frameObserver_(e, e.frame);
    }
    noteDrawnChange(e);
    e.frame.translate(delta);
    e.paintBounds.translate(delta);
    e.hitBounds.translate(delta);
    for (auto& c : e.children) {
        translate(*c, delta);
    }
}

QRectF ownPaintBounds(const Element& e, const QRectF& frame) {
    if (!e.children.empty()) {
        return frame;
    }
    // Room for strokes centred on the outline, focus rings and antialiased edges.
    double margin = 4;
    if (e.kind() == NodeKind::Shape) {
        margin += as<ShapeNode>(*e.node).shape.strokeOptions().lineWidth / 2;
    }
    return frame.adjusted(-margin, -margin, margin, margin);
}

bool clipsChildrenPaint(const Element& e) {
    return e.kind() == NodeKind::ScrollView || e.hasAttr(AttrKind::Clip) || e.hasAttr(AttrKind::Mask);
}

QRectF modifiedPaintBounds(const Element& e, const QRectF& frame, QRectF bounds, const Animatables* values) {
    // Modifiers that draw beyond: shadows, rotations, scales; outer ones apply last.
    size_t rotation = 0, scale = 0;
    for (const auto& a : e.attrs) {
        const auto& attr = static_cast<const AttrNode&>(*a);
        switch (attr.attr) {
        case AttrKind::Shadow: {
            const Shadow& s = static_cast<const ShadowAttr&>(attr).shadow;
            const double r = s.radius * 2 + 2;
            bounds = bounds.united(bounds.translated(s.x, s.y).adjusted(-r, -r, r, r));
            break;
        }
        case AttrKind::Rotation: {
            const auto& r = static_cast<const RotationAttr&>(attr);
            const double degrees =
                values && rotation < values->rotations.size() ? values->rotations[rotation] : r.angle.inDegrees();
            ++rotation;
            const QPointF anchor = r.anchor.in(frame);
            QTransform t;
            t.translate(anchor.x(), anchor.y());
            t.rotate(degrees);
            t.translate(-anchor.x(), -anchor.y());
            bounds = t.mapRect(bounds);
            break;
        }
        case AttrKind::Scale: {
            const auto& sc = static_cast<const ScaleAttr&>(attr);
            const QPointF factor = values && scale < values->scales.size() ? values->scales[scale] : QPointF(sc.x, sc.y);
            ++scale;
            const QPointF anchor = sc.anchor.in(frame);
            QTransform t;
            t.translate(anchor.x(), anchor.y());
            t.scale(factor.x(), factor.y());
            t.translate(-anchor.x(), -anchor.y());
            bounds = t.mapRect(bounds);
            break;
        }
        default:
            break;
        }
    }
    return bounds;
}

void LayoutEngine::updatePaintBounds(Element& e) {
    const bool clipsHits = e.kind() == NodeKind::ScrollView || e.hasAttr(AttrKind::Clip);
    QRectF hits = e.frame;
    if (!clipsHits) {
        for (const auto& c : e.children) {
            hits = hits.united(c->hitBounds);
        }
    }
    e.hitBounds = hits;
    const QRectF paintBounds = paintBoundsAt(e, e.frame, [&e](const auto& unite) {
        for (const auto& c : e.children) {
            unite(c->paintBounds);
        }
    });
    if (!sameRectExactly(paintBounds, e.paintBounds)) {
        noteDrawnChange(e);
    }
    e.paintBounds = paintBounds;
}

// ---- lazy stacks and grids ---------------------------------------------------------------------------------

// How a lazy container cuts its entries into lines and what it offers each.
struct LayoutEngine::LazyLines {
    Axis axis = Axis::Vertical;
    size_t perLine = 1;
    size_t count = 0;  // lines
    double spacing = kDefaultSpacing;
    std::optional<double> cross;
    // Grids: the columns, their spacing and where the first starts.
    std::vector<double> columns;
    std::vector<Alignment> alignments;
    double columnSpacing = kDefaultSpacing;
    double columnsLeft = 0;
    double width = 0;
};

LayoutEngine::LazyLines LayoutEngine::lazyLines(Element& e, ProposedSize p) {
    LazyLines lines;
    LazyState& lazy = *e.lazy;
    if (e.kind() == NodeKind::Grid) {
        const auto& grid = as<GridNode>(*e.node);
        lines.axis = Axis::Vertical;
        lines.columns = gridColumns(e, p.width, &lines.columnSpacing, &lines.alignments);
        lines.perLine = std::max<size_t>(1, lines.columns.size());
        lines.spacing = grid.spacing.value_or(kDefaultSpacing);
        double total = 0;
        for (size_t i = 0; i < lines.columns.size(); ++i) {
            total += lines.columns[i] + (i ? lines.columnSpacing : 0);
        }
        // The grid takes the width it is offered; its columns sit in it at the grid's alignment.
        lines.width = finite(p.width) ? std::max(*p.width, total) : total;
        lines.columnsLeft = (lines.width - total) * grid.alignment.fraction().value_or(0.5);
        lines.cross = lines.width;
    } else {
        const auto& stack = as<LazyStackNode>(*e.node);
        lines.axis = stack.axis;
        lines.spacing = stack.spacing.value_or(kDefaultSpacing);
        lines.cross = p.along(other(stack.axis));
        if (lines.cross && !std::isfinite(*lines.cross)) {
            lines.cross.reset();
        }
    }
    lines.count = (lazy.entries.size() + lines.perLine - 1) / lines.perLine;
    if (lazy.measuredCross != lines.cross || lazy.perLine != lines.perLine) {
        // Rows measured at another width (or in other columns) say nothing of their size now.
        lazy.extents.clear();
        lazy.measuredCross = lines.cross;
        lazy.perLine = lines.perLine;
    }
    return lines;
}

namespace {
uint64_t lineKey(const LazyState& lazy, size_t line, size_t perLine) {
    return lazy.entries[line * perLine].key;
}

double lineExtent(const LazyState& lazy, size_t line, size_t perLine) {
    auto it = lazy.extents.find(lineKey(lazy, line, perLine));
    return it != lazy.extents.end() ? it->second : lazy.estimate;
}
}  // namespace

QSizeF LayoutEngine::measureLazy(Element& e, ProposedSize p) {
    LazyState& lazy = *e.lazy;
    const LazyLines lines = lazyLines(e, p);
    auto sizeOf = [&](Element& child, size_t column) {
        return e.kind() == NodeKind::Grid ? sizeThatFits(child, {lines.columns[column], std::nullopt})
                                          : sizeThatFits(child, proposal(lines.axis, std::nullopt, lines.cross));
    };
    // Without any row measured there is nothing to estimate from: make the first line and measure it.
    if (lazy.extents.empty() && lines.count > 0) {
        if (e.children.empty() && materialize_) {
            materialize_(e, 0, lines.perLine);
        }
        for (size_t i = 0; i < e.children.size(); ++i) {
            const size_t entry = lazy.first + i;
            const size_t line = entry / lines.perLine;
            double& extent = lazy.extents[lineKey(lazy, line, lines.perLine)];
            extent = std::max(extent, along(sizeOf(*e.children[i], entry % lines.perLine), lines.axis));
        }
        double sum = 0;
        for (const auto& [key, extent] : lazy.extents) {
            sum += extent;
        }
        lazy.estimate = lazy.extents.empty() ? 0 : sum / double(lazy.extents.size());
    }
    double total = 0;
    for (size_t line = 0; line < lines.count; ++line) {
        total += lineExtent(lazy, line, lines.perLine) + (line ? lines.spacing : 0);
    }
    double cross = 0;
    if (lines.cross) {
        cross = *lines.cross;
    } else {
        for (size_t i = 0; i < e.children.size(); ++i) {
            cross = std::max(cross, along(sizeOf(*e.children[i], 0), other(lines.axis)));
        }
    }
    return make(lines.axis, total, cross);
}

QRectF LayoutEngine::visibleArea(const Element& e) const {
    QRectF area = window_.isEmpty() ? QRectF(-1e7, -1e7, 2e7, 2e7) : window_;
    for (const Element* x = e.parent; x; x = x->parent) {
        if (x->kind() == NodeKind::ScrollView || x->hasAttr(AttrKind::Clip)) {
            area = area.intersected(x->frame);
        }
    }
    return area;
}

void LayoutEngine::placeLazy(Element& e, ProposedSize offer) {
    LazyState& lazy = *e.lazy;
    const LazyLines lines = lazyLines(e, offer);
    const Axis axis = lines.axis;
    const double origin = axis == Axis::Vertical ? e.frame.top() : e.frame.left();
    const QRectF area = visibleArea(e);
    const double viewStart = axis == Axis::Vertical ? area.top() : area.left();
    const double viewLength = std::max(0.0, along(area.size(), axis));
    // Rows a little beyond the visible part are made too, so a scroll rarely waits for them; rows far away
    // are released.
    const double margin = std::max(100.0, viewLength / 2);
    const double keep = std::max(1000.0, viewLength * 10);
    size_t first = lines.count, last = 0, keepFirst = lines.count, keepLast = 0;
    double position = origin;
    for (size_t line = 0; line < lines.count; ++line) {
        const double extent = lineExtent(lazy, line, lines.perLine);
        const double end = position + extent;
        if (viewLength > 0 && end >= viewStart - margin && position <= viewStart + viewLength + margin) {
            first = std::min(first, line);
            last = line + 1;
        }
        if (end >= viewStart - keep && position <= viewStart + viewLength + keep) {
            keepFirst = std::min(keepFirst, line);
            keepLast = line + 1;
        }
        position = end + lines.spacing;
    }
    if (first < last) {
        const size_t madeFirst = lazy.first / lines.perLine;
        const size_t madeLast = (lazy.last + lines.perLine - 1) / lines.perLine;
        const bool covers = lazy.first % lines.perLine == 0 && madeFirst <= first && madeLast >= last && madeFirst >= keepFirst &&
                            madeLast <= keepLast;
        if (!covers && materialize_) {
            materialize_(e, first * lines.perLine, last * lines.perLine);
        }
    }
    // Measure what is made; a size other than the one assumed moves what follows, so lay out again.
    auto sizeOf = [&](Element& child, size_t column) {
        return e.kind() == NodeKind::Grid ? sizeThatFits(child, {lines.columns[column], std::nullopt})
                                          : sizeThatFits(child, proposal(axis, std::nullopt, lines.cross));
    };
    std::vector<QSizeF> sizes(e.children.size());
    std::unordered_map<size_t, double> measured;  // line → extent
    for (size_t i = 0; i < e.children.size(); ++i) {
        const size_t entry = lazy.first + i;
        sizes[i] = sizeOf(*e.children[i], entry % lines.perLine);
        double& extent = measured[entry / lines.perLine];
        extent = std::max(extent, along(sizes[i], axis));
    }
    bool moved = false;
    for (const auto& [line, extent] : measured) {
        const uint64_t key = lineKey(lazy, line, lines.perLine);
        auto it = lazy.extents.find(key);
        const double before = it != lazy.extents.end() ? it->second : lazy.estimate;
        moved = moved || std::abs(before - extent) > 0.25;
        lazy.extents[key] = extent;
    }
    if (!lazy.extents.empty()) {
        double sum = 0;
        for (const auto& [key, extent] : lazy.extents) {
            sum += extent;
        }
        const double estimate = sum / double(lazy.extents.size());
        moved = moved || std::abs(estimate - lazy.estimate) > 0.25;
        lazy.estimate = estimate;
    }
    // Place the rows that are made.
    const double crossLength = along(e.frame.size(), other(axis));
    double lineStart = origin;
    size_t line = 0;
    for (size_t i = 0; i < e.children.size(); ++i) {
        const size_t entry = lazy.first + i;
        const size_t itsLine = entry / lines.perLine;
        while (line < itsLine) {
            lineStart += lineExtent(lazy, line, lines.perLine) + lines.spacing;
            ++line;
        }
        const QSizeF s = sizes[i];
        QPointF at;
        ProposedSize offered;
        if (e.kind() == NodeKind::Grid) {
            const size_t column = entry % lines.perLine;
            double x = e.frame.left() + lines.columnsLeft;
            for (size_t c = 0; c < column; ++c) {
                x += lines.columns[c] + lines.columnSpacing;
            }
            const Alignment a = column < lines.alignments.size() ? lines.alignments[column] : Alignment();
            const double extent = lineExtent(lazy, itsLine, lines.perLine);
            at = QPointF(x + (lines.columns[column] - s.width()) * a.horizontal.fraction().value_or(0.5),
                         lineStart + (extent - s.height()) * a.vertical.fraction().value_or(0.5));
            offered = {lines.columns[column], std::nullopt};
        } else {
            const auto& stack = as<LazyStackNode>(*e.node);
            const double fraction = axis == Axis::Vertical ? stack.alignment.horizontal.fraction().value_or(0.5)
                                                           : stack.alignment.vertical.fraction().value_or(0.5);
            const double crossStart =
                (axis == Axis::Vertical ? e.frame.left() : e.frame.top()) + (crossLength - along(s, other(axis))) * fraction;
            at = axis == Axis::Vertical ? QPointF(crossStart, lineStart) : QPointF(lineStart, crossStart);
            offered = proposal(axis, std::nullopt, lines.cross);
        }
        place(*e.children[i], QRectF(at, s), offered);
    }
    if (moved) {
        markLayoutDirty(e);
        relayout_ = true;
    }
}

std::optional<QRectF> LayoutEngine::estimatedRowFrame(Element& e, const ViewId& id) {
    if (!e.lazy || !e.lazy->measuredCross) {
        return std::nullopt;
    }
    LazyState& lazy = *e.lazy;
    const size_t perLine = std::max<size_t>(1, lazy.perLine);
    const Axis axis = e.kind() == NodeKind::LazyStack ? as<LazyStackNode>(*e.node).axis : Axis::Vertical;
    const double spacing = e.kind() == NodeKind::Grid ? as<GridNode>(*e.node).spacing.value_or(kDefaultSpacing)
                                                      : as<LazyStackNode>(*e.node).spacing.value_or(kDefaultSpacing);
    for (size_t i = 0; i < lazy.entries.size(); ++i) {
        if (lazy.entries[i].id != id) {
            continue;
        }
        const size_t target = i / perLine;
        double position = 0;
        for (size_t line = 0; line < target; ++line) {
            position += lineExtent(lazy, line, perLine) + spacing;
        }
        const double extent = lineExtent(lazy, target, perLine);
        return axis == Axis::Vertical ? QRectF(e.frame.left(), e.frame.top() + position, e.frame.width(), extent)
                                      : QRectF(e.frame.left() + position, e.frame.top(), extent, e.frame.height());
    }
    return std::nullopt;
}

void LayoutEngine::recordPlacement(Element* child, const QRectF& rect, ProposedSize proposal) {
    if (placementSink_) {
        placementSink_->emplace_back(child, Placement{rect, proposal});
    }
}

// ---- custom layouts ----------------------------------------------------------------------------------------

QSizeF LayoutSubview::sizeThatFits(ProposedSize proposal) const {
    return engine_->sizeThatFits(*element_, proposal);
}

ViewDimensions LayoutSubview::dimensions(ProposedSize proposal) const {
    const QSizeF size = sizeThatFits(proposal);
    LayoutEngine* engine = engine_;
    Element* element = element_;
    return ViewDimensions(size,
                          [engine, element, size](const AlignmentGuide& g) { return engine->explicitGuide(*element, g, size); });
}

double LayoutSubview::priority() const {
    return element_->layoutPriority;
}

void LayoutSubview::place(QPointF position, UnitPoint anchor, ProposedSize proposal) const {
    const QSizeF size = sizeThatFits(proposal);
    engine_->recordPlacement(element_, QRectF(position - QPointF(anchor.x * size.width(), anchor.y * size.height()), size),
                             proposal);
}

std::vector<FlowLayout::Row> FlowLayout::rows(double maxWidth, const LayoutSubviews& subviews) const {
    std::vector<Row> result;
    Row row;
    for (size_t i = 0; i < subviews.size(); ++i) {
        const QSizeF s = subviews[i].sizeThatFits({});
        const double needed = row.items.empty() ? s.width() : row.width + spacing_ + s.width();
        if (!row.items.empty() && needed > maxWidth + 0.001) {
            result.push_back(std::move(row));
            row = Row();
        }
        row.width = row.items.empty() ? s.width() : row.width + spacing_ + s.width();
        row.height = std::max(row.height, s.height());
        row.items.push_back(i);
        row.sizes.push_back(s);
    }
    if (!row.items.empty()) {
        result.push_back(std::move(row));
    }
    return result;
}

QSizeF FlowLayout::sizeThatFits(ProposedSize proposal, const LayoutSubviews& subviews) const {
    const double maxWidth = proposal.width.value_or(kInfinity);
    const auto all = rows(maxWidth, subviews);
    double width = 0, height = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        width = std::max(width, all[i].width);
        height += all[i].height + (i ? lineSpacing_ : 0);
    }
    return {width, height};
}

void FlowLayout::placeSubviews(const QRectF& bounds, ProposedSize, const LayoutSubviews& subviews) const {
    double y = bounds.top();
    for (const auto& row : rows(bounds.width(), subviews)) {
        const double fraction = alignment_.fraction().value_or(0);
        double x = bounds.left() + (bounds.width() - row.width) * fraction;
        for (size_t k = 0; k < row.items.size(); ++k) {
            const QSizeF s = row.sizes[k];
            subviews[row.items[k]].place(QPointF(x, y + (row.height - s.height()) / 2), UnitPoint::topLeading(),
                                         ProposedSize::of(s));
            x += s.width() + spacing_;
        }
        y += row.height + lineSpacing_;
    }
}

}  // namespace plumloft::viewkit
