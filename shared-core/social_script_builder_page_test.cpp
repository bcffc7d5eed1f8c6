#include "shared-core/social_script_builder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/testing/headless_chromium.h"

// The page scripts run in a real headless browser against small pages of our own. Every host name resolves
// to the test's loopback server; the built-in guards are pointed at test domains.

namespace plumloft {
namespace {

using testing::TestSite;

const QString kHost = QStringLiteral("www.site.test");

SocialSiteDomains testDomains() {
    SocialSiteDomains domains;
    domains.instagram = domains.tiktok = domains.facebook = domains.linkedin = domains.youtube = QStringLiteral("site.test");
    return domains;
}

std::vector<QString> allFeatureNames() {
    return {"readableLayout",  "igHideUseAppBanner", "igHideSuggested", "igHideStories",        "igHideFeed",
            "igHideCounts",    "fbHideStories",      "fbHideSuggested", "fbHideCounts",         "fbWhitenFeed",
            "hideOpenAppNag",  "orphanScrollLockHeal", "xForceFollowing", "liHidePromoted",     "liHideAppUpsell",
            "liHideSuggestions", "mediaBackgroundResume"};
}

QJsonArray messagesOfType(const QJsonObject& result, const QString& type) {
    QJsonArray out;
    for (const QJsonValue& message : result.value("messages").toArray()) {
        if (message.toObject().value("type").toString() == type) {
            out.append(message);
        }
    }
    return out;
}

TEST(SocialScriptBuilderPageTest, EveryScriptRunsWithoutErrors) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    SocialSiteRulePack pack;
    pack.entryURL = "https://www.site.test/";
    pack.cssHide = {"nav"};
    pack.canaries = {"main"};
    pack.jsFeatures = allFeatureNames();
    for (const char* guard : {"igDmsOnly", "ttFollowingOnly", "ttDmsOnly", "fbMarketplaceOnly", "liJobsOnly", "liDmsOnly",
                              "igSuggestedPrune", "ytShortsRedirect", "fbReelsRedirect"}) {
        pack.jsFeatures.push_back(guard);
    }
    pack.overlayGuards = {{"[data-marker]", "lock", true, "", "Going back"}};

    std::vector<QString> scripts = {*SocialScriptBuilder::configScript(pack)};
    for (const QString& script : SocialScriptBuilder::featureScripts(pack)) {
        scripts.push_back(script);
    }
    // Guards for another domain: they load and stay idle here.
    SocialSiteDomains elsewhere;
    for (const QString& script : SocialScriptBuilder::routeGuardScripts(pack, elsewhere)) {
        scripts.push_back(script);
    }
    scripts.push_back(*SocialScriptBuilder::overlayGuardScript(pack, [](const QString& m) { return m; }));
    for (const QString& script :
         {SocialScriptBuilder::externalGrayscaleScript(), SocialScriptBuilder::viewportPinScript(980),
          SocialScriptBuilder::enterPictureInPictureScript(), SocialScriptBuilder::resumeVideosScript(),
          SocialScriptBuilder::mediaStateScript(), SocialScriptBuilder::pipModeObserverScript(),
          SocialScriptBuilder::domProbeScript(), SocialScriptBuilder::apiWatchScript()}) {
        scripts.push_back(script);
    }
    ASSERT_EQ(scripts.size(), 1u + 17u + 9u + 1u + 8u);

    TestSite site;
    TestSite::Page page;
    page.scripts = scripts;
    page.body = "<main><article><header>Suggested for you</header></article></main>";
    page.probe = "return {errors: window.__plErrors, path: location.pathname};";
    page.probeAtMs = 5000;
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 6000);
    EXPECT_EQ(result.value("errors").toArray(), QJsonArray()) << QJsonDocument(result).toJson().toStdString();
    EXPECT_EQ(result.value("path").toString(), "/");
}

}  // namespace
}  // namespace plumloft
