#include "shared-core/social_script_builder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

// The JSON object a builder filled into a script: the text between `marker` and the next ";\n".
QString filledJson(const QString& script, const QString& marker) {
    const int start = script.indexOf(marker);
    if (start < 0) {
        return QString();
    }
    const int from = start + marker.size();
    return script.mid(from, script.indexOf(QStringLiteral(";\n"), from) - from);
}

QJsonObject filledObject(const QString& script, const QString& marker) {
    return QJsonDocument::fromJson(filledJson(script, marker).toUtf8()).object();
}

TEST(SocialScriptBuilderTest, SiteHostIsTheLastTwoLabels) {
    struct Case {
        const char* entry;
        const char* host;
    };
    const Case cases[] = {
        {"https://www.instagram.com/", "instagram.com"},
        {"https://m.a.example.co.uk/x", "co.uk"},
        {"https://example.com./", "example.com"},
        {"https://localhost:8080/", "localhost"},
        {"https://WWW.Example.COM/", "example.com"},
        {"not a url with spaces", ""},
        {"/relative/only", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SocialScriptBuilder::siteHost(c.entry), c.host) << c.entry;
    }
}

TEST(SocialScriptBuilderTest, ConfigScriptCarriesAllSixKeysWithEscapedSlashes) {
    SocialSiteRulePack pack;
    EXPECT_FALSE(SocialScriptBuilder::configScript(pack).has_value());

    pack.entryURL = "https://www.site.test/home";
    pack.canaries = {"a[href=\"/x\"]"};
    const auto script = SocialScriptBuilder::configScript(pack);
    ASSERT_TRUE(script);
    EXPECT_FALSE(script->contains("__PL_CONFIG__"));
    const QString json = filledJson(*script, "var CFG = ");
    EXPECT_TRUE(json.contains(R"(\/x)")) << json.toStdString();
    const QJsonObject config = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(config.keys(), (QStringList{"canaries", "cssHide", "cssRaw", "grayscale", "host", "settleMs"}));
    EXPECT_EQ(config.value("settleMs").toInt(), 3500);
    EXPECT_EQ(config.value("host").toString(), "site.test");
    EXPECT_EQ(config.value("canaries").toArray(), QJsonArray{"a[href=\"/x\"]"});

    SocialSiteRulePack gray;
    gray.grayscale = true;
    EXPECT_EQ(filledObject(*SocialScriptBuilder::configScript(gray), "var CFG = ").value("host").toString(), "");
}

TEST(SocialScriptBuilderTest, RouteGuardsFollowJsFeaturesWithTheFirstListingFeaturesExtras) {
    SocialSiteRulePack pack;
    pack.jsFeatures = {"fbMarketplaceOnly", "unknown", "ytShortsRedirect", "liDmsOnly", "fbMarketplaceOnly", "igHideFeed"};
    SocialFeature market;
    market.jsFeatures = {"fbMarketplaceOnly"};
    market.guardAllowExtra = {"/groups/buy"};
    market.guardGraceExtra = {"/watch/"};
    SocialFeature later = market;
    later.guardAllowExtra = {"/never"};
    SocialFeature dms;
    dms.jsFeatures = {"liDmsOnly"};
    dms.guardAllowExtra = {"/jobs"};
    dms.guardGraceExtra = {"/feed"};
    pack.features = {market, later, dms};

    const auto scripts = SocialScriptBuilder::routeGuardScripts(pack);
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_EQ(scripts[0], scripts[3]);
    const QString marketJson = filledJson(scripts[0], "var G = ");
    // Sorted keys, slashes as they are.
    EXPECT_TRUE(marketJson.startsWith(R"({"allow":["/marketplace",)")) << marketJson.toStdString();
    const QJsonObject marketConfig = QJsonDocument::fromJson(marketJson.toUtf8()).object();
    EXPECT_EQ(marketConfig.value("host").toString(), "facebook.com");
    EXPECT_EQ(marketConfig.value("allow").toArray(), (QJsonArray{"/marketplace", "/photo", "/login", "/checkpoint", "/recover",
                                                                 "/settings", "/privacy", "/help", "/groups/buy"}));
    EXPECT_EQ(marketConfig.value("graceExact").toArray(), (QJsonArray{"/", "/watch/"}));
    EXPECT_EQ(marketConfig.value("home").toString(), "/marketplace/");
    EXPECT_FALSE(marketConfig.value("hideBounced").toBool());

    const QJsonObject dmsConfig = filledObject(scripts[2], "var G = ");
    EXPECT_EQ(dmsConfig.value("host").toString(), "linkedin.com");
    EXPECT_EQ(dmsConfig.value("allow").toArray(), QJsonArray());  // deny-list mode stays deny-list mode
    EXPECT_EQ(dmsConfig.value("blockExact").toArray(), (QJsonArray{"/", "/feed", "/feed/"}));
    EXPECT_EQ(dmsConfig.value("blockPrefix").toArray(), QJsonArray{"/notifications"});
    EXPECT_EQ(dmsConfig.value("graceExact").toArray(), QJsonArray{"/feed"});
    EXPECT_TRUE(dmsConfig.value("hideBounced").toBool());

    EXPECT_TRUE(scripts[1].contains("var HOST = \"youtube.com\";"));

    SocialSiteDomains domains;
    domains.youtube = "yt.example";
    EXPECT_TRUE(SocialScriptBuilder::routeGuardScripts(pack, domains)[1].contains("var HOST = \"yt.example\";"));
}

