#include "PlumLoft/ui-kit/favicon_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <mutex>

#include "PlumLoft/ui-kit/favicon_image.h"
#include "PlumLoft/ui-kit/favicon_key.h"
#include "PlumLoft/ui-kit/testing/favicon_test_images.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/network/curl_http_client.h"
#include "platform/network/testing/loopback_http_server.h"

namespace plumloft {
namespace {

using plumloft::testing::blackGlyph;
using plumloft::testing::iconFile;
using plumloft::testing::LoopbackHttpServer;
using plumloft::testing::pngOf;
using plumloft::testing::solidPng;

QByteArray page(const QByteArray& links) {
    return "<html><head><title>x</title>" + links + "</head><body></body></html>";
}

// Web sites by host name, all served by one loopback server: the client connects every name to it.
class FakeWeb {
public:
    FakeWeb() : server_([this](const LoopbackHttpServer::Request& request) { return answer(request); }) {}

    void serve(const QByteArray& hostAndPath, LoopbackHttpServer::Response response) {
        std::lock_guard lock(mutex_);
        routes_[hostAndPath] = std::move(response);
    }
    void serveImage(const QByteArray& hostAndPath, const QByteArray& bytes) { serve(hostAndPath, {200, {}, bytes}); }
    void redirect(const QByteArray& hostAndPath, const QByteArray& location) {
        serve(hostAndPath, {302, {{"Location", location}}, ""});
    }
    // "host/path" of every request so far, in order.
    std::vector<QByteArray> requested() const {
        std::vector<QByteArray> result;
        for (const auto& request : server_.requests()) {
            result.push_back(hostOf(request) + request.target);
        }
        return result;
    }
    QByteArray connectTo() const { return "::127.0.0.1:" + QByteArray::number(server_.port()); }

private:
    static QByteArray hostOf(const LoopbackHttpServer::Request& request) { return request.header("Host").split(':').front(); }
    LoopbackHttpServer::Response answer(const LoopbackHttpServer::Request& request) {
        std::lock_guard lock(mutex_);
        const auto route = routes_.find(hostOf(request) + request.target);
        return route == routes_.end() ? LoopbackHttpServer::Response{404, {}, "missing"} : route->second;
    }

    std::mutex mutex_;
    std::map<QByteArray, LoopbackHttpServer::Response> routes_;
    LoopbackHttpServer server_;
};

class FaviconStoreTest : public ::testing::Test {
protected:
    FaviconStoreTest() { resetStore(allowLoopback()); }

    static FaviconStore::Options allowLoopback() {
        FaviconStore::Options options;
        options.scheme = QStringLiteral("http");
        options.allowsAddress = [](const QByteArray&) { return true; };
        options.fixedIcons = std::vector<std::pair<QString, QUrl>>{};
        return options;
    }
    void resetStore(FaviconStore::Options options) {
        store_.reset();
        options.client = &client_;
        store_ = std::make_unique<FaviconStore>(std::move(options));
    }

