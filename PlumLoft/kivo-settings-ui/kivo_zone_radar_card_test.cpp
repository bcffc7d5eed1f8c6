#include "PlumLoft/kivo-settings-ui/kivo_zone_radar_card.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-settings-ui/testing/fake_kivo_settings_engine.h"
#include "PlumLoft/kivo-settings-ui/testing/kivo_section_test.h"
#include "PlumLoft/kivo-setup-ui/kivo_section_card.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using viewkit::testing::HeadlessHost;

TEST(KivoZoneRadarCardTextsTest, TheExplanationFollowsTheModeAndHowFarTheBlockingReaches) {
    struct Case {
        const char* mode;
        std::optional<QString> scope;
        const char* text;
    };
    const Case cases[] = {
        {"inside", std::nullopt, "Inside, distractions are blocked. Outside, any existing app rules apply."},
        {"inside", QStringLiteral("nearby"), "Inside, distractions are blocked. Outside, any existing app rules apply."},
        {"sideways", std::nullopt, "Inside, distractions are blocked. Outside, any existing app rules apply."},
        {"outside", std::nullopt, "Inside, you scroll freely. Outside, distractions are blocked."},
        {"outside", QStringLiteral("everywhere"), "Inside, you scroll freely. Outside, distractions are blocked."},
        {"outside", QStringLiteral("Nearby"), "Inside, you scroll freely. Outside, distractions are blocked."},
        {"outside", QStringLiteral("nearby"),
         "Inside, you scroll freely. Nearby, distractions are blocked. Away from home, any existing app rules apply."},
    };
    for (const Case& c : cases) {
        Kivo kivo = makeKivo();
        kivo.modeRaw = QString::fromLatin1(c.mode);
        kivo.awayScopeRaw = c.scope;
        EXPECT_EQ(kivoZoneExplanation(kivo), QString::fromLatin1(c.text)) << c.mode;
    }
}

TEST(KivoZoneRadarCardTextsTest, APresetIsChosenOnlyWithinFiveCentimetres) {
    struct Case {
        double radius;
        std::optional<RangePreset> selected;
    };
    const Case cases[] = {{2.43, RangePreset::room}, {2.46, std::nullopt},       {4.0, RangePreset::roomLarge},
                          {0.95, std::nullopt},      {1.04, RangePreset::table}, {25, RangePreset::building},
                          {0.5, std::nullopt},       {30, std::nullopt}};
    for (const Case& c : cases) {
        for (const RangePreset preset : kAllRangePresets) {
            EXPECT_EQ(isRangePresetSelected(c.radius, preset), c.selected == preset) << c.radius << " " << int(preset);
        }
    }
    EXPECT_EQ(kivoRadiusAccessibilityValue(2.4), QStringLiteral("2.4 meters"));
    EXPECT_EQ(kivoRadiusAccessibilityValue(30), QStringLiteral("30.0 meters"));
}

class KivoZoneRadarCardTest : public testing::KivoSectionTest {
protected:
    void SetUp() override {
        KivoSectionTest::SetUp();
        kivo_.name = QStringLiteral("Desk");
        engine_->put(kivo_);
    }
    std::unique_ptr<HeadlessHost> card(std::optional<double> distance = 1.5, bool isBlocking = true, bool inRange = true,
                                       bool isLocked = false) {
        const auto engine = engine_;
        return host(
            [engine, distance, isBlocking, inRange, isLocked](viewkit::Binding<Kivo> kivo) {
                return KivoLockDimmed(viewkit::Make<KivoZoneRadarCard>(std::shared_ptr<KivoSettingsEngine>(engine), kivo,
                                                                       distance, isBlocking, inRange),
                                      isLocked);
            },
            viewkit::ColorScheme::Dark, QSizeF(480, 640));
    }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }

    std::shared_ptr<testing::FakeKivoSettingsEngine> engine_ = std::make_shared<testing::FakeKivoSettingsEngine>();
};

TEST_F(KivoZoneRadarCardTest, TheZoneSelectorsWriteTheModeAndTheAwayScope) {
    engine_->positionTexts[kivo_.id] = QStringLiteral("You're inside kivo");
    auto zone = card();
    EXPECT_TRUE(zone->findText("ZONE"));
    EXPECT_FALSE(zone->findText("Everywhere")) << "no away choice for a Kivo that blocks inside";
    expectGolden(*zone, "zone_card_inside");

    zone->findText("Scroll zone").tap();
    ASSERT_EQ(writes_.size(), 1u);
    EXPECT_EQ(kivo_.modeRaw, QStringLiteral("outside"));
    EXPECT_FALSE(kivo_.awayScopeRaw.has_value()) << "only the mode is written";
    zone->update();
    ASSERT_TRUE(zone->findText("Everywhere"));
    EXPECT_TRUE(zone->findLabel("Everywhere").accessibilityTraits() & viewkit::traits::selected)
        << "an absent scope reads as everywhere";
    EXPECT_TRUE(zone->findText("Inside, you scroll freely. Outside, distractions are blocked."));

    zone->findText("Home").tap();
    EXPECT_EQ(kivo_.awayScopeRaw, QStringLiteral("nearby"));
    zone->findText("Block zone").tap();
    EXPECT_EQ(kivo_.modeRaw, QStringLiteral("inside"));
    EXPECT_EQ(kivo_.awayScopeRaw, QStringLiteral("nearby")) << "the scope waits for the next switch to scroll zone";
    zone->update();
    EXPECT_FALSE(zone->findText("Home"));
    for (const Kivo& written : writes_) {
        EXPECT_EQ(written.name, QStringLiteral("Desk")) << "the whole record is written";
    }
}

