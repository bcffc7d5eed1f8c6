#include "viewkit/accessibility_tree.h"

#include "viewkit/element.h"

namespace plumloft::viewkit {

namespace {

QString ownText(const Element& e) {
    if (e.kind() == NodeKind::Text) {
        return as<TextNode>(*e.node).text;
    }
    if (e.kind() == NodeKind::TextInput) {
        return as<TextInputNode>(*e.node).text.get();
    }
    return {};
}

// The words of a view that was never drawn: a toggle's label hidden by `labelsHidden()` is not resolved into
// elements, yet it still names the switch for a screen reader. Components are not run here; a label built by
// one should carry an accessibility label of its own.
QString wordsOf(const View& view) {
    const ViewNode* n = view.node().get();
    if (!n) {
        return {};
    }
    const auto joined = [](const auto& views, const auto& viewOf) {
        QStringList parts;
        for (const auto& child : views) {
            const QString words = wordsOf(viewOf(child));
            if (!words.isEmpty()) {
                parts << words;
            }
        }
        return parts.join(QLatin1Char(' '));
    };
    const auto itself = [](const View& v) -> const View& { return v; };
    switch (n->kind) {
    case NodeKind::Text:
        return as<TextNode>(*n).text;
    case NodeKind::Stack:
        return joined(as<StackNode>(*n).children, itself);
    case NodeKind::Group:
        return joined(as<GroupNode>(*n).children, itself);
    case NodeKind::ForEach:
        return joined(as<ForEachNode>(*n).entries, [](const auto& entry) -> const View& { return entry.second; });
    case NodeKind::Conditional:
        return wordsOf(as<ConditionalNode>(*n).content);
    case NodeKind::Attribute: {
        const auto& attribute = static_cast<const AttrNode&>(*n);
        if (attribute.attr == AttrKind::Accessibility) {
            const AccessibilityInfo& info = as<AccessibilityAttr>(*n).info;
            if (info.hidden.value_or(false)) {
                return {};
            }
            if (info.label) {
                return *info.label;
            }
        }
        return wordsOf(attribute.content);
    }
    default: {
        const View* content = contentOf(*n);
        return content ? wordsOf(*content) : QString();
    }
    }
}

bool isControl(NodeKind kind) {
    return kind == NodeKind::Button || kind == NodeKind::MenuButton || kind == NodeKind::Toggle;
}

AccessibilityTraits applyTraits(AccessibilityTraits traits, const AccessibilityInfo& info) {
    return AccessibilityTraits((traits | info.addTraits) & ~info.removeTraits);
}

// The role of a view that stands for itself and whatever is inside it, or none for a container that lets its
// children speak (or a view with nothing to say).
std::optional<AccessibleRole> leafRole(const Element& e, const AccessibilityInfo& info, AccessibilityTraits traits) {
    const bool combined = info.children == AccessibilityChildBehavior::Combine;
    const auto textual = [&]() -> AccessibleRole {
        if (traits & traits::button) {
            return AccessibleRole::Button;
        }
        if (traits & traits::link) {
            return AccessibleRole::Link;
        }
        return traits & traits::header ? AccessibleRole::Heading : AccessibleRole::StaticText;
    };
    switch (e.kind()) {
    case NodeKind::Button:
        return traits & traits::link ? AccessibleRole::Link : AccessibleRole::Button;
    case NodeKind::Toggle:
        return AccessibleRole::CheckBox;
    case NodeKind::MenuButton:
        return AccessibleRole::PopUpButton;
    case NodeKind::TextInput:
        return AccessibleRole::TextField;
    case NodeKind::Slider:
        return AccessibleRole::Slider;
    case NodeKind::Progress:
        return AccessibleRole::ProgressIndicator;
    case NodeKind::Text:
        return textual();
    case NodeKind::Image:
    case NodeKind::Chart:
        // Unnamed pictures are decoration.
        if (info.label || (traits & traits::image)) {
            return AccessibleRole::Image;
        }
        return std::nullopt;
    case NodeKind::Shape:
    case NodeKind::Spacer:
    case NodeKind::Divider:
    case NodeKind::Empty:
        return info.label ? std::optional(textual()) : std::nullopt;
    default:
        // A container made one view (a row combined into one, or a tappable card marked as a button).
        if (combined || (traits & (traits::button | traits::link))) {
            return textual();
        }
        return std::nullopt;
    }
}

QString valueOf(const Element& e, const AccessibilityInfo& info) {
    if (info.value) {
        return *info.value;
    }
    switch (e.kind()) {
    case NodeKind::TextInput: {
        const auto& input = as<TextInputNode>(*e.node);
        return input.secure ? QString() : input.text.get();
    }
    case NodeKind::Slider:
        return QString::number(as<SliderNode>(*e.node).value.get());
    case NodeKind::Progress: {
        const auto& fraction = as<ProgressNode>(*e.node).fraction;
        return fraction ? QStringLiteral("%1%").arg(qRound(*fraction * 100)) : QString();
    }
    default:
        return {};
    }
}

AccessibleNode makeNode(const Element& e, const AccessibilityInfo& info, AccessibleRole role, AccessibilityTraits traits) {
    AccessibleNode node;
    node.element = std::const_pointer_cast<Element>(e.shared_from_this());
    node.role = role;
    node.name = accessibleLabel(e);
    node.value = valueOf(e, info);
    node.hint = info.hint.value_or(QString());
    node.identifier = info.identifier.value_or(QString());
    node.traits = traits;
    node.frame = e.frame;
    node.enabled = !e.env || e.env->isEnabled;
    node.secure = e.kind() == NodeKind::TextInput && as<TextInputNode>(*e.node).secure;
    return node;
}

// What a wrapper says about the one view inside it (a label put on a padded button) belongs to that view.
void applyOuter(AccessibleNode& node, const AccessibilityInfo& info) {
    if (info.label) {
        node.name = *info.label;
    }
    if (info.value && node.value.isEmpty()) {
        node.value = *info.value;
    }
    if (info.hint && node.hint.isEmpty()) {
        node.hint = *info.hint;
    }
    if (info.identifier && node.identifier.isEmpty()) {
        node.identifier = *info.identifier;
    }
    node.traits = applyTraits(node.traits, info);
}

void visit(const Element& e, std::vector<AccessibleNode>& out) {
    if (e.isInvisible()) {
        return;
    }
    const AccessibilityInfo info = e.accessibility();
    if (info.hidden.value_or(false)) {
        return;
    }
    const AccessibilityTraits traits = applyTraits(traits::none, info);
    if (const auto role = leafRole(e, info, traits)) {
        out.push_back(makeNode(e, info, *role, traits));
        return;
    }
    std::vector<AccessibleNode> inside;
    if (info.children != AccessibilityChildBehavior::Ignore) {
        for (const auto& child : e.children) {
            visit(*child, inside);
        }
    }
    const bool saysSomething = info.label || info.value || info.hint || info.identifier || info.addTraits || info.removeTraits;
    if (!saysSomething) {
        out.insert(out.end(), std::make_move_iterator(inside.begin()), std::make_move_iterator(inside.end()));
        return;
    }
    if (inside.size() == 1) {
        applyOuter(inside.front(), info);
        out.push_back(std::move(inside.front()));
        return;
    }
    if (inside.empty() && !info.label) {
        return;
    }
    AccessibleNode group = makeNode(e, info, traits & traits::header ? AccessibleRole::Heading : AccessibleRole::Group, traits);
    group.children = std::move(inside);
    out.push_back(std::move(group));
}

}  // namespace

std::vector<AccessibleNode> accessibleChildren(const Element& root) {
    std::vector<AccessibleNode> out;
    if (root.isInvisible() || root.accessibility().hidden.value_or(false)) {
        return out;
    }
    for (const auto& child : root.children) {
        visit(*child, out);
    }
    return out;
}

QString textOf(const Element& e) {
    if (e.kind() == NodeKind::Text || e.kind() == NodeKind::TextInput) {
        return ownText(e);
    }
    QStringList parts;
    for (const auto& c : e.children) {
        const QString t = textOf(*c);
        if (!t.isEmpty()) {
            parts << t;
        }
    }
    return parts.join(QLatin1Char(' '));
}

QString accessibleLabel(const Element& e) {
    const AccessibilityInfo info = e.accessibility();
    if (info.label) {
        return *info.label;
    }
    if (e.kind() == NodeKind::Text) {
        return ownText(e);
    }
    if (e.kind() == NodeKind::TextInput) {
        return as<TextInputNode>(*e.node).placeholder;
    }
    if (isControl(e.kind()) || info.children == AccessibilityChildBehavior::Combine ||
        (applyTraits(traits::none, info) & (traits::button | traits::link))) {
        const QString shown = textOf(e);
        if (shown.isEmpty() && e.kind() == NodeKind::Toggle) {
            return wordsOf(as<ToggleNode>(*e.node).label);
        }
        return shown;
    }
    return {};
}

bool isToggleOn(const Element& e) {
    return e.kind() == NodeKind::Toggle && as<ToggleNode>(*e.node).isOn.get();
}

}  // namespace plumloft::viewkit
