#include "PlumLoft/older-main-window/older_home_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/browser/permissions_status.h"
#include "PlumLoft/bug-report/report_bug_view_model.h"
#include "PlumLoft/kivo-engine/kivo_two_scanner_probe.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_session.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_view.h"
#include "PlumLoft/kivo-members-ui/testing/fake_kivo_members_source.h"
#include "PlumLoft/kivo-settings-ui/testing/fake_kivo_detail_engine.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/older-main-window/older_home_pages.h"
#include "PlumLoft/older-main-window/trigger_always_on_view.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-window/settings_app_services.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/request_review_view.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/bluetooth/fake_bluetooth.h"
#include "platform/foundation/defaults.h"
#include "platform/service-management/fake_service_management.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

// A stand-in for the pages other screens provide: it names the selection.
viewkit::View standInPage(const SelectedPage& page, bool) {
    QString name;
    switch (page.kind) {
    case SelectedPage::Kind::instanceSettings:
        name = QStringLiteral("Group page %1").arg(page.groupIndex);
        break;
    case SelectedPage::Kind::kivo:
        name = QStringLiteral("Kivo page ") + page.kivoId;
        break;
    case SelectedPage::Kind::globalSettings:
        name = QStringLiteral("Settings page");
        break;
    case SelectedPage::Kind::urlTester:
    case SelectedPage::Kind::reportBug:
    case SelectedPage::Kind::kivoScan:
        name = QStringLiteral("Tool page");
        break;
    }
    return viewkit::Text(name).foregroundColor(viewkit::Color::white());
}

class OlderHomeViewTest : public testing::EngineFixture {
protected:
    OlderHomeViewTest() { testing::registerScreenResources(); }
    ~OlderHomeViewTest() override {
        host_.reset();
        model_.reset();
        gate_.reset();
        engine_.reset();
    }

    // The window with the application's own pages over a Kivo kept in memory.
    HeadlessHost& showPages(std::vector<RizovOdurivInstance> groups, bool firstOpen = false) {
        RizovOdurivState& engine = start(groups);
        settings_ = std::make_unique<RizovOdurivGlobalSettings>(sharedDefaults());
        engine.setGlobalSettings(settings_.get());
        gate_ = std::make_unique<PasswordGateManager>(*settings_);
        sharedDefaults().setBool(QStringLiteral("onboardingSettings"), !firstOpen);
        model_ = std::make_shared<OlderHomeModel>(
            OlderHomeModel::Services{&engine, settings_.get(), gate_.get(), &sharedDefaults(), &center_, {}, {}, {}, {}});
        Kivo desk;
        desk.id = QStringLiteral("k1");
        desk.name = QStringLiteral("Desk");
        desk.modeRaw = QStringLiteral("inside");
        kivos_->put(desk);
        OlderHomeServices services;
        services.home = model_.get();
        services.engine = &engine;
        services.settings = settings_.get();
        services.gate = gate_.get();
        services.center = &center_;
        services.appServices = std::make_shared<SettingsAppServices>();
        services.reportBug = std::make_shared<ReportBugViewModel>();
        services.kivos = kivos_;
        services.kivoMembers = std::make_shared<testing::FakeMembersSource>();
        services.scanPage = [this] { return viewkit::Make<KivoScanDebugView>(scan_); };
        services.pairingSheet = [](std::function<void(QString)> onPaired, std::function<void()>) {
            return viewkit::Button(QStringLiteral("Pair Study"), [onPaired] { onPaired(QStringLiteral("k2")); });
        };
        services.loginItem = &loginItem_;
        const OlderHomeView::Pages pages = olderHomePages(services);
        host_ = std::make_unique<HeadlessHost>(
            [this, &engine, pages] {
                return viewkit::Make<OlderHomeView>(model_, &engine, settings_.get(), gate_.get(), pages)
                    .environmentObject(std::make_shared<AppConfig>())
                    .environment<RequestReviewKey>([this] { ++reviewsAsked_; });
            },
            QSizeF(1100, 760), plumloft::testing::appEnvironment(viewkit::ColorScheme::Dark));
        host_->update();
        host_->update();
        return *host_;
    }

    HeadlessHost& show(std::vector<RizovOdurivInstance> groups, std::vector<OlderKivoRow> kivos = {}) {
        RizovOdurivState& engine = start(groups);
        settings_ = std::make_unique<RizovOdurivGlobalSettings>(sharedDefaults());
        engine.setGlobalSettings(settings_.get());
        gate_ = std::make_unique<PasswordGateManager>(*settings_);
        sharedDefaults().setBool(QStringLiteral("onboardingSettings"), true);
        model_ = std::make_shared<OlderHomeModel>(
            OlderHomeModel::Services{&engine, settings_.get(), gate_.get(), &sharedDefaults(), &center_, {}, {}, {}, {}});
        OlderHomeView::Pages pages{standInPage, {}, {}, {}, [kivos] { return kivos; }};
        host_ = std::make_unique<HeadlessHost>(
            [this, &engine, pages] { return viewkit::Make<OlderHomeView>(model_, &engine, settings_.get(), gate_.get(), pages); },
            QSizeF(900, 600), plumloft::testing::appEnvironment(viewkit::ColorScheme::Dark));
        host_->update();
        return *host_;
    }
    void expectGolden(const QString& name) { testing::expectMatchesGolden(*host_, __FILE__, name); }

