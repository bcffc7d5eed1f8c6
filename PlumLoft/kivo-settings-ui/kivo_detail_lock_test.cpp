#include "PlumLoft/kivo-settings-ui/kivo_detail_lock.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTime>

#include "PlumLoft/kivo-settings-ui/testing/fake_kivo_settings_engine.h"
#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

qint64 seconds(Date date) {
    return qint64(date.timeIntervalSince1970());
}

using testing::makeKivo;

Kivo timerLocked(std::optional<qint64> seconds) {
    Kivo kivo = makeKivo();
    kivo.lockSettings = true;
    kivo.lockTypeRaw = QStringLiteral("timer");
    kivo.lockTimerSeconds = seconds;
    return kivo;
}

class KivoDetailLockCountdownTest : public ::testing::Test {
protected:
    KivoDetailLockCountdown countdown_{
        unlocks_, [this](const QString& name, const QVariantMap& properties) {
            events_.push_back(name + QLatin1Char(':') + properties.value(QStringLiteral("method")).toString());
        }};
    testing::FakeKivoSettingsEngine unlocks_;
    std::vector<QString> events_;
};

TEST_F(KivoDetailLockCountdownTest, ATimerLockCountsDownAndThenLiftsOnce) {
    const Kivo kivo = timerLocked(90);
    countdown_.startIfNeeded(kivo);
    EXPECT_EQ(kivoLockMessage(kivo, true, countdown_.remaining()), QStringLiteral("Settings unlock in 1m 30s"));
    countdown_.advance(kivo);
    EXPECT_EQ(lockCountdownText(countdown_.remaining()), QStringLiteral("1m 29s"));
    for (int i = 0; i < 29; ++i) {
        countdown_.advance(kivo);
    }
    EXPECT_EQ(lockCountdownText(countdown_.remaining()), QStringLiteral("1m"));
    countdown_.advance(kivo);
    EXPECT_EQ(lockCountdownText(countdown_.remaining()), QStringLiteral("59s"));
    countdown_.startIfNeeded(kivo);
    EXPECT_EQ(countdown_.remaining(), 59) << "a running countdown is not restarted";
    for (int i = 0; i < 59; ++i) {
        countdown_.advance(kivo);
    }
    EXPECT_EQ(countdown_.remaining(), 0);
    EXPECT_TRUE(unlocks_.isSessionUnlocked(kivo.id));
    EXPECT_FALSE(countdown_.timerLockApplies(kivo));
    countdown_.advance(kivo);
    EXPECT_EQ(events_, std::vector<QString>{QStringLiteral("kivoLockUnlocked:timer")});
}

TEST_F(KivoDetailLockCountdownTest, TheLengthsItStartsFrom) {
    struct Case {
        std::optional<qint64> stored;
        int expected;
    };
    // A length of zero or less would never lift the lock; it counts as the shortest one.
    for (const Case& c : {Case{45, 45}, Case{std::nullopt, 15}, Case{0, 15}, Case{-5, 15}}) {
        KivoDetailLockCountdown countdown(unlocks_, {});
        countdown.startIfNeeded(timerLocked(c.stored));
        EXPECT_EQ(countdown.remaining(), c.expected) << c.stored.value_or(-999);
    }
    Kivo passcode = timerLocked(45);
    passcode.lockTypeRaw = QStringLiteral("passcode");
    countdown_.startIfNeeded(passcode);
    EXPECT_EQ(countdown_.remaining(), 0) << "only a timer lock counts";
}

// A timer lock that arrives from another device while the page is shown counts down from the next tick, instead
// of reading "0s" and holding until the page is shown again.
TEST_F(KivoDetailLockCountdownTest, ALockThatBeginsWhileShownCountsFromTheNextTick) {
    const Kivo open = makeKivo();
    countdown_.startIfNeeded(open);
    const Kivo locked = timerLocked(30);
    countdown_.advance(locked);
    EXPECT_EQ(countdown_.remaining(), 30);
    EXPECT_EQ(kivoLockMessage(locked, true, countdown_.remaining()), QStringLiteral("Settings unlock in 30s"));
    countdown_.advance(locked);
    EXPECT_EQ(countdown_.remaining(), 29);
    countdown_.lockEngaged(locked);
    EXPECT_EQ(countdown_.remaining(), 30);
}

