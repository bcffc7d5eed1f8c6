#include "PlumLoft/ui-kit/design_tokens.h"

#include <QHash>
#include <array>

#include "viewkit/views.h"

namespace plumloft {

using viewkit::Color;
using viewkit::Font;

namespace {

struct IconEntry {
    DSIcon icon;
    const char* caseName;
    const char* picture;  // under the icons directory
};

// Every icon with the picture of the shipped icon set (Tabler, MIT) that draws it.
constexpr IconEntry kIcons[] = {
    {DSIcon::arrowRight, "arrowRight", "tabler/outline/arrow-right"},
    {DSIcon::close, "close", "tabler/outline/x"},
    {DSIcon::customCloseCircle, "customCloseCircle", "tabler/outline/circle-x"},
    {DSIcon::customCrown, "customCrown", "tabler/outline/crown"},
    {DSIcon::customKivo, "customKivo", "tabler/outline/circle-dot"},
    {DSIcon::customRightArrow, "customRightArrow", "tabler/outline/chevron-right"},
    {DSIcon::customSearch, "customSearch", "tabler/outline/search"},
    {DSIcon::customSettings, "customSettings", "tabler/outline/settings"},
    {DSIcon::customPasscodeDotEmpty, "customPasscodeDotEmpty", "tabler/outline/circle"},
    {DSIcon::customPasscodeDotFilled, "customPasscodeDotFilled", "tabler/filled/circle"},
    {DSIcon::customPasscodeDots, "customPasscodeDots", "tabler/outline/dots"},
    {DSIcon::customSocial, "customSocial", "tabler/outline/users"},
    {DSIcon::customStopwatch, "customStopwatch", "tabler/outline/stopwatch"},
    {DSIcon::customTrash, "customTrash", "tabler/outline/trash"},
    {DSIcon::customWarning, "customWarning", "tabler/outline/alert-triangle"},
    {DSIcon::arrowClockwise, "arrowClockwise", "tabler/outline/rotate-clockwise"},
    {DSIcon::arrowDownRight, "arrowDownRight", "tabler/outline/arrow-down-right"},
    {DSIcon::arrowOutUpRightSquare, "arrowOutUpRightSquare", "tabler/outline/external-link"},
    {DSIcon::arrowUpRight, "arrowUpRight", "tabler/outline/arrow-up-right"},
    {DSIcon::bed, "bed", "tabler/outline/bed"},
    {DSIcon::bell, "bell", "tabler/outline/bell"},
    {DSIcon::book, "book", "tabler/outline/book"},
    {DSIcon::bug, "bug", "tabler/outline/bug"},
    {DSIcon::chartLineUptrend, "chartLineUptrend", "tabler/outline/chart-line"},
    {DSIcon::chartPie, "chartPie", "tabler/outline/chart-pie"},
    {DSIcon::checkmark, "checkmark", "tabler/outline/check"},
    {DSIcon::checkmarkShield, "checkmarkShield", "tabler/outline/shield-check"},
    {DSIcon::clock, "clock", "tabler/outline/clock"},
    {DSIcon::cloudArrowUp, "cloudArrowUp", "tabler/outline/cloud-upload"},
    {DSIcon::creditcard, "creditcard", "tabler/outline/credit-card"},
    {DSIcon::dotRectangle, "dotRectangle", "tabler/outline/rectangle"},
    {DSIcon::ellipsis, "ellipsis", "tabler/outline/dots"},
    {DSIcon::ellipsisBubble, "ellipsisBubble", "tabler/outline/message-dots"},
    {DSIcon::exclamationmarkBubble, "exclamationmarkBubble", "tabler/outline/message-exclamation"},
    {DSIcon::exclamationmarkTriangle, "exclamationmarkTriangle", "tabler/outline/alert-triangle"},
    {DSIcon::flameFill, "flameFill", "tabler/filled/flame"},
    {DSIcon::goal, "goal", "tabler/outline/target-arrow"},
    {DSIcon::kivo, "kivo", "tabler/outline/circle-dot"},
    {DSIcon::kivoSlash, "kivoSlash", "tabler/outline/circle-off"},
    {DSIcon::hourglass, "hourglass", "tabler/outline/hourglass"},
    {DSIcon::house, "house", "tabler/outline/home"},
    {DSIcon::houseFill, "houseFill", "tabler/filled/home"},
    {DSIcon::key, "key", "tabler/outline/key"},
    {DSIcon::laptop, "laptop", "tabler/outline/device-laptop"},
    {DSIcon::leaf, "leaf", "tabler/outline/leaf"},
    {DSIcon::line3Horizontal, "line3Horizontal", "tabler/outline/menu-2"},
    {DSIcon::line3HorizontalVariable, "line3HorizontalVariable", "tabler/outline/menu-deep"},
    {DSIcon::linkBroken, "linkBroken", "tabler/outline/unlink"},
    {DSIcon::lock, "lock", "tabler/outline/lock"},
    {DSIcon::lockOpen, "lockOpen", "tabler/outline/lock-open"},
    {DSIcon::minus, "minus", "tabler/outline/minus"},
    {DSIcon::moon, "moon", "tabler/outline/moon"},
    {DSIcon::notebookPen, "notebookPen", "tabler/outline/notebook"},
    {DSIcon::pencil, "pencil", "tabler/outline/pencil"},
    {DSIcon::person2, "person2", "tabler/outline/users"},
    {DSIcon::personCircle, "personCircle", "tabler/outline/user-circle"},
    {DSIcon::phone, "phone", "tabler/outline/device-mobile"},
    {DSIcon::pipEnter, "pipEnter", "tabler/outline/picture-in-picture"},
    {DSIcon::plus, "plus", "tabler/outline/plus"},
    {DSIcon::plusSquareOnSquare, "plusSquareOnSquare", "tabler/outline/copy-plus"},
    {DSIcon::questionmarkCircle, "questionmarkCircle", "tabler/outline/help-circle"},
    {DSIcon::shieldSlash, "shieldSlash", "tabler/outline/shield-off"},
    {DSIcon::sliders, "sliders", "tabler/outline/adjustments-horizontal"},
    {DSIcon::sprout, "sprout", "tabler/outline/plant"},
    {DSIcon::square2Diagonal, "square2Diagonal", "tabler/outline/squares-diagonal"},
    {DSIcon::square3Minus, "square3Minus", "tabler/outline/square-minus"},
    {DSIcon::squareSmall, "squareSmall", "tabler/outline/square"},
    {DSIcon::squareSplit, "squareSplit", "tabler/outline/layout-columns"},
    {DSIcon::sun, "sun", "tabler/outline/sun"},
    {DSIcon::sunHorizon, "sunHorizon", "tabler/outline/sunset"},
    {DSIcon::target, "target", "tabler/outline/target"},
    {DSIcon::kivoDomeDarkBg, "kivoDomeDarkBg", "tabler/filled/circle-dot"},
    {DSIcon::keyHexagon, "keyHexagon", "tabler/outline/hexagon"},
    {DSIcon::radialTrack, "radialTrack", "tabler/outline/chart-donut"},
};
static_assert(std::size(kIcons) == 74);

// Images the older screens name by a bare asset name, outside the design folder. Those that are icons of the
// set show the icon's picture; the others have pictures of their own.
struct BareImage {
    const char* asset;
    std::optional<DSIcon> icon;
    const char* picture;
};
const BareImage kBareImages[] = {
    {"custom_down_arrow", std::nullopt, "tabler/outline/arrow-down"},
    {"custom_edit", std::nullopt, "tabler/outline/pencil"},
    {"custom_like", std::nullopt, "tabler/outline/thumb-up"},
    {"custom_plus", std::nullopt, "tabler/outline/plus"},
    {"custom_settings", DSIcon::customSettings, nullptr},
    {"custom_shield", std::nullopt, "tabler/outline/shield"},
    {"custom_star", std::nullopt, "tabler/outline/star"},
    {"custom_trash", DSIcon::customTrash, nullptr},
    {"custom_up_arrow", std::nullopt, "tabler/outline/arrow-up"},
    {"custom_warning", DSIcon::customWarning, nullptr},
};

// Cases whose asset name is not the one the naming rule gives.
struct AssetException {
    DSIcon icon;
    const char* asset;
};
constexpr AssetException kAssetExceptions[] = {
    {DSIcon::arrowRight, "arrowRight"},
    {DSIcon::close, "close"},
    {DSIcon::keyHexagon, "keyHexagon"},
    {DSIcon::radialTrack, "radialTrack"},
    {DSIcon::kivoDomeDarkBg, "kivo_dome_dark_bg"},
};

const IconEntry& entryOf(DSIcon icon) {
    return kIcons[size_t(icon)];
}

QStringList wordsOf(const QString& name) {
    QStringList words;
    QString current;
    auto flush = [&] {
        if (!current.isEmpty()) {
            words << current.toLower();
            current.clear();
        }
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool digitRunStarts = c.isDigit() && (current.isEmpty() || !current.back().isDigit());
        const bool digitRunEnds = !c.isDigit() && !current.isEmpty() && current.back().isDigit();
        if (c.isUpper() || digitRunStarts || digitRunEnds) {
            flush();
        }
        current += c;
    }
    flush();
    return words;
}

const QHash<QString, DSIcon>& iconsByAsset() {
    static const QHash<QString, DSIcon> table = [] {
        QHash<QString, DSIcon> t;
        for (const auto& e : kIcons) {
            t.insert(dsicon::assetName(e.icon), e.icon);
        }
        return t;
    }();
    return table;
}

// The named colours. Dark: near-black surfaces, white text in falling opacities, the brand indigo for accents;
// the inverse surfaces are the ones light text still reads on. Light: the same roles on white, near-black text.
constexpr DSNamedColor kPalette[] = {
    {"bgPrimary", {0x0F0F11, 1.0}, {0xFFFFFF, 1.0}},        {"bgPrimaryInverse", {0x48484F, 1.0}, {0xFFFFFF, 1.0}},
    {"bgSecondary", {0x1B1B1F, 1.0}, {0xF4F4F6, 1.0}},      {"bgTertiary", {0x27272C, 1.0}, {0xE8E8ED, 1.0}},
    {"bgAccent", {0x6672FF, 1.0}, {0x6672FF, 1.0}},         {"bgAccentInverse", {0x2E3370, 1.0}, {0xE6E8FF, 1.0}},
    {"bgNegative", {0x4A1D1B, 1.0}, {0xFDE7E6, 1.0}},       {"bgWarning", {0x3F2F12, 1.0}, {0xFFF3DC, 1.0}},
    {"fgPrimary", {0xFFFFFF, 1.0}, {0x111114, 1.0}},        {"fgSecondary", {0xFFFFFF, 0.64}, {0x111114, 0.62}},
    {"fgTertiary", {0xFFFFFF, 0.42}, {0x111114, 0.40}},     {"fgQuaternary", {0xFFFFFF, 0.24}, {0x111114, 0.22}},
    {"fgAccent", {0x8F97FF, 1.0}, {0x4F5BEF, 1.0}},         {"fgAccentSoft", {0xB9BEFF, 1.0}, {0x7F88F5, 1.0}},
    {"fgWarning", {0xF5B94A, 1.0}, {0xB7791F, 1.0}},        {"fgNegative", {0xF05E56, 1.0}, {0xD93A32, 1.0}},
    {"fgPositive", {0x5FC46B, 1.0}, {0x2E8B3A, 1.0}},       {"fgFlameTop", {0xFFC44D, 1.0}, {0xFFB31A, 1.0}},
    {"fgFlameBottom", {0xFF6B2C, 1.0}, {0xF2541B, 1.0}},    {"separatorPrimary", {0xFFFFFF, 0.10}, {0x000000, 0.10}},
    {"bgWarningInverse", {0xF5B94A, 1.0}, {0xB7791F, 1.0}}, {"chartNegative", {0xE5534B, 1.0}, {0xD93A32, 1.0}},
};
static_assert(std::size(kPalette) == 22);

Color colorOf(const DSColorValue& value) {
    return Color::hex(value.rgb, value.opacity);
}

// By appearance: the dark values, the light ones, and the tokens that take either as the view's scheme asks.
enum PaletteSet : size_t { darkSet, lightSet, dynamicSet };

const Color& paletteColor(size_t index, PaletteSet set) {
    static const auto colors = [] {
        std::array<std::vector<Color>, 3> c;
        for (const auto& p : kPalette) {
            c[darkSet].push_back(colorOf(p.dark));
            c[lightSet].push_back(colorOf(p.light));
            c[dynamicSet].push_back(Color::dynamic(colorOf(p.light), colorOf(p.dark)));
        }
        return c;
    }();
    return colors[set][index];
}

}  // namespace

namespace dsicon {

const std::vector<DSIcon>& allCases() {
    static const std::vector<DSIcon> cases = [] {
        std::vector<DSIcon> c;
        for (const auto& e : kIcons) {
            c.push_back(e.icon);
        }
        return c;
    }();
    return cases;
}

QString caseName(DSIcon icon) {
    return QString::fromLatin1(entryOf(icon).caseName);
}

QString assetNameForCase(const QString& name) {
    QStringList words = wordsOf(name);
    if (words.isEmpty()) {
        return {};
    }
    if (words.front() == QLatin1String("custom")) {
        words.removeFirst();
        return QStringLiteral("custom_") + words.join(QLatin1Char('_'));
    }
    return QStringLiteral("ds-") + words.join(QLatin1Char('-'));
}

namespace {

// The asset and image names of every icon, in declaration order, worked out once: a page names its icons each time
// it is built, and the naming rule splits and joins words.
struct IconNames {
    std::vector<QString> assets;
    std::vector<QString> images;
};

const IconNames& iconNames() {
    static const IconNames names = [] {
        IconNames n;
        for (const auto& e : kIcons) {
            QString asset;
            for (const auto& exception : kAssetExceptions) {
                if (exception.icon == e.icon) {
                    asset = QString::fromLatin1(exception.asset);
                }
            }
            if (asset.isEmpty()) {
                asset = assetNameForCase(QString::fromLatin1(e.caseName));
            }
            n.images.push_back(QString::fromLatin1(kDesignAssetFolder) + asset);
            n.assets.push_back(std::move(asset));
        }
        return n;
    }();
    return names;
}

}  // namespace

QString assetName(DSIcon icon) {
    return iconNames().assets[size_t(icon)];
}

QString imageName(DSIcon icon) {
    return iconNames().images[size_t(icon)];
}

std::optional<DSIcon> fromAssetName(const QString& asset) {
    auto it = iconsByAsset().constFind(asset);
    if (it == iconsByAsset().constEnd()) {
        return std::nullopt;
    }
    return *it;
}

QString pictureName(DSIcon icon) {
    return QString::fromLatin1(entryOf(icon).picture);
}

}  // namespace dsicon

void registerDesignIcons(viewkit::ImageCatalog& catalog) {
    for (const auto& e : kIcons) {
        catalog.registerAlias(dsicon::imageName(e.icon), QString::fromLatin1(e.picture));
    }
    for (const auto& b : kBareImages) {
        catalog.registerAlias(QString::fromLatin1(b.asset), b.icon ? dsicon::imageName(*b.icon) : QString::fromLatin1(b.picture));
    }
}

#define PLUMLOFT_PALETTE_TOKEN(name, index)     \
    const Color& DSColor::name() {              \
        return paletteColor(index, dynamicSet); \
    }
PLUMLOFT_PALETTE_TOKEN(bgPrimary, 0)
PLUMLOFT_PALETTE_TOKEN(bgPrimaryInverse, 1)
PLUMLOFT_PALETTE_TOKEN(bgSecondary, 2)
PLUMLOFT_PALETTE_TOKEN(bgTertiary, 3)
PLUMLOFT_PALETTE_TOKEN(bgAccent, 4)
PLUMLOFT_PALETTE_TOKEN(bgAccentInverse, 5)
PLUMLOFT_PALETTE_TOKEN(bgNegative, 6)
PLUMLOFT_PALETTE_TOKEN(bgWarning, 7)
PLUMLOFT_PALETTE_TOKEN(fgPrimary, 8)
PLUMLOFT_PALETTE_TOKEN(fgSecondary, 9)
PLUMLOFT_PALETTE_TOKEN(fgTertiary, 10)
PLUMLOFT_PALETTE_TOKEN(fgQuaternary, 11)
PLUMLOFT_PALETTE_TOKEN(fgAccent, 12)
PLUMLOFT_PALETTE_TOKEN(fgAccentSoft, 13)
PLUMLOFT_PALETTE_TOKEN(fgWarning, 14)
PLUMLOFT_PALETTE_TOKEN(fgNegative, 15)
PLUMLOFT_PALETTE_TOKEN(fgPositive, 16)
PLUMLOFT_PALETTE_TOKEN(fgFlameTop, 17)
PLUMLOFT_PALETTE_TOKEN(fgFlameBottom, 18)
PLUMLOFT_PALETTE_TOKEN(separatorPrimary, 19)
PLUMLOFT_PALETTE_TOKEN(bgWarningInverse, 20)
PLUMLOFT_PALETTE_TOKEN(chartNegative, 21)
#undef PLUMLOFT_PALETTE_TOKEN

const Color& DSColor::sidebarBackground() {
    static const Color c = Color::hex(0x161616);
    return c;
}

const Color& DSColor::hairline() {
    static const Color c = Color::white(1.0, 0.07);
    return c;
}

const std::vector<DSNamedColor>& DSColor::palette() {
    static const std::vector<DSNamedColor> p(std::begin(kPalette), std::end(kPalette));
    return p;
}

std::optional<Color> DSColor::named(const QString& catalogName, viewkit::ColorScheme scheme) {
    const QString folder = QString::fromLatin1(kDesignAssetFolder);
    if (!catalogName.startsWith(folder)) {
        return std::nullopt;
    }
    const QString token = catalogName.mid(folder.size());
    for (size_t i = 0; i < std::size(kPalette); ++i) {
        if (token == QLatin1String(kPalette[i].name)) {
            return paletteColor(i, scheme == viewkit::ColorScheme::Dark ? darkSet : lightSet);
        }
    }
    return std::nullopt;
}

QString fontWeightSuffix(Font::Weight weight) {
    switch (weight) {
    case Font::Weight::Black:
        return QStringLiteral("Black");
    case Font::Weight::Heavy:
        return QStringLiteral("ExtraBold");
    case Font::Weight::Bold:
        return QStringLiteral("Bold");
    case Font::Weight::Semibold:
        return QStringLiteral("SemiBold");
    case Font::Weight::Medium:
        return QStringLiteral("Medium");
    case Font::Weight::Light:
        return QStringLiteral("Light");
    case Font::Weight::Thin:
        return QStringLiteral("Thin");
    case Font::Weight::UltraLight:
        return QStringLiteral("ExtraLight");
    case Font::Weight::Regular:
        break;
    }
    return QStringLiteral("Regular");
}

Font designFont(double size, Font::Weight weight) {
    return Font::face(QStringLiteral("Outfit-") + fontWeightSuffix(weight), size);
}

#define PLUMLOFT_FONT_TOKEN(name, size, weight)                       \
    const Font& DSFont::name() {                                      \
        static const Font f = designFont(size, Font::Weight::weight); \
        return f;                                                     \
    }
PLUMLOFT_FONT_TOKEN(medium20, 20, Medium)
PLUMLOFT_FONT_TOKEN(semibold22, 22, Semibold)
PLUMLOFT_FONT_TOKEN(semibold24, 24, Semibold)
PLUMLOFT_FONT_TOKEN(regular16, 16, Regular)
PLUMLOFT_FONT_TOKEN(regular14, 14, Regular)
PLUMLOFT_FONT_TOKEN(regular12, 12, Regular)
PLUMLOFT_FONT_TOKEN(medium16, 16, Medium)
PLUMLOFT_FONT_TOKEN(medium14, 14, Medium)
PLUMLOFT_FONT_TOKEN(medium12, 12, Medium)
PLUMLOFT_FONT_TOKEN(semibold16, 16, Semibold)
PLUMLOFT_FONT_TOKEN(semibold14, 14, Semibold)
PLUMLOFT_FONT_TOKEN(medium26, 26, Medium)
PLUMLOFT_FONT_TOKEN(sidebar, 14, Medium)
PLUMLOFT_FONT_TOKEN(medium15, 15, Medium)
#undef PLUMLOFT_FONT_TOKEN

const Font& DSFont::caps() {
    static const Font f = Font::system(11, Font::Weight::Semibold);
    return f;
}

}  // namespace plumloft
