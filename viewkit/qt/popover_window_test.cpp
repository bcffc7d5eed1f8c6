#include "viewkit/qt/popover_window.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/foundation/manual_run_loop.h"
#include "viewkit/qt/host_test_support.h"
#include "viewkit/views.h"

namespace plumloft::viewkit::qt {
namespace {

TEST(PopoverWindowTest, TakesItsContentsSizeBelowTheAnchorAndReleasesItOnClose) {
    ManualRunLoop loop;
    PopoverWindow popover;
    int closes = 0;
    popover.setDidClose([&] { ++closes; });
    auto rows = std::make_shared<int>(2);
    auto content = [rows] {
        Views list;
        for (int i = 0; i < *rows; ++i) {
            list.push_back(Color::gray().frame({.height = 40}));
        }
        return VStack(0, list);
    };
    const QRect anchor(600, 0, 22, 22);
    popover.show(content, {}, anchor, Edge::Bottom, 300);
    testsupport::settle(loop, nullptr);
    ASSERT_TRUE(popover.isShown());
    EXPECT_EQ(popover.frame()->bodyGeometry().size(), QSize(300, 80)) << "300 wide, as high as the content";
    EXPECT_GT(popover.frame()->bodyGeometry().top(), anchor.bottom());
    EXPECT_NEAR(popover.frame()->arrowTip().x(), anchor.center().x(), 1);

    popover.performClose();
    testsupport::settle(loop, nullptr);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(popover.host(), nullptr) << "the content goes with the close";

    // The next opening builds the content afresh, at its new size.
    *rows = 3;
    popover.show(content, {}, anchor, Edge::Bottom, 300);
    testsupport::settle(loop, nullptr);
    EXPECT_EQ(popover.frame()->bodyGeometry().size(), QSize(300, 120));
}

}  // namespace
}  // namespace plumloft::viewkit::qt
