#pragma once

// Screen readers and other assistive technology see what a GraphSurface draws through QAccessible: one
// accessible object per view a person can read or operate (see viewkit/accessibility_tree.h), with its
// role, name, value, state and place on screen, and the press, toggle, menu and focus actions a person
// has with the pointer. Text fields are the real editors laid over them.

namespace plumloft::viewkit::qt {

// Makes surfaces answer QAccessible::queryAccessibleInterface. Idempotent; surfaces call it themselves.
void installSurfaceAccessibility();

}  // namespace plumloft::viewkit::qt
