#include "viewkit/view_node.h"

#include <algorithm>

namespace plumloft::viewkit {

bool sameContent(const ViewNode& a, const ViewNode& b) {
    if (&a == &b) {
        return true;
    }
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
    case NodeKind::Text:
        return as<TextNode>(a).text == as<TextNode>(b).text;
    case NodeKind::Shape:
        return as<ShapeNode>(a).shape == as<ShapeNode>(b).shape;
    case NodeKind::Image: {
        const auto &x = as<ImageNode>(a), &y = as<ImageNode>(b);
        return x.name == y.name && x.pixels.cacheKey() == y.pixels.cacheKey() && x.symbol == y.symbol &&
               x.resizable == y.resizable && x.smooth == y.smooth && x.isTemplate == y.isTemplate;
    }
    case NodeKind::Spacer:
        return as<SpacerNode>(a).minLength == as<SpacerNode>(b).minLength;
    case NodeKind::Chart:
        return as<ChartNode>(a).marks == as<ChartNode>(b).marks && as<ChartNode>(a).options == as<ChartNode>(b).options;
    case NodeKind::TextInput: {
        const auto &x = as<TextInputNode>(a), &y = as<TextInputNode>(b);
        return x.placeholder == y.placeholder && x.secure == y.secure && x.multiline == y.multiline;
    }
    case NodeKind::Slider: {
        const auto &x = as<SliderNode>(a), &y = as<SliderNode>(b);
        return x.minimum == y.minimum && x.maximum == y.maximum && x.step == y.step;
    }
    case NodeKind::Progress:
        return as<ProgressNode>(a).fraction == as<ProgressNode>(b).fraction;
    case NodeKind::Stack: {
        const auto &x = as<StackNode>(a), &y = as<StackNode>(b);
        return x.axis == y.axis && x.alignment == y.alignment && x.spacing == y.spacing;
    }
    case NodeKind::LazyStack: {
        const auto &x = as<LazyStackNode>(a), &y = as<LazyStackNode>(b);
        return x.axis == y.axis && x.alignment == y.alignment && x.spacing == y.spacing;
    }
    case NodeKind::Grid: {
        const auto &x = as<GridNode>(a), &y = as<GridNode>(b);
        return x.columns == y.columns && x.spacing == y.spacing && x.alignment == y.alignment;
    }
    case NodeKind::CustomLayout:
        return as<CustomLayoutNode>(a).layout == as<CustomLayoutNode>(b).layout;
    case NodeKind::ScrollView: {
        const auto &x = as<ScrollViewNode>(a), &y = as<ScrollViewNode>(b);
        return x.axes == y.axes && x.showsIndicators == y.showsIndicators;
    }
    case NodeKind::Component:
        return as<ComponentNode>(a).type() == as<ComponentNode>(b).type();
    case NodeKind::Button:
        return as<ButtonNode>(a).role == as<ButtonNode>(b).role;
    case NodeKind::Padding:
        return as<PaddingNode>(a).insets == as<PaddingNode>(b).insets;
    case NodeKind::Frame: {
        const auto &x = as<FrameNode>(a), &y = as<FrameNode>(b);
        return x.width == y.width && x.height == y.height && x.alignment == y.alignment;
    }
    case NodeKind::FlexFrame: {
        const auto &x = as<FlexFrameNode>(a), &y = as<FlexFrameNode>(b);
        return x.minWidth == y.minWidth && x.idealWidth == y.idealWidth && x.maxWidth == y.maxWidth &&
               x.minHeight == y.minHeight && x.idealHeight == y.idealHeight && x.maxHeight == y.maxHeight &&
               x.alignment == y.alignment;
    }
    case NodeKind::FixedSize: {
        const auto &x = as<FixedSizeNode>(a), &y = as<FixedSizeNode>(b);
        return x.horizontal == y.horizontal && x.vertical == y.vertical;
    }
    case NodeKind::Overlay: {
        const auto &x = as<OverlayNode>(a), &y = as<OverlayNode>(b);
        return x.alignment == y.alignment && x.isBackground == y.isBackground;
    }
    case NodeKind::AspectRatio: {
        const auto &x = as<AspectRatioNode>(a), &y = as<AspectRatioNode>(b);
        return x.ratio == y.ratio && x.mode == y.mode;
    }
    default:
        // Nothing of their own to draw or measure (their content is children), or content built by closures
        // that run again whenever the element is resolved.
        return true;
    }
}

