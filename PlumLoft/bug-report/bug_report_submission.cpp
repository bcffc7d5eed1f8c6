#include "PlumLoft/bug-report/bug_report_submission.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>
#include <QUuid>

#include "PlumLoft/bug-report/report_bug_view_model.h"
#include "PlumLoft/bug-report/screenshot_archive.h"
#include "platform/cloud/cloud_services.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/text.h"
#include "platform/foundation/text_logger.h"
#include "platform/network/http_client.h"

namespace plumloft {

namespace {

constexpr int kMaxFolderAttempts = 3;
constexpr int kMaxShownRefusal = 500;

// One queue for every submission: they gather in turn, and the queue outlives each of them.
SerialQueue& gatherQueue() {
    static SerialQueue* queue = new SerialQueue("com.plumloft.bug-report");
    return *queue;
}

void logMore(const QString& message) {
    log(LogCategory::MORE, message);
}

QString orUnknown(const QString& value) {
    return value.isEmpty() ? QStringLiteral("unknown") : value;
}

struct Upload {
    QString fileName;
    QByteArray bytes;
    QString contentType;
};

class Submission final : public std::enable_shared_from_this<Submission> {
public:
    Submission(std::shared_ptr<ReportBugViewModel> model, BugReportServices services)
        : model_(std::move(model)), services_(std::move(services)) {}

    void start() {
        reportId_ = services_.makeReportId ? services_.makeReportId() : makeBugReportId();
        logMore(QStringLiteral("Starting bug report submission with ID: ") + reportId_);
        progress(0.0);
        logMore(QStringLiteral(">>> NEW SESSION >>>"));
        auto self = shared_from_this();
        if (services_.logAccountContext) {
            services_.logAccountContext([self] { self->afterAccountContext(); });
        } else {
            afterAccountContext();
        }
    }

private:
    void progress(double value) { model_->reportState.set(MacBugReportState::Uploading{value}); }

    void afterAccountContext() {
        if (services_.logReportState) {
            services_.logReportState();
        }
        systemInfo_ = services_.systemInfo ? services_.systemInfo() : QString();
        progress(0.1);

        // Reading the log waits for its writer and reading the system's crash log runs a program per crash: both
        // on the queue, the result back on the main run loop.
        std::function<std::optional<QByteArray>()> readLog = services_.readLog;
        std::function<std::optional<QByteArray>(Date)> collectCrashReports = services_.collectCrashReports;
        const Date now = Clock::current().now();
        gatherQueue().async([self = shared_from_this(), readLog, collectCrashReports, now]() mutable {
            std::optional<QByteArray> logBytes = readLog ? readLog() : std::nullopt;
            std::optional<QByteArray> crashes = collectCrashReports ? collectCrashReports(now) : std::nullopt;
            RunLoop::main().post([self = std::move(self), logBytes = std::move(logBytes), crashes = std::move(crashes)] {
                self->gathered(logBytes, crashes);
            });
        });
    }

    void gathered(const std::optional<QByteArray>& logBytes, const std::optional<QByteArray>& crashes) {
        if (logBytes) {
            uploads_.push_back({QStringLiteral("main_logs.txt"), *logBytes, QStringLiteral("text/plain")});
        } else {
            leaveOut(QStringLiteral("diagnostic log"), QStringLiteral("the log could not be read"));
        }
        if (crashes) {
            uploads_.push_back({QStringLiteral("crash_reports.txt"), *crashes, QStringLiteral("text/plain")});
        }
        uploadNext(0);
    }

    // Made once the log and the crash reports are stored, so that nothing wrong with a screenshot holds them up
    // or loses the report: a screenshot that cannot be archived leaves the screenshots out.
    void addScreenshots() {
        screenshotsAdded_ = true;
        const std::vector<QString> screenshots = *model_->screenshots;
        if (screenshots.empty()) {
            return;
        }
        progress(0.5);
        const CloudResult<QString> archive = makeScreenshotsZip(screenshots, services_.temporaryDirectory);
        if (!archive) {
            leaveOut(QStringLiteral("screenshots"), archive.error().description);
            return;
        }
        QFile file(*archive);
        const bool read = file.open(QIODevice::ReadOnly);
        const QByteArray bytes = read ? file.readAll() : QByteArray();
        file.close();
        QFile::remove(*archive);
        if (read) {
            uploads_.push_back({QStringLiteral("screenshots.zip"), bytes, QStringLiteral("application/zip")});
        } else {
            leaveOut(QStringLiteral("screenshots"), QStringLiteral("the archive could not be read back"));
        }
    }

    void leaveOut(const QString& part, const QString& reason) {
        missingParts_ << part;
        logMore(QStringLiteral("Bug report %1 goes without its %2: %3").arg(reportId_, part, reason));
    }

    QString folder() const { return QStringLiteral("bug-reports-macos/") + reportId_; }

    void uploadNext(size_t index) {
        if (index == uploads_.size() && !screenshotsAdded_) {
            addScreenshots();
        }
        if (index == uploads_.size()) {
            post();
            return;
        }
        if (!services_.storage) {
            fail(cloudServiceError(CloudServiceErrorCode::notConfigured).description);
            return;
        }
        const Upload& upload = uploads_[index];
        auto self = shared_from_this();
        services_.storage->putData(folder() + QLatin1Char('/') + upload.fileName, upload.bytes, upload.contentType,
                                   StorageWrite::createOnly,
                                   [self, index](CloudResult<QUrl> result) { self->uploaded(index, std::move(result)); });
    }

