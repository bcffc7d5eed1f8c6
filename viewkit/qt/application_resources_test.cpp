#include "viewkit/qt/application_resources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>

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

// Our fonts name no fallback families: a character a face lacks is still drawn, from a font of the system that has it.
TEST(ApplicationFontsTest, ACharacterAFaceLacksDrawsFromAnotherFont) {
    ASSERT_EQ(registerFonts(resources() + QStringLiteral("/fonts")), 11);
    const QString check = QString(QChar(0x2713));
    int lacking = 0;
    for (const char* face : {"Outfit-Regular", "Outfit-SemiBold", "Rubik-Bold", "Rubik-MediumItalic"}) {
        const QFont font = Font::face(QString::fromLatin1(face), 14).qfont(72);
        if (QRawFont::fromFont(font).supportsCharacter(check[0])) {
            continue;
        }
        ++lacking;
        QTextLayout layout(check, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_EQ(runs.size(), 1) << face;
        EXPECT_NE(runs.front().rawFont().familyName(), QRawFont::fromFont(font).familyName()) << face;
        EXPECT_TRUE(runs.front().rawFont().supportsCharacter(check[0])) << face << " drew a missing glyph";
    }
    EXPECT_GT(lacking, 0) << "no face lacks the character: the case tests nothing";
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

// The build ships each WOFF font of the sources unpacked, by the build's own tool.
TEST(ApplicationFontsTest, EveryShippedFontHoldsTheTablesOfItsPackedSource) {
    const QFileInfoList packed =
        QDir(resources() + QStringLiteral("/fonts")).entryInfoList({QStringLiteral("*.woff")}, QDir::Files);
    ASSERT_EQ(packed.size(), 11);
    for (const QFileInfo& source : packed) {
        const QString shipped =
            plumloft::testing::binaryDir() + QStringLiteral("/Resources/fonts/") + source.completeBaseName() + ".ttf";
        const QByteArray woff = plumloft::testing::readFile(source.filePath());
        const QByteArray font = plumloft::testing::readFile(shipped);
        ASSERT_GE(font.size(), 12) << shipped.toStdString();
        EXPECT_FALSE(QFileInfo::exists(plumloft::testing::binaryDir() + QStringLiteral("/Resources/fonts/") + source.fileName()))
            << "the packed copy would load the face twice";
        const auto tables = qFromBigEndian<quint16>(font.constData() + 4);
        EXPECT_EQ(tables, qFromBigEndian<quint16>(woff.constData() + 12)) << shipped.toStdString();
        const QRawFont fromSource(source.filePath(), 14);
        const QRawFont fromShipped(shipped, 14);
        ASSERT_TRUE(fromSource.isValid() && fromShipped.isValid()) << shipped.toStdString();
        for (int i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
            const QByteArray tag = font.mid(12 + 16 * i, 4);
            const QByteArray table = fromShipped.fontTable(tag.constData());
            EXPECT_FALSE(table.isEmpty()) << shipped.toStdString() << " " << tag.toStdString();
            EXPECT_EQ(table, fromSource.fontTable(tag.constData())) << shipped.toStdString() << " " << tag.toStdString();
        }
    }
}

TEST(ApplicationFontsTest, TheUnpackingToolRefusesWhatIsNoWoffFont) {
    const QByteArray valid = plumloft::testing::readFile(resources() + QStringLiteral("/fonts/Outfit-Regular.woff"));
    ASSERT_FALSE(valid.isEmpty());
    // The first table's packed length made larger than the file.
    QByteArray overlong = valid;
    qToBigEndian<quint32>(quint32(valid.size()), overlong.data() + 44 + 8);
    // A packed table that inflates to less than its stated length.
    QByteArray inflatesShort = valid;
    for (int i = 0; i < qFromBigEndian<quint16>(valid.constData() + 12); ++i) {
        char* entry = inflatesShort.data() + 44 + 20 * i;
        if (qFromBigEndian<quint32>(entry + 8) < qFromBigEndian<quint32>(entry + 12)) {
            qToBigEndian<quint32>(qFromBigEndian<quint32>(entry + 12) + 1, entry + 12);
            break;
        }
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not a font", QByteArray("not a font")},
        {"a table beyond the file", overlong},
        {"a table that inflates short", inflatesShort},
        {"the header alone", valid.left(44)},
    };
    plumloft::testing::TemporaryHome home;
    for (const auto& c : cases) {
        const QString input = home.path() + QStringLiteral("/broken.woff");
        const QString output = home.path() + QStringLiteral("/broken.ttf");
        ASSERT_TRUE(plumloft::testing::writeFile(input, c.bytes));
        QProcess tool;
        tool.start(plumloft::testing::binaryDir() + QStringLiteral("/tools/unpack_woff"), {input, output});
        ASSERT_TRUE(tool.waitForFinished(10'000)) << c.name;
        EXPECT_EQ(tool.exitCode(), 1) << c.name;
        EXPECT_FALSE(QFileInfo::exists(output)) << c.name;
    }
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
