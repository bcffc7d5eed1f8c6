#include "viewkit/qt/application_resources.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>

#include "platform/foundation/testing/temporary_home.h"
#include "viewkit/font_faces.h"
#include "viewkit/system_symbols.h"

namespace plumloft::viewkit::qt {
namespace {

QString resources() {
    return plumloft::testing::sourceDir() + QStringLiteral("/Resources");
}

TEST(ApplicationFontsTest, EveryFaceLoadsAndDrawsInItsOwnFile) {
    ASSERT_EQ(registerFonts(resources() + QStringLiteral("/fonts")), 11);
    struct Case {
        const char* face;
        Font::Weight weight;
        bool italic;
    };
    const Case cases[] = {
        {"Outfit-Regular", Font::Weight::Regular, false},       {"Outfit-Medium", Font::Weight::Medium, false},
        {"Outfit-SemiBold", Font::Weight::Semibold, false},     {"Outfit-Black", Font::Weight::Black, false},
        {"Outfit-ExtraLight", Font::Weight::UltraLight, false}, {"Rubik-Bold", Font::Weight::Bold, false},
        {"Rubik-MediumItalic", Font::Weight::Medium, true},
    };
    const QString sample = QStringLiteral("Focus for 25 minutes");
    double previousOutfitWidth = 0;
    for (const Case& c : cases) {
        const auto face = FontFaces::registered(QString::fromLatin1(c.face));
        ASSERT_TRUE(face) << c.face;
        EXPECT_EQ(face->weight, c.weight) << c.face;
        EXPECT_EQ(face->italic, c.italic) << c.face;
        const QFont font = Font::face(QString::fromLatin1(c.face), 14).qfont(72);
        const QFontInfo info(font);
        EXPECT_TRUE(info.family().startsWith(QString::fromLatin1(c.face).section(QLatin1Char('-'), 0, 0)))
            << c.face << " drew with " << info.family().toStdString();
        EXPECT_EQ(info.italic(), c.italic) << c.face;
        if (QString::fromLatin1(c.face) == QLatin1String("Outfit-Medium")) {
            previousOutfitWidth =
                QFontMetricsF(Font::face(QStringLiteral("Outfit-Regular"), 14).qfont(72)).horizontalAdvance(sample);
            EXPECT_NE(QFontMetricsF(font).horizontalAdvance(sample), previousOutfitWidth) << "the weights are separate files";
        }
    }
}

TEST(ApplicationFontsTest, UnreadableFilesAreSkipped) {
    plumloft::testing::TemporaryHome home;
    QFile bad(home.path() + QStringLiteral("/Broken-Regular.woff"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a font");
    bad.close();
    EXPECT_EQ(registerFonts(home.path()), 0);
    EXPECT_FALSE(FontFaces::registered(QStringLiteral("Broken-Regular")));
}

TEST(SystemSymbolPicturesTest, EverySymbolHasItsPictureShipped) {
    for (const auto& entry : systemSymbolPictures()) {
        EXPECT_TRUE(QFileInfo::exists(resources() + QStringLiteral("/icons/") + QString::fromLatin1(entry.picture) +
                                      QStringLiteral(".svg")))
            << entry.symbol << " -> " << entry.picture;
    }
}

}  // namespace
}  // namespace plumloft::viewkit::qt
