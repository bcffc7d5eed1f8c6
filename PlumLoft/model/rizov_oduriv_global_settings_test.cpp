#include "PlumLoft/model/rizov_oduriv_global_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/model/passcode_record.h"
#include "PlumLoft/model/testing/global_settings_fixture.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::texts;

std::vector<QString> optionLabels(const std::vector<WebsitesOption>& options) {
    std::vector<QString> result;
    for (const auto& option : options) {
        result.push_back(option.label);
    }
    return result;
}

using GlobalSettingsTest = testing::GlobalSettingsFixture;

TEST_F(GlobalSettingsTest, FirstStartWithAnEmptySuite) {
    services_.keepRunning = false;
    auto settings = restart();
    EXPECT_FALSE(*settings->disableQuit) << "the cohort default";
    EXPECT_TRUE(*settings->allowForgotPasscodeEnabled);
    EXPECT_FALSE(*settings->reEnableLockWhenAppLosesFocus);
    EXPECT_TRUE(*settings->reloadAppAfterForceQuit);
    EXPECT_EQ(*settings->showWindowShortcutKeyCode, 1u);
    EXPECT_EQ(*settings->showWindowShortcutModifiers, 2560u);
    EXPECT_EQ(*settings->lockSettingsTimesIndex, 0);
    EXPECT_EQ(*settings->disableBlockingTimesIndex, 0);
    EXPECT_EQ(*settings->lockQuickDisableTimesIndex, 0);
    EXPECT_EQ(*settings->countOpenSelectedOptionIndex, 0);
    EXPECT_EQ(*settings->startOfDayHour, 0);
    EXPECT_EQ(*settings->disableBlockingTimeString, QStringLiteral("2 minutes"));
    EXPECT_EQ(*settings->blockingDisabledUntil, std::nullopt);
    EXPECT_FALSE(settings->hasPasscode());

    // Only the relaunch default is stored at creation, with one log line and one event.
    QStringList stored = suite().allKeys();
    stored.removeAll(QStringLiteral("loggingActive"));  // the log's own switch
    EXPECT_EQ(stored, QStringList{QStringLiteral("reloadAppAfterForceQuit")});
    EXPECT_TRUE(suite().boolForKey(QStringLiteral("reloadAppAfterForceQuit")));
    settings = restart();
    settings->applyRelaunchDefault();
    EXPECT_EQ(eventNames(), texts({"relaunchOnByDefault"}));
    const std::string log = home_.readLog().toStdString();
    EXPECT_THAT(log, HasSubstr("{ APP} Relaunch after force quit on by default"));
    EXPECT_EQ(log.find("Relaunch after"), log.rfind("Relaunch after"));
}

