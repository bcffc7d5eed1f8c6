#include "platform/foundation/defaults.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <atomic>
#include <iostream>
#include <limits>
#include <string>
#include <thread>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/set_aside_files.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

using testing::TemporaryHome;

// A data value as the suite's file holds it.
QByteArray fileData(const QJsonValue& stored) {
    return QByteArray::fromBase64(stored.toObject().value(QStringLiteral("$data")).toString().toLatin1());
}

TEST(DefaultsTest, TypedValuesRoundTripThroughTheFile) {
    TemporaryHome home;
    const QByteArray blob("\x00\x01\xff json", 9);
    {
        Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
        suite.setBool(QStringLiteral("flag"), false);
        suite.setInteger(QStringLiteral("big"), 9007199254740993LL);
        suite.setDouble(QStringLiteral("ratio"), 0.25);
        suite.setString(QStringLiteral("name"), QStringLiteral("Grüße"));
        suite.setDate(QStringLiteral("when"), Date::fromSecondsSince1970(1765000000.125));
        suite.setData(QStringLiteral("blob"), blob);
        suite.setStringArray(QStringLiteral("hosts"), {QStringLiteral("a.com"), QStringLiteral("b.com")});
        suite.setDictionary(QStringLiteral("table"), {{QStringLiteral("2026-12-16"), QVariantMap{{QStringLiteral("x"), 3}}}});
    }
    Defaults::resetAllForTesting();  // forget the in-memory state: everything below comes from the file

    Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
    EXPECT_TRUE(suite.contains(QStringLiteral("flag")));
    EXPECT_FALSE(suite.boolForKey(QStringLiteral("flag")));
    EXPECT_FALSE(suite.contains(QStringLiteral("missing")));
    EXPECT_EQ(suite.integerForKey(QStringLiteral("big")), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(suite.doubleForKey(QStringLiteral("ratio")), 0.25);
    EXPECT_EQ(suite.stringForKey(QStringLiteral("name")), QStringLiteral("Grüße"));
    EXPECT_EQ(suite.dateForKey(QStringLiteral("when")), Date::fromSecondsSince1970(1765000000.125));
    EXPECT_EQ(suite.dataForKey(QStringLiteral("blob")), blob);
    EXPECT_EQ(suite.stringArrayForKey(QStringLiteral("hosts")), (QStringList{QStringLiteral("a.com"), QStringLiteral("b.com")}));
    const auto table = suite.dictionaryForKey(QStringLiteral("table"));
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->value(QStringLiteral("2026-12-16")).toMap().value(QStringLiteral("x")).toLongLong(), 3);
    EXPECT_EQ(suite.stringForKey(QStringLiteral("flag")), std::nullopt) << "a Boolean is not a string";
    EXPECT_EQ(suite.dataForKey(QStringLiteral("name")), std::nullopt);

    // The file is plain JSON a person can read.
    const auto document = QJsonDocument::fromJson(testing::readFile(suite.filePath()));
    ASSERT_TRUE(document.isObject());
    EXPECT_EQ(document.object().value(QStringLiteral("name")).toString(), QStringLiteral("Grüße"));
    EXPECT_EQ(QDir::cleanPath(suite.filePath()), home.configHome() + QStringLiteral("/PlumLoft/test.suite.json"));
}

