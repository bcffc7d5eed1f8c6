#include "PlumLoft/startup/launch_prompts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "PlumLoft/startup/block_window_registry.h"
#include "PlumLoft/startup/testing/startup_fakes.h"
#include "PlumLoft/startup/window_manager.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

using testing::FakeAppWindow;
using ::testing::HasSubstr;

constexpr TimeInterval kTwoDays = 172800;

// The prompts with a main window that is visible and key in an active application, nothing in front of it.
class LaunchPromptsTest : public ::testing::Test {
protected:
    static constexpr char kSurvey[] = R"({"feedback_survey_url": "https://survey.example/plumloft"})";

    LaunchPromptsTest() {
        Logger::setClients(&profile_, &selfHosted_);
        WindowManager::shared().forgetAll();
        settings_->makeKeyAndOrderFront();
        WindowManager::shared().registerWindow(QStringLiteral("settings"), settings_);
        prompts_ = std::make_unique<LaunchPrompts>(LaunchPrompts::Environment{
            sharedDefaults(), Defaults::standard(), alerts_, WindowManager::shared(), blockWindows_, workspace_,
            [this] { return active_; }, [this] { return keyWindow_; }, [this] { return anySheet_; }, [this] { ++terminations_; },
            [this] { return onboarding_; }, [this] { return locked_; }, [this] { ++surveys_; }});
        writeServices(kSurvey);
    }
    ~LaunchPromptsTest() override {
        prompts_.reset();
        WindowManager::shared().forgetAll();
        Logger::setClients(nullptr, nullptr);
    }

