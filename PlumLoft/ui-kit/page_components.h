#pragma once

// The frame of the redesigned screens: the scrolling page with a centred column, the large page title, the top
// bar with its back button, the card, the list row that opens something, the hairline divider and the sidebar
// row. Stateless; styled by the design tokens only.
//
//   PLPage(640, {PLPageTitle("Websites", addButton),
//                PLCard(0, {PLListRow({.icon = DSIcon::sliders, .title = "Customize lock", .showsChevron = true,
//                                      .action = open}),
//                           PLRowDivider(56), ...})})

#include <QString>
#include <functional>
#include <optional>
#include <variant>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/view.h"

namespace plumloft {

// A vertical scroll view on bgPrimary (under the safe areas too) holding a leading column `width` wide, centred,
// with 20 points between the sections, 8 above the first and 40 below the last.
viewkit::View PLPage(double width, viewkit::Views content);

// `title` in medium 26 and the trailing controls at the far end.
viewkit::View PLPageTitle(const QString& title, viewkit::View trailing = viewkit::View());

// A bar 52 high, 16 in from each side: the back button (a left arrow and `backTitle`, also Command-[) at the
// leading end, `trailing` at the other, `center` centred across the whole bar beneath them.
viewkit::View PLTopBar(const QString& backTitle, std::function<void()> onBack, viewkit::View center = viewkit::View(),
                       viewkit::View trailing = viewkit::View());

// The content, leading and without spacing, inset by `padding`, full width on a bgSecondary card of radius 16.
viewkit::View PLCard(double padding, viewkit::Views content);

struct PLListRowOptions {
    std::optional<DSIcon> icon{};
    QString title{};
    // A short current value at the trailing end, on one line.
    std::optional<QString> value{};
    bool showsChevron = false;
    std::function<void()> action{};
};
// A clickable row at least 52 high: icon, title, the value and a chevron; no background of its own.
viewkit::View PLListRow(PLListRowOptions options);

// A line 1 point high in white at 0.07 across the container, `inset` points in from the leading edge.
viewkit::View PLRowDivider(double inset);

// What a sidebar row shows before its title: an icon, or a dot of a colour.
struct PLSidebarLeading {
    std::variant<DSIcon, viewkit::Color> content;
    static PLSidebarLeading icon(DSIcon icon) { return {icon}; }
    static PLSidebarLeading dot(viewkit::Color color) { return {color}; }
};
// A row 34 high of the main window's sidebar; a selected one lies on bgSecondary with an accent icon. Not a button:
// the sidebar attaches the click.
viewkit::View PLSidebarRow(const PLSidebarLeading& leading, const QString& title, const std::optional<QString>& meta,
                           bool isSelected);

}  // namespace plumloft
