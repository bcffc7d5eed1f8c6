#include "PlumLoft/bug-report/crash_reports.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/crash-reports/fake_crash_reports.h"

namespace plumloft {
namespace {

constexpr double kDay = 86400;
const Date kNow = Date::fromSecondsSince1970(1'800'000'000);

class CrashReportsTest : public ::testing::Test {
protected:
    void report(const QString& folder, const QString& name, double ageDays, const QByteArray& contents = "report") {
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        const QDateTime modified =
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>((kNow - ageDays * kDay).timeIntervalSince1970() * 1000));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    std::optional<QByteArray> collect() { return collectCrashReports(kNow, {main(), retired()}, nullptr); }
    QString main() const { return dir_.filePath(QStringLiteral("reports")); }
    QString retired() const { return dir_.filePath(QStringLiteral("reports/Retired")); }

    QTemporaryDir dir_;
};

TEST_F(CrashReportsTest, TakesRecentReportsOfBothProgramsNewestFirst) {
    report(main(), QStringLiteral("PlumLoft-2024-05-01-101010.ips"), 10, "ten");
    report(main(), QStringLiteral("Lazarine_2024-04-20.hang"), 20, "too old");
    report(retired(), QStringLiteral("Lazarine-13.crash"), 13, "thirteen");
    report(main(), QStringLiteral("PlumLoft-1.crash"), 1, "one");
    for (const QString& ignored :
         {QStringLiteral("OtherApp.ips"), QStringLiteral("PlumLoft.log"), QStringLiteral("PlumLoft.IPS")}) {
        report(main(), ignored, 1);
    }
    EXPECT_EQ(collect(), QByteArray("===== PlumLoft-1.crash\none\n"
                                    "===== PlumLoft-2024-05-01-101010.ips\nten\n"
                                    "===== Lazarine-13.crash\nthirteen\n"));
}

TEST_F(CrashReportsTest, NoReportsGiveNothing) {
    EXPECT_FALSE(collect());
    report(main(), QStringLiteral("OtherApp.ips"), 1);
    EXPECT_FALSE(collect());
}

TEST_F(CrashReportsTest, SystemCrashesJoinTheFolderReportsUnderOurNames) {
    report(main(), QStringLiteral("PlumLoft-5.crash"), 5, "folder");
    FakeSystemCrashLog system;
    const auto crash = [](const char* program, qint64 pid, double ageDays, std::optional<QByteArray> text) {
        return SystemCrash{QString::fromLatin1(program), pid, kNow - ageDays * kDay, [text] { return text; }};
    };
    system.crashes = {crash("lazarine", 41, 2, "helper dump"), crash("plumloft", 42, 1, "app dump"),
                      crash("plumloft", 43, 15, "too old"), crash("firefox", 44, 1, "not ours"),
                      crash("plumloft", 45, 0.5, std::nullopt)};
    EXPECT_EQ(collectCrashReports(kNow, {main()}, &system), QByteArray("===== PlumLoft-coredump-42.crash\napp dump\n"
                                                                       "===== Lazarine-coredump-41.crash\nhelper dump\n"
                                                                       "===== PlumLoft-5.crash\nfolder\n"));
}

// The report the main window offers after a crash: PlumLoft's own, the newest a bug report would still take, and
// only one the user has not been told about.
TEST_F(CrashReportsTest, TheNewestOwnReportNotToldYetIsTheOneToTell) {
    EXPECT_FALSE(newestOwnCrashReport(kNow, std::nullopt, main())) << "no folder";
    report(main(), QStringLiteral("PlumLoft-20.crash"), 20);
    report(main(), QStringLiteral("Lazarine-1.crash"), 1);
    report(main(), QStringLiteral("PlumLoft.log"), 1);
    EXPECT_FALSE(newestOwnCrashReport(kNow, std::nullopt, main())) << "too old for a bug report, or not PlumLoft's";

    report(main(), QStringLiteral("PlumLoft-3.crash"), 3);
    report(main(), QStringLiteral("PlumLoft-2.crash"), 2);
    const auto newest = newestOwnCrashReport(kNow, std::nullopt, main());
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->path, QDir(main()).filePath(QStringLiteral("PlumLoft-2.crash")));
    EXPECT_EQ(newestOwnCrashReport(kNow, kNow - 2.5 * kDay, main()), newest) << "written after the one told";
    EXPECT_FALSE(newestOwnCrashReport(kNow, newest->writtenAt, main())) << "told already";
}

TEST(CombineCrashReportsTest, KeepsTheNewestFiveThatFitUnderTheCap) {
    const auto file = [](const QString& name, double age, qint64 listedSize, qint64 realSize) {
        return CrashReportFile{name, kNow - age * kDay, listedSize,
                               [realSize] { return std::optional<QByteArray>(QByteArray(realSize, 'x')); }};
    };
    std::vector<CrashReportFile> reports;
    for (int i = 1; i <= 7; ++i) {
        reports.push_back(file(QStringLiteral("PlumLoft-%1.ips").arg(i), i, 1, 1));
    }
    reports.push_back(file(QStringLiteral("PlumLoft-huge.ips"), 0.5, 3'500'000, 3'500'000));
    reports.push_back(file(QStringLiteral("PlumLoft-lies.ips"), 0.25, 0, 3'100'000));
    reports.push_back(
        CrashReportFile{QStringLiteral("PlumLoft-gone.ips"), kNow - 0.1 * kDay, 1, [] { return std::optional<QByteArray>(); }});
    const std::optional<QByteArray> combined = combineCrashReports(reports);
    ASSERT_TRUE(combined);
    QByteArray expected;
    for (int i = 1; i <= 5; ++i) {
        expected += "===== PlumLoft-" + QByteArray::number(i) + ".ips\nx\n";
    }
    EXPECT_EQ(*combined, expected) << "skipped reports do not count towards five";
}

// Each report the system kept is read by running a program that may take seconds: a long list of reports that
// cannot be read stops after a few reads rather than at its end.
TEST(CombineCrashReportsTest, ReadsAFewReportsAtMostHoweverManyFail) {
    int reads = 0;
    std::vector<CrashReportFile> reports;
    for (int i = 1; i <= 40; ++i) {
        reports.push_back(CrashReportFile{QStringLiteral("PlumLoft-coredump-%1.crash").arg(i), kNow - i * 60.0, 0, [&reads] {
                                              ++reads;
                                              return std::optional<QByteArray>();
                                          }});
    }
    EXPECT_FALSE(combineCrashReports(reports));
    EXPECT_EQ(reads, 10);
}

}  // namespace
}  // namespace plumloft
