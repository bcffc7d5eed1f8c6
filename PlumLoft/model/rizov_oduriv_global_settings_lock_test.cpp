#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/model/testing/global_settings_fixture.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;
using testing::texts;

struct RecordedSession final : SettingsLockSession {
    void markPasscodePassed() override { passcodePassed = true; }
    void markLockTimerPassed() override { timerPassed = true; }
    bool passcodePassed = false;
    bool timerPassed = false;
};

QString key(const char* name) {
    return QString::fromLatin1(name);
}

class LockMethodsTest : public testing::GlobalSettingsFixture {
protected:
    std::vector<QString> events() const { return eventNames(); }
    QVariantMap lastProperties() const { return selfHosted_.events().back().properties.value_or(QVariantMap()); }
    std::optional<QStringList> keptKey() { return suite().stringArrayForKey(key(SettingsKeys::lockMethodsKeptWhileOff)); }
    // Both methods on, with a passcode stored, as a user would have set them.
    std::unique_ptr<RizovOdurivGlobalSettings> bothOn() {
        auto settings = restart();
        RecordedSession session;
        settings->setPasscode(QStringLiteral("2580"), session);
        settings->enableLockMethods({LockMethod::passcode, LockMethod::timer}, session);
        return settings;
    }
};

TEST_F(LockMethodsTest, TurningTheLockOffKeepsItsMethodsAndOnBringsThemBack) {
    auto settings = bothOn();
    EXPECT_EQ(settings->activeLockMethods(), (std::vector<LockMethod>{LockMethod::passcode, LockMethod::timer}));
    const size_t before = selfHosted_.events().size();

    settings->turnSettingsLockOff();
    EXPECT_TRUE(settings->activeLockMethods().empty());
    EXPECT_EQ(keptKey(), QStringList({QStringLiteral("passcode"), QStringLiteral("timer")}));
    EXPECT_TRUE(settings->hasPasscode()) << "the passcode stays stored";
    const auto after = events();
    EXPECT_EQ(std::vector<QString>(after.begin() + long(before), after.end()),
              texts({"globalSettings-LockSettingsTimer", "Passcode"}))
        << "the timer goes off before the passcode";
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{SETT} Settings lock turned off, keeping [\"passcode\", \"timer\"]"));

    settings = restart();
    EXPECT_EQ(settings->keptLockMethods(), (std::vector<LockMethod>{LockMethod::passcode, LockMethod::timer}));
    RecordedSession session;
    settings->turnSettingsLockOn(session);
    EXPECT_EQ(settings->activeLockMethods(), (std::vector<LockMethod>{LockMethod::passcode, LockMethod::timer}));
    EXPECT_TRUE(session.passcodePassed && session.timerPassed) << "whoever just set a lock is not asked for it";
    EXPECT_FALSE(keptKey());
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{SETT} Settings lock turned on with [\"passcode\", \"timer\"]"));
    settings = restart();
    EXPECT_TRUE(*settings->passcodeSettingEnabled && *settings->lockSettings) << "stored";
}

TEST_F(LockMethodsTest, KeptMethodsReadPasscodeFirstAndOnlyWithAStoredPasscode) {
    suite().setStringArray(key(SettingsKeys::lockMethodsKeptWhileOff),
                           {QStringLiteral("timer"), QStringLiteral("x"), QStringLiteral("passcode")});
    auto settings = restart();
    EXPECT_EQ(settings->keptLockMethods(), std::vector<LockMethod>{LockMethod::timer}) << "no passcode stored";
    RecordedSession session;
    settings->setPasscode(QStringLiteral("1111"), session);
    EXPECT_EQ(settings->keptLockMethods(), (std::vector<LockMethod>{LockMethod::passcode, LockMethod::timer}));

    // Lock off with the timer kept: adding the passcode switches it on first, then the kept timer.
    suite().setStringArray(key(SettingsKeys::lockMethodsKeptWhileOff), {QStringLiteral("timer")});
    const size_t before = selfHosted_.events().size();
    settings->addLockMethod(LockMethod::passcode, session);
    const auto after = events();
    EXPECT_EQ(std::vector<QString>(after.begin() + long(before), after.end()),
              texts({"Passcode", "globalSettings-LockSettingsTimer"}));
    EXPECT_FALSE(keptKey());

    // With the lock on, an added method comes on alone.
    settings->removeLockMethod(LockMethod::timer);
    suite().setStringArray(key(SettingsKeys::lockMethodsKeptWhileOff), {QStringLiteral("timer")});
    settings->addLockMethod(LockMethod::passcode, session);
    EXPECT_EQ(settings->activeLockMethods(), std::vector<LockMethod>{LockMethod::passcode});
}