namespace {
bool sameAttribute(const AttrNode& a, const AttrNode& b) {
    if (a.attr != b.attr) {
        return false;
    }
    switch (a.attr) {
    case AttrKind::Id:
        return static_cast<const IdAttr&>(a).id == static_cast<const IdAttr&>(b).id;
    case AttrKind::LayoutPriority:
    case AttrKind::Opacity:
        return static_cast<const ValueAttr&>(a).value == static_cast<const ValueAttr&>(b).value;
    case AttrKind::Offset: {
        const auto &x = static_cast<const OffsetAttr&>(a), &y = static_cast<const OffsetAttr&>(b);
        return x.x == y.x && x.y == y.y;
    }
    case AttrKind::AlignmentGuide:
        return false;  // a closure that may compute anything
    case AttrKind::IgnoresSafeArea:
        return static_cast<const SafeAreaAttr&>(a).edges == static_cast<const SafeAreaAttr&>(b).edges;
    case AttrKind::Hidden:
    case AttrKind::AllowsHitTesting:
    case AttrKind::Focusable:
        return static_cast<const FlagAttr&>(a).flag == static_cast<const FlagAttr&>(b).flag;
    case AttrKind::Clip:
    case AttrKind::ContentShape:
        return static_cast<const ShapeAttr&>(a).shape == static_cast<const ShapeAttr&>(b).shape;
    case AttrKind::Mask: {
        const ViewNode& x = *static_cast<const MaskAttr&>(a).mask.node();
        const ViewNode& y = *static_cast<const MaskAttr&>(b).mask.node();
        return x.kind == NodeKind::Shape && sameContent(x, y);
    }
    case AttrKind::Shadow:
        return static_cast<const ShadowAttr&>(a).shadow == static_cast<const ShadowAttr&>(b).shadow;
    case AttrKind::Rotation: {
        const auto &x = static_cast<const RotationAttr&>(a), &y = static_cast<const RotationAttr&>(b);
        return x.angle == y.angle && x.anchor == y.anchor;
    }
    case AttrKind::Scale: {
        const auto &x = static_cast<const ScaleAttr&>(a), &y = static_cast<const ScaleAttr&>(b);
        return x.x == y.x && x.y == y.y && x.anchor == y.anchor;
    }
    case AttrKind::PreferredColorScheme:
        return static_cast<const ColorSchemeAttr&>(a).scheme == static_cast<const ColorSchemeAttr&>(b).scheme;
    case AttrKind::GeometryEffect:
        return static_cast<const GeometryEffectAttr&>(a).value == static_cast<const GeometryEffectAttr&>(b).value;
    default:
        return true;
    }
}
}  // namespace

bool sameAttributes(const std::vector<std::shared_ptr<const ViewNode>>& a,
                    const std::vector<std::shared_ptr<const ViewNode>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && !sameAttribute(static_cast<const AttrNode&>(*a[i]), static_cast<const AttrNode&>(*b[i]))) {
            return false;
        }
    }
    return true;
}

bool sameAttributesBesideIds(const std::vector<std::shared_ptr<const ViewNode>>& a,
                             const std::vector<std::shared_ptr<const ViewNode>>& b) {
    const auto named = [](const std::shared_ptr<const ViewNode>& n) {
        return static_cast<const AttrNode&>(*n).attr == AttrKind::Id;
    };
    auto x = a.begin(), y = b.begin();
    for (;; ++x, ++y) {
        x = std::find_if_not(x, a.end(), named);
        y = std::find_if_not(y, b.end(), named);
        if (x == a.end() || y == b.end()) {
            return x == a.end() && y == b.end();
        }
        if (*x != *y && !sameAttribute(static_cast<const AttrNode&>(**x), static_cast<const AttrNode&>(**y))) {
            return false;
        }
    }
}

}  // namespace plumloft::viewkit
