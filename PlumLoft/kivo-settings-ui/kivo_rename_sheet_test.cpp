#include "PlumLoft/kivo-settings-ui/kivo_rename_sheet.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/kivo-settings-ui/testing/fake_kivo_settings_engine.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;
namespace testing = plumloft::testing;

TEST(KivoRenameTextsTest, SuggestedNames) {
    struct Case {
        std::optional<QString> firstName;
        KivoSetupLocation location;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {QStringLiteral("Ann"), KivoSetupLocation::workspace, QStringLiteral("Ann's desk")},
        {QStringLiteral("Ann"), KivoSetupLocation::dinnerTable, QStringLiteral("Ann's dining area")},
        {QStringLiteral("Ann"), KivoSetupLocation::entireHome, QStringLiteral("Ann's home")},
        {QStringLiteral("Ann"), KivoSetupLocation::scrollChair, QStringLiteral("Ann's scroll zone")},
        {QStringLiteral("Ann"), KivoSetupLocation::custom, std::nullopt},
        {QString(), KivoSetupLocation::bedroom, std::nullopt},
        {std::nullopt, KivoSetupLocation::bedroom, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kivoSuggestedName(c.firstName, c.location), c.name) << rawValue(c.location).toStdString();
    }
}

class KivoRenameSheetTest : public testing::KivoScreenTest {
protected:
    void SetUp() override {
        KivoScreenTest::SetUp();
        Kivo kivo = testing::makeKivo();
        kivo.locationTypeRaw = QStringLiteral("bedroom");
        engine_->put(kivo);
    }
    HeadlessHost& open(std::optional<QString> firstName = QStringLiteral("Ann")) {
        host_ = std::make_unique<HeadlessHost>(
            [this, firstName] {
                return viewkit::Make<KivoRenameSheet>(std::shared_ptr<KivoSettingsEngine>(engine_), QStringLiteral("K1"),
                                                      std::function<void()>([this] { ++closed_; }),
                                                      std::function<std::optional<QString>()>([firstName] { return firstName; }));
            },
            QSizeF(480, 290), plumloft::testing::appEnvironment());
        host_->update();
        return *host_;
    }
    Kivo stored() const { return *engine_->kivo(QStringLiteral("K1")); }

    std::shared_ptr<testing::FakeKivoSettingsEngine> engine_ = std::make_shared<testing::FakeKivoSettingsEngine>();
    std::unique_ptr<HeadlessHost> host_;
    int closed_ = 0;
};

TEST_F(KivoRenameSheetTest, OpensWithTheStoredNameAndPlaceAndStoresBothOnConfirm) {
    auto& sheet = open();
    EXPECT_EQ(sheet.findLabel(QStringLiteral("Kivo name")).text(), QStringLiteral("Desk"));
    EXPECT_TRUE(sheet.findLabel(QStringLiteral("Bed location")).accessibilityTraits() & viewkit::traits::selected);
    KivoScreenTest::expectGolden(sheet, __FILE__, "rename_sheet");

    sheet.findLabel(QStringLiteral("Desk location")).tap();
    EXPECT_EQ(sheet.findLabel(QStringLiteral("Kivo name")).text(), QStringLiteral("Ann's desk"));
    sheet.findLabel(QStringLiteral("Custom location")).tap();
    EXPECT_EQ(sheet.findLabel(QStringLiteral("Kivo name")).text(), QStringLiteral("Ann's desk")) << "custom keeps the name";
    sheet.findLabel(QStringLiteral("Confirm")).tap();
    EXPECT_EQ(stored().name, QStringLiteral("Ann's desk"));
    EXPECT_EQ(stored().locationTypeRaw, QStringLiteral("custom"));
    EXPECT_EQ(closed_, 1);
}

TEST_F(KivoRenameSheetTest, ABlankNameKeepsTheOldOneAndEscapeStoresNothing) {
    auto& sheet = open(std::nullopt);
    sheet.findLabel(QStringLiteral("Kivo name")).focus();
    for (int i = 0; i < 4; ++i) {
        sheet.pressKey(viewkit::Key::Backspace);
    }
    sheet.findLabel(QStringLiteral("Kivo name")).typeText(QStringLiteral("   "));
    sheet.findLabel(QStringLiteral("Car location")).tap();
    EXPECT_EQ(sheet.findLabel(QStringLiteral("Kivo name")).text(), QStringLiteral("   ")) << "no first name, no suggestion";
    sheet.findLabel(QStringLiteral("Confirm")).tap();
    EXPECT_EQ(stored().name, QStringLiteral("Desk"));
    EXPECT_EQ(stored().locationTypeRaw, QStringLiteral("car"));

    open();
    EXPECT_TRUE(host_->pressKey(viewkit::Key::Escape));
    EXPECT_EQ(closed_, 2);
    EXPECT_EQ(stored().locationTypeRaw, QStringLiteral("car"));
}

}  // namespace
}  // namespace plumloft
