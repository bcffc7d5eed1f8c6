#include "PlumLoft/ui-kit/design_tokens.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>
#include <cmath>

#include "platform/foundation/testing/temporary_home.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using viewkit::Font;

TEST(DSIconTest, AssetNamesFollowTheNamingRuleAndItsExceptions) {
    struct Case {
        DSIcon icon;
        const char* asset;
    };
    const Case cases[] = {
        {DSIcon::customPasscodeDotEmpty, "custom_passcode_dot_empty"},
        {DSIcon::customKivo, "custom_kivo"},
        {DSIcon::line3HorizontalVariable, "ds-line-3-horizontal-variable"},
        {DSIcon::person2, "ds-person-2"},
        {DSIcon::creditcard, "ds-creditcard"},
        {DSIcon::kivoSlash, "ds-kivo-slash"},
        {DSIcon::square2Diagonal, "ds-square-2-diagonal"},
        {DSIcon::arrowOutUpRightSquare, "ds-arrow-out-up-right-square"},
        {DSIcon::arrowRight, "arrowRight"},
        {DSIcon::close, "close"},
        {DSIcon::keyHexagon, "keyHexagon"},
        {DSIcon::radialTrack, "radialTrack"},
        {DSIcon::kivoDomeDarkBg, "kivo_dome_dark_bg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dsicon::assetName(c.icon), QString::fromLatin1(c.asset)) << dsicon::caseName(c.icon).toStdString();
    }
    EXPECT_EQ(dsicon::imageName(DSIcon::bell), QStringLiteral("iOSDesign/ds-bell"));
}

TEST(DSIconTest, EveryCaseRoundTripsThroughItsDistinctAssetName) {
    const auto& cases = dsicon::allCases();
    ASSERT_EQ(cases.size(), 74u);
    EXPECT_EQ(cases.front(), DSIcon::arrowRight);
    EXPECT_EQ(cases.back(), DSIcon::radialTrack);
    QSet<QString> assets;
    for (DSIcon icon : cases) {
        const QString asset = dsicon::assetName(icon);
        EXPECT_FALSE(assets.contains(asset)) << asset.toStdString();
        assets.insert(asset);
        EXPECT_EQ(dsicon::fromAssetName(asset), icon) << asset.toStdString();
    }
    for (const char* text : {"checkmark.circle", "", "customKivo", "ds-"}) {
        EXPECT_FALSE(dsicon::fromAssetName(QString::fromLatin1(text))) << text;
    }
}

TEST(DSIconTest, EveryIconIsDrawnFromAShippedPicture) {
    const QString icons = testing::sourceDir() + QStringLiteral("/Resources/icons/");
    // A catalog of its own: the shared one holds what the screen tests registered once for the whole run.
    viewkit::ImageCatalog catalog;
    catalog.addSearchDirectory(icons);
    registerDesignIcons(catalog);
    for (DSIcon icon : dsicon::allCases()) {
        EXPECT_TRUE(QFileInfo::exists(icons + dsicon::pictureName(icon) + QStringLiteral(".svg")))
            << dsicon::caseName(icon).toStdString();
        EXPECT_FALSE(catalog.image(dsicon::imageName(icon), 1.0).isNull()) << dsicon::imageName(icon).toStdString();
    }
    // The bare asset names the older screens draw.
    for (const char* bare : {"custom_down_arrow", "custom_edit", "custom_like", "custom_plus", "custom_settings", "custom_shield",
                             "custom_star", "custom_trash", "custom_up_arrow", "custom_warning"}) {
        EXPECT_FALSE(catalog.image(QString::fromLatin1(bare), 1.0).isNull()) << bare;
    }
}

TEST(DSColorTest, NamedColoursAreTheTwentyTwoOfThePaletteOnBothAppearances) {
    const auto& palette = DSColor::palette();
    ASSERT_EQ(palette.size(), 22u);
    for (const auto& named : palette) {
        const QString name = QStringLiteral("iOSDesign/") + QString::fromLatin1(named.name);
        const auto dark = DSColor::named(name);
        ASSERT_TRUE(dark) << named.name;
        EXPECT_EQ(dark->qcolor().rgb() & 0xFFFFFF, named.dark.rgb) << named.name;
        EXPECT_EQ(*DSColor::named(name, viewkit::ColorScheme::Dark), *dark) << "dark unless asked otherwise";
        const auto light = DSColor::named(name, viewkit::ColorScheme::Light);
        ASSERT_TRUE(light) << named.name;
        EXPECT_EQ(light->qcolor().rgb() & 0xFFFFFF, named.light.rgb) << named.name;
        EXPECT_NEAR(light->qcolor().alphaF(), named.light.opacity, 0.005) << named.name;
    }
    EXPECT_EQ(&DSColor::bgPrimary(), &DSColor::bgPrimary()) << "built once and shared";
    // The tokens follow the scheme a view is drawn in.
    for (const auto scheme : {viewkit::ColorScheme::Dark, viewkit::ColorScheme::Light}) {
        EXPECT_EQ(DSColor::named(QStringLiteral("iOSDesign/bgPrimary"), scheme)->qcolor(), DSColor::bgPrimary().resolved(scheme));
        EXPECT_EQ(DSColor::named(QStringLiteral("iOSDesign/chartNegative"), scheme)->qcolor(),
                  DSColor::chartNegative().resolved(scheme));
    }
    for (const char* missing : {"iOSDesign/sidebarBackground", "bgPrimary", "iOSDesign/nothing"}) {
        EXPECT_FALSE(DSColor::named(QString::fromLatin1(missing))) << missing;
    }
    EXPECT_EQ(DSColor::sidebarBackground().qcolor(), QColor(22, 22, 22));
    EXPECT_NEAR(DSColor::hairline().qcolor().alphaF(), 0.07, 0.005);
    // On each appearance primary text reads on every surface it is drawn on, the selected segment and the
    // filled lock tile included.
    for (const auto scheme : {viewkit::ColorScheme::Dark, viewkit::ColorScheme::Light}) {
        const double text = DSColor::named(QStringLiteral("iOSDesign/fgPrimary"), scheme)->qcolor().lightnessF();
        for (const char* surface : {"bgPrimary", "bgSecondary", "bgTertiary", "bgPrimaryInverse", "bgAccentInverse"}) {
            const double ground =
                DSColor::named(QStringLiteral("iOSDesign/") + QString::fromLatin1(surface), scheme)->qcolor().lightnessF();
            EXPECT_GT(std::abs(text - ground), 0.45) << surface << (scheme == viewkit::ColorScheme::Dark ? " dark" : " light");
        }
    }
}

TEST(DSFontTest, TokensAreOutfitFacesByTheWeightRule) {
    struct Case {
        Font::Weight weight;
        const char* suffix;
    };
    const Case cases[] = {
        {Font::Weight::Black, "Black"},       {Font::Weight::Heavy, "ExtraBold"},       {Font::Weight::Bold, "Bold"},
        {Font::Weight::Semibold, "SemiBold"}, {Font::Weight::Medium, "Medium"},         {Font::Weight::Light, "Light"},
        {Font::Weight::Thin, "Thin"},         {Font::Weight::UltraLight, "ExtraLight"}, {Font::Weight::Regular, "Regular"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fontWeightSuffix(c.weight), QString::fromLatin1(c.suffix));
        const Font f = designFont(17, c.weight);
        EXPECT_EQ(f.faceName(), QStringLiteral("Outfit-") + QString::fromLatin1(c.suffix));
        EXPECT_EQ(f.size(), 17);
        EXPECT_EQ(f.fontWeight(), c.weight) << c.suffix;
    }
    EXPECT_EQ(DSFont::semibold22().faceName(), QStringLiteral("Outfit-SemiBold"));
    EXPECT_EQ(DSFont::semibold22().size(), 22);
    EXPECT_EQ(DSFont::sidebar(), DSFont::medium14());
    EXPECT_NE(&DSFont::sidebar(), &DSFont::medium14()) << "a token of its own";
    EXPECT_EQ(DSFont::caps().faceName(), QString());
    EXPECT_EQ(DSFont::caps().fontWeight(), Font::Weight::Semibold);
}

TEST(DSFontTest, EachTokenIsItsFaceAtItsSize) {
    struct Case {
        const char* token;
        const Font& font;
        const char* face;
        double size;
    };
    const Case cases[] = {
        {"medium20", DSFont::medium20(), "Outfit-Medium", 20},       {"semibold22", DSFont::semibold22(), "Outfit-SemiBold", 22},
        {"semibold24", DSFont::semibold24(), "Outfit-SemiBold", 24}, {"regular16", DSFont::regular16(), "Outfit-Regular", 16},
        {"regular14", DSFont::regular14(), "Outfit-Regular", 14},    {"regular12", DSFont::regular12(), "Outfit-Regular", 12},
        {"medium16", DSFont::medium16(), "Outfit-Medium", 16},       {"medium14", DSFont::medium14(), "Outfit-Medium", 14},
        {"medium12", DSFont::medium12(), "Outfit-Medium", 12},       {"semibold16", DSFont::semibold16(), "Outfit-SemiBold", 16},
        {"semibold14", DSFont::semibold14(), "Outfit-SemiBold", 14}, {"medium26", DSFont::medium26(), "Outfit-Medium", 26},
        {"sidebar", DSFont::sidebar(), "Outfit-Medium", 14},         {"medium15", DSFont::medium15(), "Outfit-Medium", 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.font.faceName(), QString::fromLatin1(c.face)) << c.token;
        EXPECT_EQ(c.font.size(), c.size) << c.token;
    }
    EXPECT_EQ(DSFont::caps().size(), 11);
}

}  // namespace
}  // namespace plumloft
