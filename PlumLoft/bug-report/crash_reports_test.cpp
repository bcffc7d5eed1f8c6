#include "PlumLoft/bug-report/crash_reports.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    std::optional<QByteArray> collect() { return collectCrashReports(kNow, {main(), retired()}, false); }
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

}  // namespace
}  // namespace plumloft
