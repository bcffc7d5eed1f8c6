#pragma once

#include <memory>

#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/main-window/redesign_root_view.h"
#include "PlumLoft/main-window/redesign_route.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "PlumLoft/websites-home/host_window_state.h"
#include "PlumLoft/websites-home/testing/home_fixture.h"
#include "PlumLoft/websites-home/websites_environment.h"
#include "platform/service-management/fake_service_management.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::testing {

// The main window's window, as the test says it is.
struct FakeHostWindow final : HostWindowState {
    bool key = true;
    bool sheet = false;
    bool isKeyWindow() const override { return key; }
    bool hasAttachedSheet() const override { return sheet; }
};

// The engine and its neighbours with the main window's two environment objects, and a headless window that
// shows whatever the test mounts in it.
class MainWindowFixture : public HomeFixture {
protected:
    MainWindowFixture() {
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
        pendingShellRoute().reset();
    }
    ~MainWindowFixture() override {
        host_.reset();
        access_.reset();
        pendingShellRoute().reset();
        onboardingOnScreen() = false;
    }

    void startWindow(const std::vector<RizovOdurivInstance>& stored = {}) {
        startHome(stored);
        access_ = std::make_shared<SystemBrowserAccess>(workspace_, scripting_, Defaults::standard());
        websites_ = std::make_shared<WebsitesEnvironment>(*engine_, *settings_, *gate_, sharedDefaults(),
                                                          NotificationCenter::defaultCenter(), window_);
        shell_ = std::make_shared<ShellEnvironment>(loginItem_, access_);
        shell_->openSettingsWindow = [this] { ++settingsOpened_; };
    }

    viewkit::EnvironmentValues environment() const {
        viewkit::EnvironmentValues values = appEnvironment();
        values.setObject(typeid(WebsitesEnvironment), websites_);
        values.setObject(typeid(ShellEnvironment), shell_);
        return values;
    }

    viewkit::testing::HeadlessHost& mount(std::function<viewkit::View()> root, QSizeF size = QSizeF(1180, 760)) {
        host_ = std::make_unique<viewkit::testing::HeadlessHost>(std::move(root), size, environment());
        return *host_;
    }
    viewkit::testing::HeadlessHost& mountRoot() {
        return mount([] { return viewkit::Make<RedesignRootView>(); });
    }

    // At 2x unless `scale` says otherwise.
    void expectGolden(const QString& name, double scale = 2.0) {
        const QString path = sourceDir() + QStringLiteral("/PlumLoft/main-window/testdata/") + name + QStringLiteral(".png");
        const auto result = viewkit::testing::compareWithGolden(host_->snapshot(scale), path);
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }

    std::shared_ptr<FakeHostWindow> window_ = std::make_shared<FakeHostWindow>();
    FakeAppService loginItem_;
    std::shared_ptr<SystemBrowserAccess> access_;
    std::shared_ptr<WebsitesEnvironment> websites_;
    std::shared_ptr<ShellEnvironment> shell_;
    std::unique_ptr<viewkit::testing::HeadlessHost> host_;
    int settingsOpened_ = 0;
};

}  // namespace plumloft::testing
