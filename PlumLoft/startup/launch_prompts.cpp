#include "PlumLoft/startup/launch_prompts.h"

#include "PlumLoft/startup/alerts.h"
#include "PlumLoft/startup/app_window.h"
#include "PlumLoft/startup/block_window_registry.h"
#include "PlumLoft/startup/remote_config_source.h"
#include "PlumLoft/startup/window_manager.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

QString promptKey(const char* name) {
    return QString::fromLatin1(name);
}

constexpr char kFirstLaunch[] = "feedbackPrompt.firstLaunch";
constexpr char kFeedbackShown[] = "feedbackPrompt.shown";
constexpr char kDirectDownloadLastShown[] = "directDownload.lastShown";
constexpr char kBuildChannel[] = "buildChannel";
constexpr char kOnboardingCompleted[] = "onboardingCompleted";
constexpr char kFeedbackOverride[] = "feedbackPrompt.override";
constexpr char kDirectDownloadOverride[] = "directDownload.override";
constexpr char kFeedbackFlag[] = "mac_feedback_prompt";

std::optional<QUrl> urlSetting(const char* name) {
    const QString value = serviceSetting(QString::fromLatin1(name)).trimmed();
    const QUrl url(value, QUrl::StrictMode);
    if (value.isEmpty() || !url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        return std::nullopt;
    }
    return url;
}

}  // namespace

QString directDownloadSourceName(DirectDownloadSource source) {
    return source == DirectDownloadSource::alert ? QStringLiteral("alert") : QStringLiteral("settings");
}

LaunchPrompts::LaunchPrompts(Environment environment) : environment_(std::move(environment)) {}

LaunchPrompts::~LaunchPrompts() = default;

QString LaunchPrompts::productSiteDomain() {
    return serviceSetting(QStringLiteral("product_site_domain")).trimmed();
}

std::optional<QUrl> LaunchPrompts::directDownloadURL() {
    return urlSetting("direct_download_url");
}

std::optional<QUrl> LaunchPrompts::feedbackSurveyURL() {
    return urlSetting("feedback_survey_url");
}

AlertSpec LaunchPrompts::feedbackPromptAlert() {
    return {QStringLiteral("How is PlumLoft working on your computer?"),
            QStringLiteral("The survey opens in your browser."),
            {QStringLiteral("Share feedback"), QStringLiteral("No thanks")}};
}

AlertSpec LaunchPrompts::directDownloadReminderAlert() {
    return {
        QStringLiteral("Download PlumLoft for Linux from ") + productSiteDomain(),
        QStringLiteral("PlumLoft for Linux is moving from the App Store to a download. The App Store version won't get further "
                       "updates. The downloaded version uses your current groups and settings."),
        {QStringLiteral("Download"), QStringLiteral("Later")}};
}

AlertSpec LaunchPrompts::installDownloadedVersionAlert() {
    return {
        QStringLiteral("Install the downloaded version"),
        QStringLiteral("Open PlumLoft.dmg in your Downloads folder. Then quit PlumLoft, drag the new PlumLoft to Applications "
                       "and choose Replace. An app that is open can't be replaced."),
        {QStringLiteral("Quit PlumLoft"), QStringLiteral("Later")}};
}

AlertSpec LaunchPrompts::settingsLockedForInstallAlert() {
    return {QStringLiteral("Settings are locked"),
            QStringLiteral("Unlock them, then choose Download in Settings > General to quit PlumLoft and install."),
            {QStringLiteral("OK")}};
}

void LaunchPrompts::recordFeedbackFirstLaunch() {
    if (!environment_.shared.object(promptKey(kFirstLaunch)).isValid()) {
        environment_.shared.setDate(promptKey(kFirstLaunch), Clock::current().now());
    }
}

void LaunchPrompts::recordOnboardingTriggered() {
    if (environment_.shared.boolForKey(promptKey(kOnboardingCompleted))) {
        return;
    }
    Logger::logPlainEvent(QStringLiteral("onboardingTriggered"));
    environment_.shared.setBool(promptKey(kOnboardingCompleted), true);
}

void LaunchPrompts::recordBuildChannel() {
    if (environment_.shared.stringForKey(promptKey(kBuildChannel)) == QLatin1String("appStore")) {
        Logger::logPlainEvent(QStringLiteral("directDownloadMigrated"));
    }
    environment_.shared.setString(promptKey(kBuildChannel), QStringLiteral("direct"));
}

void LaunchPrompts::showLaunchPromptsIfDue() {
    showDirectDownloadReminderIfDue();
    showFeedbackPromptIfDue();
}

// --- Feedback survey ---

bool LaunchPrompts::feedbackPromptEnabledRemotely() const {
    return RemoteConfigSource::shared().remoteConfigBool(promptKey(kFeedbackFlag));
}

