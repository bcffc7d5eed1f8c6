#include "PlumLoft/bug-report/bug_report_submission.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <mutex>
#include <set>

#include "PlumLoft/bug-report/crash_reports.h"
#include "PlumLoft/bug-report/report_bug_view_model.h"
#include "platform/cloud/cloud_settings.h"
#include "platform/cloud/testing/cloud_test_support.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/file_lock_holder.h"
#include "platform/foundation/testing/main_loop_turns.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/text_logger.h"
#include "platform/network/curl_http_client.h"
#include "platform/network/testing/loopback_http_server.h"

namespace plumloft {
namespace {

using testing::LoopbackHttpServer;

// The storage service's media upload on 127.0.0.1: keeps what it is sent and refuses a create-only upload to a
// taken name, as the hosted service does.
class StorageStandIn {
public:
    StorageStandIn()
        : server_([this](const LoopbackHttpServer::Request& request) {
              const QUrlQuery query(QUrl::fromEncoded("http://x" + request.target).query());
              const QString name = query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
              std::lock_guard lock(mutex_);
              if (query.queryItemValue(QStringLiteral("ifGenerationMatch")) == QStringLiteral("0") && objects_.contains(name)) {
                  return LoopbackHttpServer::Response{412, {}, "conditionNotMet"};
              }
              objects_[name] = {request.header("Content-Type"), request.body};
              return LoopbackHttpServer::Response{200, {{"Content-Type", "application/json"}}, R"({"downloadTokens":"tok"})"};
          }) {}

    QUrl baseUrl() const { return QUrl(QString::fromLatin1(server_.baseUrl()) + QStringLiteral("/v0/")); }
    void take(const QString& name) {
        std::lock_guard lock(mutex_);
        objects_[name] = {"text/plain", "older report"};
    }
    std::map<QString, std::pair<QByteArray, QByteArray>> objects() const {
        std::lock_guard lock(mutex_);
        return objects_;
    }

private:
    mutable std::mutex mutex_;
    std::map<QString, std::pair<QByteArray, QByteArray>> objects_;
    LoopbackHttpServer server_;
};

class BugReportSubmissionTest : public ::testing::Test {
protected:
    BugReportSubmissionTest()
        : functions_([this](const LoopbackHttpServer::Request& request) {
              std::lock_guard lock(mutex_);
              posted_.push_back(request);
              return answer_;
          }) {
        storageClient_ = makeRestCloudStorage(http_, storage_.baseUrl(), QStringLiteral("demo.appspot.com"), nullptr);
        model_ = std::make_shared<ReportBugViewModel>();
        model_->currentStep.set(ReportBugStep::description);
        model_->selectedTiming.set(BugTiming::reproducible);
        model_->selectedArea.set(BugArea::browser);
        model_->email.set(QStringLiteral("  ada@example.com \n"));
        model_->issueDescription.set(QStringLiteral("  Pages stay blocked\nafter unlock "));
        progressWatch_ = model_->reportState.sink([this](const BugReportState& state) {
            if (const auto* uploading = std::get_if<MacBugReportState::Uploading>(&state)) {
                progress_.push_back(uploading->progress);
                storedAtProgress_.push_back(storage_.objects().size());
            }
        });
        sharedDefaults().setString(QStringLiteral("mixpanelUserID"), QStringLiteral("distinct-1"));
    }

    BugReportServices services() {
        BugReportServices made;
        made.storage = storageClient_.get();
        made.http = &http_;
        made.functionsHost = QString::fromLatin1(functions_.baseUrl());
        made.suite = &sharedDefaults();
        made.temporaryDirectory = temporary_.path();
        made.readLog = [this] { return log_; };
        made.collectCrashReports = [this](Date) { return crashes_; };
        made.systemInfo = [] { return QStringLiteral("v1.0 (10) \u2022 Debian GNU/Linux 12 \u2022 Direct"); };
        made.desktop = QStringLiteral("ubuntu:GNOME");
        made.sessionType = QStringLiteral("wayland");
        made.makeReportId = [this] { return ids_.at(nextId_++); };
        return made;
    }

    // Submits and waits until the model leaves the uploading state.
    void submit() {
        submitBugReport(model_, services());
        EXPECT_TRUE(testing::pumpUntil(loop_, [this] { return !model_->isSubmitting(); }));
    }

