#include "PlumLoft/screentime/screen_time_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "PlumLoft/screentime/testing/obey_file_permissions.h"
#include "PlumLoft/screentime/testing/screen_time_fixture.h"
#include "platform/foundation/set_aside_files.h"

namespace plumloft {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ScreenTimeStoreTest : public ::testing::Test {
protected:
    QStringList folderEntries() const { return QDir(ScreenTimeStore::folderPath()).entryList(QDir::Files, QDir::Name); }
    static DailyGoalVerdict verdict(const char* day, qint64 used, bool beforeSetup = false) {
        return DailyGoalVerdict{QString::fromLatin1(day), used, 240, std::vector<qint64>(24, 0), beforeSetup};
    }

    TemporaryHome home_;
    CurrentTimeZone zone_{"Europe/Berlin"};
    ManualRunLoop loop_{localTime(2024, 5, 20, 10, 0)};
};

TEST_F(ScreenTimeStoreTest, DayLogsLiveInTheFolderUnderTheirDayKey) {
    EXPECT_EQ(ScreenTimeStore::folderPath(), home_.dataHome() + "/PlumLoft/ScreenTime");
    const ScreenTimeDayLog log = dayLog("2024-05-19", {{"app:a", 0, 60}});
    ScreenTimeStore::writeDayLog(log);
    EXPECT_EQ(ScreenTimeStore::readDayLog("2024-05-19"), log);
    EXPECT_EQ(readFile(dayLogFile("2024-05-19")),
              R"({"day":"2024-05-19","keys":["app:a"],"runs":[{"end":60,"key":0,"start":0}]})");
    EXPECT_EQ(ScreenTimeStore::readDayLog("2024-05-18"), std::nullopt);

    // Names that are not day keys are never listed, nor the ledger.
    storeDayLog("2024-05-01", {});
    writeFile(ScreenTimeStore::folderPath() + "/notes.json", "{}");
    writeFile(ScreenTimeStore::folderPath() + "/2024-02-30.json", "{}");
    writeFile(ScreenTimeStore::folderPath() + "/2024-05-02.JSON", "{}");
    ScreenTimeStore::saveLedger({});
    EXPECT_THAT(ScreenTimeStore::loggedDays(), ElementsAre("2024-05-01", "2024-05-19"));
}

TEST_F(ScreenTimeStoreTest, DayKeysFollowTheCurrentTimeZone) {
    const Date lateEvening = localTime(2024, 5, 20, 23, 30);
    EXPECT_EQ(ScreenTimeStore::dayKey(lateEvening), "2024-05-20");
    {
        CurrentTimeZone london("Europe/London");
        EXPECT_EQ(ScreenTimeStore::dayKey(lateEvening), "2024-05-20");
        CurrentTimeZone tokyo("Asia/Tokyo");
        EXPECT_EQ(ScreenTimeStore::dayKey(lateEvening), "2024-05-21");
    }
    Calendar::setCurrentTimeZoneForTesting("Europe/Berlin");
    EXPECT_EQ(ScreenTimeStore::dateFromDayKey("2024-05-20"), localTime(2024, 5, 20));
    for (const char* text : {"2024-5-20", "2024-05-32", "20240520", "../ledger", ""}) {
        EXPECT_EQ(ScreenTimeStore::dateFromDayKey(text), std::nullopt) << text;
    }
}

// Today is 2024-05-20. Logs dated past tomorrow were written by a clock that ran ahead: when their day came they
// would count against it, and no pruning would ever reach them.
TEST_F(ScreenTimeStoreTest, PruningKeepsTodayTheFifteenDaysBeforeAndTomorrowAndSetsLaterDaysAside) {
    for (const char* day : {"2024-05-04", "2024-05-05", "2024-05-19", "2024-05-20", "2024-05-21", "2024-05-22", "2031-01-01"}) {
        storeDayLog(day, {});
    }
    ScreenTimeStore::saveLedger({{"2024-04-01", verdict("2024-04-01", 5)}});
    writeFile(ScreenTimeStore::folderPath() + "/2024-01-01-copy.json", "{}");
    const QByteArray future = readFile(dayLogFile("2031-01-01"));
    ScreenTimeStore::pruneDayLogs(loop_.now());
    EXPECT_THAT(ScreenTimeStore::loggedDays(), ElementsAre("2024-05-05", "2024-05-19", "2024-05-20", "2024-05-21"));
    EXPECT_THAT(folderEntries(), ::testing::Contains("ledger.json"));
    EXPECT_THAT(folderEntries(), ::testing::Contains("2024-01-01-copy.json"));
    EXPECT_EQ(ScreenTimeStore::loadLedger().size(), 1u);
    const QStringList setAside = folderEntries().filter(".json.future-");
    ASSERT_EQ(setAside.size(), 2) << folderEntries().join(' ').toStdString();
    EXPECT_TRUE(setAside[0].startsWith("2024-05-22.json.future-"));
    EXPECT_EQ(readFile(ScreenTimeStore::folderPath() + "/" + setAside[1]), future) << "set aside, not deleted";
    EXPECT_TRUE(home_.readLog().contains("2031-01-01.json lies after today; set aside as"));

    ScreenTimeStore::pruneDayLogs(loop_.now());
    EXPECT_EQ(folderEntries().filter(".json.future-").size(), 2) << "what was set aside stays as it is";
}

TEST_F(ScreenTimeStoreTest, LedgerKeepsTheLaterOfTwoVerdictsAndSavesInDayOrder) {
    writeFile(ledgerFile(), R"([{"day":"2024-05-02","used":10,"goal":240,"hourly":[],"beforeSetup":false},)"
                            R"({"day":"2024-05-01","used":1,"goal":240,"hourly":[],"beforeSetup":true},)"
                            R"({"day":"2024-05-02","used":20,"goal":180,"hourly":[],"beforeSetup":false}])");
    auto ledger = ScreenTimeStore::loadLedger();
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger["2024-05-02"].used, 20);
    EXPECT_EQ(ledger["2024-05-02"].goal, 180);
    EXPECT_TRUE(ledger["2024-05-01"].beforeSetup);

