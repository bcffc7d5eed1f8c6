#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

#include "PlumLoft/kivo-engine/testing/kivo_engine_fixture.h"
#include "PlumLoft/model/testing/kivo_test_support.h"
#include "platform/foundation/clock.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::KivoEngineTest;

class KivoMacEngineTest : public KivoEngineTest {};

// The dated keys that hold set-aside lists, oldest first.
QStringList kivoBackupKeys() {
    QStringList keys;
    for (const QString& key : sharedDefaults().allKeys()) {
        if (key.startsWith(QLatin1String(KivoMacEngine::kBackupKeyPrefix))) {
            keys.append(key);
        }
    }
    keys.sort();
    return keys;
}

TEST_F(KivoMacEngineTest, AStoredListWithOneBadRecordKeepsTheOthersAndTheStoredValue) {
    QJsonArray array;
    array.append(kivo(QStringLiteral("PL-A")).toJson());
    array.append(QJsonObject{{QStringLiteral("id"), 7}});
    array.append(kivo(QStringLiteral("PL-B")).toJson());
    const QByteArray stored = QJsonDocument(array).toJson(QJsonDocument::Compact);
    sharedDefaults().setData(QString::fromLatin1(kKivoListDefaultsKey), stored);

    ASSERT_EQ(engine().kivos().size(), 2u);
    EXPECT_EQ(engine().kivos()[1].id, QStringLiteral("PL-B"));
    const QStringList backups = kivoBackupKeys();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(sharedDefaults().dataForKey(backups[0]), stored);
    EXPECT_TRUE(log().contains("Skipped paired kivo 1"));
    EXPECT_TRUE(log().contains("the stored value is kept under " + backups[0].toUtf8()));

    engine().pairKivo(kivo(QStringLiteral("PL-C")));
    EXPECT_EQ(kivoBackupKeys(), backups);
    EXPECT_EQ(sharedDefaults().dataForKey(backups[0]), stored) << "saving the list leaves the backup alone";
}

TEST_F(KivoMacEngineTest, AnUnreadableValueIsKeptAsideAndAGoodOneLeavesNoBackup) {
    sharedDefaults().setString(QString::fromLatin1(kKivoListDefaultsKey), QStringLiteral("not data"));
    EXPECT_TRUE(engine().kivos().empty());
    ASSERT_EQ(kivoBackupKeys().size(), 1);
    EXPECT_EQ(sharedDefaults().stringForKey(kivoBackupKeys()[0]), QStringLiteral("not data"));

    engine_.reset();
    sharedDefaults().remove(kivoBackupKeys()[0]);
    sharedDefaults().setData(QString::fromLatin1(kKivoListDefaultsKey), encodeKivoList({kivo()}));
    EXPECT_EQ(engine().kivos().size(), 1u);
    EXPECT_TRUE(kivoBackupKeys().isEmpty());
}

// A second failure, on a later start or in the same second, keeps the first backup as it was; the same value found
// again on a later start is not copied twice.
TEST_F(KivoMacEngineTest, EveryUnreadableValueKeepsABackupOfItsOwn) {
    TestClock clock(Date::fromSecondsSince1970(kMonday));
    Clock::setCurrentForTesting(&clock);
    const QString key = QString::fromLatin1(kKivoListDefaultsKey);
    const struct {
        const char* name;
        QVariant stored;
        double later;
        int backups;
    } steps[] = {
        {"the first failure", QStringLiteral("not data"), 0, 1},
        {"another value in the same second", QByteArray("[1,"), 0, 2},
        {"the first value again on a later start", QStringLiteral("not data"), 3600, 2},
        {"a third value a day later", QByteArray("{}"), 86400, 3},
    };
    std::vector<std::pair<QString, QVariant>> kept;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        engine_.reset();
        clock.advance(step.later);
        sharedDefaults().setObject(key, step.stored);
        EXPECT_TRUE(engine().kivos().empty());
        const QStringList backups = kivoBackupKeys();
        ASSERT_EQ(backups.size(), step.backups);
        if (kept.size() < size_t(backups.size())) {
            for (const QString& backup : backups) {
                if (std::none_of(kept.begin(), kept.end(), [&](const auto& entry) { return entry.first == backup; })) {
                    kept.emplace_back(backup, step.stored);
                }
            }
        }
        for (const auto& [backup, value] : kept) {
            EXPECT_EQ(sharedDefaults().object(backup), value) << backup.toStdString() << " was written over";
        }
    }
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].first, kept[0].first + QStringLiteral("-2"));
    engine_.reset();
    Clock::setCurrentForTesting(nullptr);
}

