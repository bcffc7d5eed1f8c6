#pragma once

#include <QString>

#include "platform/foundation/published.h"
#include "viewkit/environment.h"
#include "viewkit/style.h"

namespace plumloft {

// The colour of hexadecimal text: blanks at both ends and one leading "#" are dropped, longer text keeps its last
// six characters, and the hexadecimal digits at its start (after an optional "0x") give red, green and blue.
// Text without digits gives black; three digits are not expanded (#FFF is 0x000FFF). Never fails.
viewkit::Color colorFromHex(const QString& hex, double alpha = 1);

// The theme of the older screens: a fixed dark palette and the Outfit and Rubik fonts. The application creates
// one at start-up and puts it in every window's environment; nothing changes it afterwards (the properties are
// published so that views may depend on them). The newer screens draw with the design tokens instead.
class AppConfig final : public ObservableObject {
public:
    AppConfig();

    // Always false: the interface has no light variant.
    Published<bool> darkMode{this, false};
    Published<viewkit::Color> mainThemeDarkForegroundColor{this, colorFromHex(QStringLiteral("#FFFFFF"))};
    Published<viewkit::Color> mainThemeBackgroundColor{this, colorFromHex(QStringLiteral("#1d1d1d"))};
    Published<viewkit::Color> mainThemeBlockBackgroundColor{this, colorFromHex(QStringLiteral("#10133c"))};
    Published<viewkit::Color> lightBackgroundColor{this, colorFromHex(QStringLiteral("#2a2a2a"))};
    Published<viewkit::Color> grayColor{this, colorFromHex(QStringLiteral("#aaaaaa"))};
    Published<viewkit::Color> darkGrayColor{this, colorFromHex(QStringLiteral("#393939"))};
    Published<viewkit::Color> lightGrayColor{this, colorFromHex(QStringLiteral("#aaaaaa"))};
    // The brand indigo: the focus ring and the selected segment of the two-option selector.
    Published<viewkit::Color> mainThemeForegroundColor{this, colorFromHex(QStringLiteral("#6672ff"))};
    Published<viewkit::Color> mainThemeAccentColor{this, viewkit::Color::rgb(0.98, 0.94, 0.7)};
    Published<viewkit::Color> mainThemeHighlightColor{this, colorFromHex(QStringLiteral("#eeab78"))};
    Published<viewkit::Color> mainThemePositiveActionForegroundColor{this, colorFromHex(QStringLiteral("#4a9d52"))};
    Published<viewkit::Color> mainThemeNegativeActionForegroundColor{this, colorFromHex(QStringLiteral("#F05E56"))};
    Published<viewkit::Color> secondaryButtonColor{this, colorFromHex(QStringLiteral("#939bf5"))};

    const viewkit::Font regularSmallFont = viewkit::Font::face(QStringLiteral("Outfit-Medium"), 11);
    const viewkit::Font regularMediumFont = viewkit::Font::face(QStringLiteral("Outfit-Medium"), 12);
    const viewkit::Font regularLargeFont = viewkit::Font::face(QStringLiteral("Outfit-Medium"), 14);
    const viewkit::Font mediumBoldFont = viewkit::Font::face(QStringLiteral("Outfit-SemiBold"), 14);
    // The Medium face, not SemiBold.
    const viewkit::Font boldLargeFont = viewkit::Font::face(QStringLiteral("Outfit-Medium"), 16);
    const viewkit::Font smallBoldFont = viewkit::Font::face(QStringLiteral("Outfit-SemiBold"), 12);
    const viewkit::Font boldSuperSmallFont = viewkit::Font::face(QStringLiteral("Rubik-Bold"), 11);
    const viewkit::Font boldSuperLargeFont = viewkit::Font::face(QStringLiteral("Outfit-SemiBold"), 24);
    const viewkit::Font italicMediumFont = viewkit::Font::face(QStringLiteral("Rubik-MediumItalic"), 14);
};

// The theme of a view's environment; a view drawn where no window put one (a test, the gallery) gets the same
// values from a shared instance.
const AppConfig& themeOf(const viewkit::EnvironmentValues& environment);

}  // namespace plumloft