    ScreenTimeStore::saveLedger(ledger);
    const QByteArray saved = readFile(ledgerFile());
    EXPECT_LT(saved.indexOf("2024-05-01"), saved.indexOf("2024-05-02"));
    EXPECT_EQ(ScreenTimeStore::loadLedger(), ledger);
}

TEST_F(ScreenTimeStoreTest, UnreadableFilesAreKeptAsideBeforeAnythingReplacesThem) {
    const QByteArray badLedger = R"([{"day":"2024-05-01","used":1,"goal":240,"hourly":[]}])";  // no "beforeSetup"
    writeFile(ledgerFile(), badLedger);
    const QByteArray badLog = R"({"day":"2024-05-19","keys":[],"runs":[{"start":0}]})";
    writeFile(dayLogFile("2024-05-19"), badLog);

    EXPECT_TRUE(ScreenTimeStore::loadLedger().empty());
    EXPECT_EQ(ScreenTimeStore::readDayLog("2024-05-19"), std::nullopt);
    ScreenTimeStore::saveLedger({{"2024-05-02", verdict("2024-05-02", 3)}});
    storeDayLog("2024-05-19", {{"app:a", 0, 5}});

    const QStringList kept = folderEntries().filter(".unreadable-20240520-100000");
    ASSERT_EQ(kept.size(), 2) << folderEntries().join(", ").toStdString();
    EXPECT_EQ(readFile(ScreenTimeStore::folderPath() + "/ledger.json.unreadable-20240520-100000"), badLedger);
    EXPECT_EQ(readFile(ScreenTimeStore::folderPath() + "/2024-05-19.json.unreadable-20240520-100000"), badLog);
    EXPECT_EQ(ScreenTimeStore::loadLedger().size(), 1u);
    EXPECT_THAT(QString::fromUtf8(home_.readLog()).toStdString(), HasSubstr("is unreadable"));
    // The user is told what was set aside and where.
    std::vector<QString> told;
    for (const SetAsideFile& file : SetAsideFiles::shared().files()) {
        told.push_back(file.what + QStringLiteral(" -> ") + QFileInfo(file.path).fileName());
    }
    EXPECT_THAT(told, ElementsAre("Your daily goal history -> ledger.json.unreadable-20240520-100000",
                                  "Screen time of 2024-05-19 -> 2024-05-19.json.unreadable-20240520-100000"));
    // Kept files are not days.
    EXPECT_THAT(ScreenTimeStore::loggedDays(), ElementsAre("2024-05-19"));

    // A file that is broken behind our back is kept too when the next write comes.
    writeFile(ledgerFile(), "[not json");
    loop_.advance(1);
    ScreenTimeStore::saveLedger({});
    EXPECT_EQ(readFile(ScreenTimeStore::folderPath() + "/ledger.json.unreadable-20240520-100001"), "[not json");
}

