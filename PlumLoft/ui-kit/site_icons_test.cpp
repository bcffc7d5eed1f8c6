#include "PlumLoft/ui-kit/site_icons.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include "PlumLoft/ui-kit/favicon_store.h"
#include "PlumLoft/ui-kit/testing/favicon_test_images.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/network/fake_http_client.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

TEST(SiteFaviconModelTest, KeysPlaceholdersAndSizes) {
    EXPECT_EQ(SiteFaviconModel::key(QStringLiteral("https://WWW.Example.com/path")), QStringLiteral("example.com"));
    EXPECT_EQ(SiteFaviconModel::placeholderLetter(SiteFaviconModel::key(QStringLiteral("https://WWW.Example.com/path"))),
              QStringLiteral("E"));
    EXPECT_EQ(SiteFaviconModel::key(QStringLiteral("intranet")), QStringLiteral("intranet")) << "rejected: used as it is";
    EXPECT_EQ(SiteFaviconModel::placeholderLetter(QStringLiteral("intranet")), QStringLiteral("I"));
    EXPECT_EQ(SiteFaviconModel::placeholderLetter(QString()), QString());
    EXPECT_EQ(SiteFaviconModel::cornerRadius(28), 7);
    EXPECT_NEAR(SiteFaviconModel::placeholderFontSize(28), 17.36, 1e-9);
}

class SiteFaviconLoadTest : public ::testing::Test {
protected:
    SiteFaviconLoadTest() {
        FaviconStore::Options options;
        options.client = &http_;
        options.fixedIcons = std::vector<std::pair<QString, QUrl>>{};
        store_ = std::make_unique<FaviconStore>(std::move(options));
    }
    // The store checks pages and images on a worker of its own; its results come back through the loop.
    bool pumpUntil(const std::function<bool()>& done) {
        return testing::waitFor(
            [&] {
                loop_.runUntilIdle();
                return done();
            },
            20000, 1);
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeHttpClient http_;
    std::unique_ptr<FaviconStore> store_;
};

TEST_F(SiteFaviconLoadTest, ViewsOfOneKeyShareTheLoadAndAHiddenViewLetsItGo) {
    SiteFaviconModel first(*store_);
    SiteFaviconModel second(*store_);
    first.show(QStringLiteral("www.news.test/today"));
    second.show(QStringLiteral("NEWS.test"));
    EXPECT_EQ(http_.sentRequests().size(), 1u) << "one load for both";
    first.show(QStringLiteral("https://news.test/other"));
    EXPECT_EQ(http_.sentRequests().size(), 1u) << "a host with the same key keeps the load";

    first.hide();
    second.hide();
    http_.completeCancelled();
    loop_.runUntilIdle();
    EXPECT_FALSE(store_->hasAttempted(QStringLiteral("news.test"))) << "both rows scrolled away";

    first.show(QStringLiteral("news.test"));
    ASSERT_EQ(http_.pendingCount(), 1u);
    http_.respond(200, QByteArray("<link rel=icon href=/i.png>"));
    ASSERT_TRUE(pumpUntil([&] { return http_.pendingCount() == 1; }));
    EXPECT_EQ(http_.pendingRequest(0).url, QUrl(QStringLiteral("https://news.test/i.png")));
    http_.respond(200, testing::solidPng(64, Qt::red));
    ASSERT_TRUE(pumpUntil([&] { return first.image().has_value(); }));
    EXPECT_EQ(first.image()->size() / first.image()->devicePixelRatio(), QSize(64, 64));
}

TEST(ApplicationIconTest, AnInstalledApplicationsIconOrNone) {
    FakeWorkspace workspace;
    workspace.addInstalled({QStringLiteral("org.example.Editor"), QStringLiteral("Editor"),
                            QStringLiteral("/apps/editor.desktop"), QStringLiteral("editor")});
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    workspace.setIcon(QStringLiteral("/apps/editor.desktop"), QIcon(pixmap));
    EXPECT_TRUE(applicationIcon(workspace, QStringLiteral("org.example.Editor")));
    EXPECT_FALSE(applicationIcon(workspace, QStringLiteral("org.example.Missing")));
    EXPECT_FALSE(applicationIcon(workspace, QString()));
}

}  // namespace
}  // namespace plumloft
