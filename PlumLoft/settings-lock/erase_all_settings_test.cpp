#include "PlumLoft/settings-lock/erase_all_settings.h"

#include <gmock/gmock.h>

#include "PlumLoft/settings-lock/testing/lock_fixture.h"
#include "platform/foundation/defaults.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;

class EraseAllSettingsTest : public testing::LockFixture {
protected:
    EraseAllSettingsTest() {
        EraseAllSettings::setRelaunchAfterReset([this] {
            ++relaunches_;
            return relaunchFollows_;
        });
        shared().setString(QStringLiteral("rizovOdurivInstances"), QStringLiteral("[groups]"));
        shared().setString(QStringLiteral("socialUserId"), QStringLiteral("user-1"));
        shared().setString(QStringLiteral("macKivos_v1"), QStringLiteral("[kivos]"));
        shared().setBool(QStringLiteral("quickDisableKivosEnabled"), true);
        standard().setBool(QStringLiteral("NSWindowFrame"), true);
        relaunchSuite().setBool(QStringLiteral("relaunchEnabled"), true);
        lock({LockMethod::passcode, LockMethod::timer});
    }
    ~EraseAllSettingsTest() override { EraseAllSettings::setRelaunchAfterReset(nullptr); }

    static Defaults& shared() { return sharedDefaults(); }
    static Defaults& standard() { return Defaults::standard(); }
    static Defaults& relaunchSuite() { return Defaults::suite(QStringLiteral("PlumLoft.relaunch")); }
    static QStringList storedKeys(Defaults& suite) {
        QStringList keys = suite.allKeys();
        keys.removeAll(QStringLiteral("loggingActive"));
        keys.sort();
        return keys;
    }

    int relaunches_ = 0;
    bool relaunchFollows_ = true;
};

TEST_F(EraseAllSettingsTest, WithNoKivoLockEverySettingGoesAndNothingComesBack) {
    eraseAllSettings(standard(), shared(), kivo_);
    EXPECT_TRUE(storedKeys(shared()).isEmpty());
    EXPECT_TRUE(storedKeys(standard()).isEmpty());
    EXPECT_TRUE(relaunchSuite().boolForKey(QStringLiteral("relaunchEnabled"))) << "the relaunch suite is not touched";
    EXPECT_EQ(relaunches_, 1);
    EXPECT_THAT(log().toStdString(), HasSubstr("{SETT} Erased all settings"));

    // Until the process ends, objects holding the old values cannot write them back.
    settings_->setLockTimerEnabled(true);
    settings_->setPasscode(QStringLiteral("1111"), *gate_);
    shared().setString(QStringLiteral("macKivos_v1"), QStringLiteral("[old kivos]"));
    EXPECT_TRUE(storedKeys(shared()).isEmpty());
    Defaults::resetAllForTesting();
    EXPECT_TRUE(storedKeys(sharedDefaults()).isEmpty()) << "nothing reached the file either";
    relaunchSuite().setBool(QStringLiteral("cleanShutdown"), true);
    EXPECT_TRUE(relaunchSuite().boolForKey(QStringLiteral("cleanShutdown"))) << "the relaunch bookkeeping still works";
}

TEST_F(EraseAllSettingsTest, AKivoLockKeepsTheKivosAndTheSignIn) {
    kivo_.setSettingsLockingKivo(kivoWithLock(QStringLiteral("passcode")));
    eraseAllSettings(standard(), shared(), kivo_);
    EXPECT_EQ(storedKeys(shared()), (QStringList{QStringLiteral("macKivos_v1"), QStringLiteral("quickDisableKivosEnabled"),
                                                 QStringLiteral("reloadAppAfterForceQuit"), QStringLiteral("socialUserId")}));
    EXPECT_EQ(shared().stringForKey(QStringLiteral("macKivos_v1")), QStringLiteral("[kivos]"));
    EXPECT_TRUE(storedKeys(standard()).isEmpty());
    EXPECT_THAT(log().toStdString(),
                HasSubstr("{SETT} Erased all settings but the kivos (kivo-7 is locked); kept [\"macKivos_v1\", "
                          "\"quickDisableKivosEnabled\", \"reloadAppAfterForceQuit\", \"socialUserId\"]"));
    EXPECT_EQ(events().back(), QStringLiteral("settingsErasedKeepingKivos"));
    EXPECT_EQ(lastProperties().value(QStringLiteral("lockType")), QVariant(QStringLiteral("passcode")));

    kivo_.setSettingsLockingKivo(kivoWithLock(std::nullopt));
    eraseAllSettings(standard(), shared(), kivo_);
    EXPECT_EQ(lastProperties().value(QStringLiteral("lockType")), QVariant(QStringLiteral("kivo")));
}

TEST_F(EraseAllSettingsTest, WithoutARelaunchTheSettingsReloadFromTheEmptiedStores) {
    relaunchFollows_ = false;
    Subscription reload = EraseAllSettings::addReloader([this] { settings_->reloadFromStore(); });
    eraseAllSettings(standard(), shared(), kivo_);
    EXPECT_EQ(relaunches_, 1);
    EXPECT_FALSE(settings_->hasPasscode()) << "the old passcode cannot come back";
    EXPECT_TRUE(settings_->activeLockMethods().empty());
    EXPECT_FALSE(gate_->isLocked());

    // The process goes on: what the user sets now is stored again.
    settings_->setLockTimerEnabled(true);
    EXPECT_TRUE(shared().boolForKey(QString::fromLatin1(SettingsKeys::lockSettings)));

    reload.reset();
    bool reloaded = false;
    Subscription other = EraseAllSettings::addReloader([&] { reloaded = true; });
    eraseAllSettings(standard(), shared(), kivo_);
    EXPECT_TRUE(reloaded);
}

TEST(EraseAllSettingsKeysTest, ExactlyThirteenKeysAreKeptWhileAKivoLocks) {
    int kept = 0;
    for (const char* key : {"macKivos_v1", "quickDisableKivosEnabled", "quickDisableKivosPromptAnswered", "macKivoPendingSyncIds",
                            "macDeviceId", "launchAtLoginIntended", "hasMigratedLaunchAtLoginIntent", "reloadAppAfterForceQuit",
                            "socialUserId", "socialUserName", "appleUserId", "signInProvider", "signInEmail"}) {
        kept += EraseAllSettings::keepsKeyWhileKivoLocks(QString::fromLatin1(key));
    }
    EXPECT_EQ(kept, 13);
    for (const char* key :
         {"enteredPasscode", "passcodeSettingEnabled", "rizovOdurivInstances", "shieldLockSettings", "MacKivos_v1", ""}) {
        EXPECT_FALSE(EraseAllSettings::keepsKeyWhileKivoLocks(QString::fromLatin1(key))) << key;
    }
}

}  // namespace
}  // namespace plumloft