bool LaunchPrompts::feedbackPromptDue() const {
    const std::optional<QString> override = environment_.standard.stringForKey(promptKey(kFeedbackOverride));
    if (override == QLatin1String("on")) {
        return true;
    }
    if (override == QLatin1String("off")) {
        return false;
    }
    if (!feedbackPromptEnabledRemotely() || environment_.shared.boolForKey(promptKey(kFeedbackShown))) {
        return false;
    }
    const std::optional<Date> firstLaunch = environment_.shared.dateForKey(promptKey(kFirstLaunch));
    return firstLaunch && Clock::current().now() - *firstLaunch > kFeedbackDue;
}

bool LaunchPrompts::canHostPrompt(const std::shared_ptr<AppWindow>& window) const {
    return window && window->isVisible() && !window->hasAttachedSheet() && environment_.blockWindows.activeBlockWindows().empty();
}

void LaunchPrompts::showFeedbackPromptIfDue() {
    if (isShowingFeedbackPrompt_ || !feedbackPromptDue() ||
        (environment_.isShowingOnboarding && environment_.isShowingOnboarding())) {
        return;
    }
    // Without a survey address in this install "Share feedback" could open nothing: the prompt is not offered.
    const std::optional<QUrl> survey = feedbackSurveyURL();
    if (!survey || survey->scheme() != QLatin1String("https")) {
        return;
    }
    const std::shared_ptr<AppWindow> window = environment_.windows.window(QString::fromLatin1(WindowManager::kSettings));
    const bool active = environment_.isApplicationActive && environment_.isApplicationActive();
    if (!active || !canHostPrompt(window) || !window->isKeyWindow()) {
        return;
    }
    isShowingFeedbackPrompt_ = true;
    environment_.shared.setBool(promptKey(kFeedbackShown), true);
    log(LogCategory::APP, QStringLiteral("Feedback prompt shown"));
    Logger::logPlainEvent(QStringLiteral("feedbackPromptShown"));
    const LivenessToken::Watch alive = liveness_.watch();
    environment_.alerts.beginSheet(*window, feedbackPromptAlert(), [this, alive](int button) {
        if (alive.alive()) {
            handleFeedbackPromptResponse(button);
        }
    });
}

void LaunchPrompts::handleFeedbackPromptResponse(int button) {
    isShowingFeedbackPrompt_ = false;
    if (button == 0) {
        Logger::logPlainEvent(QStringLiteral("feedbackPromptAccepted"));
        openFeedbackSurvey();
        return;
    }
    log(LogCategory::APP, QStringLiteral("Feedback prompt: no thanks"));
    Logger::logPlainEvent(QStringLiteral("feedbackPromptDismissed"));
}

void LaunchPrompts::openFeedbackSurvey() {
    if (environment_.openFeedbackSurvey) {
        environment_.openFeedbackSurvey();
        return;
    }
    log(LogCategory::SETT, QStringLiteral("Feedback clicked"));
    if (const auto url = feedbackSurveyURL()) {
        environment_.workspace.openURL(*url);
    }
    Logger::logPlainEvent(QStringLiteral("showFeedbackSurvey"));
}

// --- Direct download ---

bool LaunchPrompts::directDownloadOverrideIsOn() const {
    return environment_.standard.stringForKey(promptKey(kDirectDownloadOverride)) == QLatin1String("on");
}

std::shared_ptr<AppWindow> LaunchPrompts::directDownloadPromptHostWindow(const std::shared_ptr<AppWindow>& window) const {
    return canHostPrompt(window) ? window : nullptr;
}

void LaunchPrompts::showDirectDownloadReminderIfDue() {
    if (!directDownloadOverrideIsOn() || isShowingDirectDownloadPrompt_ || directDownloadQuitRequested_ ||
        (environment_.isShowingOnboarding && environment_.isShowingOnboarding())) {
        return;
    }
    const std::shared_ptr<AppWindow> host =
        directDownloadPromptHostWindow(environment_.windows.window(QString::fromLatin1(WindowManager::kSettings)));
    if (!host) {
        return;
    }
    isShowingDirectDownloadPrompt_ = true;
    environment_.shared.setDate(promptKey(kDirectDownloadLastShown), Clock::current().now());
    log(LogCategory::APP, QStringLiteral("Direct download reminder shown"));
    Logger::logPlainEvent(QStringLiteral("directDownloadReminderShown"));
    const LivenessToken::Watch alive = liveness_.watch();
    environment_.alerts.beginSheet(*host, directDownloadReminderAlert(), [this, alive](int button) {
        if (alive.alive()) {
            handleDirectDownloadReminderResponse(button);
        }
    });
}

