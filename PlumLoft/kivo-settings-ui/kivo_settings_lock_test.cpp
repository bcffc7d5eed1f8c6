#include "PlumLoft/kivo-settings-ui/kivo_settings_lock.h"

#include <gtest/gtest.h>

#include <QVariantMap>
#include <set>

#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

using testing::makeKivo;

Kivo lockedKivo(const char* type, const char* mode = "inside") {
    Kivo kivo = makeKivo();
    kivo.lockSettings = true;
    kivo.lockTypeRaw = QString::fromLatin1(type);
    kivo.modeRaw = QString::fromLatin1(mode);
    return kivo;
}

TEST(KivoSettingsLockTest, CountdownTexts) {
    const std::pair<int, const char*> cases[] = {{0, "0s"},      {45, "45s"}, {59, "59s"},     {60, "1m"},
                                                 {75, "1m 15s"}, {120, "2m"}, {3601, "60m 1s"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(lockCountdownText(seconds), QString::fromLatin1(text)) << seconds;
    }
}

TEST(KivoSettingsLockTest, MessagesByTypeModeAndBluetooth) {
    struct Case {
        const char* type;
        const char* mode;
        bool bluetooth;
        const char* text;
    };
    const Case cases[] = {
        {"passcode", "outside", false, "Settings are locked. Enter your passcode to unlock."},
        {"timer", "inside", true, "Settings unlock in 1m 15s"},
        {"kivo", "outside", true, "Settings are locked. Move inside the kivo to unlock."},
        {"kivo", "outside", false, "Settings are locked. Enable Bluetooth and move inside the kivo to unlock."},
        {"kivo", "inside", true, "Settings are locked. Move outside the kivo to unlock."},
        {"Timer", "Outside", false, "Settings are locked. Enable Bluetooth and move outside the kivo to unlock."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kivoLockMessage(lockedKivo(c.type, c.mode), c.bluetooth, 75), QString::fromLatin1(c.text))
            << c.type << " " << c.mode << " " << c.bluetooth;
    }
}

TEST(KivoSettingsLockTest, TheLockRowSwitchesOnlyAPresenceLockOffDirectly) {
    Kivo off = makeKivo();
    Kivo untyped = makeKivo();
    untyped.lockSettings = true;
    EXPECT_EQ(lockRowAction(off), KivoLockRowAction::openLockSheet);
    EXPECT_EQ(lockRowAction(untyped), KivoLockRowAction::switchOff);
    EXPECT_EQ(lockRowAction(lockedKivo("kivo")), KivoLockRowAction::switchOff);
    EXPECT_EQ(lockRowAction(lockedKivo("passcode")), KivoLockRowAction::openLockSheet);
    EXPECT_EQ(lockRowAction(lockedKivo("timer")), KivoLockRowAction::openLockSheet);
}

class FakeUnlocks : public KivoSessionUnlocks {
public:
    bool isSessionUnlocked(const QString& id) const override { return ids.count(id) > 0; }
    void setSessionUnlocked(const QString& id, bool unlocked) override {
        if (unlocked) {
            ids.insert(id);
        } else {
            ids.erase(id);
        }
    }
    std::set<QString> ids;
};

class KivoLockTimerTest : public ::testing::Test {
protected:
    KivoLockTimer makeTimer() {
        return KivoLockTimer(
            QStringLiteral("K1"), [this] { return kivo; }, unlocks,
            [this](const QString& name, const QVariantMap& properties) {
                events.push_back(name + QLatin1Char(' ') + properties.value(QStringLiteral("method")).toString());
            });
    }
    void tick(KivoLockTimer& timer, int times) {
        for (int i = 0; i < times; ++i) {
            timer.tick();
        }
    }

    std::optional<Kivo> kivo = lockedKivo("timer");
    FakeUnlocks unlocks;
    std::vector<QString> events;
};

TEST_F(KivoLockTimerTest, ArmsFromTheStoredLengthAndAMissingOrBrokenOneCountsAsFifteen) {
    const std::pair<std::optional<qint64>, int> cases[] = {{std::nullopt, 15}, {0, 15}, {-30, 15}, {1, 1}, {120, 120}};
    for (const auto& [stored, armed] : cases) {
        kivo->lockTimerSeconds = stored;
        auto timer = makeTimer();
        timer.appear();
        EXPECT_EQ(timer.remaining(), armed) << stored.value_or(-999);
    }
}

TEST_F(KivoLockTimerTest, RunningOutUnlocksTheVisitOnceAndLeavingLocksAgain) {
    kivo->lockTimerSeconds = 3;
    auto timer = makeTimer();
    timer.appear();
    tick(timer, 2);
    EXPECT_EQ(timer.remaining(), 1);
    EXPECT_TRUE(unlocks.ids.empty());
    tick(timer, 5);
    EXPECT_EQ(timer.remaining(), 0);
    EXPECT_EQ(unlocks.ids, std::set<QString>{QStringLiteral("K1")});
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("kivoLockUnlocked timer")});
    EXPECT_FALSE(timer.isCountingDown());

    timer.disappear();
    EXPECT_TRUE(unlocks.ids.empty());
    auto again = makeTimer();
    again.appear();
    EXPECT_EQ(again.remaining(), 3) << "a new visit counts from the full length";
}

TEST_F(KivoLockTimerTest, ALockThatBeginsToHoldWhileShownCountsDownAtOnce) {
    kivo->lockSettings = false;
    auto timer = makeTimer();
    timer.appear();
    timer.tick();
    EXPECT_EQ(timer.remaining(), 0);

    kivo->lockSettings = true;
    kivo->lockTimerSeconds = 30;
    timer.tick();
    EXPECT_EQ(timer.remaining(), 30) << "switched on while the page is shown";

    // Run out, then the unlock is revoked elsewhere (the lock sheet engaged a new lock).
    tick(timer, 30);
    ASSERT_TRUE(unlocks.isSessionUnlocked(QStringLiteral("K1")));
    unlocks.setSessionUnlocked(QStringLiteral("K1"), false);
    timer.tick();
    EXPECT_EQ(timer.remaining(), 30);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(KivoLockTimerTest, RestartRevokesTheUnlockAndOtherLocksNeverCount) {
    kivo->lockTimerSeconds = 20;
    auto timer = makeTimer();
    timer.appear();
    tick(timer, 5);
    unlocks.ids.insert(QStringLiteral("K1"));
    timer.restart();
    EXPECT_TRUE(unlocks.ids.empty());
    EXPECT_EQ(timer.remaining(), 20);

    for (const char* type : {"passcode", "kivo"}) {
        kivo = lockedKivo(type);
        auto other = makeTimer();
        other.appear();
        tick(other, 20);
        EXPECT_EQ(other.remaining(), 0) << type;
    }
    kivo.reset();
    auto gone = makeTimer();
    gone.appear();
    gone.tick();
    EXPECT_EQ(gone.remaining(), 0);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace plumloft