    std::vector<QString> eventNames() const { return plumloft::eventNames(selfHosted_.events()); }
    void writeServices(const QByteArray& json) {
        QDir().mkpath(locations::defaultsDirectory());
        QFile file(locations::defaultsDirectory() + QStringLiteral("/services.json"));
        file.open(QIODevice::WriteOnly);
        file.write(json);
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    testing::FakeAlerts alerts_;
    testing::FakeRemoteConfig remote_;
    BlockWindowRegistry blockWindows_;
    FakeWorkspace workspace_;
    std::shared_ptr<FakeAppWindow> settings_ = std::make_shared<FakeAppWindow>(QStringLiteral("settings"));
    std::shared_ptr<AppWindow> keyWindow_ = settings_;
    bool active_ = true;
    bool anySheet_ = false;
    bool onboarding_ = false;
    bool locked_ = false;
    int terminations_ = 0;
    int surveys_ = 0;
    std::unique_ptr<LaunchPrompts> prompts_;
};

TEST_F(LaunchPromptsTest, TheSurveyIsOfferedOnceTwoDaysAfterTheFirstLaunch) {
    prompts_->recordFeedbackFirstLaunch();
    prompts_->showLaunchPromptsIfDue();
    EXPECT_TRUE(alerts_.history.empty()) << "not within the first 48 h";
    loop_.advance(kTwoDays + 1);
    prompts_->recordFeedbackFirstLaunch();  // a later launch keeps the first stamp

    // Anything in the way skips it, to be tried at the next activation.
    struct Obstacle {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    auto block = std::make_shared<FakeAppWindow>(QStringLiteral("block:chat"));
    const Obstacle obstacles[] = {
        {"application inactive", [&] { active_ = false; }, [&] { active_ = true; }},
        {"main window not key", [&] { settings_->key = false; }, [&] { settings_->key = true; }},
        {"main window hidden", [&] { settings_->visible = false; }, [&] { settings_->visible = true; }},
        {"a sheet on the main window", [&] { settings_->sheet = true; }, [&] { settings_->sheet = false; }},
        {"first run on screen", [&] { onboarding_ = true; }, [&] { onboarding_ = false; }},
        {"a block window open", [&] { blockWindows_.addBlockWindow(block, QStringLiteral("chat")); },
         [&] { blockWindows_.closeWindow(QStringLiteral("chat")); }},
        // "Share feedback" would open nothing.
        {"no survey address in this install", [&] { writeServices("{}"); }, [&] { writeServices(kSurvey); }},
        {"a survey address that is not https", [&] { writeServices(R"({"feedback_survey_url": "http://survey.example/"})"); },
         [&] { writeServices(kSurvey); }},
    };
    for (const Obstacle& obstacle : obstacles) {
        obstacle.apply();
        prompts_->showFeedbackPromptIfDue();
        EXPECT_TRUE(alerts_.history.empty()) << obstacle.name;
        obstacle.undo();
    }

    prompts_->showLaunchPromptsIfDue();
    ASSERT_EQ(alerts_.pending.size(), 1u);
    EXPECT_EQ(alerts_.pending[0].sheetOn, settings_.get());
    EXPECT_EQ(alerts_.pending[0].alert.buttons, (QStringList{QStringLiteral("Share feedback"), QStringLiteral("No thanks")}));
    EXPECT_TRUE(sharedDefaults().boolForKey(QStringLiteral("feedbackPrompt.shown")));
    alerts_.answer(0);
    EXPECT_EQ(surveys_, 1);
    EXPECT_EQ(eventNames(),
              (std::vector<QString>{QStringLiteral("feedbackPromptShown"), QStringLiteral("feedbackPromptAccepted")}));

    prompts_->showLaunchPromptsIfDue();
    EXPECT_EQ(alerts_.history.size(), 1u) << "once per installation";
}

TEST_F(LaunchPromptsTest, TheOverrideForcesOrSuppressesTheSurveyAndTheRemoteFlagGatesIt) {
    prompts_->recordFeedbackFirstLaunch();
    loop_.advance(kTwoDays + 1);
    Defaults::standard().setString(QStringLiteral("feedbackPrompt.override"), QStringLiteral("off"));
    EXPECT_FALSE(prompts_->feedbackPromptDue());
    remote_.flags[QStringLiteral("mac_feedback_prompt")] = false;
    Defaults::standard().setString(QStringLiteral("feedbackPrompt.override"), QStringLiteral("maybe"));
    EXPECT_FALSE(prompts_->feedbackPromptDue()) << "the remote flag is off";
    Defaults::standard().setString(QStringLiteral("feedbackPrompt.override"), QStringLiteral("on"));
    prompts_->showFeedbackPromptIfDue();
    alerts_.answer(1);
    prompts_->showFeedbackPromptIfDue();
    EXPECT_EQ(alerts_.history.size(), 2u) << "forced at every suitable activation";
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{ APP} Feedback prompt: no thanks"));
}

TEST_F(LaunchPromptsTest, TheDirectDownloadFlowShowsOnlyUnderItsOverride) {
    prompts_->showLaunchPromptsIfDue();
    EXPECT_TRUE(alerts_.history.empty());

    writeServices(
        R"({"product_site_domain": "plumloft.example", "direct_download_url": "https://plumloft.example/PlumLoft.dmg"})");
    Defaults::standard().setString(QStringLiteral("directDownload.override"), QStringLiteral("on"));
    prompts_->showDirectDownloadReminderIfDue();
    ASSERT_EQ(alerts_.pending.size(), 1u);
    EXPECT_EQ(alerts_.pending[0].alert.message, QStringLiteral("Download PlumLoft for Linux from plumloft.example"));
    alerts_.answer(0);  // Download
    EXPECT_EQ(workspace_.openedURLs(), std::vector<QUrl>{QUrl(QStringLiteral("https://plumloft.example/PlumLoft.dmg"))});
    loop_.runUntilIdle();
    ASSERT_EQ(alerts_.pending.size(), 1u);
    EXPECT_EQ(alerts_.pending[0].alert.message, QStringLiteral("Install the downloaded version"));

    // From the reminder, with the settings locked: the lock comes first.
    locked_ = true;
    alerts_.answer(0);
    loop_.runUntilIdle();
    ASSERT_EQ(alerts_.pending.size(), 1u);
    EXPECT_EQ(alerts_.pending[0].alert.message, QStringLiteral("Settings are locked"));
    alerts_.answer(0);
    EXPECT_EQ(terminations_, 0);

    // From the settings page the quit is asked for at once.
    prompts_->openDirectDownload(DirectDownloadSource::settings);
    loop_.runUntilIdle();
    alerts_.answer(0);
    EXPECT_TRUE(prompts_->directDownloadQuitRequested());
    EXPECT_EQ(terminations_, 1);
    prompts_->showDirectDownloadReminderIfDue();
    EXPECT_TRUE(alerts_.pending.empty()) << "no reminder once the quit for install was asked for";
    EXPECT_THAT(eventNames(), ::testing::Contains(QStringLiteral("directDownloadQuitToInstall")));
}

TEST_F(LaunchPromptsTest, TheQuitForInstallWaitsForSheetsAndGivesUpAfterAMinute) {
    anySheet_ = true;
    prompts_->quitWhenSheetsClosed();
    loop_.advance(30);
    EXPECT_EQ(terminations_, 0);
    anySheet_ = false;
    loop_.advance(1);
    EXPECT_EQ(terminations_, 1);
    loop_.advance(10);
    EXPECT_EQ(terminations_, 1) << "the retry timer stopped";

    anySheet_ = true;
    prompts_->quitWhenSheetsClosed();
    loop_.advance(61);
    EXPECT_EQ(terminations_, 1);
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{ APP} Direct download: a sheet stayed up, did not quit"));
}

TEST_F(LaunchPromptsTest, StampsAndTheBuildChannel) {
    prompts_->recordOnboardingTriggered();
    prompts_->recordOnboardingTriggered();
    sharedDefaults().setString(QStringLiteral("buildChannel"), QStringLiteral("appStore"));
    prompts_->recordBuildChannel();
    prompts_->recordBuildChannel();
    EXPECT_EQ(eventNames(),
              (std::vector<QString>{QStringLiteral("onboardingTriggered"), QStringLiteral("directDownloadMigrated")}));
    EXPECT_EQ(sharedDefaults().stringForKey(QStringLiteral("buildChannel")), QStringLiteral("direct"));
}

TEST_F(LaunchPromptsTest, TheReviewRequestOpensItsPageTwoSecondsLaterWhenOneIsSet) {
    std::vector<QUrl> opened;
    const auto open = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    ReviewRequest::viewShown(open);
    loop_.advance(3);
    EXPECT_TRUE(opened.empty()) << "no review page: no request";
    EXPECT_TRUE(eventNames().empty());

    writeServices(R"({"review_page_url": "https://reviews.example/plumloft"})");
    ReviewRequest::viewShown(open);
    ReviewRequest::viewShown(open);
    loop_.advance(1.9);
    EXPECT_TRUE(opened.empty());
    loop_.advance(0.1);
    EXPECT_EQ(opened.size(), 2u) << "shown twice, it asks twice";
    EXPECT_EQ(eventNames(), (std::vector<QString>{QStringLiteral("requestReview"), QStringLiteral("requestReview")}));
}

}  // namespace
}  // namespace plumloft
