#include "PlumLoft/startup/crash_report_notice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "PlumLoft/main-window/shell_notices.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/set_aside_files.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

const Date kNow = Date::fromSecondsSince1970(1'800'000'000);

class CrashReportNoticeTest : public ::testing::Test {
protected:
    QString writeReport(const QString& name, double ageSeconds) {
        QDir().mkpath(folder());
        const QString path = QDir(folder()).filePath(name);
        EXPECT_TRUE(testing::writeFile(path, "Process: PlumLoft\nSignal: SIGSEGV\n"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(qint64((kNow - ageSeconds).timeIntervalSince1970() * 1000)),
                         QFileDevice::FileModificationTime);
        return path;
    }
    QString folder() const { return home_.dataHome() + QStringLiteral("/PlumLoft/crash-reports"); }
    // The start of a run: the notices of a new main window.
    std::vector<ShellNotice> start() {
        notices_ = std::make_unique<ShellNotices>(SetAsideFiles::shared());
        offerUntoldCrashReport(*notices_, Defaults::standard(), kNow, folder());
        return notices_->notices();
    }

    testing::TemporaryHome home_;
    std::unique_ptr<ShellNotices> notices_;
};

// A crash is told at the next start with its report, and again at every start until the user dismissed it; a
// later crash is told anew. The report itself stays for the bug report.
TEST_F(CrashReportNoticeTest, ACrashIsToldAtTheNextStartsUntilTheUserDismissedIt) {
    EXPECT_TRUE(start().empty()) << "no crash";
    const QString first = writeReport(QStringLiteral("PlumLoft-1799999000-4242.crash"), 1000);
    for (int run = 0; run < 2; ++run) {
        const std::vector<ShellNotice> told = start();
        ASSERT_EQ(told.size(), 1u) << "start " << run;
        EXPECT_EQ(told[0].path, first);
        EXPECT_TRUE(told[0].offersBugReport);
    }
    EXPECT_THAT(home_.readLog().toStdString(), ::testing::HasSubstr("crash report PlumLoft-1799999000-4242.crash"));

    notices_->dismiss(QString::fromLatin1(ShellNotices::kCrashReportId));
    EXPECT_TRUE(start().empty()) << "told already";
    EXPECT_TRUE(QFile::exists(first)) << "kept for the bug report";

    const QString second = writeReport(QStringLiteral("PlumLoft-1799999900-4343.crash"), 100);
    const std::vector<ShellNotice> told = start();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].path, second);
}

}  // namespace
}  // namespace plumloft
