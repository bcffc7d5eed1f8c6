#include "PlumLoft/older-main-window/older_home_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/defaults.h"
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
            QSizeF(900, 600), testing::schemeEnvironment(viewkit::ColorScheme::Dark));
        host_->update();
        return *host_;
    }
    void expectGolden(const QString& name) { testing::expectMatchesGolden(*host_, __FILE__, name); }

    std::unique_ptr<RizovOdurivGlobalSettings> settings_;
    std::unique_ptr<PasswordGateManager> gate_;
    std::shared_ptr<OlderHomeModel> model_;
    std::unique_ptr<HeadlessHost> host_;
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
    EXPECT_TRUE(host.findText(QStringLiteral("Incorrect Passcode ❌")));
    expectGolden(QStringLiteral("older_home_passcode_wrong"));

    model_->setPasscode(QString());
    host.findId(QStringLiteral("olderHome.passcode")).typeText(QStringLiteral("1234"));
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Settings page")));
}

TEST_F(OlderHomeViewTest, WithoutKivosTheSectionShowsThePairingHint) {
    HeadlessHost& host = show({named("Work")});
    EXPECT_TRUE(host.findText(QStringLiteral("Pair a Kivo to block by where you are.")));
    host.findLabel(QStringLiteral("Create new group")).tap();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Group page 1"))) << "a new group opens at once";
}

}  // namespace
}  // namespace plumloft