TEST_F(KivoDetailLockCountdownTest, PasscodeUnlockAndReengaging) {
    const Kivo kivo = timerLocked(20);
    countdown_.startIfNeeded(kivo);
    countdown_.advance(kivo);
    countdown_.unlockedWithPasscode(kivo);
    EXPECT_TRUE(unlocks_.isSessionUnlocked(kivo.id));
    EXPECT_EQ(countdown_.remaining(), 19) << "held, not shown";
    countdown_.advance(kivo);
    EXPECT_EQ(countdown_.remaining(), 19);
    EXPECT_EQ(events_, std::vector<QString>{QStringLiteral("kivoLockUnlocked:passcode")});

    countdown_.lockEngaged(kivo);
    EXPECT_FALSE(unlocks_.isSessionUnlocked(kivo.id));
    EXPECT_EQ(countdown_.remaining(), 20) << "a newly engaged lock counts its full length";
}

class KivoDetailTextsTest : public testing::KivoTimeTest {};

TEST_F(KivoDetailTextsTest, BreakNotice) {
    const Date now = at(3, 4, 15);
    Kivo off = makeKivo();
    off.isDisabled = true;
    Kivo laterToday = makeKivo();
    laterToday.disabledUntil = seconds(at(3, 4, 15, 30));
    Kivo anotherDay = makeKivo();
    anotherDay.disabledUntil = seconds(at(3, 5, 9));
    Kivo ended = makeKivo();
    ended.disabledUntil = seconds(at(3, 4, 14));
    const QString onBreak = QStringLiteral("Kivo is on break. Re-enable now to turn blocks back on.");
    EXPECT_EQ(kivoBreakNoticeText(off, now, berlin_), onBreak);
    EXPECT_EQ(kivoBreakNoticeText(ended, now, berlin_), onBreak);
    // The locale's short time; in US English "3:30 PM" (newer locale data puts a narrow space before PM).
    const QString time = QLocale().toString(QTime(15, 30), QLocale::ShortFormat);
    EXPECT_TRUE(time.startsWith(QStringLiteral("3:30"))) << time.toStdString();
    EXPECT_EQ(kivoBreakNoticeText(laterToday, now, berlin_),
              QStringLiteral("Kivo disabled until %1.\nRe-enable now to turn blocks back on.").arg(time));
    EXPECT_EQ(kivoBreakNoticeText(anotherDay, now, berlin_),
              QStringLiteral("Kivo disabled until Mar 5.\nRe-enable now to turn blocks back on."));
}

TEST_F(KivoDetailTextsTest, DisableDialogMessage) {
    const Date now = at(3, 4, 15);
    Kivo threeDays = makeKivo();
    threeDays.streakStartDate = seconds(at(3, 1, 15));
    Kivo today = makeKivo();
    today.streakStartDate = seconds(at(3, 4, 9));
    const QString plain = QStringLiteral("Select how long you want to take a break.");
    struct Case {
        Kivo kivo;
        int people;
        bool hide;
        QString expected;
    };
    const Case cases[] = {
        {threeDays, 1, false, QStringLiteral("Disabling or taking a break will end your\n3-day streak.")},
        {threeDays, 0, false, QStringLiteral("Disabling or taking a break will end your\n3-day streak.")},
        {threeDays, 2, false, QStringLiteral("Disabling or taking a break will end the group's\n3-day streak.")},
        {threeDays, 1, true, plain},
        {today, 1, false, plain},
        {makeKivo(), 1, false, plain},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kivoDisableDialogMessage(c.kivo, c.people, c.hide, now, berlin_), c.expected);
    }
}

}  // namespace
}  // namespace plumloft