    std::unique_ptr<RizovOdurivGlobalSettings> settings_;
    std::unique_ptr<PasswordGateManager> gate_;
    std::shared_ptr<OlderHomeModel> model_;
    std::unique_ptr<HeadlessHost> host_;
    std::shared_ptr<testing::FakeKivoDetailEngine> kivos_ = std::make_shared<testing::FakeKivoDetailEngine>();
    FakeAppService loginItem_;
    int reviewsAsked_ = 0;
    testing::FakeBluetoothService bluetooth_;
    KivoTwoScannerProbe probe_{&bluetooth_, RunLoop::main().clock()};
    std::shared_ptr<KivoScanDebugSession> scan_ = std::make_shared<KivoScanDebugSession>(&bluetooth_, &probe_);
};

RizovOdurivInstance named(const char* name) {
    RizovOdurivInstance group;
    group.groupName = QString::fromUtf8(name);
    return group;
}

TEST_F(OlderHomeViewTest, OpensOnTheFirstGroupAndTheSidebarChoosesPages) {
    RizovOdurivInstance unnamed;
    HeadlessHost& host =
        show({named("Work"), unnamed},
             {{QStringLiteral("k1"), QStringLiteral("Desk"), KivoMacStatus::Case::blocking, QStringLiteral("Apps are blocked")}});
    EXPECT_TRUE(host.findText(QStringLiteral("Group page 0")));
    EXPECT_TRUE(host.findText(QStringLiteral("Group #2")));
    EXPECT_TRUE(host.findText(QStringLiteral("Desk")));
    EXPECT_TRUE(host.findText(QStringLiteral("Apps are blocked")));
    EXPECT_FALSE(host.findText(QStringLiteral("Pair a Kivo to block by where you are.")));
    expectGolden(QStringLiteral("older_home_group"));

    host.findLabel(QStringLiteral("Group #2")).tap();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Group page 1")));
    host.findText(QStringLiteral("Desk")).tap();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Kivo page k1")));
    host.findLabel(QStringLiteral("Test URLs")).tap();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Tool page")));
}

TEST_F(OlderHomeViewTest, TheSettingsPageWaitsBehindThePasscodeScreen) {
    HeadlessHost& host = show({named("Work")});
    settings_->storePasscode(QStringLiteral("1234"));
    settings_->passcodeSettingEnabled.set(true);
    host.findLabel(QStringLiteral("Settings")).tap();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Enter Passcode")));
    EXPECT_FALSE(host.findText(QStringLiteral("Settings page")));

    host.findId(QStringLiteral("olderHome.passcode")).typeText(QStringLiteral("1299"));
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Checking…"))) << "the answer comes from the passcode worker";
    settings_->waitForPasscodeWorkForTesting();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Incorrect Passcode ❌")));
    expectGolden(QStringLiteral("older_home_passcode_wrong"));

    model_->setPasscode(QString());
    host.findId(QStringLiteral("olderHome.passcode")).typeText(QStringLiteral("1234"));
    settings_->waitForPasscodeWorkForTesting();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Settings page")));
}

// The window's own one-second ticker counts the lock timer down and lets the page through at zero; it goes with the
// window (a ticker that kept itself alive is a leak that LeakSanitizer reports at exit).
TEST_F(OlderHomeViewTest, TheLockTimerScreenCountsDownEachSecond) {
    HeadlessHost& host = show({named("Work")});
    bool granted = false;
    settings_->lockSettings.set(true);
    gate_->requestAccess([&] { granted = true; });
    gate_->currDisabledTime.set(2);
    host.update();
    ASSERT_EQ(model_->detail(), HomeDetail::lockTimer);
    EXPECT_TRUE(host.findText(QStringLiteral("Disabled for 2s")));
    host.advance(1);
    EXPECT_TRUE(host.findText(QStringLiteral("Disabled for 1s")));
    EXPECT_FALSE(granted);
    host.advance(1);
    EXPECT_TRUE(granted);
    EXPECT_EQ(model_->detail(), HomeDetail::page);
}

TEST_F(OlderHomeViewTest, WithoutKivosTheSectionShowsThePairingHint) {
    HeadlessHost& host = show({named("Work")});
    EXPECT_TRUE(host.findText(QStringLiteral("Pair a Kivo to block by where you are.")));
    host.findLabel(QStringLiteral("Create new group")).tap();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Group page 1"))) << "a new group opens at once";
}

