#include "PlumLoft/kivo-kit-ui/kivo_kit_rules.h"

#include <gtest/gtest.h>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-kit-ui/kivo_exit_copy.h"
#include "PlumLoft/model/testing/kivo_test_support.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using testing::makeKivo;

KivoMemberDisplay member(const char* userId, bool owner) {
    KivoMemberDisplay row;
    row.userId = QString::fromLatin1(userId);
    row.isOwner = owner;
    return row;
}

TEST(KivoExitCopyTest, TheOnlyOwnerForgetsAndEverybodyElseLeaves) {
    Kivo owned = makeKivo();
    owned.isCloudOwner = true;
    Kivo neverSynced = makeKivo();
    Kivo joined = makeKivo();
    joined.isCloudOwner = false;
    Kivo joinedAway = joined;
    joinedAway.modeRaw = QStringLiteral("outside");
    Kivo joinedOddMode = joined;
    joinedOddMode.modeRaw = QStringLiteral("sideways");

    const auto me = member("U1", true);
    const QString forgetStreak =
        QStringLiteral("Forgetting this kivo will end your 12-day streak. Kivo will need to be set up again");
    const QString leaveInside = QStringLiteral(
        "Leaving while inside kivo will end your 5-day group streak for all members. Walk outside first to preserve the group's "
        "streak");
    const QString leaveOutside = QStringLiteral(
        "Leaving while outside kivo will end your 5-day group streak for all members. Walk inside first to preserve the group's "
        "streak");
    const QString removed = QStringLiteral("You will be removed from this kivo group.");
    struct Case {
        const char* name;
        const Kivo& kivo;
        std::vector<KivoMemberDisplay> members;
        bool engaged;
        qint64 streak;
        bool forget;
        QString message;
    };
    const std::vector<Case> cases = {
        {"only owner with a streak", owned, {me, member("U2", false)}, false, 12, true, forgetStreak},
        {"forget warns whether engaged or not", owned, {me}, true, 12, true, forgetStreak},
        {"only owner without a streak", owned, {me}, false, 0, true, QStringLiteral("Kivo will need to be set up again")},
        {"never synced, no members", neverSynced, {}, false, 0, true, QStringLiteral("Kivo will need to be set up again")},
        {"one owner on two devices", owned, {me, me}, false, 0, true, QStringLiteral("Kivo will need to be set up again")},
        {"a second owner", owned, {me, member("U2", true)}, true, 5, false, leaveInside},
        {"member, engaged inside", joined, {member("U2", true)}, true, 5, false, leaveInside},
        {"member, engaged away", joinedAway, {member("U2", true)}, true, 5, false, leaveOutside},
        {"member, unreadable mode", joinedOddMode, {}, true, 5, false, leaveInside},
        {"member, not engaged", joined, {}, false, 5, false, removed},
        {"member, engaged without streak", joined, {}, true, 0, false, removed},
    };
    for (const Case& c : cases) {
        const KivoExitCopy copy = KivoExitCopy::make(c.kivo, c.members, c.engaged, c.streak);
        const KivoExitCopy expected = c.forget ? KivoExitCopy{"Forget kivo", "Forget kivo?", "Yes, forget", c.message}
                                               : KivoExitCopy{"Leave kivo", "Leave kivo?", "Yes, leave", c.message};
        EXPECT_EQ(copy, expected) << c.name;
    }
}

TEST(RecentlyPairedKivoTest, IsTakenOnceWithinFiveSeconds) {
    const Date stored = Date::fromSecondsSince1970(1000);
    storeRecentlyPairedKivoId(QStringLiteral("K1"), stored);
    EXPECT_EQ(takeRecentlyPairedKivoId(stored.addingTimeInterval(2)), QStringLiteral("K1"));
    EXPECT_EQ(takeRecentlyPairedKivoId(stored.addingTimeInterval(2)), std::nullopt) << "taken once";

    storeRecentlyPairedKivoId(QStringLiteral("K1"), stored);
    storeRecentlyPairedKivoId(QStringLiteral("K2"), stored);
    EXPECT_EQ(takeRecentlyPairedKivoId(stored.addingTimeInterval(-1)), QStringLiteral("K2")) << "the later pairing; a clock "
                                                                                                "set back still hands it over";
    storeRecentlyPairedKivoId(QStringLiteral("K1"), stored);
    EXPECT_EQ(takeRecentlyPairedKivoId(stored.addingTimeInterval(6)), std::nullopt);
    EXPECT_EQ(takeRecentlyPairedKivoId(stored), std::nullopt) << "a stale id is dropped, not kept";
}

TEST(KivoLockSetupTest, CapturesTheLockAsStored) {
    EXPECT_EQ(KivoLockSetup::of(std::nullopt), KivoLockSetup{});
    Kivo kivo = makeKivo();
    EXPECT_EQ(KivoLockSetup::of(kivo), (KivoLockSetup{false, KivoLockType::kivo, std::nullopt, std::nullopt}));
    struct Case {
        std::optional<QString> raw;
        KivoLockType type;
    };
    for (const Case& c :
         {Case{QStringLiteral("passcode"), KivoLockType::passcode}, Case{QStringLiteral("timer"), KivoLockType::timer},
          Case{QStringLiteral("kivo"), KivoLockType::kivo}, Case{QStringLiteral("Timer"), KivoLockType::kivo}}) {
        kivo.lockTypeRaw = c.raw;
        EXPECT_EQ(KivoLockSetup::of(kivo).type, c.type) << c.raw->toStdString();
    }
    kivo.lockSettings = true;
    kivo.lockPasscode = QStringLiteral("1234");
    kivo.lockTimerSeconds = 60;
    Kivo otherCode = kivo;
    otherCode.lockPasscode = QStringLiteral("1235");
    EXPECT_EQ(KivoLockSetup::of(kivo), KivoLockSetup::of(kivo));
    EXPECT_NE(KivoLockSetup::of(kivo), KivoLockSetup::of(otherCode));
}

