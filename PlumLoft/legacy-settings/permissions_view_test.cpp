#include "PlumLoft/legacy-settings/permissions_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/browser/permissions_status.h"
#include "PlumLoft/legacy-settings/firefox_row.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/browser-bridge/fake_browser_scripting.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/workspace/fake_workspace.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

TEST(BrowserPermissionStateTest, StatesInTheirOrder) {
    using S = BrowserPermissionState;
    struct Case {
        bool installed, granted, needsRunning;
        S expected;
    };
    for (const Case& c : std::vector<Case>{{false, true, true, S::hidden},
                                           {true, true, true, S::granted},
                                           {true, false, true, S::needsRunning},
                                           {true, false, false, S::denied}}) {
        EXPECT_EQ(browserPermissionState(c.installed, c.granted, c.needsRunning), c.expected)
            << c.installed << c.granted << c.needsRunning;
    }
}

class PermissionsViewTest : public ::testing::Test {
protected:
    PermissionsViewTest() {
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
    }
    HeadlessHost& mount(viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark) {
        viewkit::EnvironmentValues values = plumloft::testing::appEnvironment(scheme);
        values.setObject(typeid(PermissionsStatus), status_);
        values.setObject(typeid(AppConfig), theme_);
        host_ = std::make_unique<HeadlessHost>(
            [theme = theme_, scheme] {
                return viewkit::Make<PermissionsView>(PermissionsView::defaultFirefoxInfoMessage(),
                                                      PermissionsView::defaultDiaInfoMessage())
                    .padding(20)
                    .frame({.maxWidth = viewkit::kInfinity,
                            .maxHeight = viewkit::kInfinity,
                            .alignment = viewkit::Alignment::topLeading()})
                    .background(viewkit::View(*theme->lightBackgroundColor))
                    .preferredColorScheme(scheme);
            },
            QSizeF(520, 420), values);
        host_->update();
        return *host_;
    }
    void expectGolden(const QString& name) {
        const auto result = viewkit::testing::compareWithGolden(host_->snapshot(), viewkit::testing::goldenPath(__FILE__, name));
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }

    plumloft::testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeWorkspace workspace_;
    FakeBrowserScripting scripting_;
    std::shared_ptr<PermissionsStatus> status_ = std::make_shared<PermissionsStatus>(workspace_, scripting_);
    std::shared_ptr<AppConfig> theme_ = std::make_shared<AppConfig>();
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(PermissionsViewTest, BeforeAnyCheckOnlyTheFirefoxLineShows) {
    auto& host = mount();
    EXPECT_FALSE(host.findLabel(QStringLiteral("Chrome")));
    EXPECT_FALSE(host.findText(PermissionsView::installInstructions()));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Dia")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Firefox (and similar)")));
}

TEST_F(PermissionsViewTest, RowsFollowTheChecksAndTheInstructionsShowOnceForANotConnectedBrowser) {
    status_->chromeInstalled.set(true);
    status_->chromePermissionGranted.set(true);
    status_->braveInstalled.set(true);
    status_->browsersNeedingRun.set({QStringLiteral("Brave")});
    auto& host = mount();
    EXPECT_EQ(host.findLabel(QStringLiteral("Chrome")).accessibilityValue(), QStringLiteral("granted"));
    EXPECT_EQ(host.findLabel(QStringLiteral("Brave")).accessibilityValue(), QStringLiteral("open to check"));
    EXPECT_FALSE(host.findText(PermissionsView::installInstructions())) << "only granted and not-running browsers";

    status_->edgeInstalled.set(true);
    host.update();
    EXPECT_EQ(host.findLabel(QStringLiteral("Edge")).accessibilityValue(), QStringLiteral("not connected"));
    EXPECT_EQ(host.findAll(viewkit::testing::Query::text(PermissionsView::installInstructions())).size(), 1u);
    expectGolden(QStringLiteral("permissions_page_dark"));
}

TEST_F(PermissionsViewTest, DiaSectionAndTheTwoInfoCardsToggleIndependently) {
    status_->diaInstalled.set(true);
    auto& host = mount();
    EXPECT_TRUE(host.findText(PermissionsView::installInstructions())) << "Dia refused counts, outside the columns";

    host.findLabel(QStringLiteral("Learn more")).tap();
    host.advance(1);
    EXPECT_TRUE(host.findText(PermissionsView::defaultDiaInfoMessage()));
    host.findLabel(QStringLiteral("Firefox (and similar)")).tap();
    host.advance(1);
    EXPECT_TRUE(host.findText(PermissionsView::defaultFirefoxInfoMessage()));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Firefox (and similar)")).accessibilityTraits() & viewkit::traits::selected);
    expectGolden(QStringLiteral("permissions_page_cards"));

    host.findLabel(QStringLiteral("Learn more")).tap();
    host.advance(1);
    EXPECT_FALSE(host.findText(PermissionsView::defaultDiaInfoMessage()));
    EXPECT_TRUE(host.findText(PermissionsView::defaultFirefoxInfoMessage())) << "the cards are independent";
}

}  // namespace
}  // namespace plumloft
