#pragma once

#include <QImage>
#include <memory>

#include "PlumLoft/daily-goal-ui/daily_goal_observed.h"
#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft::testing {

// The fixture person's daily goal, with the fonts and icons of the application, for screens on the headless host.
class DailyGoalScreenFixture : public DailyGoalUiFixture {
protected:
    DailyGoalScreenFixture() {
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
        // As in the application: the model follows the settings and the groups.
        model().start();
    }

    // `root` on a window of `size`, on the page background, in `scheme` and the application's accent.
    std::unique_ptr<viewkit::testing::HeadlessHost> host(std::function<viewkit::View()> root, QSizeF size,
                                                         viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark) {
        return std::make_unique<viewkit::testing::HeadlessHost>(
            [root] {
                return root()
                    .frame({.maxWidth = viewkit::kInfinity, .maxHeight = viewkit::kInfinity})
                    .background(viewkit::View(DSColor::bgPrimary()).ignoresSafeArea());
            },
            size, appEnvironment(scheme));
    }
    // The groups of the engine as the screens read them.
    DailyGoalGroupsSource groupsSource() {
        return [this] { return groups_.groups(); };
    }
    // At 1x unless `scale` says otherwise.
    void expectGolden(const viewkit::testing::HeadlessHost& screen, const char* testFile, const QString& name,
                      double scale = 1.0) {
        const auto result =
            viewkit::testing::compareWithGolden(screen.snapshot(scale), viewkit::testing::goldenPath(testFile, name));
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }
};

}  // namespace plumloft::testing