TEST_F(ScreenTimeStoreTest, RunsOutsideTheirDayAreDroppedAndTheRestOfTheDayIsKept) {
    // Valid JSON whose second run ends some 280,000 years after midnight, and runs before midnight or backwards.
    const QByteArray original = R"({"day":"2024-05-20","keys":["app:a"],"runs":[{"start":0,"end":60,"key":0},)"
                                R"({"start":100,"end":9e12,"key":0},{"start":-5,"end":3,"key":0},)"
                                R"({"start":500,"end":400,"key":0},{"start":600,"end":90001,"key":0}]})";
    writeFile(dayLogFile("2024-05-20"), original);

    auto log = ScreenTimeStore::readDayLog("2024-05-20");
    ASSERT_TRUE(log.has_value());
    EXPECT_EQ(*log, dayLog("2024-05-20", {{"app:a", 0, 60}}));
    EXPECT_EQ(readFile(ScreenTimeStore::folderPath() + "/2024-05-20.json.unreadable-20240520-100000"), original);
    EXPECT_EQ(ScreenTimeStore::readDayLog("2024-05-20"), log) << "the runs that read were written back";
    EXPECT_THAT(QString::fromUtf8(home_.readLog()).toStdString(), HasSubstr("4 runs lie outside the day"));

    // Recording goes on after the runs that were kept.
    log->appendRun("app:a", 36000, 36060, input_class::typing, std::nullopt);
    EXPECT_EQ(log->runs.size(), 2u);
}

// What can stand in a file's place and cannot be read. Tests run as root in CI, which reads a file whatever its
// mode: ObeyFilePermissions takes that power from the test's thread, so mode 0 stops the store's reads as it
// stops a user's.
struct InTheWay {
    const char* name;
    void (*arrange)(const QString& path);
    const char* reason;
};
const InTheWay kInTheWay[] = {
    {"no read permission",
     [](const QString& path) {
         ASSERT_TRUE(writeFile(path, "[]"));
         ASSERT_TRUE(QFile::setPermissions(path, {}));
     },
     "Permission denied"},
    {"a folder in its place",
     [](const QString& path) {
         ASSERT_TRUE(QDir().mkpath(path));
         ASSERT_TRUE(writeFile(path + "/notes.txt", "mine"));
     },
     "a folder is in its place"},
};