TEST_F(KivoMacEngineTest, PairingReplacesTheSameIdAtTheEndAndKeepsAStreak) {
    Kivo first = kivo(QStringLiteral("PL-A"));
    first.streakStartDate = 1000;
    pair(first);
    pair(kivo(QStringLiteral("PL-B")));
    Kivo again = first;
    again.name = QStringLiteral("Again");
    pair(again);

    const auto list = engine().kivos();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, QStringLiteral("PL-B"));
    EXPECT_EQ(list[0].streakStartDate, qint64(kMonday)) << "a new pairing starts its streak now";
    EXPECT_EQ(list[1].name, QStringLiteral("Again"));
    EXPECT_EQ(list[1].streakStartDate, 1000);
    EXPECT_EQ(decodeKivoList(*sharedDefaults().dataForKey(QString::fromLatin1(kKivoListDefaultsKey))), list);
}

TEST_F(KivoMacEngineTest, TheRegistrationIsTakenOntoTheKivoAsItIsNowAndAnEditMeanwhileIsPushed) {
    engine().pairKivo(kivo());
    ASSERT_EQ(cloud_.registrations.size(), 1u);
    Kivo edited = kivo();
    edited.sites.push_back(QStringLiteral("news.example"));
    engine().updateKivo(edited);

    auto [asPaired, done] = std::move(cloud_.registrations.front());
    Kivo registered = asPaired;
    registered.cloudDocId = registered.id;
    registered.isCloudOwner = true;
    registered.cloudSettingsVersion = 1;
    done(registered);

    const Kivo stored = *engine().kivo(edited.id);
    EXPECT_EQ(stored.sites, edited.sites) << "the edit survives";
    EXPECT_EQ(stored.cloudDocId, edited.id);
    EXPECT_TRUE(cloud_.pushes.empty());
    loop_.advance(1.5);
    ASSERT_EQ(cloud_.pushes.size(), 1u);
    EXPECT_EQ(cloud_.pushes.front().first.sites, edited.sites);
}

TEST_F(KivoMacEngineTest, UpdateKeepsTheFocusFieldsAndCountsOnlyRealChanges) {
    pair(kivo());
    Kivo edited = *engine().kivo(kivo().id);
    edited.focusSession = testing::session("S", 1, 2);
    engine().updateKivo(edited);
    EXPECT_EQ(engine().kivo(edited.id)->focusSession, std::nullopt) << "screens never change a session";

    engine().updateKivo(kivo(QStringLiteral("PL-UNKNOWN")));
    EXPECT_EQ(engine().kivos().size(), 1u);

    edited = *engine().kivo(kivo().id);
    edited.lockTimerSeconds = 30;  // not a cloud setting of a local Kivo: saved, not pushed
    edited.cloudDocId = edited.id;
    engine().updateKivo(edited);
    loop_.advance(2);
    ASSERT_EQ(cloud_.pushes.size(), 1u) << "a change of the cloud settings is pushed";
}

TEST_F(KivoMacEngineTest, TheGuardedStoreRefusesLooseningEditsOnlyWhileTheLockHolds) {
    Kivo locked = kivo();
    locked.lockSettings = true;
    locked.lockTypeRaw = QStringLiteral("passcode");
    locked.lockPasscode = QStringLiteral("1234");
    locked.blockIntervalsRaw = std::vector<ScheduleInterval>{testing::testWindow(540, 1020, DayFlags::monday, "B1")};
    pair(locked);
    const Kivo stored = *engine().kivo(locked.id);

    Kivo loosened = stored;
    loosened.sites.clear();
    EXPECT_EQ(engine().storeKivo(loosened), KivoMacEngine::StoreResult::refusedByLock);
    EXPECT_EQ(engine().kivo(locked.id), stored);

    Kivo tightened = stored;
    tightened.sites.push_back(QStringLiteral("news.example"));
    tightened.blockIntervalsRaw->push_back(testing::testWindow(0, 1440, DayFlags::sunday, "B2"));
    EXPECT_EQ(engine().storeKivo(tightened), KivoMacEngine::StoreResult::stored);
    EXPECT_EQ(engine().kivo(locked.id)->sites, tightened.sites);

    engine().setSessionUnlocked(locked.id, true);
    EXPECT_EQ(engine().storeKivo(loosened), KivoMacEngine::StoreResult::stored) << "the passcode was entered";
    EXPECT_EQ(engine().storeKivo(kivo(QStringLiteral("PL-NONE"))), KivoMacEngine::StoreResult::unknownKivo);
}

