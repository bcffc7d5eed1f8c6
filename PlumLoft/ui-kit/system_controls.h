#pragma once

// The settings window's small controls, shared with the screens built in its style: the small pill button style,
// the pop-up option picker, the value row and the wrapping row of chips and icons.
//
//   SystemValueRow("Timer", std::nullopt,
//                  SystemMenuPicker("Timer", lengths, settings.lockSettingsTimesIndex, [&](int i) { choose(i); }))
//   Button("Allow", allow).buttonStyle(SystemSmallPillStyle())

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "viewkit/view.h"

namespace plumloft::viewkit {
class ButtonStyle;
}

namespace plumloft {

// The label in semibold 13 and fgAccent, 14 points each side, 30 high, on a bgTertiary capsule; 0.8 while pressed.
// Callers add the hand cursor and their own accessibility text.
std::shared_ptr<const viewkit::ButtonStyle> SystemSmallPillStyle();

// The option at `selection` (empty when out of range) with an up-down chevron in fgAccent; a click opens a real
// pop-up menu of the options with a check mark at the selection, and choosing calls `onSelect` with the index (the
// owner updates `selection`). Labelled `title` for accessibility, valued the current text.
viewkit::View SystemMenuPicker(const QString& title, QStringList options, int selection, std::function<void(int)> onSelect);

// `title` with an optional wrapping `subtitle` under it, and `trailing` at the far end; at least 52 high (60 with a
// subtitle, then padded 10 above and below), 16 in on the leading side and 12 on the trailing one.
viewkit::View SystemValueRow(const QString& title, const std::optional<QString>& subtitle, viewkit::View trailing);

// Children at their ideal sizes left to right, `spacing` apart in both directions, wrapping into rows at the
// leading edge or centred.
viewkit::View SystemFlow(double spacing, bool leading, viewkit::Views children);

}  // namespace plumloft
