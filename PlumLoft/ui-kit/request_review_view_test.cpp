#include "PlumLoft/ui-kit/request_review_view.h"

#include <gtest/gtest.h>

#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

TEST(RequestReviewViewTest, ShowsRateMeAndAsksOnceEachTimeItIsShown) {
    int asked = 0;
    bool placed = true;
    viewkit::testing::HeadlessHost host(
        [&] {
            viewkit::Views rows{viewkit::Text(QStringLiteral("Groups"))};
            if (placed) {
                rows.push_back(viewkit::Make<RequestReviewView>());
            }
            return viewkit::VStack(std::move(rows)).environment<RequestReviewKey>([&asked] { ++asked; });
        },
        QSizeF(200, 100));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(host.findText(QStringLiteral("Rate me")));
    host.graph().invalidate();
    host.update();
    EXPECT_EQ(asked, 1) << "a rebuild is not a new showing";

    placed = false;
    host.graph().invalidate();
    host.update();
    placed = true;
    host.graph().invalidate();
    host.update();
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace plumloft
