#pragma once

// The acting controls of the design: the pill-shaped button style in four kinds, the add button, the round icon
// button, the switch style and the row that sets a switch beside a title. Stateless: a button runs the closure
// it is given, a switch writes the binding it is given.
//
//   Button(Text("Continue"), next).buttonStyle(PLPillButtonStyle(PLPillKind::primary, 48))
//   Toggle("Sounds", isOn).toggleStyle(PLSwitchStyle())
//   PLToggleRow("Allow forgot passcode", "If a passcode is forgotten, …", std::nullopt, binding)

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/controls.h"

namespace plumloft {

enum class PLPillKind : uint8_t { primary, secondary, secondaryAccent, tertiary };

// Draws any label (texts and template images alike) on a capsule `height` points high: fgPrimary on bgAccent
// (primary), fgPrimary on bgSecondary (secondary), fgAccent on bgSecondary (secondaryAccent), fgAccent on
// bgTertiary (tertiary); semibold 16 from a height of 48, else semibold 14; 16 points each side; 0.8 opacity while
// pressed. No hover or disabled look and no cursor of its own.
std::shared_ptr<const viewkit::ButtonStyle> PLPillButtonStyle(PLPillKind kind, double height);
// The same pill in any pair of colours (the red pills of the lock drawers).
std::shared_ptr<const viewkit::ButtonStyle> PLPillButtonStyle(const viewkit::Color& text, const viewkit::Color& capsule,
                                                              double height);

// The title centred in all the width offered: the label of full-width pills.
viewkit::View fullWidthButtonLabel(const QString& title);

// The plus and `title` on a 36-point pill of `kind`, with the hand cursor.
viewkit::View PLAddButton(const QString& title, PLPillKind kind, std::function<void()> action);

// The icon at 0.56 of `size` in fgSecondary, on a bgSecondary circle `size` across; `label` is for accessibility only.
viewkit::View PLCircleIconButton(DSIcon icon, const QString& label, double size, std::function<void()> action);

// A 38 × 22 track (fgAccent on, fgQuaternary off) with a white 18-point knob that slides over 0.15 s; a click
// anywhere on it flips the toggle. Reads "On" or "Off" to accessibility. The toggle's label is never drawn.
std::shared_ptr<const viewkit::ToggleStyle> PLSwitchStyle();

// An optional icon, the title with an optional subtitle under it, and a switch at the trailing end; at least 52
// high (60 with a subtitle, even an empty one), 16 points each side. Only the switch takes clicks.
viewkit::View PLToggleRow(const QString& title, const std::optional<QString>& subtitle, std::optional<DSIcon> icon,
                          viewkit::Binding<bool> isOn);

}  // namespace plumloft