    void uploaded(size_t index, CloudResult<QUrl> result) {
        if (!result) {
            const bool taken = result.error().domain == QLatin1String(kCloudServiceErrorDomain) &&
                               result.error().code == int(CloudServiceErrorCode::alreadyExists);
            if (taken && ++folderAttempts_ < kMaxFolderAttempts) {
                // Another report holds this id: start over in a folder of its own rather than mix files.
                const QString previous = reportId_;
                reportId_ = services_.makeReportId ? services_.makeReportId() : makeBugReportId();
                logMore(QStringLiteral("Bug report folder %1 is taken; using %2").arg(previous, reportId_));
                screenshotsUrl_.reset();
                uploadNext(0);
                return;
            }
            fail(result.error().description);
            return;
        }
        const Upload& upload = uploads_[index];
        if (upload.fileName == QLatin1String("main_logs.txt")) {
            logMore(QStringLiteral("Main app logs uploaded"));
        } else if (upload.fileName == QLatin1String("crash_reports.txt")) {
            logMore(QStringLiteral("Crash reports uploaded (%1 bytes)").arg(upload.bytes.size()));
        } else {
            screenshotsUrl_ = result->toString(QUrl::FullyEncoded);
            logMore(QStringLiteral("Screenshots ZIP uploaded with URL: ") + *screenshotsUrl_);
        }
        uploadNext(index + 1);
    }

    QJsonObject record() const {
        const std::optional<BugTiming> timing = *model_->selectedTiming;
        const std::optional<BugArea> area = *model_->selectedArea;
        QJsonObject body{
            {QStringLiteral("reportId"), reportId_},
            {QStringLiteral("userId"),
             services_.suite ? services_.suite->stringForKey(QStringLiteral("mixpanelUserID")).value_or(QStringLiteral("unknown"))
                             : QStringLiteral("unknown")},
            {QStringLiteral("userEmail"), text::trimmed(*model_->email)},
            {QStringLiteral("description"),
             QStringLiteral("(%1) ").arg(area ? rawValue(*area) : QStringLiteral("Other")) + *model_->issueDescription},
            {QStringLiteral("systemInfo"), systemInfo_},
            {QStringLiteral("timing"), timing ? rawValue(*timing) : QStringLiteral("Unknown")},
            {QStringLiteral("hasScreenshots"), screenshotsUrl_.has_value()},
            {QStringLiteral("platform"), QStringLiteral("Linux")},
            {QStringLiteral("desktop"), orUnknown(services_.desktop)},
            {QStringLiteral("sessionType"), orUnknown(services_.sessionType)},
        };
        if (screenshotsUrl_) {
            body.insert(QStringLiteral("screenshotsUrl"), *screenshotsUrl_);
        }
        return body;
    }

    void post() {
        progress(0.9);
        if (!services_.http || services_.functionsHost.isEmpty()) {
            fail(cloudServiceError(CloudServiceErrorCode::notConfigured).description);
            return;
        }
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(services_.functionsHost + QStringLiteral("/submitBugReport"));
        request.headers = {{"Content-Type", "application/json"}};
        request.body = QJsonDocument(record()).toJson(QJsonDocument::Compact);
        request.timeout = 60;
        auto self = shared_from_this();
        services_.http->send(std::move(request), [self](HttpResponse response) { self->posted(response); });
    }

    void posted(const HttpResponse& response) {
        if (!response.hasAnswer()) {
            fail(response.error);
            return;
        }
        if (response.statusCode != 200) {
            fail(refusalMessage(response.statusCode, response.body));
            return;
        }
        logMore(QStringLiteral("Bug report ") + reportId_ + QStringLiteral(" submitted successfully"));
        model_->reportState.set(MacBugReportState::Submitted{reportId_, missingParts_});
    }

    void fail(const QString& description) {
        logMore(QStringLiteral("Bug report submission failed: ") + description);
        model_->reportState.set(MacBugReportState::Error{description});
    }

    std::shared_ptr<ReportBugViewModel> model_;
    BugReportServices services_;
    QString reportId_;
    QString systemInfo_;
    std::vector<Upload> uploads_;
    QStringList missingParts_;
    std::optional<QString> screenshotsUrl_;
    int folderAttempts_ = 0;
    bool screenshotsAdded_ = false;
};

}  // namespace

QString makeBugReportId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')).left(5).toUpper();
}

QString refusalMessage(int statusCode, const QByteArray& body) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    bool plain = !decoder.hasError() && text.size() <= kMaxShownRefusal && !text.trimmed().startsWith(QLatin1Char('<'));
    for (const QChar c : text) {
        plain = plain && (!c.isNonCharacter() && (c.category() != QChar::Other_Control || c == u'\n' || c == u'\t'));
    }
    return plain ? text : QStringLiteral("Unknown error (HTTP %1)").arg(statusCode);
}

void submitBugReport(std::shared_ptr<ReportBugViewModel> model, BugReportServices services) {
    if (!model || *model->currentStep != ReportBugStep::description) {
        return;
    }
    std::make_shared<Submission>(std::move(model), std::move(services))->start();
}

}  // namespace plumloft
