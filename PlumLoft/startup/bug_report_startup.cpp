#include "PlumLoft/startup/bug_report_startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/bug-report/account_context.h"
#include "PlumLoft/bug-report/bug_report_submission.h"
#include "PlumLoft/bug-report/crash_reports.h"
#include "PlumLoft/bug-report/device_diagnostics.h"
#include "PlumLoft/bug-report/feedback_form.h"
#include "PlumLoft/bug-report/report_state.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/startup/app_services.h"
#include "PlumLoft/startup/relaunch_status.h"
#include "platform/analytics/logger.h"
#include "platform/cloud/cloud_services.h"
#include "platform/cloud/cloud_settings.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text_logger.h"
#include "platform/service-management/service_management.h"
#include "platform/workspace/workspace.h"
#include "relaunch-helper/relaunch_suite.h"

namespace plumloft {

namespace {

constexpr double kLogFlushSeconds = 2.0;

QString statusText(ServiceStatus status) {
    switch (status) {
    case ServiceStatus::notRegistered:
        return QStringLiteral("notRegistered");
    case ServiceStatus::enabled:
        return QStringLiteral("enabled");
    case ServiceStatus::requiresApproval:
        return QStringLiteral("requiresApproval");
    case ServiceStatus::notFound:
        return QStringLiteral("notFound");
    }
    return QStringLiteral("unknown(%1)").arg(static_cast<int>(status));
}

QString relaunchStateText(RelaunchStatus::State state) {
    switch (state) {
    case RelaunchStatus::State::disabled:
        return QStringLiteral("disabled");
    case RelaunchStatus::State::starting:
        return QStringLiteral("starting");
    case RelaunchStatus::State::enabled:
        return QStringLiteral("enabled");
    case RelaunchStatus::State::requiresApproval:
        return QStringLiteral("requiresApproval");
    case RelaunchStatus::State::failed:
        return QStringLiteral("failed");
    case RelaunchStatus::State::removalFailed:
        break;
    }
    return QStringLiteral("removalFailed");
}

QString accessText(SystemBrowserAccess::Access access) {
    switch (access) {
    case SystemBrowserAccess::Access::allowed:
        return QStringLiteral("allowed");
    case SystemBrowserAccess::Access::notAllowed:
        return QStringLiteral("notAllowed");
    case SystemBrowserAccess::Access::denied:
        return QStringLiteral("denied");
    case SystemBrowserAccess::Access::needsExtension:
        break;
    }
    return QStringLiteral("needsExtension");
}

std::optional<Date> containerCreation() {
    const std::optional<QString> container = locations::groupContainer();
    if (!container) {
        return std::nullopt;
    }
    const QDateTime born = QFileInfo(*container).birthTime();
    if (!born.isValid()) {
        return std::nullopt;
    }
    return Date::fromSecondsSince1970(born.toMSecsSinceEpoch() / 1000.0);
}

}  // namespace

ReportStateFacts currentReportState(AppServices& services) {
    RizovOdurivGlobalSettings& settings = services.settings();
    ReportStateFacts facts;
    facts.hardwareModel = hardwareModel();
    facts.launchAtLoginIntended = *settings.launchAtLoginIntended;
    facts.loginItemStatus = statusText(ServiceManagement::shared().mainApp().status());
    facts.relaunchRequested = *settings.reloadAppAfterForceQuit;
    facts.relaunchState = relaunchStateText(*RelaunchStatus::shared().state);
    facts.relaunchAgentStatus =
        statusText(ServiceManagement::shared().agent(QString::fromLatin1(relaunch_suite::kHelperLabel)).status());
    facts.locks = ReportStateFacts::Locks{*settings.disableQuit, *settings.lockSettings, *settings.passcodeSettingEnabled,
                                          settings.isBlockingDisabled()};
    facts.groups = countGroups(*services.engine().rizovOdurivInstances);
    for (const SystemBrowserAccess::Row& row : *services.browserAccess().rows) {
        facts.browsers.emplace_back(row.browser.bundleId, accessText(row.access));
    }
    return facts;
}

BugReportServices makeBugReportServices(AppServices& services) {
    CloudServices& cloud = CloudServices::shared();
    const CloudSettings settings = CloudSettings::load();
    BugReportServices made;
    made.storage = cloud.storage.get();
    made.http = cloud.http ? cloud.http.get() : services.http();
    made.functionsHost = settings.functionsHost;
    made.suite = &sharedDefaults();
    made.temporaryDirectory = QDir::tempPath();
    const std::shared_ptr<CloudAuth> auth = cloud.auth;
    const std::shared_ptr<DocumentDatabase> database = cloud.database;
    const QString relayDomain = serviceSetting(QStringLiteral("private_relay_domain"));
    made.logAccountContext = [auth, database, relayDomain](std::function<void()> done) {
        if (!auth || !database) {
            done();
            return;
        }
        logAccountContext(*auth, *database, relayDomain, [done](const QString&) { done(); });
    };
    made.logReportState = [&services] { logReportState(currentReportState(services)); };
    // Both run on the submission's queue, off the main thread.
    made.readLog = [] { return TextLogger::shared().readAll(kLogFlushSeconds); };
    made.collectCrashReports = [](Date now) { return collectCrashReports(now); };
    made.systemInfo = [] {
        const QVariant build = QCoreApplication::instance() ? QCoreApplication::instance()->property("buildVersion") : QVariant();
        return makeSystemInfo(QCoreApplication::applicationVersion(), build.toString(), osVersionString());
    };
    made.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    made.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    if (made.sessionType.isEmpty() || made.sessionType == QLatin1String("tty")) {
        // Started outside a login manager's session: the display it reached tells.
        made.sessionType = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QStringLiteral("wayland")
                           : !qEnvironmentVariableIsEmpty("DISPLAY")       ? QStringLiteral("x11")
                                                                           : made.sessionType;
    }
    return made;
}

FeedbackFacts currentFeedbackFacts() {
    FeedbackFacts facts;
    facts.formAddress = serviceSetting(QStringLiteral("feedback_survey_url")).trimmed();
    if (const QString version = QCoreApplication::applicationVersion(); !version.isEmpty()) {
        facts.appVersion = version;
    }
    facts.osVersion = osVersionString();
    facts.device = hardwareModel();
    if (const QLocale::Territory territory = QLocale().territory(); territory != QLocale::AnyTerritory) {
        facts.country = QLocale::territoryToCode(territory);
    }
    facts.analyticsId = sharedDefaults().stringForKey(QStringLiteral("mixpanelUserID"));
    facts.tenureDays = installAgeDays(containerCreation(), Clock::current().now());
    return facts;
}

// From the settings the cloud services are made of, which the start-up reads after the main window's services
// are made.
std::optional<QString> bugReportUnavailableReason() {
    const CloudSettings settings = CloudSettings::load();
    if (!settings.isConfigured() || settings.storageBucket.isEmpty()) {
        return QStringLiteral("no cloud project with file storage is set up to store it");
    }
    if (settings.functionsHost.isEmpty()) {
        return QStringLiteral("no cloud functions host is set up to receive it");
    }
    return std::nullopt;
}

bool feedbackSurveyAvailable() {
    return makeFeedbackFormURL(currentFeedbackFacts()).has_value();
}

std::function<void()> makeOpenFeedbackSurvey(AppServices& services) {
    Workspace* workspace = &services.workspace();
    return [workspace] {
        log(LogCategory::APP, QStringLiteral("Feedback clicked"));
        const std::optional<QUrl> address = makeFeedbackFormURL(currentFeedbackFacts());
        if (!address) {
            return;
        }
        Logger::logPlainEvent(QStringLiteral("showFeedbackSurvey"));
        workspace->openURL(*address);
    };
}

}  // namespace plumloft