// Another program or the user may leave any number, or text, where an integer is read.
TEST(DefaultsTest, IntegersReadFromAnyNumberOrTextStayInRange) {
    TemporaryHome home;
    const struct {
        QVariant stored;
        qint64 read;
    } cases[] = {
        {QStringLiteral("42"), 42},
        {QStringLiteral("-7.9"), -7},
        {QStringLiteral("1e300"), 9200000000000000000LL},
        {QStringLiteral("-1e300"), -9200000000000000000LL},
        {QStringLiteral("nan"), 0},
        {QStringLiteral("inf"), 0},
        {QStringLiteral("twelve"), 0},
        {1e300, 9200000000000000000LL},
        {-2.5, -2},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
    for (const auto& c : cases) {
        suite.setObject(QStringLiteral("n"), c.stored);
        EXPECT_EQ(suite.integerForKey(QStringLiteral("n")), c.read) << c.stored.toString().toStdString();
    }
}

TEST(DefaultsTest, RemoveRegisteredDefaultsAndRemoveAll) {
    TemporaryHome home;
    Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
    suite.registerDefaults({{QStringLiteral("silentUpdateIdleSeconds"), 600}});
    EXPECT_EQ(suite.integerForKey(QStringLiteral("silentUpdateIdleSeconds")), 600);
    suite.setInteger(QStringLiteral("silentUpdateIdleSeconds"), 30);
    EXPECT_EQ(suite.integerForKey(QStringLiteral("silentUpdateIdleSeconds")), 30);
    suite.remove(QStringLiteral("silentUpdateIdleSeconds"));
    EXPECT_EQ(suite.integerForKey(QStringLiteral("silentUpdateIdleSeconds")), 600);
    suite.setBool(QStringLiteral("a"), true);
    suite.removeAll();
    EXPECT_FALSE(suite.contains(QStringLiteral("a")));
    EXPECT_TRUE(suite.allKeys().isEmpty());
}

TEST(DefaultsTest, ReplaceAllWritesTheWholeContentAndASealHoldsOffEveryWrite) {
    TemporaryHome home;
    Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
    suite.setBool(QStringLiteral("old"), true);
    suite.replaceAll({{QStringLiteral("kept"), QStringLiteral("yes")}, {QStringLiteral("count"), 3}});
    EXPECT_EQ(suite.allKeys(), (QStringList{QStringLiteral("count"), QStringLiteral("kept")}));

    suite.sealWrites();
    EXPECT_TRUE(suite.writesSealed());
    suite.setBool(QStringLiteral("late"), true);
    suite.remove(QStringLiteral("kept"));
    suite.removeAll();
    suite.replaceAll({});
    EXPECT_EQ(suite.allKeys(), (QStringList{QStringLiteral("count"), QStringLiteral("kept")}));
    EXPECT_THAT(home.readLog().toStdString(), ::testing::HasSubstr("Not writing late of test.suite: its settings were erased"));
    Defaults::resetAllForTesting();
    EXPECT_FALSE(Defaults::suite(QStringLiteral("test.suite")).contains(QStringLiteral("late"))) << "nothing reached the file";

    Defaults& again = Defaults::suite(QStringLiteral("test.suite"));
    again.sealWrites();
    again.unsealWrites();
    again.setBool(QStringLiteral("late"), true);
    EXPECT_TRUE(again.boolForKey(QStringLiteral("late")));
}

TEST(DefaultsTest, HeldWritesAreReadAtOnceAndReachTheFileTogetherAtTheLastRelease) {
    TemporaryHome home;
    Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
    suite.setBool(QStringLiteral("before"), true);
    const auto fileHolds = [&](const char* key) {
        QFile file(suite.filePath());
        return file.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(file.readAll()).object().contains(QLatin1String(key));
    };
    ASSERT_TRUE(fileHolds("before"));

    suite.holdWrites();
    suite.holdWrites();
    suite.setInteger(QStringLiteral("count"), 2);
    suite.remove(QStringLiteral("before"));
    EXPECT_EQ(suite.integerForKey(QStringLiteral("count")), 2);
    EXPECT_FALSE(suite.contains(QStringLiteral("before")));
    EXPECT_FALSE(fileHolds("count"));
    EXPECT_TRUE(fileHolds("before"));
    suite.releaseWrites();
    EXPECT_FALSE(fileHolds("count")) << "another hold is still on";
    suite.releaseWrites();
    EXPECT_TRUE(fileHolds("count"));
    EXPECT_FALSE(fileHolds("before"));

    // An explicit synchronize writes through a hold, and so does the end of the suite.
    suite.holdWrites();
    suite.setBool(QStringLiteral("synchronized"), true);
    EXPECT_TRUE(suite.synchronize());
    EXPECT_TRUE(fileHolds("synchronized"));
    suite.setBool(QStringLiteral("atTheEnd"), true);
    Defaults::resetAllForTesting();
    EXPECT_TRUE(Defaults::suite(QStringLiteral("test.suite")).boolForKey(QStringLiteral("atTheEnd")));
}

// A change written soon is read at once in this process and reaches the file, atomically and with every change made
// meanwhile, when the delay has passed or something writes earlier: another write, a synchronize, the quit, the end
// of the suite.
TEST(DefaultsTest, AChangeWrittenSoonIsReadAtOnceAndReachesTheFileLaterWithTheChangesMadeMeanwhile) {
    struct Case {
        const char* name;
        std::function<void(ManualRunLoop& loop)> then;
    };
    const Case cases[] = {
        {"the delay passes", [](ManualRunLoop& loop) { loop.advance(Defaults::kDeferredWriteDelay); }},
        {"another key is written",
         [](ManualRunLoop&) { Defaults::suite(QStringLiteral("test.suite")).setBool(QStringLiteral("other"), true); }},
        {"synchronize", [](ManualRunLoop&) { EXPECT_TRUE(Defaults::suite(QStringLiteral("test.suite")).synchronize()); }},
        {"the application quits",
         [](ManualRunLoop&) {
             QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
             QCoreApplication::exec();
         }},
        {"the suite ends", [](ManualRunLoop&) { Defaults::resetAllForTesting(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        ManualRunLoop loop;
        Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
        suite.setData(QStringLiteral("list"), "first");
        const QString path = suite.filePath();
        const auto stored = [&] {
            return QJsonDocument::fromJson(testing::readFile(path)).object().value(QStringLiteral("list"));
        };

        suite.setData(QStringLiteral("list"), "second", Defaults::WriteTiming::soon);
        suite.setData(QStringLiteral("list"), "third", Defaults::WriteTiming::soon);
        EXPECT_EQ(suite.dataForKey(QStringLiteral("list")), QByteArray("third"));
        loop.advance(Defaults::kDeferredWriteDelay * 0.9);
        EXPECT_EQ(fileData(stored()), QByteArray("first")) << "written before its time";

        c.then(loop);
        EXPECT_TRUE(testing::waitFor([&] { return fileData(stored()) == QByteArray("third"); }))
            << "the last change is not in the file";
        EXPECT_EQ(Defaults::suite(QStringLiteral("test.suite")).dataForKey(QStringLiteral("list")), QByteArray("third"));
    }
}

// A change written soon that cannot reach the file is reported as a change written at once is, only later.
TEST(DefaultsTest, AChangeWrittenSoonThatCannotBeWrittenIsReported) {
    TemporaryHome home;
    ManualRunLoop loop;
    {
        Defaults readOnly(QStringLiteral("test.readonly"), QStringLiteral("/proc/plumloft-test/test.readonly.json"));
        readOnly.setData(QStringLiteral("list"), "groups", Defaults::WriteTiming::soon);
        EXPECT_EQ(readOnly.dataForKey(QStringLiteral("list")), QByteArray("groups"));
        loop.advance(Defaults::kDeferredWriteDelay);
        EXPECT_TRUE(testing::waitFor(
            [&] { return home.readLog().contains("Defaults suite test.readonly could not be written to /proc/plumloft-test"); }));
    }
    EXPECT_EQ(home.readLog().count("Defaults suite test.readonly could not be written"), 1) << "reported once";
}

// Run as a child process by the cross-process test: writes one key into the suite named in the environment.
TEST(DefaultsChildProcess, WriteKey) {
    const QByteArray value = qgetenv("PLUMLOFT_TEST_CHILD_VALUE");
    if (value.isEmpty()) {
        GTEST_SKIP() << "only runs as the child of DefaultsTest.AnotherProcessesWritesAreSeenAfterSynchronize";
    }
    Defaults::suite(QStringLiteral("PlumLoft.relaunch")).setInteger(QStringLiteral("mainAppPID"), value.toLongLong());
    Defaults::suite(QStringLiteral("PlumLoft.relaunch")).synchronize();
}

TEST(DefaultsTest, AnotherProcessesWritesAreSeenAfterSynchronize) {
    TemporaryHome home;
    Defaults& suite = Defaults::suite(QStringLiteral("PlumLoft.relaunch"));
    suite.setBool(QStringLiteral("cleanShutdown"), true);
    EXPECT_EQ(suite.integerForKey(QStringLiteral("mainAppPID")), 0);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLUMLOFT_TEST_CHILD_VALUE"), QStringLiteral("4242"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DefaultsChildProcess.WriteKey")});
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().constData();

    suite.synchronize();
    EXPECT_EQ(suite.integerForKey(QStringLiteral("mainAppPID")), 4242);
    EXPECT_TRUE(suite.boolForKey(QStringLiteral("cleanShutdown"))) << "the child's write kept our key";
}

TEST(DefaultsTest, UnparseableFileIsKeptAsideBeforeAnythingOverwritesIt) {
    TemporaryHome home;
    const QString path = home.configHome() + QStringLiteral("/PlumLoft/group.PlumLoft.macos.json");
    const QByteArray broken("{\"rizovOdurivInstances\": [ {\"id\": ");
    ASSERT_TRUE(testing::writeFile(path, broken));

    Calendar::setCurrentTimeZoneForTesting("Europe/Berlin");
    TestClock clock(Calendar::current().date(2026, 12, 16, 7, 5, 9).value());
    Clock::setCurrentForTesting(&clock);

    Defaults& suite = sharedDefaults();
    EXPECT_FALSE(suite.contains(QStringLiteral("rizovOdurivInstances")));
    // Syncs that find nothing to write read the file again; the broken file is moved aside only once.
    clock.advance(2);
    suite.synchronize();
    suite.synchronize();
    suite.setBool(QStringLiteral("loggingActive"), true);
    Clock::setCurrentForTesting(nullptr);
    Calendar::setCurrentTimeZoneForTesting({});

    const QStringList kept = QDir(home.configHome() + QStringLiteral("/PlumLoft"))
                                 .entryList({QStringLiteral("group.PlumLoft.macos.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(kept.join(QLatin1Char(' ')).toStdString(), "group.PlumLoft.macos.json.unreadable-20261216-070509");
    EXPECT_EQ(testing::readFile(home.configHome() + QStringLiteral("/PlumLoft/") + kept.first()), broken);
    EXPECT_TRUE(QJsonDocument::fromJson(testing::readFile(path)).isObject()) << "the suite works again";
    EXPECT_THAT(home.readLog().toStdString(), ::testing::HasSubstr("{STOR} Defaults file"));
}

// What cannot be read is kept aside whatever the reason, recorded for the user and logged as a read, not a write,
// failure; the suite works again at once. A suite that cannot be written says so.
TEST(DefaultsTest, AFileThatCannotBeReadIsKeptAsideRecordedAndSaidToBeUnreadable) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"not JSON", [](const QString& path) { ASSERT_TRUE(testing::writeFile(path, "{ broken")); }, "unreadable ("},
        // As root every file can be opened; a folder in the file's place cannot.
        {"cannot be opened", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/in-the-way"))); },
         "unreadable ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        ManualRunLoop loop;
        const QString path = home.configHome() + QStringLiteral("/PlumLoft/test.suite.json");
        c.spoil(path);
        Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
        suite.setBool(QStringLiteral("a"), true);
        EXPECT_TRUE(suite.synchronize()) << "the suite works again";
        EXPECT_TRUE(QFileInfo(path).isFile());
        loop.runUntilIdle();
        const std::vector<SetAsideFile> kept = SetAsideFiles::shared().files();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].what, QStringLiteral("The settings file test.suite"));
        EXPECT_TRUE(kept[0].path.startsWith(path + QStringLiteral(".unreadable-"))) << kept[0].path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(kept[0].path));
        EXPECT_TRUE(kept[0].key.isEmpty());
        const std::string log = home.readLog().toStdString();
        EXPECT_THAT(log, ::testing::HasSubstr(c.reason));
        EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("could not be written")));
    }

    // Nothing can be written where the file would go.
    TemporaryHome home;
    Defaults readOnly(QStringLiteral("test.readonly"), QStringLiteral("/proc/plumloft-test/test.readonly.json"));
    readOnly.setBool(QStringLiteral("b"), true);
    EXPECT_FALSE(readOnly.synchronize());
    EXPECT_THAT(home.readLog().toStdString(), ::testing::HasSubstr("Defaults suite test.readonly could not be written"));
}