void LaunchPrompts::handleDirectDownloadReminderResponse(int button) {
    isShowingDirectDownloadPrompt_ = false;
    if (button == 0) {
        openDirectDownload(DirectDownloadSource::alert);
        return;
    }
    log(LogCategory::APP, QStringLiteral("Direct download reminder: later"));
    Logger::logPlainEvent(QStringLiteral("directDownloadReminderLater"));
}

void LaunchPrompts::openDirectDownload(DirectDownloadSource source) {
    const QString sourceName = directDownloadSourceName(source);
    log(LogCategory::APP, QStringLiteral("Direct download opened from ") + sourceName);
    Logger::logEvent(QStringLiteral("directDownloadReminderDownload"), {{QStringLiteral("source"), sourceName}});
    environment_.shared.setDate(promptKey(kDirectDownloadLastShown), Clock::current().now());
    std::shared_ptr<AppWindow> host;
    if (source == DirectDownloadSource::settings) {
        host = environment_.keyWindow ? environment_.keyWindow() : nullptr;
    } else {
        host = environment_.windows.window(QString::fromLatin1(WindowManager::kSettings));
    }
    if (const auto url = directDownloadURL()) {
        // An address nobody can open changes nothing: the sheet follows anyway.
        environment_.workspace.openURL(*url);
    }
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().post([this, alive, host, source] {
        if (alive.alive()) {
            showInstallDownloadedVersionSheet(host, source);
        }
    });
}

void LaunchPrompts::showInstallDownloadedVersionSheet(const std::shared_ptr<AppWindow>& window, DirectDownloadSource source) {
    if (!window || isShowingDirectDownloadPrompt_ || !canHostPrompt(window)) {
        return;
    }
    isShowingDirectDownloadPrompt_ = true;
    const LivenessToken::Watch alive = liveness_.watch();
    environment_.alerts.beginSheet(*window, installDownloadedVersionAlert(), [this, alive, source, window](int button) {
        if (alive.alive()) {
            handleInstallSheetResponse(button, source, window);
        }
    });
}

void LaunchPrompts::handleInstallSheetResponse(int button, DirectDownloadSource source,
                                               const std::shared_ptr<AppWindow>& window) {
    isShowingDirectDownloadPrompt_ = false;
    if (button != 0) {
        return;
    }
    log(LogCategory::APP, QStringLiteral("Direct download: quit to install"));
    Logger::logPlainEvent(QStringLiteral("directDownloadQuitToInstall"));
    if (source == DirectDownloadSource::alert && environment_.isSettingsLocked && environment_.isSettingsLocked()) {
        showSettingsLockedForInstallSheet(window);
        return;
    }
    directDownloadQuitRequested_ = true;
    quitWhenSheetsClosed();
}

void LaunchPrompts::showSettingsLockedForInstallSheet(const std::shared_ptr<AppWindow>& window) {
    log(LogCategory::APP, QStringLiteral("Direct download: quit needs the settings lock first"));
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().post([this, alive, window] {
        if (!alive.alive() || !window || window->hasAttachedSheet()) {
            return;
        }
        environment_.alerts.beginSheet(*window, settingsLockedForInstallAlert(), [](int) {});
    });
}

void LaunchPrompts::quitWhenSheetsClosed() {
    quitRetryTimer_.cancel();
    const Date deadline = Clock::current().now() + kQuitRetryLimit;
    if (terminateUnlessSheetShown()) {
        return;
    }
    quitRetryTimer_ = RunLoop::main().scheduleRepeating(kQuitRetryInterval, [this, deadline] {
        if (terminateUnlessSheetShown()) {
            quitRetryTimer_.cancel();
        } else if (Clock::current().now() > deadline) {
            quitRetryTimer_.cancel();
            log(LogCategory::APP, QStringLiteral("Direct download: a sheet stayed up, did not quit"));
        }
    });
}

bool LaunchPrompts::terminateUnlessSheetShown() {
    if (environment_.anyWindowHasSheet && environment_.anyWindowHasSheet()) {
        return false;
    }
    if (environment_.requestTermination) {
        environment_.requestTermination();
    }
    return true;
}

// --- Review request ---

std::optional<QUrl> ReviewRequest::reviewPageURL() {
    return urlSetting("review_page_url");
}

void ReviewRequest::viewShown(std::function<bool(const QUrl&)> open) {
    RunLoop::main().postAfter(kDelay, [open = std::move(open)] {
        const std::optional<QUrl> page = reviewPageURL();
        if (!page) {
            log(LogCategory::APP, QStringLiteral("Review request skipped: no review page is set"));
            return;
        }
        Logger::logPlainEvent(QStringLiteral("requestReview"));
        if (open) {
            open(*page);
        }
    });
}

}  // namespace plumloft
