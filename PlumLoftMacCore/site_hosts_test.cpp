#include "PlumLoftMacCore/site_hosts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/foundation/testing/temporary_home.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

TEST(SiteHostsTest, HostOfUrlsAndTypedSites) {
    struct Case {
        const char* text;
        std::optional<const char*> host;
    };
    const Case cases[] = {
        {"example.com", "example.com"},
        {"  Example.COM/path?q=1 \n", "example.com"},
        {"https://www.Example.com./x", "www.example.com"},
        {"http://example.com...:8080/", "example.com"},
        {"https://.../", ""},
        {"...", ""},
        {"https://user:pw@host.example:443/a", "host.example"},
        {"https://[::1]:53412/websocket", "::1"},
        {"ws://127.0.0.1:53412/websocket", "127.0.0.1"},
        {"https://b%C3%BCcher.de/", "xn--bcher-kva.de"},
        {"bücher.de", "xn--bcher-kva.de"},
        {"chrome-extension://abcdef/page.html", "abcdef"},
        // A text that already holds "://" anywhere is parsed as it is.
        {"example.com/redirect?to=https://other.org", std::nullopt},
        {"https://exa mple.com", std::nullopt},
        {"https://example.com/a b", std::nullopt},
        {"https://example.com:port/", std::nullopt},
        {"https://", std::nullopt},
        // Without "://" the text gets "https://" in front, so "mailto:" reads as a user name.
        {"mailto:someone@example.com", "example.com"},
        {"1http://example.com", std::nullopt},
        {"https://exa<mple.com", std::nullopt},
        {"https://example.com/%zz", std::nullopt},
        {"https://example.com/#a#b", std::nullopt},
        {"file:///home/user/page.html", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SiteHosts::host(QString::fromUtf8(c.text)), testing::optionalText(c.host)) << c.text;
    }
}

TEST(SiteHostsTest, SameOrSubdomain) {
    EXPECT_TRUE(SiteHosts::isSameOrSubdomain(QStringLiteral("example.com"), QStringLiteral("Example.com")));
    EXPECT_TRUE(SiteHosts::isSameOrSubdomain(QStringLiteral("a.b.example.com"), QStringLiteral("example.com")));
    EXPECT_FALSE(SiteHosts::isSameOrSubdomain(QStringLiteral("notexample.com"), QStringLiteral("example.com")));
    EXPECT_FALSE(SiteHosts::isSameOrSubdomain(QStringLiteral("a.EXAMPLE.com"), QStringLiteral("example.com")))
        << "the host is taken as given";
}

// An installed resources directory with the block page, and a file outside it.
class OwnPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources_ = home_.path() + QStringLiteral("/share/plumloft/Resources");
        ASSERT_TRUE(QDir().mkpath(resources_ + QStringLiteral("/PlumLoftFirefoxExtension")));
        blockPage_ = resources_ + QStringLiteral("/PlumLoftFirefoxExtension/block.html");
        ASSERT_TRUE(testing::writeFile(blockPage_, "<html></html>"));
        elsewhere_ = home_.path() + QStringLiteral("/plumloft.app/block.html");
        ASSERT_TRUE(QDir().mkpath(home_.path() + QStringLiteral("/plumloft.app")));
        ASSERT_TRUE(testing::writeFile(elsewhere_, "<html></html>"));
        savedResources_ = qgetenv("PLUMLOFT_RESOURCES_DIR");
        qputenv("PLUMLOFT_RESOURCES_DIR", resources_.toUtf8());
        qputenv("PLUMLOFT_FEEDBACK_SURVEY_URL", "https://forms.survey.example/f/plumloft");
    }
    void TearDown() override {
        qunsetenv("PLUMLOFT_FEEDBACK_SURVEY_URL");
        if (savedResources_.isEmpty()) {
            qunsetenv("PLUMLOFT_RESOURCES_DIR");
        } else {
            qputenv("PLUMLOFT_RESOURCES_DIR", savedResources_);
        }
    }

    static QString fileUrl(const QString& path) { return QUrl::fromLocalFile(path).toString(); }

    testing::TemporaryHome home_;
    QString resources_;
    QString blockPage_;
    QString elsewhere_;
    QByteArray savedResources_;
};

