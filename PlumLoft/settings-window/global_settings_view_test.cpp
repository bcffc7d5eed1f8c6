#include "PlumLoft/settings-window/global_settings_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-window/testing/settings_window_fixture.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"

namespace plumloft {
namespace {

class GlobalSettingsViewTest : public testing::SettingsWindowFixture {
protected:
    viewkit::testing::HeadlessHost& mountPage(viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark) {
        viewkit::EnvironmentValues values = testing::appEnvironment(scheme);
        values.setObject(typeid(RizovOdurivGlobalSettings),
                         std::shared_ptr<RizovOdurivGlobalSettings>(std::shared_ptr<void>(), settings_.get()));
        values.setObject(typeid(PasswordGateManager), std::shared_ptr<PasswordGateManager>(std::shared_ptr<void>(), gate_.get()));
        values.setObject(typeid(AppConfig), theme_);
        values.setObject(typeid(SettingsAppServices), services_);
        host_ = std::make_unique<viewkit::testing::HeadlessHost>(
            [scheme] { return viewkit::Make<GlobalSettingsView>().preferredColorScheme(scheme); }, QSizeF(900, 1000), values);
        host_->update();
        return *host_;
    }
    void expectPageGolden(const QString& name) {
        const QString path =
            testing::sourceDir() + QStringLiteral("/PlumLoft/settings-window/testdata/") + name + QStringLiteral(".png");
        const auto result = viewkit::testing::compareWithGolden(host_->snapshot(), path);
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }

    std::shared_ptr<AppConfig> theme_ = std::make_shared<AppConfig>();
    std::unique_ptr<viewkit::testing::HeadlessHost> host_;
};

TEST_F(GlobalSettingsViewTest, ControlsStayHiddenUntilThePasscodeIsEntered) {
    lockWithPasscode();
    auto& host = mountPage();
    EXPECT_TRUE(host.findText(QStringLiteral("General Settings")));
    EXPECT_FALSE(host.findText(QStringLiteral("Launch at Login:")));
    EXPECT_FALSE(host.findText(QStringLiteral("Lock PlumLoft's Settings")));
    EXPECT_TRUE(*gate_->showPasswordPrompt) << "showing the page asks the gate";

    gate_->passcodeAccepted();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Launch at Login:")));
    EXPECT_TRUE(host.findText(QStringLiteral("Lock PlumLoft's Settings")));
    EXPECT_TRUE(host.findText(QStringLiteral("Version: 2.4 (118)")));
}

TEST_F(GlobalSettingsViewTest, BothColumns) {
    settings_->disableQuit.set(true);
    auto& host = mountPage(viewkit::ColorScheme::Dark);
    EXPECT_TRUE(host.findText(QStringLiteral("Disable Blocking: 2 minutes")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Quit"))) << "Quit is offered while it is disabled in the menu";
    expectPageGolden(QStringLiteral("classic_general_dark"));
}

// The rows this desktop words differently (the tray for the menu bar) report the titles the analytics know, as on
// every other platform; the reworded titles are what the user reads.
TEST_F(GlobalSettingsViewTest, InfoButtonsReportTheTitlesTheAnalyticsKnow) {
    FakeProfileAnalyticsClient profile;
    FakeSelfHostedAnalyticsClient selfHosted;
    Logger::setClients(&profile, &selfHosted);
    auto& host = mountPage();
    for (const char* shown : {"Hide Timer in the Tray:", "Disable 'Quit' in the Tray:", "Tray Icon"}) {
        EXPECT_TRUE(host.findText(QString::fromUtf8(shown))) << shown;
    }
    for (viewkit::testing::Node& button : host.findAll(viewkit::testing::Query::label(QStringLiteral("Learn more")))) {
        button.tap();
        host.advance(1);
    }
    QStringList reported;
    for (const auto& event : profile.events()) {
        if (event.name == QStringLiteral("expandSettingInfo")) {
            reported << event.properties->value(QStringLiteral("text")).toString();
        }
    }
    Logger::setClients(nullptr, nullptr);
    for (const char* known : {"Hide Timer in Top Menu:", "Disable 'Quit' in Top Menu:", "Add to Menu Bar"}) {
        EXPECT_TRUE(reported.contains(QString::fromUtf8(known))) << known << " in " << reported.join(", ").toStdString();
    }
    EXPECT_FALSE(reported.join(QLatin1Char('|')).contains(QStringLiteral("Tray"))) << reported.join(", ").toStdString();
}

TEST_F(GlobalSettingsViewTest, QuickDisableLockHidesTheOptionsWhileItCounts) {
    settings_->lockQuickDisableButtonEnabled.set(true);
    settings_->lockQuickDisableTimesIndex.set(0);
    auto& host = mountPage();
    EXPECT_TRUE(host.findText(QStringLiteral("Quick Disable is locked for 15 seconds")));
    EXPECT_FALSE(host.findText(QStringLiteral("Quick Disable")));
    expectPageGolden(QStringLiteral("classic_general_quick_disable_locked"));
    host.advance(16);
    EXPECT_FALSE(host.findText(QStringLiteral("Quick Disable is locked for 0 seconds")));
    EXPECT_TRUE(host.findText(QStringLiteral("Quick Disable")));

    host.findLabel(QStringLiteral("Disable Blocking: 2 minutes")).tap();
    host.update();
    EXPECT_TRUE(settings_->isBlockingDisabled());
    EXPECT_TRUE(host.findText(QStringLiteral("Blocking disabled:")));
    host.findLabel(QStringLiteral("Cancel")).tap();
    host.update();
    EXPECT_FALSE(settings_->isBlockingDisabled());
}

TEST_F(GlobalSettingsViewTest, RefusedQuitKeepsTheQuitRow) {
    settings_->disableQuit.set(true);
    auto& host = mountPage();
    host.findLabel(QStringLiteral("Quit")).tap();
    host.update();
    EXPECT_EQ(quitRequestsSawDisableQuit_, std::vector<bool>{false});
    EXPECT_TRUE(host.findLabel(QStringLiteral("Quit"))) << "the quit was refused: the row stays";
}

}  // namespace
}  // namespace plumloft
