#include "viewkit/font_faces.h"

#include <gtest/gtest.h>

namespace plumloft::viewkit {
namespace {

class FontFacesTest : public ::testing::Test {
protected:
    void TearDown() override { FontFaces::clearForTesting(); }
};

TEST_F(FontFacesTest, UnregisteredFacesAreReadFromTheirNames) {
    struct Case {
        const char* face;
        FontFace resolved;
    };
    const Case cases[] = {
        {"Outfit-SemiBold", {QStringLiteral("Outfit"), Font::Weight::Semibold, false}},
        {"Outfit-ExtraBold", {QStringLiteral("Outfit"), Font::Weight::Heavy, false}},
        {"Outfit-ExtraLight", {QStringLiteral("Outfit"), Font::Weight::UltraLight, false}},
        {"Rubik-MediumItalic", {QStringLiteral("Rubik"), Font::Weight::Medium, true}},
        {"Rubik-Italic", {QStringLiteral("Rubik"), Font::Weight::Regular, true}},
        {"Open-Sans-Bold", {QStringLiteral("Open-Sans"), Font::Weight::Bold, false}},
        {"Outfit-Wide", {QStringLiteral("Outfit"), Font::Weight::Regular, false}},
        {"Outfit", {QStringLiteral("Outfit"), Font::Weight::Regular, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontFaces::resolve(QString::fromLatin1(c.face)), c.resolved) << c.face;
    }
}

TEST_F(FontFacesTest, ARegisteredFacePicksItsFileEvenForFontsMadeBefore) {
    const Font early = Font::face(QStringLiteral("Outfit-SemiBold"), 14);
    EXPECT_EQ(early.qfont().families().front(), QStringLiteral("Outfit"));
    FontFaces::registerFace(QStringLiteral("Outfit-SemiBold"),
                            {QStringLiteral("Outfit SemiBold"), Font::Weight::Semibold, false});
    const QFont drawn = early.qfont();
    EXPECT_EQ(drawn.families().front(), QStringLiteral("Outfit SemiBold"));
    EXPECT_EQ(drawn.weight(), QFont::DemiBold);
    // A weight asked of the face afterwards still applies.
    EXPECT_EQ(early.bold().qfont().weight(), QFont::Bold);
    EXPECT_TRUE(Font::face(QStringLiteral("Rubik-MediumItalic"), 12).qfont().italic());
}

}  // namespace
}  // namespace plumloft::viewkit