    QString screenshot(const QString& name, const QByteArray& bytes) {
        const QString path = files_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QJsonObject postedRecord() {
        std::lock_guard lock(mutex_);
        EXPECT_EQ(posted_.size(), 1u);
        return posted_.empty() ? QJsonObject() : QJsonDocument::fromJson(posted_.front().body).object();
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    CurlHttpClient http_;
    StorageStandIn storage_;
    std::mutex mutex_;
    std::vector<LoopbackHttpServer::Request> posted_;
    LoopbackHttpServer::Response answer_{200, {}, "ok"};
    LoopbackHttpServer functions_;
    std::shared_ptr<CloudStorage> storageClient_;
    std::shared_ptr<ReportBugViewModel> model_;
    Subscription progressWatch_;
    std::vector<double> progress_;
    // How many files the storage held as each progress value was shown.
    std::vector<size_t> storedAtProgress_;
    QTemporaryDir temporary_;
    QTemporaryDir files_;
    std::optional<QByteArray> log_ = QByteArray("log line\n");
    std::optional<QByteArray> crashes_ = QByteArray("===== PlumLoft-1.crash\nboom\n");
    std::vector<QString> ids_{QStringLiteral("A1B2C"), QStringLiteral("D3E4F"), QStringLiteral("0A0B0")};
    size_t nextId_ = 0;
};

TEST_F(BugReportSubmissionTest, UploadsEveryPartCreateOnlyThenPostsTheRecord) {
    model_->screenshots.set({screenshot(QStringLiteral("one.png"), "png bytes")});
    submit();

    const auto* submitted = std::get_if<MacBugReportState::Submitted>(&*model_->reportState);
    ASSERT_TRUE(submitted);
    EXPECT_EQ(submitted->reportId, QStringLiteral("A1B2C"));
    EXPECT_TRUE(submitted->missingParts.isEmpty());
    EXPECT_EQ(progress_, (std::vector<double>{0.0, 0.1, 0.5, 0.9}));
    EXPECT_EQ(storedAtProgress_, (std::vector<size_t>{0, 0, 2, 3})) << "the log and the crash reports go before the screenshots";

    const auto stored = storage_.objects();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored.at(QStringLiteral("bug-reports-macos/A1B2C/main_logs.txt")),
              (std::pair<QByteArray, QByteArray>{"text/plain", "log line\n"}));
    EXPECT_EQ(stored.at(QStringLiteral("bug-reports-macos/A1B2C/crash_reports.txt")).second, *crashes_);
    EXPECT_EQ(stored.at(QStringLiteral("bug-reports-macos/A1B2C/screenshots.zip")).first, QByteArray("application/zip"));
    EXPECT_TRUE(stored.at(QStringLiteral("bug-reports-macos/A1B2C/screenshots.zip")).second.startsWith("PK"));
    EXPECT_TRUE(QDir(temporary_.path()).isEmpty()) << "the archive is deleted after its upload";

    const QJsonObject record = postedRecord();
    EXPECT_EQ(record.keys(), (QStringList{"description", "desktop", "hasScreenshots", "platform", "reportId", "screenshotsUrl",
                                          "sessionType", "systemInfo", "timing", "userEmail", "userId"}));
    EXPECT_EQ(record.value("reportId").toString(), QStringLiteral("A1B2C"));
    EXPECT_EQ(record.value("userId").toString(), QStringLiteral("distinct-1"));
    EXPECT_EQ(record.value("userEmail").toString(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(record.value("description").toString(),
              QStringLiteral("(Browser & Website Blocking)   Pages stay blocked\nafter unlock "));
    EXPECT_EQ(record.value("timing").toString(), QStringLiteral("I can reproduce it"));
    EXPECT_EQ(record.value("platform").toString(), QStringLiteral("Linux"));
    EXPECT_EQ(record.value("desktop").toString(), QStringLiteral("ubuntu:GNOME"));
    EXPECT_EQ(record.value("sessionType").toString(), QStringLiteral("wayland"));
    EXPECT_TRUE(record.value("hasScreenshots").toBool());
    EXPECT_TRUE(record.value("screenshotsUrl").toString().contains("bug-reports-macos%2FA1B2C%2Fscreenshots.zip"));
    std::lock_guard lock(mutex_);
    EXPECT_EQ(posted_.front().target, "/submitBugReport");
    EXPECT_EQ(posted_.front().header("Content-Type"), "application/json");
}

TEST_F(BugReportSubmissionTest, WithoutScreenshotsOrChoicesTheRecordSaysSo) {
    model_->selectedTiming.set(std::nullopt);
    model_->selectedArea.set(std::nullopt);
    crashes_.reset();
    sharedDefaults().remove(QStringLiteral("mixpanelUserID"));
    submit();
    ASSERT_TRUE(std::holds_alternative<MacBugReportState::Submitted>(*model_->reportState));
    EXPECT_EQ(progress_, (std::vector<double>{0.0, 0.1, 0.9}));
    EXPECT_EQ(storage_.objects().size(), 1u) << "no crash reports, no crash-report file";
    const QJsonObject record = postedRecord();
    EXPECT_FALSE(record.value("hasScreenshots").toBool());
    EXPECT_FALSE(record.contains("screenshotsUrl"));
    EXPECT_EQ(record.value("timing").toString(), QStringLiteral("Unknown"));
    EXPECT_TRUE(record.value("description").toString().startsWith(QStringLiteral("(Other) ")));
    EXPECT_EQ(record.value("userId").toString(), QStringLiteral("unknown"));
}

TEST_F(BugReportSubmissionTest, ATakenFolderDrawsANewIdInsteadOfOverwriting) {
    storage_.take(QStringLiteral("bug-reports-macos/A1B2C/main_logs.txt"));
    submit();
    const auto* submitted = std::get_if<MacBugReportState::Submitted>(&*model_->reportState);
    ASSERT_TRUE(submitted);
    EXPECT_EQ(submitted->reportId, QStringLiteral("D3E4F"));
    const auto stored = storage_.objects();
    EXPECT_EQ(stored.at(QStringLiteral("bug-reports-macos/A1B2C/main_logs.txt")).second, QByteArray("older report"));
    EXPECT_TRUE(stored.contains(QStringLiteral("bug-reports-macos/D3E4F/main_logs.txt")));
    EXPECT_TRUE(stored.contains(QStringLiteral("bug-reports-macos/D3E4F/crash_reports.txt")));
    EXPECT_EQ(postedRecord().value("reportId").toString(), QStringLiteral("D3E4F"));
}

TEST_F(BugReportSubmissionTest, ALeftOutPartIsNamedAndTheReportStillGoes) {
    log_.reset();
    submit();
    const auto* submitted = std::get_if<MacBugReportState::Submitted>(&*model_->reportState);
    ASSERT_TRUE(submitted);
    EXPECT_EQ(submitted->missingParts, QStringList{QStringLiteral("diagnostic log")});
    EXPECT_FALSE(storage_.objects().contains(QStringLiteral("bug-reports-macos/A1B2C/main_logs.txt")));
    EXPECT_TRUE(storage_.objects().contains(QStringLiteral("bug-reports-macos/A1B2C/crash_reports.txt")));
}

TEST_F(BugReportSubmissionTest, FailuresEndInTheErrorStateWithAReadableMessage) {
    struct Case {
        const char* name;
        LoopbackHttpServer::Response answer;
        QString message;
    };
    const Case cases[] = {
        {"a 201 is not an acceptance", {201, {}, "Created"}, QStringLiteral("Created")},
        {"an empty refusal", {400, {}, ""}, QString()},
        {"a short text refusal", {429, {}, "Too many reports today"}, QStringLiteral("Too many reports today")},
        {"a page of markup", {502, {}, "<html><body>Bad gateway</body></html>"}, QStringLiteral("Unknown error (HTTP 502)")},
        {"a long body", {500, {}, QByteArray(501, 'e')}, QStringLiteral("Unknown error (HTTP 500)")},
        {"bytes that are not UTF-8", {400, {}, "\xff\xfe\xfd"}, QStringLiteral("Unknown error (HTTP 400)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer_ = c.answer;
        model_->reportState.set(MacBugReportState::Editing{});
        // A fresh folder for each attempt, as Try Again gets.
        ids_.push_back(QStringLiteral("F%1").arg(ids_.size(), 4, 10, QLatin1Char('0')));
        nextId_ = ids_.size() - 1;
        submit();
        const auto* error = std::get_if<MacBugReportState::Error>(&*model_->reportState);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
    }
}

TEST_F(BugReportSubmissionTest, AScreenshotThatVanishedLeavesTheScreenshotsOutAndTheReportStillGoes) {
    model_->screenshots.set(
        {screenshot(QStringLiteral("kept.png"), "png bytes"), files_.filePath(QStringLiteral("deleted.png"))});
    submit();
    const auto* submitted = std::get_if<MacBugReportState::Submitted>(&*model_->reportState);
    ASSERT_TRUE(submitted);
    EXPECT_EQ(submitted->missingParts, QStringList{QStringLiteral("screenshots")});
    const auto stored = storage_.objects();
    EXPECT_TRUE(stored.contains(QStringLiteral("bug-reports-macos/A1B2C/main_logs.txt")));
    EXPECT_TRUE(stored.contains(QStringLiteral("bug-reports-macos/A1B2C/crash_reports.txt")));
    EXPECT_FALSE(stored.contains(QStringLiteral("bug-reports-macos/A1B2C/screenshots.zip")));
    EXPECT_FALSE(postedRecord().value("hasScreenshots").toBool());
    EXPECT_TRUE(QDir(temporary_.path()).isEmpty());
}

// What a report gathers may take seconds at its worst: the log's lock held by another program (the log writer
// waits behind it), or a long list of crashes in the system's crash log, each read by a slow program. The
// report still goes, and the main run loop keeps answering within a frame all the while.
TEST_F(BugReportSubmissionTest, GatheringAtItsSlowestNeverHoldsUpTheMainRunLoop) {
    log(LogCategory::APP, QStringLiteral("line written before the report"));
    ASSERT_TRUE(TextLogger::shared().flush(10));
    const std::optional<QString> logPath = TextLogger::shared().fileURL();
    ASSERT_TRUE(logPath);

    // A system crash log of forty crashes whose every read takes a fifth of a second and fails.
    QTemporaryDir bin;
    const QString calls = bin.filePath(QStringLiteral("calls"));
    QByteArray listed = "[";
    const qint64 now = static_cast<qint64>(Clock::current().now().timeIntervalSince1970());
    for (int i = 1; i <= 40; ++i) {
        listed += (i > 1 ? "," : "") + QByteArray(R"({"pid":)") + QByteArray::number(1000 + i) + R"(,"time":)" +
                  QByteArray::number((now - i * 60) * 1000000) + R"(,"exe":"/opt/plumloft/bin/plumloft"})";
    }
    listed += "]";
    ASSERT_TRUE(testing::writeFile(bin.filePath(QStringLiteral("coredumpctl")),
                                   "#!/bin/sh\ncase \"$*\" in\n*list*) echo '" + listed + "' ;;\n*) echo info >> '" +
                                       calls.toUtf8() + "'; sleep 0.2; exit 1 ;;\nesac\n"));
    QFile::setPermissions(bin.filePath(QStringLiteral("coredumpctl")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    testing::FileLockHolder other(*logPath);
    ASSERT_TRUE(other.held());
    BugReportServices slow = services();
    slow.readLog = [] { return TextLogger::shared().readAll(2.0); };
    slow.collectCrashReports = [](Date at) { return collectCrashReports(at, {}, &SystemCrashLog::shared()); };
    const testing::MainLoopTurns turns = testing::turnMainLoopUntil(
        loop_, [&] { submitBugReport(model_, slow); }, [this] { return !model_->isSubmitting(); });
    qputenv("PATH", path);

    EXPECT_TRUE(turns.finished);
    EXPECT_LT(turns.longestMilliseconds, testing::kFrameMilliseconds);
    ASSERT_TRUE(std::holds_alternative<MacBugReportState::Submitted>(*model_->reportState));
    const auto stored = storage_.objects();
    ASSERT_TRUE(stored.contains(QStringLiteral("bug-reports-macos/A1B2C/main_logs.txt")));
    EXPECT_TRUE(
        stored.at(QStringLiteral("bug-reports-macos/A1B2C/main_logs.txt")).second.contains("line written before the report"));
    EXPECT_FALSE(stored.contains(QStringLiteral("bug-reports-macos/A1B2C/crash_reports.txt"))) << "no crash could be read";
    EXPECT_EQ(testing::readFile(calls).count('\n'), 10) << "a few reads, not forty";
}

TEST_F(BugReportSubmissionTest, DoesNothingUnlessOnTheDescriptionStep) {
    model_->currentStep.set(ReportBugStep::screenshots);
    submitBugReport(model_, services());
    loop_.runUntilIdle();
    EXPECT_TRUE(std::holds_alternative<MacBugReportState::Editing>(*model_->reportState));
    EXPECT_TRUE(progress_.empty());
}

TEST(BugReportIdTest, IsFiveUpperCaseHexadecimalDigits) {
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{5}$"));
    std::set<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = makeBugReportId();
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_GT(seen.size(), 40u);
}

}  // namespace
}  // namespace plumloft