TEST_F(ScreenTimeStoreTest, ReadingAPastDayLeavesAFileThatCannotBeOpenedWhereItIs) {
    // Nothing is written from a past day's read, and the file may open on the next attempt.
    for (const InTheWay& c : kInTheWay) {
        TemporaryHome home;
        ObeyFilePermissions asAUser;
        c.arrange(dayLogFile("2024-05-19"));
        EXPECT_EQ(ScreenTimeStore::readDayLog("2024-05-19"), std::nullopt) << c.name;
        const QStringList entries = QDir(ScreenTimeStore::folderPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_EQ(entries, QStringList{"2024-05-19.json"}) << c.name;
        EXPECT_THAT(QString::fromUtf8(home.readLog()).toStdString(), HasSubstr("could not be opened")) << c.name;
        EXPECT_THAT(QString::fromUtf8(home.readLog()).toStdString(), HasSubstr(c.reason)) << c.name;
    }
}

// The ledger is always written back from what was loaded, and a day log can be written without a read before it
// (the debug card's days): what is in the way goes aside first, and the new file takes its place.
TEST_F(ScreenTimeStoreTest, WhatIsInTheWayOfTheLedgerOrADayLogIsSetAsideAndTheWriteGoesOn) {
    const struct {
        const char* name;
        QString (*path)();
        void (*load)();
        void (*write)();
        bool (*reads)();
    } documents[] = {
        {"ledger", [] { return ledgerFile(); }, [] { ScreenTimeStore::loadLedger(); },
         [] {
             ScreenTimeStore::saveLedger({{"2024-05-02", verdict("2024-05-02", 3)}});
         },
         [] { return ScreenTimeStore::loadLedger().size() == 1; }},
        {"day log", [] { return dayLogFile("2024-05-19"); }, [] {},
         [] {
             storeDayLog("2024-05-19", {{"app:a", 0, 5}});
         },
         [] {
             return ScreenTimeStore::readDayLog("2024-05-19") == dayLog("2024-05-19", {{"app:a", 0, 5}});
         }},
    };
    for (const auto& document : documents) {
        for (const InTheWay& c : kInTheWay) {
            const std::string name = std::string(document.name) + ", " + c.name;
            TemporaryHome home;
            std::optional<ObeyFilePermissions> asAUser(std::in_place);
            const QString path = document.path();
            c.arrange(path);
            document.load();
            document.write();
            EXPECT_TRUE(document.reads()) << name;
            asAUser.reset();
            const QString kept = path + ".unreadable-20240520-100000";
            EXPECT_TRUE(QFileInfo::exists(kept)) << name;
            EXPECT_TRUE(readFile(kept) == "[]" || readFile(kept + "/notes.txt") == "mine") << name << ": kept as it was";
            EXPECT_THAT(QString::fromUtf8(home.readLog()).toStdString(), HasSubstr("; kept as " + kept.toStdString())) << name;
            ASSERT_EQ(SetAsideFiles::shared().files().size(), 1u) << name;
            EXPECT_EQ(SetAsideFiles::shared().files()[0].path, kept) << name;
            EXPECT_EQ(SetAsideFiles::shared().files()[0].reason, c.reason) << name;
        }
    }
}

TEST_F(ScreenTimeStoreTest, ADayLogIsOnlyTheDayItsNameSays) {
    // Someone's copy of another day under this name: not read as this day, and not overwritten either.
    const QByteArray other = R"({"day":"2024-05-18","keys":["app:a"],"runs":[{"start":0,"end":9,"key":0}]})";
    writeFile(dayLogFile("2024-05-19"), other);
    EXPECT_EQ(ScreenTimeStore::readDayLog("2024-05-19"), std::nullopt);
    EXPECT_EQ(readFile(ScreenTimeStore::folderPath() + "/2024-05-19.json.unreadable-20240520-100000"), other);

    // Only a real day key becomes a file name.
    ScreenTimeDayLog escaping = ScreenTimeDayLog::empty("../../escape");
    ScreenTimeStore::writeDayLog(escaping);
    ScreenTimeStore::writeDayLog(ScreenTimeDayLog::empty("ledger"));
    EXPECT_FALSE(QFile::exists(home_.dataHome() + "/escape.json"));
    EXPECT_EQ(readFile(ledgerFile()), "");
    EXPECT_EQ(ScreenTimeStore::readDayLog("../ScreenTime/2024-05-19"), std::nullopt);
}

TEST_F(ScreenTimeStoreTest, ClearingHistoryRemovesEverything) {
    storeDayLog("2024-05-19", {{"app:a", 0, 5}});
    ScreenTimeStore::saveLedger({{"2024-05-19", verdict("2024-05-19", 3)}});
    ScreenTimeStore::clearHistory();
    EXPECT_TRUE(ScreenTimeStore::loggedDays().empty());
    EXPECT_TRUE(ScreenTimeStore::loadLedger().empty());
    EXPECT_TRUE(QDir(ScreenTimeStore::folderPath()).exists()) << "asking for the folder makes it again";
}

}  // namespace
}  // namespace plumloft