TEST(SocialScriptBuilderTest, OverlayGuardConfigFollowsTheOverride) {
    SocialSiteRulePack pack;
    pack.entryURL = "https://www.site.test/";
    pack.overlayGuards = {{"[data-a]", "lock", true, "/reel/", "Back"},
                          {"[data-b]", "lock", false, "", ""},
                          {"[data-c]", "Lock", true, "", "x"},
                          {"", "lock", true, "", "y"}};
    int transforms = 0;
    const auto transform = [&transforms](const QString& message) {
        ++transforms;
        return "[" + message + "]";
    };
    using Override = SocialScriptBuilder::OverlayReturnOverride;
    struct Case {
        std::optional<Override> override;
        bool firstReturns;
        int delay;
    };
    const Case cases[] = {{std::nullopt, true, 0},
                          {Override::disabled(), false, 0},
                          {Override::delay(-5), true, 0},
                          {Override::delay(800), true, 800}};
    for (const Case& c : cases) {
        transforms = 0;
        const auto script = SocialScriptBuilder::overlayGuardScript(pack, transform, c.override);
        ASSERT_TRUE(script);
        const QString json = filledJson(*script, "var CFG = ");
        EXPECT_TRUE(json.startsWith(R"({"guards":[{"marker":"[data-a]","returnMessage":"[Back]","returnOnSwipe":)"))
            << json.toStdString();
        const QJsonObject config = QJsonDocument::fromJson(json.toUtf8()).object();
        const QJsonArray guards = config.value("guards").toArray();
        ASSERT_EQ(guards.size(), 2);  // a mode other than "lock" and an empty marker are not acted on
        EXPECT_EQ(guards[0].toObject().value("returnOnSwipe").toBool(), c.firstReturns);
        EXPECT_EQ(guards[0].toObject().value("returnPathPrefix").toString(), "/reel/");
        EXPECT_FALSE(guards[1].toObject().value("returnOnSwipe").toBool());
        EXPECT_EQ(guards[1].toObject().value("returnMessage").toString(), "");
        EXPECT_EQ(config.value("returnDelayMs").toInt(), c.delay);
        EXPECT_EQ(config.value("host").toString(), "site.test");
        EXPECT_EQ(transforms, 1);  // empty messages are not handed to the transform
    }

    pack.overlayGuards = {{"[data-c]", "lock ", true, "", ""}, {"", "lock", false, "", ""}};
    EXPECT_FALSE(SocialScriptBuilder::overlayGuardScript(pack, transform).has_value());
}

TEST(SocialScriptBuilderTest, FeatureScriptsFollowJsFeaturesOrderAndRepeats) {
    SocialSiteRulePack pack;
    pack.jsFeatures = {"igHideFeed", "noSuchBehaviour", "igHideFeed", "igDmsOnly", "readableLayout"};
    const auto scripts = SocialScriptBuilder::featureScripts(pack);
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0], scripts[1]);
    EXPECT_TRUE(scripts[0].contains("data-pl-feed"));
    EXPECT_TRUE(scripts[2].contains("pl-readable-layout"));
    EXPECT_TRUE(SocialScriptBuilder::routeGuardScripts(pack).size() == 1u);
}

TEST(SocialScriptBuilderTest, FixedScriptsAreStable) {
    const QString observer = SocialScriptBuilder::pipModeObserverScript();
    EXPECT_EQ(observer, SocialScriptBuilder::pipModeObserverScript());
    EXPECT_FALSE(observer.contains("__PL_HANDLER__"));
    EXPECT_TRUE(observer.contains("messageHandlers['plBrowser']"));

    const QString narrow = SocialScriptBuilder::viewportPinScript(980);
    const QString wide = SocialScriptBuilder::viewportPinScript(1200);
    EXPECT_TRUE(narrow.contains("var W = 980;"));
    EXPECT_EQ(QString(narrow).replace("var W = 980;", "var W = 1200;"), wide);
    EXPECT_EQ(SocialScriptBuilder::viewportPinScript(980), narrow);
}

}  // namespace
}  // namespace plumloft