    // Runs the loop until the key's load is over: an icon, or no fetch left for it.
    void waitForLoad(const QString& key) {
        const bool ended = testing::waitFor(
            [&] {
                loop_.runUntilIdle();
                return store_->images->count(key) || !loading(key);
            },
            20000);
        EXPECT_TRUE(ended) << "the load of " << key.toStdString() << " did not end";
    }
    bool loading(const QString& key) {
        // A second load of a running key joins it; one of a finished key gives an empty subscription.
        Subscription probe = store_->load(key);
        return static_cast<bool>(probe);
    }
    Subscription loadAndWait(const QString& key) {
        Subscription load = store_->load(key);
        waitForLoad(key);
        return load;
    }
    QColor centreOf(const QString& key) {
        const QImage& icon = store_->images->at(key);
        return icon.pixelColor(icon.width() / 2, icon.height() / 2);
    }
    QString cachePath(const QString& key) { return *store_->cacheDirectory() + QLatin1Char('/') + favicon::cacheFileName(key); }
    void writeCacheFile(const QString& key, QColor color, double ageSeconds) {
        const QString path = cachePath(key);
        const std::optional<QByteArray> png = favicon::pngData(*favicon::renderIcon(solidPng(64, color)));
        ASSERT_TRUE(png);
        ASSERT_TRUE(testing::writeFile(path, *png));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const auto modified = QDateTime::fromMSecsSinceEpoch(qint64((loop_.now().timeIntervalSince1970() - ageSeconds) * 1000));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeWeb web_;
    CurlHttpClient client_{&loop_, {{web_.connectTo()}}};
    std::unique_ptr<FaviconStore> store_;
};

TEST_F(FaviconStoreTest, PageLinksComeFirstAndAWideEnoughIconEndsTheSearch) {
    web_.serve("site.test/",
               {200, {}, page(R"(<link rel="icon" href="/small.png"><link rel="apple-touch-icon" href="/touch.png">)")});
    web_.serveImage("site.test/touch.png", solidPng(180, Qt::red));
    web_.serveImage("site.test/small.png", solidPng(16, Qt::blue));

    Subscription load = loadAndWait(QStringLiteral("site.test"));
    ASSERT_TRUE(store_->images->count(QStringLiteral("site.test")));
    EXPECT_EQ(centreOf(QStringLiteral("site.test")), QColor(Qt::red));
    EXPECT_EQ(web_.requested(), (std::vector<QByteArray>{"site.test/", "site.test/touch.png"}));

    // Kept on disk as the rendered icon, and taken from there by the next run without a request.
    ASSERT_TRUE(QFileInfo::exists(cachePath(QStringLiteral("site.test"))));
    resetStore(allowLoopback());
    Subscription again = store_->load(QStringLiteral("site.test"));
    ASSERT_TRUE(store_->images->count(QStringLiteral("site.test"))) << "shown at once from the cache";
    EXPECT_EQ(web_.requested().size(), 2u);
}

TEST_F(FaviconStoreTest, WithoutPageLinksTheConventionalAddressesAreTriedHostFirstThenWww) {
    web_.serve("site.test/", {200, {}, page("")});
    web_.serveImage("site.test/favicon.ico", iconFile({16, 32}, Qt::blue));
    web_.serveImage("www.site.test/favicon.ico", iconFile({16}, Qt::green));

    Subscription load = loadAndWait(QStringLiteral("site.test"));
    EXPECT_EQ(web_.requested(), (std::vector<QByteArray>{"site.test/", "site.test/apple-touch-icon.png", "site.test/favicon.ico",
                                                         "www.site.test/apple-touch-icon.png", "www.site.test/favicon.ico"}));
    EXPECT_EQ(centreOf(QStringLiteral("site.test")), QColor(Qt::blue)) << "the widest below 64 pixels";

    // Three labels: no "www." variant.
    web_.serve("app.site.test/", {200, {}, page("")});
    Subscription deep = loadAndWait(QStringLiteral("app.site.test"));
    const auto requested = web_.requested();
    EXPECT_EQ(std::vector<QByteArray>(requested.begin() + 5, requested.end()),
              (std::vector<QByteArray>{"app.site.test/", "app.site.test/apple-touch-icon.png", "app.site.test/favicon.ico"}));
    EXPECT_FALSE(store_->images->count(QStringLiteral("app.site.test")));
}

TEST_F(FaviconStoreTest, APageThatLeadsToAnotherSiteHasItsLinksTriedAfterTheSitesOwnAddresses) {
    web_.redirect("short.test/", "http://landing.test/home");
    web_.serve("landing.test/home", {200, {}, page(R"(<link rel="icon" href="/l.png">)")});
    web_.serveImage("landing.test/l.png", solidPng(64, Qt::red));

    Subscription load = loadAndWait(QStringLiteral("short.test"));
    EXPECT_EQ(web_.requested(), (std::vector<QByteArray>{"short.test/", "landing.test/home", "short.test/apple-touch-icon.png",
                                                         "short.test/favicon.ico", "www.short.test/apple-touch-icon.png",
                                                         "www.short.test/favicon.ico", "landing.test/l.png"}));
    EXPECT_EQ(centreOf(QStringLiteral("short.test")), QColor(Qt::red));

    // To its "www." form is still the same site.
    web_.redirect("same.test/", "http://www.same.test/");
    web_.serve("www.same.test/", {200, {}, page(R"(<link rel="icon" href="/s.png">)")});
    web_.serveImage("www.same.test/s.png", solidPng(64, Qt::green));
    Subscription same = loadAndWait(QStringLiteral("same.test"));
    EXPECT_EQ(web_.requested().back(), QByteArray("www.same.test/s.png"));
    EXPECT_EQ(web_.requested().size(), 10u) << "no conventional address was needed";
}

TEST_F(FaviconStoreTest, TheFirstOfTheWidestSmallIconsWinsAndTinyOnesAreNotUsed) {
    web_.serve("w.test/", {200,
                           {},
                           page(R"(<link rel="icon" href="/a.png"><link rel="icon" href="/b.png">)"
                                R"(<link rel="icon" href="/c.png"><link rel="icon" href="/d.png">)")});
    web_.serveImage("w.test/a.png", solidPng(32, Qt::red));
    web_.serveImage("w.test/b.png", solidPng(48, Qt::green));
    web_.serveImage("w.test/c.png", solidPng(48, Qt::blue));
    web_.serveImage("w.test/d.png", solidPng(20, Qt::yellow));
    Subscription load = loadAndWait(QStringLiteral("w.test"));
    EXPECT_EQ(centreOf(QStringLiteral("w.test")), QColor(Qt::green));

    web_.serve("tiny.test/", {200, {}, page(R"(<link rel="icon" href="/t.png">)")});
    web_.serveImage("tiny.test/t.png", solidPng(15, Qt::red));
    web_.serveImage("tiny.test/favicon.ico", iconFile({8}, Qt::red));
    Subscription tiny = loadAndWait(QStringLiteral("tiny.test"));
    EXPECT_FALSE(store_->images->count(QStringLiteral("tiny.test")));
    EXPECT_TRUE(store_->hasAttempted(QStringLiteral("tiny.test")));

    // A failure is remembered: asking again makes no request.
    const size_t before = web_.requested().size();
    Subscription again = loadAndWait(QStringLiteral("tiny.test"));
    EXPECT_EQ(web_.requested().size(), before);
}

TEST_F(FaviconStoreTest, DarkIconsAreStoredOnTheirWhiteBacking) {
    web_.serveImage("dark.test/favicon.ico", pngOf(blackGlyph(64)));
    Subscription load = loadAndWait(QStringLiteral("dark.test"));
    ASSERT_TRUE(store_->images->count(QStringLiteral("dark.test")));
    const QImage& icon = store_->images->at(QStringLiteral("dark.test"));
    EXPECT_EQ(icon.pixelColor(icon.width() / 2, 8), QColor(Qt::white));
}

TEST_F(FaviconStoreTest, AFixedAddressAnswersWithoutThePage) {
    FaviconStore::Options options = allowLoopback();
    options.fixedIcons =
        std::vector<std::pair<QString, QUrl>>{{QStringLiteral("docs.test"), QUrl(QStringLiteral("http://static.test/docs.ico"))}};
    resetStore(std::move(options));
    web_.serveImage("static.test/docs.ico", iconFile({16}, Qt::blue));
    Subscription load = loadAndWait(QStringLiteral("docs.test"));
    EXPECT_EQ(web_.requested(), std::vector<QByteArray>{"static.test/docs.ico"}) << "whatever its size";
    EXPECT_EQ(centreOf(QStringLiteral("docs.test")), QColor(Qt::blue));
}

TEST_F(FaviconStoreTest, ACacheFileIsUsedForThirtyDays) {
    writeCacheFile(QStringLiteral("fresh.test"), Qt::red, 29 * 86400.0);
    Subscription fresh = store_->load(QStringLiteral("fresh.test"));
    ASSERT_TRUE(store_->images->count(QStringLiteral("fresh.test")));
    EXPECT_EQ(centreOf(QStringLiteral("fresh.test")), QColor(Qt::red));
    EXPECT_TRUE(web_.requested().empty());

    // Stale, and the web gives nothing: no icon, and the old file is left as it was.
    writeCacheFile(QStringLiteral("stale.test"), Qt::red, 31 * 86400.0);
    const QByteArray before = testing::readFile(cachePath(QStringLiteral("stale.test")));
    const QDateTime modified = QFileInfo(cachePath(QStringLiteral("stale.test"))).lastModified();
    Subscription stale = loadAndWait(QStringLiteral("stale.test"));
    EXPECT_FALSE(store_->images->count(QStringLiteral("stale.test")));
    EXPECT_FALSE(web_.requested().empty());
    EXPECT_EQ(testing::readFile(cachePath(QStringLiteral("stale.test"))), before);
    EXPECT_EQ(QFileInfo(cachePath(QStringLiteral("stale.test"))).lastModified(), modified);
}

TEST_F(FaviconStoreTest, PagesAndIconsAreReadOnlyUpToTheirCaps) {
    // A page past the cap still gives the links at its head.
    web_.serve("big.test/", {200, {}, page(R"(<link rel="icon" href="/i.png">)") + QByteArray(2 * 1024 * 1024, ' ')});
    web_.serveImage("big.test/i.png", solidPng(64, Qt::red));
    Subscription big = loadAndWait(QStringLiteral("big.test"));
    EXPECT_EQ(centreOf(QStringLiteral("big.test")), QColor(Qt::red));

    // An icon file past 1 MiB, or a picture past 4096 pixels, is not used.
    QByteArray huge = solidPng(64, Qt::blue);
    huge += QByteArray(1024 * 1024, '\0');
    web_.serve("huge.test/", {200, {}, page(R"(<link rel="icon" href="/h.png"><link rel="icon" href="/w.png">)")});
    web_.serveImage("huge.test/h.png", huge);
    web_.serveImage("huge.test/w.png", solidPng(favicon::kMaxImageSide + 1, Qt::blue, 1));
    Subscription hugeLoad = loadAndWait(QStringLiteral("huge.test"));
    EXPECT_FALSE(store_->images->count(QStringLiteral("huge.test")));
}

TEST_F(FaviconStoreTest, OnlyWebAddressesAreFollowed) {
    web_.serve("schemes.test/",
               {200,
                {},
                page(R"(<link rel="icon" href="file:///etc/passwd"><link rel="icon" href="ftp://schemes.test/x.ico">)"
                     R"(<link rel="icon" href="data:image/png;base64,AAAA">)")});
    web_.redirect("schemes.test/apple-touch-icon.png", "file:///etc/hostname");
    Subscription load = loadAndWait(QStringLiteral("schemes.test"));
    for (const QByteArray& request : web_.requested()) {
        EXPECT_TRUE(request.startsWith("schemes.test/") || request.startsWith("www.schemes.test/")) << request.toStdString();
    }
    EXPECT_FALSE(store_->images->count(QStringLiteral("schemes.test")));
}

TEST_F(FaviconStoreTest, OtherHostsAreNeverReachedAtAPrivateAddress) {
    // The default policy: the server is on 127.0.0.1, which only the key's own hosts may use.
    FaviconStore::Options options = allowLoopback();
    options.allowsAddress = nullptr;
    resetStore(std::move(options));
    web_.serve("own.test/", {200, {}, page(R"(<link rel="icon" href="http://internal.test/i.png">)")});
    web_.serveImage("internal.test/i.png", solidPng(64, Qt::red));
    web_.redirect("own.test/apple-touch-icon.png", "http://internal.test/i.png");
    web_.serveImage("www.own.test/favicon.ico", solidPng(32, Qt::green));

    Subscription load = loadAndWait(QStringLiteral("own.test"));
    for (const QByteArray& request : web_.requested()) {
        EXPECT_FALSE(request.startsWith("internal.test")) << "a link or redirect reached the loopback server";
    }
    EXPECT_EQ(centreOf(QStringLiteral("own.test")), QColor(Qt::green)) << "the key's own hosts still load";
}

TEST_F(FaviconStoreTest, HostileKeysLoadNothing) {
    for (const char* key : {"", "../../../.config/autostart/evil", "a b.test", "site.test:22", "site.test/x", "user@site.test",
                            "site.test\r\nHost: other"}) {
        Subscription load = store_->load(QString::fromUtf8(key));
        EXPECT_FALSE(load) << key;
        EXPECT_FALSE(store_->hasAttempted(QString::fromUtf8(key))) << key;
    }
    loop_.runUntilIdle();
    EXPECT_TRUE(web_.requested().empty());
    EXPECT_TRUE(QDir(*store_->cacheDirectory()).entryList(QDir::Files).isEmpty());
}

TEST_F(FaviconStoreTest, ALoadEveryViewAbandonedIsForgottenButASharedOneGoesOn) {
    web_.serve("slow.test/", {200, {}, page(R"(<link rel="icon" href="/i.png">)"), 0.5});
    web_.serveImage("slow.test/i.png", solidPng(64, Qt::red));

    Subscription first = store_->load(QStringLiteral("slow.test"));
    Subscription second = store_->load(QStringLiteral("slow.test"));
    EXPECT_TRUE(first && second);
    first.reset();  // one row scrolled away; the other still shows the site
    waitForLoad(QStringLiteral("slow.test"));
    EXPECT_TRUE(store_->images->count(QStringLiteral("slow.test")));
    EXPECT_EQ(web_.requested(), (std::vector<QByteArray>{"slow.test/", "slow.test/i.png"})) << "one load for both views";

    web_.serve("gone.test/", {200, {}, page(R"(<link rel="icon" href="/i.png">)"), 0.5});
    web_.serveImage("gone.test/i.png", solidPng(64, Qt::red));
    Subscription only = store_->load(QStringLiteral("gone.test"));
    only.reset();
    EXPECT_FALSE(store_->hasAttempted(QStringLiteral("gone.test"))) << "not remembered as tried";
    Subscription back = loadAndWait(QStringLiteral("gone.test"));
    EXPECT_TRUE(store_->images->count(QStringLiteral("gone.test"))) << "the row came back and its icon appears";
}

}  // namespace
}  // namespace plumloft
