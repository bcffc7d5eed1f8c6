#include "PlumLoft/startup/app_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/site_blocker.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/model/websites_group_store.h"
#include "PlumLoft/screentime/daily_goal_engine_link.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/screen_time_recorder.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/startup/main_window_services.h"
#include "PlumLoft/startup/testing/startup_fakes.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/websites-home/websites_environment.h"
#include "PlumLoft/websites-home/websites_home_view.h"
#include "platform/browser-bridge/fake_browser_scripting.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/input-state/fake_input_state.h"
#include "platform/network/fake_http_client.h"
#include "platform/notifications/fake_user_notification_center.h"
#include "platform/workspace/fake_workspace.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

const RunningApplication kEditorApp{
    QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 200, std::nullopt, std::nullopt, std::nullopt};
const RunningApplication kChrome{
    QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome"), 100, std::nullopt, std::nullopt, std::nullopt};

// The real objects of the process over fake platform services, connected as start-up connects them.
class AppServicesTest : public ::testing::Test {
protected:
    AppServicesTest() {
        PlatformServices platform;
        auto workspace = std::make_unique<FakeWorkspace>();
        auto scripting = std::make_unique<FakeBrowserScripting>();
        auto input = std::make_unique<FakeInputState>();
        workspace_ = workspace.get();
        scripting_ = scripting.get();
        input_ = input.get();
        input_->setIdleSeconds(0);
        platform.workspace = std::move(workspace);
        platform.browserScripting = std::move(scripting);
        platform.inputState = std::move(input);
        platform.notifications = std::make_unique<FakeUserNotificationCenter>();
        platform.http = std::make_unique<FakeHttpClient>();
        services_ = std::make_unique<AppServices>(std::move(platform), AppServices::Options{0});
    }
    ~AppServicesTest() override {
        services_.reset();
        loop_.runUntilIdle();
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeWorkspace* workspace_ = nullptr;
    FakeBrowserScripting* scripting_ = nullptr;
    FakeInputState* input_ = nullptr;
    std::unique_ptr<AppServices> services_;
};

TEST_F(AppServicesTest, AnApplicationInFrontReachesTheEngineAndItsTimeIsRecorded) {
    std::vector<QString> opened;
    auto token = NotificationCenter::defaultCenter().addObserver(QStringLiteral("appOpened"), [&](const Notification& n) {
        opened.push_back(n.userInfo.value(QStringLiteral("bundleId")).toString());
    });
    services_->start();
    EXPECT_TRUE(ScreenTimeRecorder::hasShared());
    EXPECT_TRUE(DailyGoalModel::hasShared());

    workspace_->userActivates(kEditorApp);
    loop_.advance(ScreenTimeRecorder::kSampleInterval * 3);

    EXPECT_THAT(opened, ::testing::Contains(kEditorApp.bundleIdentifier));
    const ScreenTimeDayLog& today = services_->recorder().today();
    ASSERT_FALSE(today.runs.empty());
    EXPECT_EQ(today.keys.at(static_cast<size_t>(today.runs.back().key)), QStringLiteral("app:org.example.Editor"));
}

TEST_F(AppServicesTest, TheWatchersTabReadsFeedScreenTime) {
    scripting_->setHandler([](const BrowserScript& script) {
        if (script.operation == BrowserScriptOperation::readFrontTab) {
            return BrowserScriptResult::success(QStringLiteral("https://news.example/today"));
        }
        return BrowserScriptResult::success(QString());
    });
    services_->start();
    workspace_->userActivates(kChrome);
    for (int tick = 0; tick < 4; ++tick) {
        loop_.advance(SiteBlocker::kTickInterval);
        services_->engine().siteBlocker().waitForScriptQueueForTesting();
        loop_.runUntilIdle();
    }
    ASSERT_TRUE(services_->recorder().lastURL().has_value());
    EXPECT_EQ(services_->recorder().lastURL()->host, QStringLiteral("news.example"));
}

TEST_F(AppServicesTest, TheDailyGoalSeesTheEnginesGroupsAndTheirChanges) {
    int changes = 0;
    auto subscription = services_->dailyGoalLink().groupsChanged.connect([&] { ++changes; });
    EXPECT_TRUE(services_->dailyGoalLink().groups().empty());
    makeNewGroup(services_->engine());
    loop_.runUntilIdle();
    EXPECT_EQ(services_->dailyGoalLink().groups().size(), 1u);
    EXPECT_GE(changes, 1);
}

// The main window reads the same theme as the settings window, so the lock's prompts look alike in both.
TEST_F(AppServicesTest, TheMainWindowGetsTheApplicationsTheme) {
    testing::FakeApplicationShell shell;
    auto gate = std::make_shared<PasswordGateManager>(services_->settings());
    auto theme = std::make_shared<AppConfig>();
    MainWindowServices mainWindow(*services_, shell, gate, theme);
    EXPECT_EQ(mainWindow.rootEnvironment().object<AppConfig>(), theme);
}

// The main window's lists show an application of a group with its own icon, looked up in the workspace the process
// watches, rather than the glyph that stands for an application that is not installed.
TEST_F(AppServicesTest, TheMainWindowShowsAGroupsApplicationWithItsOwnIcon) {
    const QString location = QStringLiteral("/apps/org.example.Editor.desktop");
    workspace_->addInstalled({kEditorApp.bundleIdentifier, kEditorApp.localizedName, location, {}});
    QPixmap red(64, 64);
    red.fill(Qt::red);
    workspace_->setIcon(location, QIcon(red));
    const std::optional<QUuid> id = makeNewGroup(services_->engine());
    ASSERT_TRUE(id);
    WebsitesGroupStore(services_->engine(), *id)
        .addApps({}, {BlockedAppInfo::make(location, kEditorApp.localizedName, kEditorApp.bundleIdentifier)});

    testing::FakeApplicationShell shell;
    auto gate = std::make_shared<PasswordGateManager>(services_->settings());
    MainWindowServices mainWindow(*services_, shell, gate, std::make_shared<AppConfig>());
    viewkit::testing::HeadlessHost host([] { return viewkit::Make<WebsitesHomeView>([](const QUuid&) {}, [] {}); },
                                        QSizeF(900, 700), mainWindow.rootEnvironment());
    ASSERT_TRUE(host.findText(kEditorApp.localizedName));
    const QImage shot = host.snapshot(1).convertToFormat(QImage::Format_RGB32);
    int iconPixels = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            iconPixels += shot.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(iconPixels, 0) << "the editor's own icon is drawn beside its name";
}

// "Report a bug" is offered only where a report can be stored and posted, and "Share feedback" only with a
// survey to open: neither may lead the user on and fail at the end.
TEST_F(AppServicesTest, TheMainWindowOffersReportsAndFeedbackOnlyWhereTheyCanBeSent) {
    const std::map<const char*, const char*> cloud = {{"PLUMLOFT_CLOUD_PROJECT_ID", "plumloft-test"},
                                                      {"PLUMLOFT_CLOUD_API_KEY", "key"},
                                                      {"PLUMLOFT_CLOUD_STORAGE_BUCKET", "plumloft-test.appspot.com"},
                                                      {"PLUMLOFT_CLOUD_FUNCTIONS_HOST", "https://functions.example"}};
    const struct {
        const char* name;
        std::vector<const char*> unset;  // of the cloud settings above
        const char* survey;              // null: unset
        bool offersReport;
        bool offersFeedback;
    } cases[] = {
        {"everything set up", {}, "https://survey.example/form", true, true},
        {"no cloud project", {"PLUMLOFT_CLOUD_PROJECT_ID"}, "https://survey.example/form", false, true},
        {"no file storage", {"PLUMLOFT_CLOUD_STORAGE_BUCKET"}, nullptr, false, false},
        {"no functions host", {"PLUMLOFT_CLOUD_FUNCTIONS_HOST"}, "http://survey.example/form", false, false},
    };
    auto gate = std::make_shared<PasswordGateManager>(services_->settings());
    auto theme = std::make_shared<AppConfig>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, value] : cloud) {
            qputenv(name, value);
        }
        for (const char* name : c.unset) {
            qunsetenv(name);
        }
        if (c.survey) {
            qputenv("PLUMLOFT_FEEDBACK_SURVEY_URL", c.survey);
        }
        testing::FakeApplicationShell shell;
        MainWindowServices mainWindow(*services_, shell, gate, theme);
        EXPECT_EQ(mainWindow.shell().tools.contains(ShellTool::reportBug), c.offersReport);
        EXPECT_EQ(static_cast<bool>(mainWindow.shell().newBugReport), c.offersReport);
        EXPECT_EQ(static_cast<bool>(mainWindow.shell().openFeedbackForm), c.offersFeedback);
        for (const auto& [name, value] : cloud) {
            qunsetenv(name);
        }
        qunsetenv("PLUMLOFT_FEEDBACK_SURVEY_URL");
    }
}

// The port comes from the environment or the services file; anything that is not a port keeps the product's.
TEST(AppServicesOptionsTest, TheWebSocketPortSettingIsTakenOnlyWhenItIsAPort) {
    testing::TemporaryHome home;
    const struct {
        const char* setting;  // null: unset
        uint16_t expected;
    } cases[] = {
        {nullptr, 53412}, {"0", 0}, {"54001", 54001}, {" 54002 ", 54002}, {"65536", 53412}, {"-1", 53412}, {"port", 53412},
    };
    for (const auto& c : cases) {
        if (c.setting) {
            qputenv("PLUMLOFT_WEBSOCKET_PORT", c.setting);
        } else {
            qunsetenv("PLUMLOFT_WEBSOCKET_PORT");
        }
        EXPECT_EQ(AppServices::Options::fromServiceSettings().webSocketPort, c.expected) << (c.setting ? c.setting : "unset");
    }
    qunsetenv("PLUMLOFT_WEBSOCKET_PORT");
}

}  // namespace
}  // namespace plumloft
