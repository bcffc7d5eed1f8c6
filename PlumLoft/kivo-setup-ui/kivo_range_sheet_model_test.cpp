#include "PlumLoft/kivo-setup-ui/kivo_range_sheet_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-setup-ui/testing/fake_kivo_setup_engine.h"
#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

using testing::makeKivo;

class KivoRangeSheetTest : public ::testing::Test {
protected:
    KivoRangeSheetTest() {
        Kivo kivo = makeKivo();
        kivo.radiusMeters = 25;
        kivo.modeRaw = QStringLiteral("outside");
        kivo.awayScopeRaw = QStringLiteral("everywhere");
        engine_.paired = {kivo};
    }
    KivoRangeSheetModel open() {
        return KivoRangeSheetModel(engine_, QStringLiteral("K1"), [this](const Kivo& kivo) { refused_.push_back(kivo); });
    }
    Kivo stored() const { return engine_.paired.front(); }
    void lock(std::function<void(Kivo&)> configure = {}) {
        engine_.lockedKivos.insert(QStringLiteral("K1"));
        if (configure) {
            configure(engine_.paired.front());
        }
    }

    testing::FakeKivoSetupEngine engine_;
    std::vector<Kivo> refused_;
};

TEST_F(KivoRangeSheetTest, ChoosingHomeStoresTheScopeAndPullsTheRadiusIn) {
    auto sheet = open();
    sheet.setAwayScope(KivoMacAwayScope::nearby);
    EXPECT_EQ(engine_.updates, 1) << "one write";
    EXPECT_EQ(stored().awayScopeRaw, QStringLiteral("nearby"));
    EXPECT_EQ(stored().radiusMeters, 10);
    sheet.setRadius(40);
    EXPECT_EQ(stored().radiusMeters, 10);
    sheet.setMode(KivoMacMode::inside);
    sheet.setRadius(0.2);
    EXPECT_EQ(stored().radiusMeters, 0.2) << "no lower clamp on a write";
    sheet.setBluetoothOffMode(KivoBluetoothOffMode::stopBlocking);
    EXPECT_EQ(stored().blockBluetoothOffMode, QStringLiteral("disable"));
}

TEST_F(KivoRangeSheetTest, OneUndoRestoresTheRadiusBeforeTheEdit) {
    auto sheet = open();
    EXPECT_FALSE(sheet.canUndo());
    sheet.rememberRadius();
    sheet.setRadius(3.1);
    sheet.setRadius(3.2);
    sheet.undoRangeChange();
    EXPECT_EQ(stored().radiusMeters, 25);
    EXPECT_FALSE(sheet.canUndo());
    sheet.undoRangeChange();
    EXPECT_EQ(stored().radiusMeters, 25) << "undo after undo does nothing";

    sheet.rememberRadius();
    sheet.setRadius(4);
    lock([](Kivo& k) { k.lockSettings = true; });
    sheet.undoRangeChange();
    EXPECT_EQ(refused_.size(), 1u) << "the lock prompt";
    EXPECT_EQ(stored().radiusMeters, 4);
    EXPECT_FALSE(sheet.canUndo()) << "a refused undo is lost";
}

TEST_F(KivoRangeSheetTest, WhoMayEditAndWhenTheLockRefuses) {
    {
        engine_.paired.front().isCloudOwner = false;
        auto member = open();
        EXPECT_FALSE(member.canEdit());
        engine_.paired.front().isCloudOwner.reset();
        EXPECT_TRUE(member.canEdit()) << "absent counts as owner";
    }
    {
        lock();
        auto openedLocked = open();
        EXPECT_FALSE(openedLocked.canEdit());
        engine_.lockedKivos.clear();
        openedLocked.engineChanged();
        EXPECT_TRUE(openedLocked.canEdit()) << "the lock lifted while open";
    }
    {
        auto openedUnlocked = open();
        lock();
        EXPECT_TRUE(openedUnlocked.canEdit()) << "the presence lock engages with the same configuration";
        openedUnlocked.setRadius(5);
        EXPECT_EQ(stored().radiusMeters, 5);
        engine_.paired.front().lockTypeRaw = QStringLiteral("passcode");
        EXPECT_FALSE(openedUnlocked.canEdit()) << "a new lock arrived from elsewhere while engaged";
        openedUnlocked.setRadius(6);
        EXPECT_EQ(stored().radiusMeters, 5);
        ASSERT_EQ(refused_.size(), 1u);
        EXPECT_EQ(refused_.front().lockTypeRaw, QStringLiteral("passcode")) << "the prompt gets the stored record";
    }
    engine_.paired.clear();
    auto gone = open();
    gone.setRadius(3);
    gone.undoRangeChange();
    EXPECT_FALSE(gone.canEdit());
}

TEST(KivoRangeTextsTest, ModeSummaries) {
    Kivo kivo = makeKivo();
    kivo.modeRaw = QStringLiteral("sideways");
    EXPECT_EQ(KivoRangeSheetModel::modeSummaryText(kivo),
              QStringLiteral("Inside, distractions are blocked. Outside, any existing app rules apply."));
    kivo.modeRaw = QStringLiteral("outside");
    EXPECT_EQ(KivoRangeSheetModel::modeSummaryText(kivo),
              QStringLiteral("Inside, you scroll freely. Outside, distractions are blocked."));
    kivo.awayScopeRaw = QStringLiteral("nearby");
    EXPECT_TRUE(KivoRangeSheetModel::modeSummaryText(kivo).contains(QStringLiteral("Nearby, distractions are blocked.")));
    EXPECT_EQ(KivoRangeSheetModel::radiusBounds(kivo), std::make_pair(0.5, 10.0));
}

}  // namespace
}  // namespace plumloft
