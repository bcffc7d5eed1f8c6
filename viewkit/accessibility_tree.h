#pragma once

// What assistive technology sees of a drawn tree: the views a person can read or operate, with their role,
// name, value and state, and the containers that were given a name of their own. Layout wrappers, shapes and
// decorative images leave no trace; a view hidden from accessibility takes its whole subtree with it. Hosts
// expose this tree to the platform (the Qt host through QAccessible); tests read it directly.

#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

#include "viewkit/accessibility.h"

namespace plumloft::viewkit {

struct Element;

enum class AccessibleRole : uint8_t {
    Group,
    StaticText,
    Heading,
    Button,
    Link,
    CheckBox,
    PopUpButton,
    TextField,
    Slider,
    ProgressIndicator,
    Image,
};

struct AccessibleNode {
    std::weak_ptr<Element> element;
    AccessibleRole role = AccessibleRole::Group;
    QString name;
    QString value;
    QString hint;
    QString identifier;
    AccessibilityTraits traits = traits::none;
    // Window coordinates.
    QRectF frame;
    bool enabled = true;
    bool secure = false;
    std::vector<AccessibleNode> children;
};

// The accessible nodes of the tree under `root` (the root itself is not one of them unless it is named).
std::vector<AccessibleNode> accessibleChildren(const Element& root);

// A Text's words, a field's value, or the texts inside joined by spaces.
QString textOf(const Element& element);
// The name a screen reader speaks: set explicitly, else a text's words, a field's placeholder, or the texts
// inside a control or a combined view.
QString accessibleLabel(const Element& element);
// Whether the control's on/off state is on (toggles only).
bool isToggleOn(const Element& element);

}  // namespace plumloft::viewkit