TEST_F(KivoZoneRadarCardTest, PresetsAndTheSliderSetTheRadius) {
    auto zone = card();
    EXPECT_TRUE(zone->findLabel("Room").accessibilityTraits() & viewkit::traits::selected);
    EXPECT_EQ(zone->findLabel("Room").accessibilityHint(), QStringLiteral("Sets the Kivo radius to this preset"));
    zone->findLabel("Building").tap();
    EXPECT_EQ(kivo_.radiusMeters, 25.0);
    zone->update();
    EXPECT_TRUE(zone->findLabel("Building").accessibilityTraits() & viewkit::traits::selected);
    EXPECT_FALSE(zone->findLabel("Room").accessibilityTraits() & viewkit::traits::selected);

    const auto slider = zone->findLabel("Kivo radius");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider.accessibilityValue(), QStringLiteral("25.0 meters"));
    const QRectF track = slider.frame();
    zone->drag(track.center(), QPointF(track.right() + 20, track.center().y()));
    EXPECT_EQ(kivo_.radiusMeters, 30.0) << "the slider reaches past the largest preset";
    zone->update();
    for (const char* preset : {"Nook", "Room", "Large Room", "Building"}) {
        EXPECT_FALSE(zone->findLabel(preset).accessibilityTraits() & viewkit::traits::selected) << preset;
    }
    ASSERT_TRUE(zone->findLabel("Kivo radius").focus());
    zone->pressKey(viewkit::Key::Left);
    EXPECT_NEAR(kivo_.radiusMeters, 29.9, 1e-9);
    zone->update();
    EXPECT_EQ(zone->findLabel("Kivo radius").accessibilityValue(), QStringLiteral("29.9 meters"));
    EXPECT_EQ(writes_.back().modeRaw, QStringLiteral("inside"));
}

TEST_F(KivoZoneRadarCardTest, ThePositionLineShowsSettlingBeforeAnyPosition) {
    kivo_.modeRaw = QStringLiteral("outside");
    kivo_.awayScopeRaw = QStringLiteral("nearby");
    kivo_.radiusMeters = 4;
    engine_->put(kivo_);
    engine_->positionTexts[kivo_.id] = QStringLiteral("Outer kivo");
    engine_->updatingPosition.insert(kivo_.id);
    auto zone = card(12, false, false);
    EXPECT_TRUE(zone->findText("Updating position..."));
    EXPECT_FALSE(zone->findText("Outer kivo"));
    expectGolden(*zone, "zone_card_nearby");

    engine_->setSessionUnlocked(QStringLiteral("unrelated"), true);  // any engine change redraws the card
    engine_->updatingPosition.clear();
    zone->update();
    EXPECT_FALSE(zone->findText("Updating position..."));
    EXPECT_TRUE(zone->findText("Outer kivo"));

    engine_->positionTexts.clear();
    engine_->setSessionUnlocked(QStringLiteral("unrelated"), false);
    zone->update();
    EXPECT_FALSE(zone->findText("Outer kivo")) << "no placeholder without a fresh sighting";
    EXPECT_TRUE(writes_.empty()) << "showing writes nothing";
}

TEST_F(KivoZoneRadarCardTest, WhileTheLockHoldsTheCardIsDimmedAndDeaf) {
    auto zone = card(1.5, true, true, true);
    zone->findText("Scroll zone").tap();
    zone->findLabel("Building").tap();
    const QRectF track = zone->findLabel("Kivo radius").frame();
    zone->drag(track.center(), QPointF(track.right(), track.center().y()));
    EXPECT_FALSE(zone->findLabel("Kivo radius").focus() && zone->pressKey(viewkit::Key::End));
    EXPECT_TRUE(writes_.empty());
    EXPECT_EQ(kivo_.radiusMeters, 2.4);
}

TEST_F(KivoZoneRadarCardTest, OverTheGuardedStoreARefusedEditLeavesTheStoredZoneShowing) {
    kivo_.lockSettings = true;
    kivo_.lockTypeRaw = QStringLiteral("kivo");
    engine_->put(kivo_);
    engine_->presenceLockHolds = true;
    const auto engine = engine_;
    const QString id = kivo_.id;
    auto zone = host(
        [engine, id](viewkit::Binding<Kivo>) {
            const viewkit::Binding<Kivo> stored([engine, id] { return engine->kivo(id).value_or(Kivo{}); },
                                                [engine](Kivo edited) { engine->storeKivo(edited); });
            return viewkit::Make<KivoZoneRadarCard>(std::shared_ptr<KivoSettingsEngine>(engine), stored, 1.5, true, true);
        },
        viewkit::ColorScheme::Dark, QSizeF(480, 640));
    zone->findText("Scroll zone").tap();
    EXPECT_EQ(engine_->refusals, 1);
    zone->update();
    EXPECT_FALSE(zone->findText("Everywhere")) << "the card keeps no copy of its own";
    EXPECT_TRUE(zone->findLabel("Block zone").accessibilityTraits() & viewkit::traits::selected);

    engine_->presenceLockHolds = false;
    zone->findText("Scroll zone").tap();
    EXPECT_EQ(engine_->kivo(id)->modeRaw, QStringLiteral("outside"));
    zone->update();
    EXPECT_TRUE(zone->findText("Everywhere")) << "the stored edit shows";
}

}  // namespace
}  // namespace plumloft
