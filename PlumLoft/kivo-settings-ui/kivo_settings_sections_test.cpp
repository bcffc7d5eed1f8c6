#include "PlumLoft/kivo-settings-ui/kivo_settings_sections.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-settings-ui/testing/kivo_section_test.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using viewkit::testing::HeadlessHost;

class KivoSettingsSectionsTest : public testing::KivoSectionTest {
protected:
    static viewkit::View advanced(viewkit::Binding<Kivo> kivo) { return viewkit::Make<KivoAdvancedSection>(kivo); }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }
};

TEST_F(KivoSettingsSectionsTest, TheNameFieldWritesTheWholeRecordAtEveryKeystroke) {
    kivo_.sites = {QStringLiteral("video.example")};
    auto section = host(KivoNameSection);
    EXPECT_TRUE(section->findText("NAME")) << "the card's title is upper-cased";
    expectGolden(*section, "name_section");

    section->findLabel("Name").typeText(QStringLiteral("s"));
    ASSERT_EQ(writes_.size(), 1u);
    EXPECT_EQ(writes_.back().name, QStringLiteral("Desks"));
    EXPECT_EQ(writes_.back().sites, kivo_.sites) << "the rest of the record is kept";

    section->findLabel("Name").focus();
    for (int i = 0; i < 5; ++i) {
        section->pressKey(viewkit::Key::Backspace);
    }
    EXPECT_EQ(kivo_.name, QString()) << "an empty name is stored as it is";
    section->update();
    EXPECT_EQ(section->findLabel("Name").text(), QString()) << "the placeholder shows";
}

TEST_F(KivoSettingsSectionsTest, TheAdvancedCardShowsTheStoredBluetoothOffModeOnceOpened) {
    struct Case {
        std::optional<QString> stored;
        const char* shown;
    };
    const Case cases[] = {{std::nullopt, "Continue blocking"},
                          {QStringLiteral("keepState"), "Continue blocking"},
                          {QStringLiteral("sometimes"), "Continue blocking"},
                          {QStringLiteral("alwaysLock"), "Start blocking"},
                          {QStringLiteral("disable"), "Stop blocking"}};
    for (const Case& c : cases) {
        kivo_.blockBluetoothOffMode = c.stored;
        auto section = host(advanced);
        EXPECT_FALSE(section->findLabel("Bluetooth off")) << "collapsed at first";
        section->findLabel("Show advanced settings").tap();
        ASSERT_TRUE(section->findLabel("Hide advanced settings"));
        EXPECT_TRUE(section->findText(QString::fromLatin1(c.shown))) << c.stored.value_or(QStringLiteral("absent")).toStdString();
    }
    EXPECT_TRUE(writes_.empty()) << "showing a mode stores nothing";
}

TEST_F(KivoSettingsSectionsTest, AChoiceStoresTheModesRawValue) {
    kivo_.blockBluetoothOffMode = QStringLiteral("sometimes");
    struct Case {
        const char* shown;
        const char* chosen;
        const char* raw;
    };
    const Case cases[] = {{"Continue blocking", "Start blocking", "alwaysLock"},
                          {"Start blocking", "Stop blocking", "disable"},
                          {"Stop blocking", "Continue blocking", "keepState"}};
    for (const Case& c : cases) {
        auto section = host(advanced);
        section->findLabel("Show advanced settings").tap();
        if (writes_.empty()) {
            expectGolden(*section, "advanced_section_open");
        }
        ASSERT_TRUE(section->findText(QString::fromLatin1(c.shown)).openMenu()) << c.shown;
        ASSERT_TRUE(section->chooseMenuItem(QString::fromLatin1(c.chosen)));
        ASSERT_FALSE(writes_.empty());
        EXPECT_EQ(writes_.back().blockBluetoothOffMode, QString::fromLatin1(c.raw)) << c.chosen;
        EXPECT_EQ(writes_.back().name, QStringLiteral("Desk")) << "the whole record is written";
        section->findLabel("Hide advanced settings").tap();
        EXPECT_FALSE(section->findLabel("Bluetooth off"));
    }
    EXPECT_EQ(kivo_.blockBluetoothOffMode, QStringLiteral("keepState")) << "an unknown value is replaced";
}

}  // namespace
}  // namespace plumloft