// After an unlock, the group page's review check comes due when the groups change: the sidebar then offers the
// review ("Rate me") and asks for it once as it appears; a change within two days asks nothing more.
TEST_F(OlderHomeViewTest, TheGroupPagesReviewCheckOffersTheReviewInTheSidebar) {
    Defaults::standard().remove(QStringLiteral("lastReviewRequestDate"));
    HeadlessHost& host = showPages({named("Work")});
    RizovOdurivState& engine = *engine_;
    const auto rename = [&](const char* name) {
        std::vector<RizovOdurivInstance> groups = engine.groups();
        groups.front().groupName = QString::fromUtf8(name);
        engine.rizovOdurivInstances.set(groups);
        loop_.runUntilIdle();
        host.update();
        host.update();
    };
    rename("Focus");
    EXPECT_FALSE(host.findText(QStringLiteral("Rate me"))) << "no unlock yet";
    EXPECT_EQ(reviewsAsked_, 0);

    engine.setUnlock(QStringLiteral("org.example.Mail"), 300);
    rename("Deep work");
    EXPECT_TRUE(host.findText(QStringLiteral("Rate me")));
    EXPECT_EQ(reviewsAsked_, 1);
    const auto events = profile_.events();
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(), [](const auto& e) { return e.name == QLatin1String("showHomeReview"); }), 1);
    rename("Study");
    EXPECT_EQ(reviewsAsked_, 1);
}

TEST_F(OlderHomeViewTest, EverySidebarEntryShowsItsPage) {
    HeadlessHost& host = showPages({named("Work")});
    struct Case {
        const char* entry;
        const char* shows;
    };
    // Each page by a text only it shows.
    const Case cases[] = {
        {"Test URLs", "Test URL"},
        {"Report a Bug", "When did this happen?"},
        {"Kivo scan", "scanning"},
        {"Settings", "General Settings"},
    };
    for (const Case& c : cases) {
        host.findLabel(QString::fromLatin1(c.entry)).tap();
        host.update();
        EXPECT_TRUE(host.find(viewkit::testing::Query::textContaining(QString::fromLatin1(c.shows)))) << c.entry;
    }
    expectGolden(QStringLiteral("older_home_settings"));

    host.findText(QStringLiteral("Desk")).tap();
    host.update();
    EXPECT_TRUE(host.findLabel(QStringLiteral("Kivo enabled")));
    EXPECT_TRUE(host.findText(QStringLiteral("Forget kivo")));
    expectGolden(QStringLiteral("older_home_kivo"));

    host.findLabel(QStringLiteral("Open signal graphs")).tap();
    host.update();
    EXPECT_EQ(model_->selectedPage->kind, SelectedPage::Kind::kivoScan);

    host.findText(QStringLiteral("Desk")).tap();
    host.update();
    // The leave or forget button ends the page, below the window's height.
    host.scroll(QPointF(700, 400), QPointF(0, 3000));
    host.update();
    host.findLabel(QStringLiteral("Forget kivo")).tap();
    host.tapAlertButton(QStringLiteral("Yes, forget"));
    host.update();
    host.update();
    EXPECT_EQ(model_->selectedPage->kind, SelectedPage::Kind::globalSettings) << "a forgotten Kivo's page goes to the settings";
    EXPECT_TRUE(host.findText(QStringLiteral("Pair a Kivo to block by where you are."))) << "and its row goes";
}

TEST_F(OlderHomeViewTest, PanelsAndSheetsOfTheWindow) {
    HeadlessHost& host = showPages({named("Work")}, true);
    EXPECT_TRUE(host.findText(QString::fromUtf8(TriggerAlwaysOn::kTitle))) << "the first open asks about launch at login";
    expectGolden(QStringLiteral("older_home_launch_at_login"));
    loginItem_.setStatus(ServiceStatus::notRegistered);
    host.findLabel(QStringLiteral("Allow")).tap();
    host.update();
    EXPECT_EQ(loginItem_.status(), ServiceStatus::enabled);
    EXPECT_FALSE(host.findText(QString::fromUtf8(TriggerAlwaysOn::kTitle)));
    EXPECT_TRUE(host.findText(QStringLiteral("Check Browser Permissions")));
    EXPECT_TRUE(model_->showPermissionsView.get()) << "the first open also checks the browsers";
    PermissionsStatus& browsers = engine_->permissionStatus();
    browsers.chromeInstalled.set(true);
    browsers.chromePermissionGranted.set(true);
    browsers.braveInstalled.set(true);
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Brave")));
    expectGolden(QStringLiteral("older_home_permissions"));

    host.findLabel(QStringLiteral("Add Kivo")).tap();
    host.update();
    ASSERT_EQ(host.sheetCount(), 1u);
    Kivo study;
    study.id = QStringLiteral("k2");
    study.name = QStringLiteral("Study");
    kivos_->put(study);
    host.findText(QStringLiteral("Pair Study")).tap();
    host.update();
    host.update();
    EXPECT_EQ(host.sheetCount(), 0u);
    EXPECT_EQ(model_->selectedPage.get(), SelectedPage::kivo(QStringLiteral("k2"))) << "a paired Kivo opens on its page";
}

}  // namespace
}  // namespace plumloft
