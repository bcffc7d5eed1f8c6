#pragma once

// What the sections of the classic group page share: a setting row whose control gives way to "Invalid Selection"
// while no group is selected, and the caption and message texts under the controls.

#include <QString>
#include <functional>

#include "viewkit/view.h"

namespace plumloft {

class AppConfig;

// An ExpandableSettingTopView row; `control` shows only while `hasGroup`, "Invalid Selection" otherwise.
viewkit::View classicGroupRow(const QString& title, const QString& explanation, bool hasGroup, viewkit::View control);

// A message under a control in regularSmallFont: the theme's accent, or its negative colour for warnings; it fades.
viewkit::View classicMessage(const QString& text, bool isWarning, const AppConfig& theme);

// "Submit" and "Done" of the older pages: the word underlined in regularMediumFont and the accent, with the hand
// cursor and a focus ring of radius 4.
viewkit::View classicTextButton(const QString& title, std::function<void()> action, const AppConfig& theme);

}  // namespace plumloft
