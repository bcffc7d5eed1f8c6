#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/browser/trimly_extension.h"
#include "PlumLoft/settings-lock/system_passcode_prompt_model.h"
#include "PlumLoft/settings-window/settings_app_services.h"
#include "PlumLoft/settings-window/settings_window_controller.h"
#include "PlumLoft/ui-kit/app_accent.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/websites-home/testing/home_fixture.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::testing {

// The settings window as a headless host: key while shown, closed by `close`; the test says when the window
// becomes key again or loses key status. Like the application's windows, it gives its screen the app's accent.
class FakeSettingsWindow final : public SettingsWindowHandle {
public:
    FakeSettingsWindow(std::function<viewkit::View()> root, viewkit::EnvironmentValues environment,
                       std::function<void()> becameKey, std::function<void()> closed, QSizeF size)
        : root_(std::move(root)),
          environment_(withAppAccent(std::move(environment))),
          becameKey_(std::move(becameKey)),
          closed_(std::move(closed)),
          size_(size) {}

    bool isKeyWindow() const override { return key; }
    void makeKeyAndOrderFront() override {
        if (!host) {
            host = std::make_unique<viewkit::testing::HeadlessHost>(root_, size_, environment_);
        }
        if (!key) {
            key = true;
            becameKey_();
        }
    }
    void close() override {
        if (!host) {
            return;
        }
        key = false;
        retired_ = std::move(host);
        closed_();
    }
    void setFloating(bool floating) override { this->floating = floating; }

    // Another window (or application) took key status, and gave it back.
    void resignKey() { key = false; }
    void becomeKey() { makeKeyAndOrderFront(); }

    std::unique_ptr<viewkit::testing::HeadlessHost> host;
    bool key = false;
    bool floating = false;

private:
    std::function<viewkit::View()> root_;
    viewkit::EnvironmentValues environment_;
    std::function<void()> becameKey_;
    std::function<void()> closed_;
    QSizeF size_;
    std::unique_ptr<viewkit::testing::HeadlessHost> retired_;
};

class SettingsWindowFixture : public HomeFixture {
protected:
    SettingsWindowFixture() {
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
        startHome();
        services_ = std::make_shared<SettingsAppServices>();
        services_->setLaunchAtLogin = [this](bool on) { loginItemCalls_.push_back(on); };
        services_->setRelaunchEnabled = [this](bool on) { relaunchCalls_.push_back(on); };
        services_->retryLaunchAtLogin = [this] { ++retries_; };
        services_->openLoginItems = [this] {
            ++loginItemsOpened_;
            return true;
        };
        services_->uninstall = [this] { ++uninstalls_; };
        services_->requestTermination = [this] { quitRequestsSawDisableQuit_.push_back(*settings_->disableQuit); };
        services_->shortVersion = QStringLiteral("2.4");
        services_->buildVersion = QStringLiteral("118");
        SystemSettingsWindowController::Platform platform;
        platform.makeWindow = [this](std::function<viewkit::View()> root, viewkit::EnvironmentValues environment,
                                     std::function<void()> becameKey, std::function<void()> closed) {
            ++windowsMade_;
            auto window = std::make_unique<FakeSettingsWindow>(std::move(root), std::move(environment), std::move(becameKey),
                                                               std::move(closed), windowSize_);
            window_ = window.get();
            return window;
        };
        platform.isApplicationActive = [this] { return appActive_; };
        platform.activateApplication = [this] { ++activations_; };
        controller_ = std::make_unique<SystemSettingsWindowController>(
            std::shared_ptr<RizovOdurivState>(std::shared_ptr<void>(), engine_.get()),
            std::shared_ptr<RizovOdurivGlobalSettings>(std::shared_ptr<void>(), settings_.get()), std::make_shared<AppConfig>(),
            services_, std::move(platform), &kivo_);
    }
    ~SettingsWindowFixture() override { controller_.reset(); }

    viewkit::testing::HeadlessHost& window() {
        EXPECT_TRUE(window_ && window_->host);
        window_->host->update();
        return *window_->host;
    }
    // At 2x unless `scale` says otherwise.
    void expectGolden(const QString& name, double scale = 2.0) {
        const QString path = sourceDir() + QStringLiteral("/PlumLoft/settings-window/testdata/") + name + QStringLiteral(".png");
        const auto result = viewkit::testing::compareWithGolden(window().snapshot(scale), path);
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }
    // The switch of a toggle row (the row's title text carries the same label).
    static void tapSwitch(viewkit::testing::HeadlessHost& host, const QString& label) {
        for (const auto& node : host.findAll(viewkit::testing::Query::label(label))) {
            if (node.accessibilityTraits() & viewkit::traits::button) {
                node.tap();
                host.update();
                return;
            }
        }
        ADD_FAILURE() << "no switch labelled " << label.toStdString();
    }
    // Opens the pop-up of the picker that shows `current`.
    static void openPicker(viewkit::testing::HeadlessHost& host, const QString& current) {
        EXPECT_TRUE(host.findText(current).openMenu()) << "no picker showing " << current.toStdString();
    }
    // Types the digits, waits out the prompt's half second and lets the passcode worker answer.
    void enterPasscode(viewkit::testing::HeadlessHost& host, const QString& digits) {
        host.findId(QStringLiteral("passcode.field")).typeText(digits);
        host.advance(SystemPasscodePromptModel::kCheckDelay);
        settings_->waitForPasscodeWorkForTesting();
        host.advance(0);
    }

    std::shared_ptr<SettingsAppServices> services_;
    std::unique_ptr<SystemSettingsWindowController> controller_;
    FakeSettingsWindow* window_ = nullptr;
    // Tall enough for the whole General page; the real window is 880 by 600 and scrolls.
    QSizeF windowSize_{880, 1040};
    bool appActive_ = true;
    int windowsMade_ = 0;
    int activations_ = 0;
    std::vector<bool> loginItemCalls_;
    std::vector<bool> relaunchCalls_;
    int retries_ = 0;
    int loginItemsOpened_ = 0;
    int uninstalls_ = 0;
    std::vector<bool> quitRequestsSawDisableQuit_;
};

}  // namespace plumloft::testing