TEST_F(KivoMacEngineTest, RemovingForgetsTheKivoAndResetsAStreakOnlyWhenItWasBlocking) {
    radioOn();
    Kivo outside = kivo(QStringLiteral("PL-A"), QStringLiteral("outside"));
    outside.streakStartDate = qint64(kMonday) - 3 * 86400;
    outside.cloudDocId = outside.id;
    pair(outside);
    pair(kivo(QStringLiteral("PL-B")));
    ASSERT_TRUE(engine().blockingKivoIds->contains(outside.id)) << "away from an outside Kivo blocks";

    engine().removeKivo(outside.id);
    EXPECT_EQ(cloud_.streakResets, std::vector<QString>{outside.id});
    engine().removeKivo(QStringLiteral("PL-B"));
    engine().removeKivo(QStringLiteral("PL-NONE"));
    EXPECT_EQ(cloud_.streakResets.size(), 1u);
    EXPECT_EQ(cloud_.unregistered, (std::vector<QString>{outside.id, QStringLiteral("PL-B"), QStringLiteral("PL-NONE")}));
    EXPECT_TRUE(engine().kivos().empty());
    EXPECT_TRUE(log().contains("Removed kivo PL-NONE"));
}

TEST_F(KivoMacEngineTest, CalibrationSettingsLoadWithTheirDefaults) {
    struct Case {
        const char* name;
        QVariant offset;
        QVariant window;
        double expectedOffset;
        bool calibrated;
        int expectedWindow;
    };
    const Case cases[] = {
        {"nothing stored", QVariant(), QVariant(), 0, false, 8},
        {"stored", QVariant(4.5), QVariant(6), 4.5, true, 6},
        {"not numbers", QVariant(QStringLiteral("x")), QVariant(QStringLiteral("y")), 0, true, 8},
        // A window outside what calibration writes would never fill (or could not be trimmed to): it is clamped.
        {"zero window", QVariant(), QVariant(0), 0, false, 4},
        {"negative window", QVariant(), QVariant(-3), 0, false, 4},
        {"window below the smallest", QVariant(), QVariant(1), 0, false, 4},
        {"window above the largest", QVariant(), QVariant(50), 0, false, 8},
        {"window beyond an int", QVariant(), QVariant(qlonglong(1) << 32), 0, false, 8},
    };
    for (const Case& c : cases) {
        engine_.reset();
        sharedDefaults().setObject(QString::fromLatin1(KivoMacEngine::kRssiOffsetKey), c.offset);
        sharedDefaults().setObject(QString::fromLatin1(KivoMacEngine::kWindowSizeKey), c.window);
        EXPECT_EQ(engine().rssiOffset(), c.expectedOffset) << c.name;
        EXPECT_EQ(engine().isComputerCalibrated.get(), c.calibrated) << c.name;
        EXPECT_EQ(engine().windowSize(), c.expectedWindow) << c.name;
    }
}

TEST_F(KivoMacEngineTest, ScanningStartsOnlyWhenAKivoIsPairedOrAPromptIsAllowed) {
    engine().startScanning(false);
    EXPECT_TRUE(bluetooth_.created.empty());
    engine().startPairingDiscovery();
    ASSERT_EQ(bluetooth_.created.size(), 1u);
    bluetooth_.created[0]->setState(BluetoothState::poweredOn);
    EXPECT_EQ(bluetooth_.created[0]->scans.back(), std::nullopt) << "pairing scans without the service filter";
    engine().stopPairingDiscovery();
    EXPECT_FALSE(engine().scanner()->isScanning()) << "nothing paired: the scan ends with the sheet";
    EXPECT_TRUE(log().contains("Scanning stopped"));
    EXPECT_EQ(cloud_.claimResets, 1);
}

}  // namespace
}  // namespace plumloft