TEST_F(GlobalSettingsTest, SettingsRoundTripThroughTheSuiteFile) {
    auto settings = restart();
    // Operations store what they own; screens store the rest under the keys they change.
    settings->lockSettings.set(true);
    settings->lockSettingsTimesIndex.set(7);
    settings->saveLockSettings();
    settings->startOfDayHour.set(4);
    settings->saveStartOfDayHour();
    settings->disableBlockingTimesIndex.set(6);
    settings->saveDisableBlockingTimesIndex();
    settings->showWindowShortcutKeyCode.set(12);
    settings->showWindowShortcutModifiers.set(256 | 2048);
    settings->saveShowWindowShortcut();
    settings->launchAtLoginIntended.set(true);
    settings->blockingDisabledUntil.set(Date::fromSecondsSince1970(1'700'003'600.5));
    ASSERT_TRUE(settings->storePasscode(QStringLiteral("2580")));
    suite().setBool(QString::fromLatin1(SettingsKeys::disableQuit), false);
    suite().setBool(QString::fromLatin1(SettingsKeys::hideStreaks), true);
    suite().setBool(QString::fromLatin1(SettingsKeys::hideUnlockTimer), true);
    suite().setBool(QString::fromLatin1(SettingsKeys::passcodeSettingEnabled), true);
    suite().setBool(QString::fromLatin1(SettingsKeys::lockQuickDisableButtonEnabled), true);
    suite().setInteger(QString::fromLatin1(SettingsKeys::lockQuickDisableTimesIndex), 3);
    suite().setBool(QString::fromLatin1(SettingsKeys::allowForgotPasscodeEnabled), false);
    suite().setBool(QString::fromLatin1(SettingsKeys::reEnableLockWhenAppLosesFocus), true);
    suite().setInteger(QString::fromLatin1(SettingsKeys::countOpenSelectedOptionIndex), 1);
    suite().setBool(QString::fromLatin1(SettingsKeys::reloadAppAfterForceQuit), false);
    suite().setBool(QString::fromLatin1(SettingsKeys::onboardingCompleted), true);
    const QString record = *settings->enteredPasscode;

    services_.keepRunning = true;
    settings = restart();
    EXPECT_FALSE(*settings->disableQuit) << "a stored choice beats the cohort default";
    EXPECT_TRUE(*settings->hideStreaks);
    EXPECT_TRUE(*settings->onboardingCompleted);
    EXPECT_TRUE(*settings->lockSettings);
    EXPECT_EQ(*settings->lockSettingsTimesIndex, 7);
    EXPECT_TRUE(*settings->passcodeSettingEnabled);
    EXPECT_FALSE(*settings->passcodeSessionEnabled);
    EXPECT_EQ(*settings->enteredPasscode, record);
    EXPECT_TRUE(settings->passcodeMatches(QStringLiteral("2580")));
    EXPECT_TRUE(*settings->hideUnlockTimer);
    EXPECT_EQ(*settings->startOfDayHour, 4);
    EXPECT_EQ(*settings->disableBlockingTimesIndex, 6);
    EXPECT_EQ(*settings->disableBlockingTimeString, QStringLiteral("2 hours"));
    EXPECT_TRUE(*settings->lockQuickDisableButtonEnabled);
    EXPECT_EQ(*settings->lockQuickDisableTimesIndex, 3);
    EXPECT_EQ(*settings->blockingDisabledUntil, Date::fromSecondsSince1970(1'700'003'600.5));
    EXPECT_FALSE(*settings->allowForgotPasscodeEnabled);
    EXPECT_TRUE(*settings->reEnableLockWhenAppLosesFocus);
    EXPECT_EQ(*settings->countOpenSelectedOptionIndex, 1);
    EXPECT_FALSE(*settings->reloadAppAfterForceQuit);
    EXPECT_EQ(*settings->showWindowShortcutKeyCode, 12u);
    EXPECT_EQ(*settings->showWindowShortcutModifiers, 2304u);
    EXPECT_TRUE(*settings->launchAtLoginIntended);
    EXPECT_FALSE(*settings->processingOnSubWindow);

    EXPECT_EQ(services_.registered, (std::vector<std::pair<uint32_t, uint32_t>>{{12, 2304}}));
    EXPECT_EQ(eventNames(), texts({"relaunchOnByDefault", "globalSettingsStartOfDayHour", "globalSettings-ShowWindowShortcut"}));
    EXPECT_EQ(selfHosted_.events()[1].properties->value(QStringLiteral("hour")), QVariant(4));
    EXPECT_EQ(selfHosted_.events()[2].properties->value(QStringLiteral("shortcut")).toString(),
              QStringLiteral("\u2325\u2318Key 12"));
}

TEST_F(GlobalSettingsTest, OnlyTwoPropertiesStoreThemselves) {
    auto settings = restart();
    settings->hideStreaks.set(true);
    settings->disableBlockingTimesIndex.set(4);
    settings->lockSettings.set(true);
    EXPECT_FALSE(suite().contains(QString::fromLatin1(SettingsKeys::hideStreaks)));
    EXPECT_FALSE(suite().contains(QString::fromLatin1(SettingsKeys::disableBlockingTimesIndex)));
    EXPECT_FALSE(suite().contains(QString::fromLatin1(SettingsKeys::lockSettings)));

    settings->launchAtLoginIntended.set(true);
    EXPECT_TRUE(suite().boolForKey(QString::fromLatin1(SettingsKeys::launchAtLoginIntended)));
    settings->launchAtLoginIntended.set(false);
    EXPECT_TRUE(suite().contains(QString::fromLatin1(SettingsKeys::launchAtLoginIntended)));
    EXPECT_FALSE(suite().boolForKey(QString::fromLatin1(SettingsKeys::launchAtLoginIntended)));
}

TEST_F(GlobalSettingsTest, QuitProtectionFollowsTheCohortUntilTheUserChooses) {
    suite().setString(QString::fromLatin1(SettingsKeys::disableQuit), QStringLiteral("true"));
    services_.keepRunning = false;
    auto settings = restart();
    EXPECT_FALSE(*settings->disableQuit) << "a stored text is no choice";

    services_.keepRunning = true;
    settings->applyKeepRunningDefault();
    EXPECT_TRUE(*settings->disableQuit);
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{ APP} Disable Quit default is now on (remote config)"));
    EXPECT_EQ(suite().stringForKey(QString::fromLatin1(SettingsKeys::disableQuit)), QStringLiteral("true"))
        << "the default is never stored";

    suite().setBool(QString::fromLatin1(SettingsKeys::disableQuit), false);
    settings->disableQuit.set(false);
    settings->applyKeepRunningDefault();
    EXPECT_FALSE(*settings->disableQuit);
}

TEST_F(GlobalSettingsTest, QuickDisableRunsUntilItsStoredEnd) {
    auto settings = restart();
    settings->disableBlockingTimesIndex.set(5);
    settings->startBlockingDisable();
    const Date end = loop_.now() + 3600;
    EXPECT_EQ(*settings->blockingDisabledUntil, end);
    EXPECT_EQ(suite().dateForKey(QString::fromLatin1(SettingsKeys::blockingDisabledUntil)), end);
    EXPECT_TRUE(settings->isBlockingDisabled());
    EXPECT_EQ(settings->blockingDisabledSecondsLeft(), 3600);
    suite().remove(QString::fromLatin1(SettingsKeys::blockingDisabledUntil));
    settings->saveBlockingDisabledUntil();
    EXPECT_EQ(suite().dateForKey(QString::fromLatin1(SettingsKeys::blockingDisabledUntil)), end) << "the explicit save";

    loop_.advance(3600 - 0.6);
    EXPECT_TRUE(settings->isBlockingDisabled());
    EXPECT_EQ(settings->blockingDisabledSecondsLeft(), 0) << "under a second left";
    loop_.advance(1);
    EXPECT_FALSE(settings->isBlockingDisabled()) << "a past end needs no timer";
    EXPECT_TRUE(settings->blockingDisabledUntil->has_value());

    settings->blockingDisabledUntil.set(std::nullopt);
    EXPECT_FALSE(suite().contains(QString::fromLatin1(SettingsKeys::blockingDisabledUntil)));
    EXPECT_EQ(settings->blockingDisabledSecondsLeft(), 0);

    // An index written elsewhere beyond the table suspends for the longest entry rather than failing.
    settings->disableBlockingTimesIndex.set(40);
    settings->saveDisableBlockingTimesIndex();
    EXPECT_EQ(*settings->disableBlockingTimeString, QStringLiteral("24 hours"));
    settings->startBlockingDisable();
    EXPECT_EQ(*settings->blockingDisabledUntil, loop_.now() + 86400);
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("Stored quick-disable length index 40 is outside its table; using 10"));

    // Only a stored date is an end: a number or a text under the key leaves blocking on.
    for (const QVariant& stored : {QVariant(qint64{1'800'000'000}), QVariant(QStringLiteral("2030-01-01T00:00:00Z"))}) {
        suite().setObject(QString::fromLatin1(SettingsKeys::blockingDisabledUntil), stored);
        settings = restart();
        EXPECT_EQ(*settings->blockingDisabledUntil, std::nullopt) << stored.toString().toStdString();
        EXPECT_FALSE(settings->isBlockingDisabled());
    }
}

TEST_F(GlobalSettingsTest, StoredIndexesChooseTheirTableEntries) {
    suite().setInteger(QString::fromLatin1(SettingsKeys::lockSettingsTimesIndex), 9);
    suite().setInteger(QString::fromLatin1(SettingsKeys::lockQuickDisableTimesIndex), -3);
    suite().setInteger(QString::fromLatin1(SettingsKeys::disableBlockingTimesIndex), 10);
    auto settings = restart();
    EXPECT_EQ(settings->lockSettingsTime(), 3600);
    EXPECT_EQ(settings->lockQuickDisableTime(), 15) << "below the table reads as its first entry";
    EXPECT_EQ(settings->disableBlockingTime(), 86400);
    settings->lockSettingsTimesIndex.set(12);
    EXPECT_EQ(settings->lockSettingsTime(), 10800);
}

TEST_F(GlobalSettingsTest, DurationPickersAndLabels) {
    auto settings = restart();
    EXPECT_EQ(optionLabels(settings->disableBlockingTimeLabels()),
              texts({"2 minutes", "5 minutes", "10 minutes", "15 minutes", "30 minutes", "60 minutes", "2 hours", "3 hours",
                     "6 hours", "12 hours", "24 hours"}));
    EXPECT_EQ(optionLabels(settings->lockQuickDisableTimeLabels()),
              texts({"15 seconds", "30 seconds", "45 seconds", "60 seconds", "2 minutes", "5 minutes", "10 minutes", "15 minutes",
                     "30 minutes", "1 hour", "2 hours", "3 hours"}));
    const std::pair<int, const char*> chosen[] = {{0, "2 minutes"}, {4, "30 minutes"}, {5, "1 hour"}, {10, "24 hours"}};
    for (const auto& [index, label] : chosen) {
        settings->disableBlockingTimesIndex.set(index);
        settings->saveDisableBlockingTimesIndex();
        EXPECT_EQ(*settings->disableBlockingTimeString, QString::fromUtf8(label));
    }
    EXPECT_EQ(RizovOdurivGlobalSettings::countOpenOptions(),
              (QStringList{QStringLiteral("Per app"), QStringLiteral("per app group")}));
}

TEST_F(GlobalSettingsTest, HotkeyNeedsItsKeyCodeAndAFittingRange) {
    suite().setInteger(QString::fromLatin1(SettingsKeys::showWindowHotKeyModifiers), 256);
    auto settings = restart();
    EXPECT_EQ(*settings->showWindowShortcutKeyCode, 1u);
    EXPECT_EQ(*settings->showWindowShortcutModifiers, 2560u) << "modifiers alone are ignored";

    suite().setInteger(QString::fromLatin1(SettingsKeys::showWindowHotKeyKeyCode), 5'000'000'000);
    settings = restart();
    EXPECT_EQ(*settings->showWindowShortcutKeyCode, 1u);
    EXPECT_EQ(*settings->showWindowShortcutModifiers, 2560u);
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{SETT} Stored show-window hotkey 5000000000/256 is out of range"));
    EXPECT_TRUE(services_.registered.empty()) << "loading registers nothing";
}

// A combination the system refuses is neither stored nor kept in the settings: the old one stays in force.
TEST_F(GlobalSettingsTest, AHotkeyThatCannotBeRegisteredIsNotSaved) {
    suite().setInteger(QString::fromLatin1(SettingsKeys::showWindowHotKeyKeyCode), 3);
    suite().setInteger(QString::fromLatin1(SettingsKeys::showWindowHotKeyModifiers), 4096);
    auto settings = restart();
    services_.registers = false;
    settings->showWindowShortcutKeyCode.set(12);
    settings->showWindowShortcutModifiers.set(2304);
    EXPECT_FALSE(settings->saveShowWindowShortcut());

    EXPECT_EQ(services_.registered, (std::vector<std::pair<uint32_t, uint32_t>>{{12, 2304}}));
    EXPECT_EQ(suite().integerForKey(QString::fromLatin1(SettingsKeys::showWindowHotKeyKeyCode)), 3);
    EXPECT_EQ(suite().integerForKey(QString::fromLatin1(SettingsKeys::showWindowHotKeyModifiers)), 4096);
    EXPECT_EQ(*settings->showWindowShortcutKeyCode, 3u);
    EXPECT_EQ(*settings->showWindowShortcutModifiers, 4096u);
    EXPECT_EQ(eventNames(), texts({"relaunchOnByDefault"})) << "no save, no event";

    services_.registers = true;
    settings->showWindowShortcutKeyCode.set(12);
    settings->showWindowShortcutModifiers.set(2304);
    EXPECT_TRUE(settings->saveShowWindowShortcut());
    EXPECT_EQ(suite().integerForKey(QString::fromLatin1(SettingsKeys::showWindowHotKeyKeyCode)), 12);
}

TEST_F(GlobalSettingsTest, SubWindowFlagClearsTwoSecondsLater) {
    auto settings = restart();
    settings->processingOnSubWindow.set(true);
    settings->clearSubWindowFlagSoon();
    loop_.advance(1.9);
    EXPECT_TRUE(*settings->processingOnSubWindow);
    loop_.advance(0.2);
    EXPECT_FALSE(*settings->processingOnSubWindow);

    settings->clearSubWindowFlagSoon();
    settings.reset();
    loop_.advance(3);  // the delayed task finds the object gone and does nothing
}

// Whatever an earlier version kept in the clear is hashed at once and still opens the lock.
TEST_F(GlobalSettingsTest, LegacyPlainPasscodesOfAnyLengthBecomeRecords) {
    for (const char* plain : {"12345", "7", "042713"}) {
        SCOPED_TRACE(plain);
        suite().setString(QString::fromLatin1(SettingsKeys::enteredPasscode), QString::fromLatin1(plain));
        auto settings = restart();
        EXPECT_TRUE(PasscodeRecord::isRecord(*settings->enteredPasscode));
        EXPECT_TRUE(settings->passcodeMatches(QString::fromLatin1(plain)));
        EXPECT_FALSE(settings->passcodeMatches(QString::fromLatin1(plain) + QLatin1Char('0')));
    }
}

TEST_F(GlobalSettingsTest, LegacyPlainPasscodeBecomesARecordAtOnce) {
    suite().setString(QString::fromLatin1(SettingsKeys::enteredPasscode), QStringLiteral("0427"));
    auto settings = restart();
    const QString stored = suite().stringForKey(QString::fromLatin1(SettingsKeys::enteredPasscode)).value();
    EXPECT_TRUE(PasscodeRecord::isRecord(stored));
    EXPECT_EQ(*settings->enteredPasscode, stored);
    EXPECT_TRUE(settings->hasPasscode());
    EXPECT_TRUE(settings->passcodeMatches(QStringLiteral("0427")));
    EXPECT_FALSE(settings->passcodeMatches(QStringLiteral("0428")));
    EXPECT_FALSE(settings->passcodeMatches(QStringLiteral("427")));
    EXPECT_THAT(suiteFile().toStdString(), Not(HasSubstr("0427")));
    EXPECT_THAT(home_.readLog().toStdString(), Not(HasSubstr("0427")));
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{SETT} Stored passcode converted to a hashed record"));

    settings = restart();
    EXPECT_EQ(*settings->enteredPasscode, stored) << "a record is kept as it is";
}

// Screens check the passcode through verifyPasscodeLater: the answer comes on the main loop, in order, for the
// record stored at the call, and never to settings that are gone (under AddressSanitizer, a use after free).
TEST_F(GlobalSettingsTest, PasscodeChecksAnswerLaterOnTheMainLoop) {
    auto settings = restart();
    std::vector<std::pair<QString, bool>> answers;
    const auto check = [&](const QString& entry) {
        settings->verifyPasscodeLater(entry, [&answers, entry](bool matches) {
            EXPECT_TRUE(RunLoop::main().isLoopThread());
            answers.emplace_back(entry, matches);
        });
    };
    const auto settle = [&] {
        settings->waitForPasscodeWorkForTesting();
        loop_.runUntilIdle();
    };

    check(QStringLiteral("1234"));
    EXPECT_TRUE(answers.empty()) << "no passcode: still answered later";
    settle();
    EXPECT_EQ(answers, (std::vector<std::pair<QString, bool>>{{QStringLiteral("1234"), false}}));

    answers.clear();
    ASSERT_TRUE(settings->storePasscode(QStringLiteral("4321")));
    check(QStringLiteral("4321"));
    check(QStringLiteral("1234"));
    ASSERT_TRUE(settings->storePasscode(QStringLiteral("1234")));  // the checks under way keep their record
    settings->waitForPasscodeWorkForTesting();
    EXPECT_TRUE(answers.empty()) << "the worker hands its answers to the main loop";
    loop_.runUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::pair<QString, bool>>{{QStringLiteral("4321"), true}, {QStringLiteral("1234"), false}}));

    answers.clear();
    check(QStringLiteral("1234"));
    settings.reset();
    loop_.runUntilIdle();
    EXPECT_TRUE(answers.empty()) << "settings gone before the answer: nobody is told";
}

TEST_F(GlobalSettingsTest, PasscodeRecordsAreSaltedAndUnreadableOnesMatchNothing) {
    auto settings = restart();
    EXPECT_FALSE(settings->passcodeMatches(QStringLiteral("1234")));
    ASSERT_TRUE(settings->storePasscode(QStringLiteral("1234")));
    const QString first = *settings->enteredPasscode;
    ASSERT_TRUE(settings->storePasscode(QStringLiteral("1234")));
    EXPECT_NE(*settings->enteredPasscode, first) << "a fresh salt each time";
    EXPECT_TRUE(settings->passcodeMatches(QStringLiteral("1234")));
    const QStringList parts = first.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
    EXPECT_EQ(parts[1].toInt(), PasscodeRecord::kIterations);
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);

    const QString unreadable[] = {
        QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"),
        QStringLiteral("pbkdf2-sha256$999999999$") + parts[2] + QLatin1Char('$') + parts[3],
        parts[0] + QLatin1Char('$') + parts[1] + QLatin1Char('$') + parts[2] + QStringLiteral("$short"),
        QStringLiteral("pbkdf2-sha1$") + parts[1] + QLatin1Char('$') + parts[2] + QLatin1Char('$') + parts[3],
    };
    for (const QString& record : unreadable) {
        suite().setString(QString::fromLatin1(SettingsKeys::enteredPasscode), record);
        settings = restart();
        EXPECT_TRUE(settings->hasPasscode()) << record.toStdString();
        EXPECT_FALSE(settings->passcodeMatches(QStringLiteral("1234"))) << record.toStdString();
    }
}

}  // namespace
}  // namespace plumloft
