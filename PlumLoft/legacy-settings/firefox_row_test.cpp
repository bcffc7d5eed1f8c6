#include "PlumLoft/legacy-settings/firefox_row.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/manual_run_loop.h"
#include "viewkit/component.h"

namespace plumloft {
namespace {

using namespace viewkit;
using viewkit::testing::HeadlessHost;

// A parent that owns the expanded flag and shows the details under the row while it is set.
class BrowserSection final : public Component {
public:
    explicit BrowserSection(bool* mirror) : mirror_(mirror) {}
    View body() override {
        *mirror_ = *expanded_;
        Views column{FirefoxRow(QStringLiteral("Firefox"), expanded_.binding())};
        if (*expanded_) {
            column.push_back(Text(QStringLiteral("Install the extension")).foregroundStyle(Color::white(1, 0.7)));
        }
        return VStack(HorizontalAlignment::leading(), 8, column)
            .padding(12)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()})
            .background(Color::hex(0x1d1d1d));
    }

private:
    bool* mirror_;
    State<bool> expanded_{this, false};
};

TEST(FirefoxRowTest, AnywhereOnTheRowTogglesTheParentsDetails) {
    plumloft::testing::registerScreenResources();
    ManualRunLoop loop;
    bool expanded = false;
    HeadlessHost host([&expanded] { return Make<BrowserSection>(&expanded); }, QSizeF(320, 120),
                      plumloft::testing::appEnvironment());
    const auto row = host.findLabel(QStringLiteral("Firefox"));
    EXPECT_FALSE(row.accessibilityTraits() & traits::selected);

    // Between the name and the arrow: the whole row is the button.
    host.tap(QPointF(row.frame().center().x(), row.frame().center().y()));
    host.advance(0.3);
    EXPECT_TRUE(expanded);
    EXPECT_TRUE(host.findText(QStringLiteral("Install the extension")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Firefox")).accessibilityTraits() & traits::selected);
    plumloft::testing::expectMatchesGolden(host, __FILE__, QStringLiteral("firefox_row_expanded"), 2.0);

    host.findLabel(QStringLiteral("Firefox")).tap();
    host.advance(0.3);
    EXPECT_FALSE(expanded) << "a second press returns the binding to where it was";
    EXPECT_FALSE(host.findText(QStringLiteral("Install the extension")));
}

}  // namespace
}  // namespace plumloft
