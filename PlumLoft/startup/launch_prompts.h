#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/liveness.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class AppWindow;
class Alerts;
struct AlertSpec;
class BlockWindowRegistry;
class Defaults;
class RemoteConfigSource;
class WindowManager;
class Workspace;

enum class DirectDownloadSource : uint8_t { alert, settings };
QString directDownloadSourceName(DirectDownloadSource source);

// The one-off prompts that ride on activation: the feedback survey offered once, two days after the first
// launch; the reminder to move to the directly downloaded edition with the sheet that helps quit for the
// install (shown only under the testing override "directDownload.override"); the build channel noted at every
// launch; and the stamps taken at start. No prompt shows on a window that already has a sheet, while a block
// window is open, or while the first-run flow is on screen. Main thread.
class LaunchPrompts {
public:
    static constexpr TimeInterval kFeedbackDue = 172800;
    static constexpr TimeInterval kQuitRetryInterval = 1.0;
    static constexpr TimeInterval kQuitRetryLimit = 60;

    struct Environment {
        Defaults& shared;
        Defaults& standard;
        Alerts& alerts;
        WindowManager& windows;
        BlockWindowRegistry& blockWindows;
        Workspace& workspace;
        // The application is the active one.
        std::function<bool()> isApplicationActive;
        // The application's key window, if any.
        std::function<std::shared_ptr<AppWindow>()> keyWindow;
        // Some window of the application has a sheet attached.
        std::function<bool()> anyWindowHasSheet;
        // Asks the application to end (through the quit decision).
        std::function<void()> requestTermination;
        // --- Hooks the main window fills ---
        // Its first-run flow or launch-at-login prompt is showing.
        std::function<bool()> isShowingOnboarding;
        // The settings lock is engaged (absent: there is no gate yet).
        std::function<bool()> isSettingsLocked;
        // Opens the feedback survey; the default opens the survey address setting.
        std::function<void()> openFeedbackSurvey;
    };

    explicit LaunchPrompts(Environment environment);
    ~LaunchPrompts();

    // The hooks of the environment, for the screens that come after start-up.
    void setOnboardingCheck(std::function<bool()> check) { environment_.isShowingOnboarding = std::move(check); }
    void setSettingsLockCheck(std::function<bool()> check) { environment_.isSettingsLocked = std::move(check); }
    void setFeedbackSurveyOpener(std::function<void()> open) { environment_.openFeedbackSurvey = std::move(open); }

    // At start-up.
    void recordFeedbackFirstLaunch();
    void recordOnboardingTriggered();
    // The last step of the launch sequence.
    void recordBuildChannel();

    // Half a second after each activation.
    void showLaunchPromptsIfDue();

    bool feedbackPromptEnabledRemotely() const;
    bool feedbackPromptDue() const;
    void showFeedbackPromptIfDue();
    void handleFeedbackPromptResponse(int button);

    bool directDownloadOverrideIsOn() const;
    void showDirectDownloadReminderIfDue();
    void handleDirectDownloadReminderResponse(int button);
    void openDirectDownload(DirectDownloadSource source);
    void showInstallDownloadedVersionSheet(const std::shared_ptr<AppWindow>& window, DirectDownloadSource source);
    void handleInstallSheetResponse(int button, DirectDownloadSource source, const std::shared_ptr<AppWindow>& window);
    void showSettingsLockedForInstallSheet(const std::shared_ptr<AppWindow>& window);
    void quitWhenSheetsClosed();
    bool terminateUnlessSheetShown();
    std::shared_ptr<AppWindow> directDownloadPromptHostWindow(const std::shared_ptr<AppWindow>& window) const;

    bool isShowingFeedbackPrompt() const { return isShowingFeedbackPrompt_; }
    bool isShowingDirectDownloadPrompt() const { return isShowingDirectDownloadPrompt_; }
    bool directDownloadQuitRequested() const { return directDownloadQuitRequested_; }

    // The prompts as they show: the survey, the reminder, the install sheet and the settings-locked note.
    static AlertSpec feedbackPromptAlert();
    static AlertSpec directDownloadReminderAlert();
    static AlertSpec installDownloadedVersionAlert();
    static AlertSpec settingsLockedForInstallAlert();

    // Settings of the deliverable: the product site's domain named by the reminder, the direct download's
    // address, the feedback survey's address.
    static QString productSiteDomain();
    static std::optional<QUrl> directDownloadURL();
    static std::optional<QUrl> feedbackSurveyURL();

private:
    bool canHostPrompt(const std::shared_ptr<AppWindow>& window) const;
    void openFeedbackSurvey();

    Environment environment_;
    bool isShowingFeedbackPrompt_ = false;
    bool isShowingDirectDownloadPrompt_ = false;
    bool directDownloadQuitRequested_ = false;
    TimerHandle quitRetryTimer_;
    LivenessToken liveness_;
};

// The review request that RequestReviewView asks for when the older main window shows it. Two seconds
// after it is shown it sends "requestReview" and opens the review page, an address that is a setting; with no
// address there is no request. Each showing asks once, also when the view is gone by then.
namespace ReviewRequest {
inline constexpr TimeInterval kDelay = 2.0;
std::optional<QUrl> reviewPageURL();
// `open` opens the page (the workspace's default handler).
void viewShown(std::function<bool(const QUrl&)> open);
}  // namespace ReviewRequest

}  // namespace plumloft
