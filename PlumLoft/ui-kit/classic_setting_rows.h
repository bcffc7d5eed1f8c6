#pragma once

// The setting rows of the older settings pages, drawn with the theme object: a row with a title, an info button that
// opens an explanation below it and the setting's control at the trailing end; the switch used as the control of
// Bool settings; and the info button itself.
//
//   ExpandableSettingTopView("Lock Settings Passcode:", "After setting a passcode, …",
//                            SettingToggleView(passcodeEnabledBinding))

#include <QString>
#include <memory>

#include "viewkit/binding.h"
#include "viewkit/controls.h"
#include "viewkit/view.h"

namespace plumloft {

// `text` and its info button in regularMediumFont, the control at the trailing end (4 points up); while expanded,
// `explanation` under it in the system font at 14 and lightGrayColor. Starts collapsed. The info button reports
// `analyticsText` (`text` when empty), so a row whose title this platform words differently reports what the
// others do.
viewkit::View ExpandableSettingTopView(const QString& text, const QString& explanation, viewkit::View control,
                                       const QString& analyticsText = {});

// A switch without a visible label tinted mainThemeForegroundColor, with the hand cursor, 28 points in on the
// leading side and 8 on the trailing one.
viewkit::View SettingToggleView(viewkit::Binding<bool> isOn);
// That switch's look alone, for a switch placed without the row's insets.
std::shared_ptr<const viewkit::ToggleStyle> ClassicSwitchStyle();

// The round info symbol (`size` square, mainThemeForegroundColor while `isPressed`, lightGrayColor otherwise). A press
// grows it to 1.15 for 0.12 s, then sends "expandSettingInfo" with {"text": `labelText`}, flips `isPressed` over
// `animationDuration` and shrinks it back. Labelled "Learn more".
viewkit::View ToggleInfoButton(viewkit::Binding<bool> isPressed, const QString& labelText, double size, double animationDuration);

}  // namespace plumloft
