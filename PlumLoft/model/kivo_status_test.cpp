#include "PlumLoft/model/kivo_status.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

using testing::session;

class KivoStatusTest : public testing::KivoTimeTest {};

TEST_F(KivoStatusTest, StatusLines) {
    using Case = KivoMacStatus::Case;
    setNow(at(3, 4, 14));
    struct Row {
        KivoMacStatus status;
        const char* title;
    };
    const Row rows[] = {
        {KivoMacStatus::outsideSchedule(std::nullopt), "On break"},
        {KivoMacStatus::outsideSchedule(at(3, 4, 21)), "Active 9pm"},
        {KivoMacStatus::outsideSchedule(at(3, 4, 21, 30)), "Active 9:30pm"},
        {KivoMacStatus::outsideSchedule(at(3, 4, 21, 15)), "Active 9pm"},
        {KivoMacStatus::outsideSchedule(at(3, 5, 9)), "Active Tomorrow"},
        {KivoMacStatus::outsideSchedule(at(3, 9, 9)), "Active Monday"},
        {KivoMacStatus::of(Case::disabled), "Off"},
        {KivoMacStatus::of(Case::onTemporaryBreak), "On break"},
        {KivoMacStatus::of(Case::blocking), "Apps are blocked"},
        {KivoMacStatus::of(Case::inRangeIdle), "Apps aren't blocked"},
        {KivoMacStatus::of(Case::outOfRange), "Apps aren't blocked"},
        {KivoMacStatus::of(Case::updatingPosition), "Updating position..."},
        {KivoMacStatus::of(Case::noSignal), "Can't reach your kivo right now"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.status.title(), QString::fromLatin1(row.title)) << row.title;
    }
    EXPECT_EQ(KivoMacStatus::outsideSchedule(at(3, 4, 21, 15)).title(at(3, 4, 21, 5), berlin_), QStringLiteral("Active 9:15pm"));
}

TEST_F(KivoStatusTest, StatusesCompareTheirNextStart) {
    EXPECT_EQ(KivoMacStatus::outsideSchedule(std::nullopt), KivoMacStatus::outsideSchedule(std::nullopt));
    EXPECT_NE(KivoMacStatus::outsideSchedule(std::nullopt), KivoMacStatus::outsideSchedule(at(3, 4, 21)));
    EXPECT_NE(KivoMacStatus::outsideSchedule(at(3, 4, 22)), KivoMacStatus::outsideSchedule(at(3, 4, 21)));
    EXPECT_EQ(KivoMacStatus::of(KivoMacStatus::Case::blocking), KivoMacStatus::of(KivoMacStatus::Case::blocking));
    EXPECT_NE(KivoMacStatus::of(KivoMacStatus::Case::inRangeIdle), KivoMacStatus::of(KivoMacStatus::Case::outOfRange));
}

TEST_F(KivoStatusTest, LockTimerTitles) {
    const char* const expected[] = {"15 seconds", "30 seconds", "45 seconds", "1 minute", "2 minutes", "5 minutes",
                                    "10 minutes", "15 minutes", "30 minutes", "1 hour",   "2 hours",   "3 hours"};
    for (size_t i = 0; i < kAllKivoLockTimerOptions.size(); ++i) {
        EXPECT_EQ(title(kAllKivoLockTimerOptions[i]), QString::fromLatin1(expected[i]));
    }
}

TEST_F(KivoStatusTest, HowASettingsLockIsLifted) {
    struct Case {
        std::optional<const char*> lockType;
        const char* mode;
        bool bluetooth;
        const char* message;
        const char* analyticsName;
    };
    const Case cases[] = {
        {"passcode", "outside", false, "Settings are locked. Enter your passcode to unlock.", "passcode"},
        {"timer", "inside", true, "Settings are locked until the countdown timer ends.", "timer"},
        {"kivo", "outside", true, "Settings are locked. Move inside the kivo to unlock.", "kivo"},
        {std::nullopt, "inside", true, "Settings are locked. Move outside the kivo to unlock.", "kivo"},
        {"Timer", "outside", false, "Settings are locked. Enable Bluetooth and move inside the kivo to unlock.", "kivo"},
        {std::nullopt, "Outside", false, "Settings are locked. Enable Bluetooth and move outside the kivo to unlock.", "kivo"},
    };
    for (const Case& c : cases) {
        Kivo kivo = testing::makeKivo();
        kivo.lockTypeRaw = testing::optionalText(c.lockType);
        kivo.modeRaw = QString::fromLatin1(c.mode);
        EXPECT_EQ(kivoSettingsLockMessage(kivo, c.bluetooth), QString::fromLatin1(c.message)) << c.message;
        EXPECT_EQ(kivoLockTypeName(kivo), QString::fromLatin1(c.analyticsName));
    }
}

TEST_F(KivoStatusTest, LiveActivityOfAFixedLengthAndARestOfDaySession) {
    KivoFocusSession fixed = session("S1", wholeSeconds(at(3, 4, 14)), wholeSeconds(at(3, 4, 14, 25)));
    const QVariantMap payload = fixed.activityPayload(QStringLiteral("Desk"));
    EXPECT_EQ(payload, (QVariantMap{
                           {QStringLiteral("version"), qint64(1)},
                           {QStringLiteral("revision"), qint64(2)},
                           {QStringLiteral("kind"), QStringLiteral("focus")},
                           {QStringLiteral("phase"), QStringLiteral("running")},
                           {QStringLiteral("title"), QStringLiteral("Desk")},
                           {QStringLiteral("body"), QStringLiteral("Apps are blocked until 2:25 PM.")},
                           {QStringLiteral("scheduledAt"), double(wholeSeconds(at(3, 4, 14)))},
                           {QStringLiteral("durationMinutes"), qint64(25)},
                           {QStringLiteral("expiresAt"), double(wholeSeconds(at(3, 4, 14, 25)))},
                       }));

    KivoFocusSession restOfDay = session("S2", wholeSeconds(at(3, 4, 20)), wholeSeconds(at(3, 4, 22)));
    restOfDay.unblocksAt = wholeSeconds(at(3, 5, 7));
    const QVariantMap rest = restOfDay.activityPayload(QStringLiteral("Desk"));
    EXPECT_EQ(rest.value(QStringLiteral("headline")), QStringLiteral("Rest of day"));
    EXPECT_FALSE(rest.contains(QStringLiteral("durationMinutes")));
    EXPECT_EQ(rest.value(QStringLiteral("body")), QStringLiteral("Apps are blocked until 7:00 AM."));
    EXPECT_EQ(rest.value(QStringLiteral("expiresAt")), double(wholeSeconds(at(3, 4, 22))));
    EXPECT_EQ(rest.size(), 9);
}

}  // namespace
}  // namespace plumloft
