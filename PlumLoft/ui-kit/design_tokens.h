#pragma once

// The design tokens of the newer screens: the icon set `DSIcon`, the colour tokens `DSColor` and the
// typography tokens `DSFont`, all on one font rule, `designFont`. Values are built once, on first use, and
// shared; views never rebuild them.

#include <QString>
#include <optional>
#include <vector>

#include "viewkit/environment.h"
#include "viewkit/style.h"

namespace plumloft::viewkit {
class ImageCatalog;
}

namespace plumloft {

// The folder of the asset catalog that holds the design's images and named colours.
inline constexpr char kDesignAssetFolder[] = "iOSDesign/";

enum class DSIcon : uint8_t {
    arrowRight,
    close,
    customCloseCircle,
    customCrown,
    customKivo,
    customRightArrow,
    customSearch,
    customSettings,
    customPasscodeDotEmpty,
    customPasscodeDotFilled,
    customPasscodeDots,
    customSocial,
    customStopwatch,
    customTrash,
    customWarning,
    arrowClockwise,
    arrowDownRight,
    arrowOutUpRightSquare,
    arrowUpRight,
    bed,
    bell,
    book,
    bug,
    chartLineUptrend,
    chartPie,
    checkmark,
    checkmarkShield,
    clock,
    cloudArrowUp,
    creditcard,
    dotRectangle,
    ellipsis,
    ellipsisBubble,
    exclamationmarkBubble,
    exclamationmarkTriangle,
    flameFill,
    goal,
    kivo,
    kivoSlash,
    hourglass,
    house,
    houseFill,
    key,
    laptop,
    leaf,
    line3Horizontal,
    line3HorizontalVariable,
    linkBroken,
    lock,
    lockOpen,
    minus,
    moon,
    notebookPen,
    pencil,
    person2,
    personCircle,
    phone,
    pipEnter,
    plus,
    plusSquareOnSquare,
    questionmarkCircle,
    shieldSlash,
    sliders,
    sprout,
    square2Diagonal,
    square3Minus,
    squareSmall,
    squareSplit,
    sun,
    sunHorizon,
    target,
    kivoDomeDarkBg,
    keyHexagon,
    radialTrack,
};

namespace dsicon {
// Every icon, in declaration order.
const std::vector<DSIcon>& allCases();
// The case's own name ("customPasscodeDotEmpty").
QString caseName(DSIcon icon);
// The raw value and image name without the folder ("custom_passcode_dot_empty", "ds-line-3-horizontal-variable").
QString assetName(DSIcon icon);
// The catalog name the icon is drawn from: "iOSDesign/" followed by the asset name.
QString imageName(DSIcon icon);
// The icon whose asset name is `asset`; absent for any other text.
std::optional<DSIcon> fromAssetName(const QString& asset);
// The picture of the shipped icon set that shows the icon ("tabler/outline/bell").
QString pictureName(DSIcon icon);
// The asset name a case name gives by the naming rule (split into words at capitals and digit runs).
QString assetNameForCase(const QString& caseName);
}  // namespace dsicon

// Makes every "iOSDesign/<asset name>" image of the catalog show its picture, and the images the older
// screens name by a bare asset name ("custom_shield", "custom_warning") too.
void registerDesignIcons(viewkit::ImageCatalog& catalog);

struct DSColorValue {
    quint32 rgb;
    double opacity;
};

// A named colour of the design's palette: its token name and its values on the dark appearance and on the light
// one.
struct DSNamedColor {
    const char* name;
    DSColorValue dark;
    DSColorValue light;
};

// The colour tokens. Each named token is dynamic: a view drawn in the dark scheme takes its dark value, one drawn
// in the light scheme its light value (a subtree forced dark with `.colorScheme(Dark)` takes the dark values).
class DSColor {
public:
    static const viewkit::Color& bgPrimary();
    static const viewkit::Color& bgPrimaryInverse();
    static const viewkit::Color& bgSecondary();
    static const viewkit::Color& bgTertiary();
    static const viewkit::Color& bgAccent();
    static const viewkit::Color& bgAccentInverse();
    static const viewkit::Color& bgNegative();
    static const viewkit::Color& bgWarning();
    static const viewkit::Color& fgPrimary();
    static const viewkit::Color& fgSecondary();
    static const viewkit::Color& fgTertiary();
    static const viewkit::Color& fgQuaternary();
    static const viewkit::Color& fgAccent();
    static const viewkit::Color& fgAccentSoft();
    static const viewkit::Color& fgWarning();
    static const viewkit::Color& fgNegative();
    static const viewkit::Color& fgPositive();
    static const viewkit::Color& fgFlameTop();
    static const viewkit::Color& fgFlameBottom();
    static const viewkit::Color& separatorPrimary();
    static const viewkit::Color& bgWarningInverse();
    static const viewkit::Color& chartNegative();
    // Fixed values rather than named colours.
    static const viewkit::Color& sidebarBackground();
    static const viewkit::Color& hairline();

    // The 22 named colours, in token order.
    static const std::vector<DSNamedColor>& palette();
    // A named colour by its catalog name ("iOSDesign/bgPrimary") on one appearance, as a fixed colour; absent when
    // there is no such asset.
    static std::optional<viewkit::Color> named(const QString& catalogName,
                                               viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark);
};

class DSFont {
public:
    static const viewkit::Font& medium20();
    static const viewkit::Font& semibold22();
    static const viewkit::Font& semibold24();
    static const viewkit::Font& regular16();
    static const viewkit::Font& regular14();
    static const viewkit::Font& regular12();
    static const viewkit::Font& medium16();
    static const viewkit::Font& medium14();
    static const viewkit::Font& medium12();
    static const viewkit::Font& semibold16();
    static const viewkit::Font& semibold14();
    static const viewkit::Font& medium26();
    static const viewkit::Font& sidebar();
    static const viewkit::Font& medium15();
    static const viewkit::Font& caps();
};

// The Outfit face of `weight` at `size`: "Outfit-" followed by its weight suffix.
viewkit::Font designFont(double size, viewkit::Font::Weight weight);
// "Black", "ExtraBold", "Bold", "SemiBold", "Medium", "Light", "Thin", "ExtraLight", else "Regular".
QString fontWeightSuffix(viewkit::Font::Weight weight);

}  // namespace plumloft