TEST_F(OwnPageTest, FilesCountOnlyInsideTheInstalledResources) {
    EXPECT_TRUE(SiteHosts::isOwnPage(fileUrl(blockPage_) + QStringLiteral("?targetURL=https%3A%2F%2Fx.com#design=2")));
    EXPECT_TRUE(SiteHosts::isOwnPage(QStringLiteral("  FILE://") + blockPage_ + QStringLiteral("\n")));
    // A folder named like the application's bundle, or a path that walks out of the resources, is not ours.
    EXPECT_FALSE(SiteHosts::isOwnPage(fileUrl(elsewhere_)));
    EXPECT_FALSE(
        SiteHosts::isOwnPage(QStringLiteral("file://") + resources_ + QStringLiteral("/../../../plumloft.app/block.html")));
    EXPECT_FALSE(SiteHosts::isOwnPage(fileUrl(resources_ + QStringLiteral("/missing.html"))));
    EXPECT_FALSE(SiteHosts::isOwnPage(QStringLiteral("file:///etc/plumloft.app/")));

    // A link inside the resources that points outside is judged by where it points.
    const QString link = resources_ + QStringLiteral("/link.html");
    ASSERT_TRUE(QFile::link(elsewhere_, link));
    EXPECT_FALSE(SiteHosts::isOwnPage(fileUrl(link)));

    // Without any resources directory no file is ours.
    qputenv("PLUMLOFT_RESOURCES_DIR", (home_.path() + QStringLiteral("/nowhere")).toUtf8());
    EXPECT_FALSE(SiteHosts::isOwnPage(fileUrl(blockPage_)));
}

TEST_F(OwnPageTest, WebPagesOfTheProductAndTheSurvey) {
    struct Case {
        const char* url;
        bool own;
    };
    const Case cases[] = {
        {"https://plumloft.app/help", true},
        {"HTTPS://Docs.PlumLoft.App./x", true},
        {"plumloft.app", true},
        {"https://notplumloft.app/", false},
        {"https://plumloft.app.evil.example/", false},
        {"https://forms.survey.example/f/plumloft?x=1", true},
        {"https://a.forms.survey.example/", false},
        {"https://survey.example/", false},
        {"https://plumloft.app/../", true},
        {"not a url", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SiteHosts::isOwnPage(QString::fromUtf8(c.url)), c.own) << c.url;
    }
    qunsetenv("PLUMLOFT_FEEDBACK_SURVEY_URL");
    EXPECT_FALSE(SiteHosts::isOwnPage(QStringLiteral("https://forms.survey.example/f/plumloft")))
        << "no survey set up, no survey page";
}

TEST(BrowserSocketOriginTest, AllowsLocalPagesAndExtensionsOnly) {
    const QString bridge = QStringLiteral("chrome-extension://") + QString::fromLatin1(BrowserSocketOrigin::bridgeExtensionID);
    const QString companion = QStringLiteral("chrome-extension://bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    using Sender = BrowserSocketOrigin::Sender;
    struct Case {
        std::optional<QString> origin;
        bool allowed;
        Sender sender;
    };
    const Case cases[] = {
        {std::nullopt, true, Sender::page},
        {QString(), true, Sender::page},
        {QStringLiteral(" \t "), true, Sender::page},
        {QStringLiteral("null"), true, Sender::page},
        {QStringLiteral(" NULL\t"), true, Sender::page},
        {QStringLiteral("file://"), true, Sender::page},
        {QStringLiteral("FILE://"), true, Sender::page},
        {bridge, true, Sender::bridgeExtension},
        {bridge.toUpper(), true, Sender::bridgeExtension},
        {companion, true, Sender::page},
        {QStringLiteral("moz-extension://0b6b6a3e-3f2b-4f8e-9d6c-1a2b3c4d5e6f"), true, Sender::firefoxExtension},
        {QStringLiteral("chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), false, Sender::page},
        {bridge + QStringLiteral("x"), false, Sender::page},
        {QStringLiteral("https://example.com"), false, Sender::page},
        {QStringLiteral("http://127.0.0.1:53412"), false, Sender::page},
        {QStringLiteral("null\n"), false, Sender::page},
        {QStringLiteral("file:///home/user"), false, Sender::page},
    };
    qputenv("PLUMLOFT_COMPANION_EXTENSION_ID", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    for (const Case& c : cases) {
        const std::string shown = c.origin.value_or(QStringLiteral("<absent>")).toStdString();
        EXPECT_EQ(BrowserSocketOrigin::isAllowed(c.origin), c.allowed) << shown;
        if (c.allowed) {
            EXPECT_EQ(BrowserSocketOrigin::sender(c.origin), c.sender) << shown;
        }
    }
    // Without the setting (or with a malformed one) no companion origin is let in, and the bridge's never is the
    // companion's.
    for (const char* setting : {"", "jpiahoep", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbz"}) {
        qputenv("PLUMLOFT_COMPANION_EXTENSION_ID", setting);
        EXPECT_EQ(BrowserSocketOrigin::companionExtensionID(), QString()) << setting;
        EXPECT_FALSE(BrowserSocketOrigin::isAllowed(companion)) << setting;
    }
    qunsetenv("PLUMLOFT_COMPANION_EXTENSION_ID");
    EXPECT_EQ(BrowserSocketOrigin::firefoxInstallationID(QStringLiteral(" MOZ-EXTENSION://0B6B-1 ")), QStringLiteral("0b6b-1"));
    EXPECT_EQ(BrowserSocketOrigin::firefoxInstallationID(bridge), QString());
}

}  // namespace
}  // namespace plumloft