TEST(KivoPasscodeEntryTest, StartsAtTheStepItsModeNeeds) {
    using Kind = KivoPasscodeMode::Kind;
    EXPECT_EQ(kivoPasscodeStartStep({Kind::set, std::nullopt}), KivoPasscodeStep::newPasscode);
    EXPECT_EQ(kivoPasscodeStartStep({Kind::set, QStringLiteral("1234")}), KivoPasscodeStep::current);
    EXPECT_EQ(kivoPasscodeStartStep({Kind::unlock, QStringLiteral("1234")}), KivoPasscodeStep::unlock);
}

class KivoBreakTest : public testing::KivoTimeTest {};

TEST_F(KivoBreakTest, BreaksLastAnHourOrUntilMidnight) {
    EXPECT_EQ(kivoBreakSeconds(KivoBreakChoice::untilTomorrow, at(3, 4, 23, 30), berlin_), 1800);
    EXPECT_EQ(kivoBreakSeconds(KivoBreakChoice::oneHour, at(3, 4, 23, 30), berlin_), 3600);
    EXPECT_EQ(kivoBreakSeconds(KivoBreakChoice::oneHour, at(3, 29, 1, 30), berlin_), 3600) << "whatever the clocks do";
    EXPECT_EQ(kivoBreakSeconds(KivoBreakChoice::untilTomorrow, at(3, 28, 23, 0), berlin_), 3600);
}

TEST(KivoZoneSummaryTest, NamesTheModeAndTheNearestPreset) {
    struct Case {
        const char* mode;
        double radius;
        const char* text;
    };
    const Case cases[] = {
        {"inside", 3, "Block zone \u2022 Room"},          {"outside", 10, "Scroll zone \u2022 Large Room"},
        {"outside", 0, "Scroll zone \u2022 Room"},        {"inside", 1.7, "Block zone \u2022 Nook"},
        {"other", 30, "Block zone \u2022 Building"},      {"inside", 1, "Block zone \u2022 Nook"},
        {"inside", 14.5, "Block zone \u2022 Large Room"},
    };
    for (const Case& c : cases) {
        Kivo kivo = makeKivo();
        kivo.modeRaw = QString::fromLatin1(c.mode);
        kivo.radiusMeters = c.radius;
        EXPECT_EQ(zoneSummaryText(kivo), QString::fromUtf8(c.text)) << c.mode << " " << c.radius;
    }
}

TEST(KivoBluetoothWarningTest, EachIssueHasItsWayOut) {
    using Kind = KivoBluetoothWarningAction::Kind;
    EXPECT_EQ(kivoBluetoothIssue(BluetoothAuthorization::notDetermined), KivoBluetoothIssue::notAsked);
    EXPECT_EQ(kivoBluetoothIssue(BluetoothAuthorization::restricted), KivoBluetoothIssue::denied);
    EXPECT_EQ(kivoBluetoothIssue(BluetoothAuthorization::denied), KivoBluetoothIssue::denied);
    EXPECT_EQ(kivoBluetoothIssue(BluetoothAuthorization::allowedAlways), KivoBluetoothIssue::off);
    EXPECT_EQ(kivoBluetoothWarningAction(KivoBluetoothIssue::notAsked).kind, Kind::requestAccess);
    EXPECT_EQ(kivoBluetoothWarningAction(KivoBluetoothIssue::denied).buttonTitle, QStringLiteral("Open Privacy settings"));
    EXPECT_EQ(kivoBluetoothWarningAction(KivoBluetoothIssue::off).kind, Kind::openBluetoothSettings);
    EXPECT_EQ(kivoBluetoothWarningAction(KivoBluetoothIssue::off).buttonTitle, QStringLiteral("Open Bluetooth settings"));

    std::vector<QUrl> opened;
    const auto open = [&](const QUrl& url) { opened.push_back(url); };
    openURLString(QStringLiteral("settings://bluetooth"), open);
    openURLString(QStringLiteral("not an address"), open);
    openURLString(QString(), open);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("settings://bluetooth"))});
}

TEST(OwnerFirstNameTest, IsTheFirstPieceBetweenSpaces) {
    testing::TemporaryHome home;
    Defaults& defaults = sharedDefaults();
    EXPECT_EQ(ownerFirstName(defaults), std::nullopt) << "absent";
    struct Case {
        const char* stored;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {"Ann Lee", QStringLiteral("Ann")},
        {"  Ann   Lee  ", QStringLiteral("Ann")},
        {" Lee", QStringLiteral("Lee")},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"Ann\tLee", QStringLiteral("Ann\tLee")},
        {"Ann\u00a0Lee", QStringLiteral("Ann\u00a0Lee")},
    };
    for (const Case& c : cases) {
        defaults.setString(QStringLiteral("socialUserName"), QString::fromUtf8(c.stored));
        EXPECT_EQ(ownerFirstName(defaults), c.name) << c.stored;
    }
}

}  // namespace
}  // namespace plumloft
