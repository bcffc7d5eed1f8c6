#pragma once

// The kit pieces the daily-goal screens draw with: the scrolling page, titles, cards, rows, pill buttons, menu
// pickers, the sheet frame, item icons and the day picker. Stateless; styled by the design tokens only.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "shared-core/day_flags.h"
#include "viewkit/view.h"

namespace plumloft::viewkit {
class ButtonStyle;
}

namespace plumloft::daily_goal_controls {

// The icon fitted into `side` × `side` points as a template image in the foreground style.
viewkit::View iconView(DSIcon icon, double side);

// A vertical scroll view holding a leading column `width` wide, centred, 20 points between its children, 8
// above the first and 40 below the last.
viewkit::View page(double width, viewkit::Views content);
// `title` in medium 26 with `trailing` at the far end.
viewkit::View pageTitle(const QString& title, viewkit::View trailing = viewkit::View());
// A hairline in white at 0.07, `inset` points in from the leading edge.
viewkit::View rowDivider(double inset);

enum class PillKind : uint8_t { primary, secondary, secondaryAccent, tertiary };
// The label on a capsule `height` points high, 16 points each side; semibold 16 from a height of 48, else 14.
std::shared_ptr<const viewkit::ButtonStyle> pillButtonStyle(PillKind kind, double height);
// The icon at 0.56 of `size` in fgSecondary on a bgSecondary circle; `label` is for accessibility.
viewkit::View circleIconButton(DSIcon icon, const QString& label, double size, std::function<void()> action);
// The round back button: the arrow turned to point left, 16 points in fgSecondary, on a 36-point bgSecondary circle.
viewkit::View roundBackButton(const QString& label, std::function<void()> action);

// Title, optional subtitle and a switch bound to `isOn`; at least 52 high (60 with a subtitle), 16 each side.
viewkit::View toggleRow(const QString& title, const std::optional<QString>& subtitle, viewkit::Binding<bool> isOn);
// Title, optional subtitle and `trailing` at the far end, with the toggle row's measures.
viewkit::View valueRow(const QString& title, const std::optional<QString>& subtitle, viewkit::View trailing);
// A clickable row: title, the value and a chevron.
viewkit::View listRow(const QString& title, const QString& value, std::function<void()> action);
// The option at `selection` with an up-down chevron, opening a menu of the options with a check mark at the
// selection; labelled `title` for accessibility and valued with the selected option.
viewkit::View menuPicker(const QString& title, const QStringList& options, int selection, std::function<void(int)> onSelect);
// Seven round day buttons `size` across, 12 points apart, Sunday first; a change that would leave no day is not
// made.
viewkit::View dayPicker(viewkit::Binding<DayFlags> selected, double size);

// The sheet frame: the title with a "Close" button, the content scrolling beyond `maxHeight`, and a "Done"
// footer; `width` wide on bgPrimary, drawn dark.
viewkit::View sheet(const QString& title, double width, double maxHeight, viewkit::View content, std::function<void()> onClose);

// A website's favicon (its first letter on bgTertiary until the icon is known), `size` square.
viewkit::View siteIcon(const QString& host, double size);
// An installed application's icon, or the laptop glyph when it has none.
viewkit::View appIcon(const QString& bundleId, double size);

}  // namespace plumloft::daily_goal_controls