TEST_F(LockMethodsTest, RemovingAMethodShortensTheKeptListOrSwitchesItOff) {
    auto settings = bothOn();
    settings->turnSettingsLockOff();
    settings->removeLockMethod(LockMethod::timer);
    EXPECT_EQ(keptKey(), QStringList{QStringLiteral("passcode")}) << "nothing is switched while the lock is off";
    EXPECT_TRUE(settings->activeLockMethods().empty());
    settings->removeLockMethod(LockMethod::passcode);
    EXPECT_FALSE(keptKey()) << "the last kept method gone, the key goes";

    settings = bothOn();
    settings->removeLockMethod(LockMethod::passcode);
    EXPECT_EQ(settings->activeLockMethods(), std::vector<LockMethod>{LockMethod::timer});
    suite().setStringArray(key(SettingsKeys::lockMethodsKeptWhileOff), {QStringLiteral("passcode")});
    settings->removeLockMethod(LockMethod::timer);
    EXPECT_TRUE(settings->activeLockMethods().empty());
    EXPECT_FALSE(keptKey()) << "the last active method removed";
    EXPECT_TRUE(settings->hasPasscode());
}

TEST_F(LockMethodsTest, SettingAPasscodeNamesANewOrAChangedOneAndMarksTheSession) {
    auto settings = restart();
    RecordedSession session;
    ASSERT_TRUE(settings->setPasscode(QStringLiteral("1234"), session));
    EXPECT_EQ(events().back(), QStringLiteral("newPasswordGenerated"));
    EXPECT_TRUE(session.passcodePassed);
    EXPECT_FALSE(*settings->passcodeSettingEnabled) << "setting it does not switch it on";
    ASSERT_TRUE(settings->setPasscode(QStringLiteral("4321"), session));
    EXPECT_EQ(events().back(), QStringLiteral("passwordChanged"));
    EXPECT_TRUE(settings->verifyPasscode(QStringLiteral("4321")));
    EXPECT_FALSE(settings->verifyPasscode(QStringLiteral("1234")));

    const size_t before = selfHosted_.events().size();
    for (const char* refused : {"123", "12345", "12a4", "\u0661\u0662\u0663\u0664", ""}) {
        EXPECT_FALSE(settings->setPasscode(QString::fromUtf8(refused), session)) << refused;
    }
    EXPECT_EQ(selfHosted_.events().size(), before);
    EXPECT_TRUE(settings->verifyPasscode(QStringLiteral("4321")));
}

TEST_F(LockMethodsTest, SwitchesSendTheirEventsAndStoreTheirKeys) {
    auto settings = restart();
    settings->setLockTimerEnabled(true);
    EXPECT_EQ(events().back(), QStringLiteral("globalSettings-LockSettingsTimer"));
    EXPECT_EQ(lastProperties().value(QStringLiteral("enabled")), QVariant(true));
    ASSERT_TRUE(settings->setLockTimerIndex(4));
    EXPECT_EQ(events().back(), QStringLiteral("globalSettingslockSettingsTimesIndex"));
    EXPECT_EQ(lastProperties().value(QStringLiteral("index")), QVariant(4));
    settings->setPasscodeEnabled(true);
    EXPECT_EQ(events().back(), QStringLiteral("Passcode"));
    EXPECT_EQ(lastProperties().value(QStringLiteral("passcode_setting_enabled")), QVariant(QStringLiteral("Yes")));
    EXPECT_TRUE(suite().boolForKey(key(SettingsKeys::lockSettings)));
    EXPECT_EQ(suite().integerForKey(key(SettingsKeys::lockSettingsTimesIndex)), 4);
    EXPECT_TRUE(suite().boolForKey(key(SettingsKeys::passcodeSettingEnabled)));
}