TEST(DefaultsTest, ALockFileLeftEmptyByAKilledWriterDoesNotHoldUpTheNextWrite) {
    TemporaryHome home;
    Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
    suite.setBool(QStringLiteral("a"), true);
    // What a writer killed after creating the lock file and before writing its process id into it leaves behind.
    ASSERT_TRUE(testing::writeFile(suite.filePath() + QStringLiteral(".lock"), QByteArray()));
    QElapsedTimer elapsed;
    elapsed.start();
    suite.setBool(QStringLiteral("b"), true);
    // The lock would go stale only after 30 s.
    EXPECT_LT(elapsed.elapsed(), 10000);
    Defaults::resetAllForTesting();
    EXPECT_TRUE(Defaults::suite(QStringLiteral("test.suite")).boolForKey(QStringLiteral("b")));
}

TEST(DefaultsTest, AReaderNeverSeesAHalfWrittenFile) {
    TemporaryHome home;
    Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
    suite.setString(QStringLiteral("padding"), QString(20000, QLatin1Char('x')));
    const QString path = suite.filePath();
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            const QByteArray bytes = testing::readFile(path);
            if (!bytes.isEmpty() && !QJsonDocument::fromJson(bytes).isObject()) {
                torn.fetch_add(1);
            }
        }
    });
    for (int i = 0; i < 200; ++i) {
        suite.setInteger(QStringLiteral("counter"), i);
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

// Another program (here a descriptor of its own, which flock treats alike) holds the writers' lock of a suite.
class HeldWritersLock {
public:
    explicit HeldWritersLock(const Defaults& suite)
        : fd_(::open(QFile::encodeName(suite.filePath() + QStringLiteral(".flock")).constData(), O_RDWR | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldWritersLock() { release(); }
    void release() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

QJsonObject fileContent(const Defaults& suite) {
    return QJsonDocument::fromJson(testing::readFile(suite.filePath())).object();
}

// While another program holds the lock, writes neither wait for it nor are lost, and nothing that reads (the log,
// the browsers' answers) waits either; the write lands once the lock is free.
TEST(DefaultsTest, AHeldLockHoldsUpNeitherWritesNorReadsAndTheWriteLandsOnceItIsFree) {
    TemporaryHome home;
    Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
    suite.setInteger(QStringLiteral("a"), 1);
    log(LogCategory::APP, QStringLiteral("before the lock is taken"));
    HeldWritersLock held(suite);

    QElapsedTimer elapsed;
    elapsed.start();
    suite.setInteger(QStringLiteral("a"), 2);
    EXPECT_LT(elapsed.elapsed(), 500) << "the write waited for the other program";
    EXPECT_EQ(suite.integerForKey(QStringLiteral("a")), 2) << "this process sees its own write at once";
    std::thread logging([] { log(LogCategory::APP, QStringLiteral("while the lock is held")); });
    logging.join();
    EXPECT_LT(elapsed.elapsed(), 500) << "logging waited";
    EXPECT_EQ(fileContent(suite).value(QStringLiteral("a")).toInt(), 1) << "written without its turn";

    elapsed.restart();
    EXPECT_FALSE(suite.synchronize());
    EXPECT_GE(elapsed.elapsed(), static_cast<qint64>(Defaults::kSynchronizeWait * 1000) - 50);
    EXPECT_LT(elapsed.elapsed(), static_cast<qint64>(Defaults::kSynchronizeWait * 1000) + 2000) << "no deadline";

    held.release();
    ASSERT_TRUE(testing::waitFor([&] { return fileContent(suite).value(QStringLiteral("a")).toInt() == 2; }));
    // The worker logs once it has written.
    ASSERT_TRUE(testing::waitFor([&] { return home.readLog().contains("Defaults suite test.suite written after waiting"); }));
    const std::string logText = home.readLog().toStdString();
    EXPECT_THAT(logText, ::testing::HasSubstr("Defaults suite test.suite not written yet: another program holds"));
    EXPECT_THAT(logText, ::testing::HasSubstr("while the lock is held"));
    // Its worker ends before the log it writes to does.
    Defaults::resetAllForTesting();
}

// At the end nothing comes later, yet the other program's turn is still its own: the last write waits for the lock a
// bounded time and lands when it comes; a lock held past the wait keeps the file as the other program left it, and
// the lost write is said.
TEST(DefaultsTest, TheLastWriteAtTheEndWaitsABoundedTimeForItsTurnAndNeverTakesAnothers) {
    struct Case {
        const char* name;
        bool releasedDuringTheWait;
    };
    for (const Case& c : {Case{"the lock is let go during the wait", true}, Case{"the lock is held to the end", false}}) {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        const QString path = home.configHome() + QStringLiteral("/PlumLoft/test.suite.json");
        Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
        suite.setBool(QStringLiteral("cleanShutdown"), false);
        HeldWritersLock held(suite);
        suite.setBool(QStringLiteral("cleanShutdown"), true);
        std::thread releasing;
        if (c.releasedDuringTheWait) {
            releasing = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                held.release();
            });
        }
        QElapsedTimer elapsed;
        elapsed.start();
        Defaults::resetAllForTesting();
        EXPECT_LT(elapsed.elapsed(), static_cast<qint64>(Defaults::kSynchronizeWait * 1000) + 2000);
        if (releasing.joinable()) {
            releasing.join();
        }
        const QJsonObject stored = QJsonDocument::fromJson(testing::readFile(path)).object();
        EXPECT_EQ(stored.value(QStringLiteral("cleanShutdown")).toBool(), c.releasedDuringTheWait);
        Defaults::suite(QStringLiteral("other.suite"));  // the next use logs what the end met
        const QByteArray logText = home.readLog();
        EXPECT_EQ(logText.contains("Defaults suite test.suite not written: another program held"), !c.releasedDuringTheWait)
            << logText.constData();
        if (!c.releasedDuringTheWait) {
            EXPECT_TRUE(logText.contains("lost: cleanShutdown")) << logText.constData();
        }
    }
}

// Another program that follows the suite's protocol: it takes "<file>.flock", reads the file, adds its own key and
// replaces the file in one rename, and lets go of the lock, each step when its parent says so on standard input.
TEST(DefaultsChildProcess, CooperatingWriter) {
    const QString path = qEnvironmentVariable("PLUMLOFT_TEST_COOPERATING_WRITER");
    if (path.isEmpty()) {
        GTEST_SKIP() << "only runs as the child of the cross-process lock tests";
    }
    const int fd = ::open(QFile::encodeName(path + QStringLiteral(".flock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::cout << "locked" << std::endl;
    std::string line;
    ASSERT_TRUE(std::getline(std::cin, line));
    QJsonObject object = QJsonDocument::fromJson(testing::readFile(path)).object();
    object.insert(QStringLiteral("theirs"), 7);
    ASSERT_TRUE(testing::writeFile(path + QStringLiteral(".theirs"), QJsonDocument(object).toJson()));
    ASSERT_EQ(std::rename(QFile::encodeName(path + QStringLiteral(".theirs")).constData(), QFile::encodeName(path).constData()),
              0);
    std::cout << "written" << std::endl;
    ASSERT_TRUE(std::getline(std::cin, line));
    ::close(fd);
}

// Counts a key of its own up in the suite named in the environment, as fast as it can.
TEST(DefaultsChildProcess, CountUp) {
    const QString name = qEnvironmentVariable("PLUMLOFT_TEST_COUNTING_SUITE");
    if (name.isEmpty()) {
        GTEST_SKIP() << "only runs as the child of the cross-process lock tests";
    }
    const int count = qEnvironmentVariableIntValue("PLUMLOFT_TEST_COUNT");
    Defaults& suite = Defaults::suite(name);
    for (int i = 1; i <= count; ++i) {
        suite.setInteger(QStringLiteral("child"), i);
    }
    // A program's last changes reach the file at its quit; this one has no event loop to quit.
    for (int attempt = 0; attempt < 10 && !suite.synchronize(); ++attempt) {
    }
}

struct ChildProcess {
    explicit ChildProcess(const char* test, const QString& variable, const QString& value,
                          const std::map<QString, QString>& more = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(variable, value);
        for (const auto& [key, entry] : more) {
            environment.insert(key, entry);
        }
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=DefaultsChildProcess.") + QLatin1String(test)});
    }
    // Whether the child printed `word` on a line of its own (past the test framework's lines) before it ended.
    bool printed(const char* word) {
        for (;;) {
            while (!process.canReadLine()) {
                if (!process.waitForReadyRead(30000)) {
                    return false;
                }
            }
            if (process.readLine().trimmed() == word) {
                return true;
            }
        }
    }
    void say(const char* line) {
        process.write(line);
        process.write("\n");
        process.waitForBytesWritten(30000);
    }
    bool finishedCleanly() {
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    QProcess process;
};

struct FileIdentity {
    QByteArray bytes;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity identityOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return {testing::readFile(path), info.st_ino};
}

// While another program holds the lock, nothing of this process reaches the file, whatever runs meanwhile (the event
// loop, a write soon due, a synchronize); once it lets go, this process's changes go on top of what it wrote, and
// its key stays.
TEST(DefaultsTest, WhileAnotherProgramHoldsTheLockNothingIsWrittenAndItsKeysSurviveOurWrite) {
    TemporaryHome home;
    Defaults& suite = Defaults::suite(QStringLiteral("group.PlumLoft.macos"));
    suite.setInteger(QStringLiteral("opens"), 0);
    const QString path = suite.filePath();

    ChildProcess writer("CooperatingWriter", QStringLiteral("PLUMLOFT_TEST_COOPERATING_WRITER"), path);
    ASSERT_TRUE(writer.printed("locked"));
    const FileIdentity before = identityOf(path);

    suite.setInteger(QStringLiteral("opens"), 1);
    suite.setData(QStringLiteral("list"), "groups", Defaults::WriteTiming::soon);
    testing::runEventsFor(200);
    EXPECT_FALSE(suite.synchronize());
    testing::runEventsFor(100);
    EXPECT_EQ(suite.integerForKey(QStringLiteral("opens")), 1) << "this process sees its own change at once";
    EXPECT_TRUE(identityOf(path) == before) << "written while another program held the lock:\n"
                                            << testing::readFile(path).constData();

    writer.say("write");
    ASSERT_TRUE(writer.printed("written"));
    writer.say("release");
    ASSERT_TRUE(writer.finishedCleanly());

    ASSERT_TRUE(testing::waitFor([&] { return fileContent(suite).value(QStringLiteral("opens")).toInt() == 1; }))
        << testing::readFile(path).constData();
    EXPECT_EQ(fileContent(suite).value(QStringLiteral("theirs")).toInt(), 7) << "the other program's key was lost";
    EXPECT_TRUE(fileContent(suite).contains(QStringLiteral("list")));
    EXPECT_TRUE(suite.synchronize());
    EXPECT_EQ(suite.integerForKey(QStringLiteral("theirs")), 7);
    EXPECT_EQ(suite.integerForKey(QStringLiteral("opens")), 1);
    // Its retry worker ends before the log it writes to does.
    Defaults::resetAllForTesting();
}

// Two writers of one suite's file, each with keys of its own and as fast as it can: neither's last value is lost, on
// disk or in the other's memory. The other writer is another program, or another instance on a thread of this one
// (its own descriptor of the lock file takes turns alike), which runs where child processes cannot be followed.
class DefaultsTwoWritersTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DefaultsTwoWritersTest, LoseNoUpdateEitherWay) {
    TemporaryHome home;
    constexpr int kCount = 300;
    Defaults& suite = Defaults::suite(QStringLiteral("PlumLoft.relaunch"));
    suite.setInteger(QStringLiteral("parent"), 0);
    std::unique_ptr<ChildProcess> program;
    std::thread thread;
    if (GetParam() == std::string("another_program")) {
        program = std::make_unique<ChildProcess>(
            "CountUp", QStringLiteral("PLUMLOFT_TEST_COUNTING_SUITE"), suite.suiteName(),
            std::map<QString, QString>{{QStringLiteral("PLUMLOFT_TEST_COUNT"), QString::number(kCount)}});
        ASSERT_TRUE(program->process.waitForStarted(30000));
    } else {
        thread = std::thread([&] {
            Defaults other(suite.suiteName(), suite.filePath());
            for (int i = 1; i <= kCount; ++i) {
                other.setInteger(QStringLiteral("child"), i);
            }
            while (!other.synchronize()) {
            }
        });
    }
    for (int i = 1; i <= kCount; ++i) {
        suite.setInteger(QStringLiteral("parent"), i);
    }
    if (program) {
        ASSERT_TRUE(program->finishedCleanly());
    } else {
        thread.join();
    }
    ASSERT_TRUE(testing::waitFor([&] { return suite.synchronize(); }));
    EXPECT_EQ(suite.integerForKey(QStringLiteral("child")), kCount);
    EXPECT_EQ(suite.integerForKey(QStringLiteral("parent")), kCount);
    const QJsonObject stored = fileContent(suite);
    EXPECT_EQ(stored.value(QStringLiteral("child")).toInt(), kCount);
    EXPECT_EQ(stored.value(QStringLiteral("parent")).toInt(), kCount);
    // A retry worker may still be logging: it ends before the log it writes to does.
    Defaults::resetAllForTesting();
}

INSTANTIATE_TEST_SUITE_P(Defaults, DefaultsTwoWritersTest, ::testing::Values("another_program", "another_thread"),
                         [](const auto& info) { return std::string(info.param); });

// Text under a data tag that is not base64 is not data; the file keeps it as it was when the suite writes again.
TEST(DefaultsTest, DataWhoseTextIsNotBase64IsNoDataAndTheFileKeepsItsText) {
    TemporaryHome home;
    const QString path = home.configHome() + QStringLiteral("/PlumLoft/test.suite.json");
    ASSERT_TRUE(testing::writeFile(path, R"({"broken": {"$data": "!!!notbase64***"}, "good": {"$data": "QUJD"}})"));
    Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
    EXPECT_EQ(suite.dataForKey(QStringLiteral("broken")), std::nullopt);
    EXPECT_EQ(suite.dataForKey(QStringLiteral("good")), QByteArray("ABC"));
    suite.setBool(QStringLiteral("other"), true);
    Defaults::resetAllForTesting();
    EXPECT_EQ(QJsonDocument::fromJson(testing::readFile(path)).object().value(QStringLiteral("broken")),
              QJsonObject({{QStringLiteral("$data"), QStringLiteral("!!!notbase64***")}}));
    EXPECT_EQ(Defaults::suite(QStringLiteral("test.suite")).dataForKey(QStringLiteral("good")), QByteArray("ABC"));
}

// The raw text of a symbolic link; empty when `path` is none.
QString linkText(const QString& path) {
    char buffer[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return size > 0 ? QFile::decodeName(QByteArray(buffer, int(size))) : QString();
}

bool isRegularFile(const QString& path) {
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISREG(entry.st_mode);
}

// Whatever in a suite file's place cannot be read is logged with its category and moved aside as it is (a link stays
// the link it was) as soon as the suite opens; the suite then writes a fresh file there, never through a link.
TEST(DefaultsTest, WhatCannotBeReadInASuiteFilesPlaceIsLoggedAndMovedAsideAsItIs) {
    struct Case {
        const char* name;
        const char* suite;
        // Spoils the file at `path`; `elsewhere` is a free path outside the suites' folder.
        std::function<void(const QString& path, const QString& elsewhere)> spoil;
        const char* reason;
    };
    const auto link = [](const QString& target, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    };
    const Case cases[] = {
        {"a link to itself", "PlumLoft.relaunch",
         [&](const QString& path, const QString&) { link(QFileInfo(path).fileName(), path); }, "a symbolic link that loops"},
        {"two links naming each other", "group.PlumLoft.macos",
         [&](const QString& path, const QString&) {
             link(path + QStringLiteral(".twin"), path);
             link(path, path + QStringLiteral(".twin"));
         },
         "a symbolic link that loops"},
        {"a link that names nothing", "PlumLoft.relaunch",
         [&](const QString& path, const QString& elsewhere) { link(elsewhere, path); }, "a symbolic link to "},
        {"a link to a folder", "group.PlumLoft.macos",
         [&](const QString& path, const QString& elsewhere) {
             ASSERT_TRUE(QDir().mkpath(elsewhere));
             link(elsewhere, path);
         },
         "a symbolic link to what is not a file"},
        {"an empty file", "PlumLoft.relaunch",
         [](const QString& path, const QString&) { ASSERT_TRUE(testing::writeFile(path, QByteArray())); }, "empty file"},
        {"blanks only", "group.PlumLoft.macos",
         [](const QString& path, const QString&) { ASSERT_TRUE(testing::writeFile(path, " \n\t")); }, "empty file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        ManualRunLoop loop;
        const QString path = home.configHome() + QStringLiteral("/PlumLoft/") + QLatin1String(c.suite) + QStringLiteral(".json");
        const QString elsewhere = home.path() + QStringLiteral("/elsewhere.json");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        c.spoil(path, elsewhere);
        const QString wasLink = linkText(path);
        const QByteArray wasBytes = wasLink.isEmpty() ? testing::readFile(path) : QByteArray();

        Defaults& suite = Defaults::suite(QLatin1String(c.suite));
        loop.runUntilIdle();
        const std::vector<SetAsideFile> kept = SetAsideFiles::shared().files();
        ASSERT_EQ(kept.size(), 1u) << "moved aside when the suite opened";
        ASSERT_TRUE(kept[0].path.startsWith(path + QStringLiteral(".unreadable-"))) << kept[0].path.toStdString();
        if (!wasLink.isEmpty()) {
            EXPECT_EQ(linkText(kept[0].path), wasLink) << "the link itself is kept";
        } else {
            EXPECT_TRUE(isRegularFile(kept[0].path));
            EXPECT_EQ(testing::readFile(kept[0].path), wasBytes);
        }
        const std::string log = home.readLog().toStdString();
        EXPECT_THAT(log, ::testing::HasSubstr("{STOR} Defaults file " + path.toStdString() + " is unreadable (" + c.reason));

        suite.setBool(QStringLiteral("cleanShutdown"), true);
        EXPECT_TRUE(suite.synchronize());
        EXPECT_TRUE(isRegularFile(path)) << "a fresh file, not a link";
        EXPECT_TRUE(fileContent(suite).value(QStringLiteral("cleanShutdown")).toBool());
        EXPECT_FALSE(isRegularFile(elsewhere)) << "written through the link";
        EXPECT_EQ(SetAsideFiles::shared().files().size(), 1u) << "kept once";
    }
}

// A link to a file (a folder of settings kept elsewhere, say) is the file: read and written through, and kept.
TEST(DefaultsTest, ASymbolicLinkToAFileIsReadAndWrittenThroughAndStaysALink) {
    TemporaryHome home;
    const QString path = home.configHome() + QStringLiteral("/PlumLoft/PlumLoft.relaunch.json");
    const QString target = home.path() + QStringLiteral("/dotfiles/relaunch.json");
    ASSERT_TRUE(testing::writeFile(target, R"({"relaunchEnabled": true})"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);

    Defaults& suite = Defaults::suite(QStringLiteral("PlumLoft.relaunch"));
    EXPECT_TRUE(suite.boolForKey(QStringLiteral("relaunchEnabled")));
    suite.setInteger(QStringLiteral("mainAppPID"), 4242);
    EXPECT_EQ(linkText(path), target);
    const QJsonObject stored = QJsonDocument::fromJson(testing::readFile(target)).object();
    EXPECT_TRUE(stored.value(QStringLiteral("relaunchEnabled")).toBool());
    EXPECT_EQ(stored.value(QStringLiteral("mainAppPID")).toInt(), 4242);
    EXPECT_TRUE(SetAsideFiles::shared().files().empty());
}

// A file far past any real suite is not read at all: it would hold up the start for as long as parsing it takes.
TEST(DefaultsTest, AFileFarLargerThanAnySuiteIsKeptAsideUnread) {
    struct Case {
        const char* name;
        QByteArray content;
    };
    const QByteArray padding(Defaults::kMaxFileBytes, 'x');
    for (const Case& c : {Case{"valid", QByteArrayLiteral("{\"a\":\"") + padding + QByteArrayLiteral("\"}")},
                          Case{"garbage", padding + QByteArrayLiteral("!")}}) {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        const QString path = home.configHome() + QStringLiteral("/PlumLoft/test.suite.json");
        ASSERT_TRUE(testing::writeFile(path, c.content));
        Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
        EXPECT_TRUE(suite.allKeys().isEmpty());
        suite.setBool(QStringLiteral("b"), true);
        const QStringList kept = QDir(home.configHome() + QStringLiteral("/PlumLoft"))
                                     .entryList({QStringLiteral("test.suite.json.unreadable-*")}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(QFileInfo(home.configHome() + QStringLiteral("/PlumLoft/") + kept.first()).size(), c.content.size());
        EXPECT_TRUE(fileContent(suite).value(QStringLiteral("b")).toBool()) << "the suite works again";
        EXPECT_THAT(home.readLog().toStdString(), ::testing::HasSubstr("more than the 16 MiB a settings file can hold"));
    }
    // One just within the bound is read.
    TemporaryHome home;
    const QByteArray within =
        QByteArrayLiteral("{\"a\":\"") + QByteArray(Defaults::kMaxFileBytes - 8, 'y') + QByteArrayLiteral("\"}");
    ASSERT_EQ(within.size(), Defaults::kMaxFileBytes);
    ASSERT_TRUE(testing::writeFile(home.configHome() + QStringLiteral("/PlumLoft/test.suite.json"), within));
    EXPECT_EQ(Defaults::suite(QStringLiteral("test.suite")).stringForKey(QStringLiteral("a"))->size(),
              Defaults::kMaxFileBytes - 8);
}

}  // namespace
}  // namespace plumloft