TEST_F(LockMethodsTest, TheTimerIndexStaysInsideTheTable) {
    auto settings = restart();
    const size_t before = selfHosted_.events().size();
    for (const int refused : {-1, 12, 1000}) {
        EXPECT_FALSE(settings->setLockTimerIndex(refused)) << refused;
    }
    EXPECT_EQ(selfHosted_.events().size(), before);
    EXPECT_EQ(*settings->lockSettingsTimesIndex, 0);
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("Lock timer index 12 is outside the table"));

    // A corrupt stored index reads as the nearest end, so the timer keeps a length.
    for (const auto& [stored, read] : std::vector<std::pair<qint64, int>>{{-4, 0}, {99, 11}, {5, 5}}) {
        suite().setInteger(key(SettingsKeys::lockSettingsTimesIndex), stored);
        settings = restart();
        EXPECT_EQ(*settings->lockSettingsTimesIndex, read) << stored;
    }
    EXPECT_EQ(settings->lockSettingsTime(), 300);
}

TEST_F(LockMethodsTest, APasscodeLockWithoutAPasscodeCountsAsOff) {
    suite().setBool(key(SettingsKeys::passcodeSettingEnabled), true);
    auto settings = restart();
    EXPECT_FALSE(*settings->passcodeSettingEnabled);
    EXPECT_FALSE(settings->passcodeLockOn());
    EXPECT_TRUE(settings->activeLockMethods().empty());
    EXPECT_THAT(home_.readLog().toStdString(),
                HasSubstr("{SETT} Passcode lock is on but no passcode is stored; it counts as off"));

    // Switched on in memory while a first passcode is still being chosen: still off until one is stored.
    settings->passcodeSettingEnabled.set(true);
    EXPECT_FALSE(settings->passcodeLockOn());
    RecordedSession session;
    settings->setPasscode(QStringLiteral("9999"), session);
    EXPECT_TRUE(settings->passcodeLockOn());
}

TEST_F(LockMethodsTest, TimerLengthTexts) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "0 seconds"},  {15, "15 seconds"}, {59, "59 seconds"},   {60, "1 minute"},
                 {119, "1 minute"}, {120, "2 minutes"}, {3599, "59 minutes"}, {3600, "1 hour"},
                 {7199, "1 hour"},  {7200, "2 hours"},  {10800, "3 hours"},   {86400, "24 hours"}};
    for (const auto& c : cases) {
        EXPECT_EQ(lockTimerLengthText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
    auto settings = restart();
    EXPECT_EQ(settings->lockTimerLengthLabel(4), QStringLiteral("2 minutes"));
    EXPECT_EQ(settings->lockTimerLengthLabel(3), QStringLiteral("1 minute"));
    EXPECT_EQ(settings->lockTimerLengthLabel(12), QStringLiteral("0 seconds"));
    EXPECT_EQ(settings->lockTimerLengthLabel(-1), QStringLiteral("0 seconds"));
}

TEST_F(LockMethodsTest, ReloadingReadsTheStoreAgain) {
    auto settings = bothOn();
    settings->passcodeSessionEnabled.set(true);
    suite().removeAll();
    settings->reloadFromStore();
    EXPECT_FALSE(settings->hasPasscode());
    EXPECT_TRUE(settings->activeLockMethods().empty());
    EXPECT_FALSE(*settings->passcodeSessionEnabled);
    QStringList stored = suite().allKeys();
    stored.removeAll(QStringLiteral("loggingActive"));
    EXPECT_EQ(stored, QStringList{QStringLiteral("reloadAppAfterForceQuit")}) << "only what a first start stores";
}

}  // namespace
}  // namespace plumloft
