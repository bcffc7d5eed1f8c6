#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "shared-contracts/ordered_json.h"
#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/social_script_builder.h"
#include "shared-core/testing/test_site.h"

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
    return {"readableLayout",    "igHideUseAppBanner",   "igHideSuggested", "igHideStories",  "igHideFeed",
            "igHideCounts",      "fbHideStories",        "fbHideSuggested", "fbHideCounts",   "fbWhitenFeed",
            "hideOpenAppNag",    "orphanScrollLockHeal", "xForceFollowing", "liHidePromoted", "liHideAppUpsell",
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
    for (const QString& script : {SocialScriptBuilder::externalGrayscaleScript(), SocialScriptBuilder::viewportPinScript(980),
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

TEST(SocialScriptBuilderPageTest, PageConfigurationStylesStampsAndReportsMissingCanaries) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    SocialSiteRulePack pack;
    pack.entryURL = "https://m.site.test/start";
    pack.cssHide = {".ad", "[data-pl-path=\"reels\"] .feed"};
    pack.cssRaw = {".raw { color: rgb(1, 2, 3) !important; }"};
    pack.grayscale = true;
    pack.canaries = {"main", ".gone", "[[bad", ".also-gone"};
    const QString script = *SocialScriptBuilder::configScript(pack);

    TestSite site;
    TestSite::Page page;
    page.scripts = {script};
    page.body = "<main><div class=ad>ad</div><div class=feed>feed</div><p class=raw>raw</p></main>";
    page.probe = R"JS(
      var before = { path: document.documentElement.getAttribute('data-pl-path'),
                     sub: document.documentElement.getAttribute('data-pl-sub') };
      return {
        before: before,
        style: (document.getElementById('pl-style-blob') || {}).textContent || null,
        styleInHead: !!document.querySelector('head > #pl-style-blob'),
        adDisplay: getComputedStyle(document.querySelector('.ad')).display,
        feedDisplay: getComputedStyle(document.querySelector('.feed')).display,
        rawColor: getComputedStyle(document.querySelector('.raw')).color,
        filter: getComputedStyle(document.documentElement).filter,
        messages: window.__plMessages
      };)JS";
    page.probeAtMs = 4500;
    // After the canary check, the page moves to /reels/x/ without a load: the poll re-stamps the path.
    page.body += "<script>setTimeout(function () { history.pushState({}, '', '/reels/x/'); }, 4200);</script>";
    site.addPage("/", page);

    const QJsonObject result = site.load("www.site.test", "/", 6000);
    EXPECT_EQ(result.value("style").toString(),
              ".ad { display: none !important; }\n[data-pl-path=\"reels\"] .feed { display: none !important; }\n"
              "html { filter: grayscale(100%) !important; }\n.raw { color: rgb(1, 2, 3) !important; }");
    EXPECT_TRUE(result.value("styleInHead").toBool());
    EXPECT_EQ(result.value("adDisplay").toString(), "none");
    EXPECT_EQ(result.value("feedDisplay").toString(), "none");
    EXPECT_EQ(result.value("rawColor").toString(), "rgb(1, 2, 3)");
    EXPECT_EQ(result.value("filter").toString(), "grayscale(1)");
    EXPECT_EQ(result.value("before").toObject().value("path").toString(), "reels");
    EXPECT_EQ(result.value("before").toObject().value("sub").toString(), "x");
    const QJsonArray misses = messagesOfType(result, "canaryMiss");
    ASSERT_EQ(misses.size(), 1);
    EXPECT_EQ(misses[0].toObject().value("missing").toArray(), (QJsonArray{".gone", "[[bad", ".also-gone"}));
    EXPECT_EQ(misses[0].toObject().value("path").toString(), "/");
}

TEST(SocialScriptBuilderPageTest, PageConfigurationLeavesOtherHostsAlone) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    SocialSiteRulePack pack;
    pack.entryURL = "https://www.site.test/";
    pack.cssHide = {".ad"};
    pack.canaries = {".gone"};
    TestSite site;
    TestSite::Page page;
    page.scripts = {*SocialScriptBuilder::configScript(pack)};
    page.body = "<div class=ad>ad</div>";
    page.probe = R"JS(return { style: !!document.getElementById('pl-style-blob'),
      path: document.documentElement.getAttribute('data-pl-path'), messages: window.__plMessages };)JS";
    page.probeAtMs = 4500;
    site.addPage("/", page);
    const QJsonObject result = site.load("accounts.other.test", "/", 5000);
    EXPECT_FALSE(result.value("style").toBool());
    EXPECT_TRUE(result.value("path").isNull());
    EXPECT_TRUE(result.value("messages").toArray().isEmpty());
}

TEST(SocialScriptBuilderPageTest, OverlayGuardLocksPagersAndReturnsOnAVerticalSwipe) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    SocialSiteRulePack pack;
    pack.entryURL = "https://www.site.test/";
    pack.overlayGuards = {{"[data-reel]", "lock", true, "/p/", "Back to your feed"}, {"[data-orphan]", "lock", false, "", ""}};
    const QString script = *SocialScriptBuilder::overlayGuardScript(
        pack, [](const QString& message) { return message.toUpper(); }, SocialScriptBuilder::OverlayReturnOverride::delay(60000));

    TestSite site;
    TestSite::Page page;
    page.scripts = {script};
    page.body = R"HTML(
      <div id=pager style="height:300px; overflow-y:scroll; scroll-snap-type:y mandatory">
        <div style="height:300px"><div><span data-reel>reel</span></div></div>
      </div>
      <div data-orphan>no pager above me</div>
      <script>
        setTimeout(function () {
          var pager = document.getElementById('pager');
          function touch(type, x, y) {
            var t = new Touch({ identifier: 1, target: pager, clientX: x, clientY: y });
            pager.dispatchEvent(new TouchEvent(type, { touches: [t], bubbles: true }));
          }
          touch('touchstart', 100, 200);
          touch('touchmove', 130, 210);   // a tap-sized move: nothing
          touch('touchmove', 110, 120);   // 80 up, 10 across: a return
        }, 300);
      </script>)HTML";
    page.probe = R"JS(
      var pager = document.getElementById('pager');
      var scrim = document.querySelector('[data-pl-overlay-return]');
      return {
        lock: pager.getAttribute('data-pl-overlay-lock'),
        watch: pager.getAttribute('data-pl-overlay-watch'),
        overflowY: getComputedStyle(pager).overflowY,
        snap: getComputedStyle(pager).scrollSnapType,
        scrim: scrim ? scrim.textContent : null,
        scrimZ: scrim ? getComputedStyle(scrim).zIndex : null,
        messages: window.__plMessages
      };)JS";
    page.probeAtMs = 1000;
    site.addPage("/p/1", page);
    const QJsonObject result = site.load(kHost, "/p/1", 2000);
    EXPECT_EQ(result.value("lock").toString(), "1");
    EXPECT_EQ(result.value("watch").toString(), "1");
    EXPECT_EQ(result.value("overflowY").toString(), "hidden");
    EXPECT_EQ(result.value("snap").toString(), "none");
    EXPECT_EQ(result.value("scrim").toString(), "BACK TO YOUR FEED");
    EXPECT_EQ(result.value("scrimZ").toString(), "2147483647");
    const QJsonArray returns = messagesOfType(result, "overlayReturn");
    ASSERT_EQ(returns.size(), 1);
    EXPECT_EQ(returns[0].toObject().value("path").toString(), "/p/1");
    const QJsonArray misses = messagesOfType(result, "overlayGuardMiss");
    ASSERT_EQ(misses.size(), 1);
    EXPECT_EQ(misses[0].toObject().value("marker").toString(), "[data-orphan]");
}

TEST(SocialScriptBuilderPageTest, OverlayGuardReloadsThePageBeneath) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    SocialSiteRulePack pack;
    pack.entryURL = "https://www.site.test/";
    pack.overlayGuards = {{"[data-reel]", "lock", true, "", ""}};
    TestSite site;
    TestSite::Page page;
    page.scripts = {*SocialScriptBuilder::overlayGuardScript(pack, nullptr)};
    page.body = R"HTML(
      <div id=pager style="height:300px; overflow-y:scroll; scroll-snap-type:y mandatory"><span data-reel>r</span></div>
      <script>
        if (!sessionStorage.getItem('swiped')) {
          sessionStorage.setItem('swiped', '1');
          var pager = document.getElementById('pager');
          function touch(type, y) {
            var t = new Touch({ identifier: 1, target: pager, clientX: 50, clientY: y });
            pager.dispatchEvent(new TouchEvent(type, { touches: [t] }));
          }
          touch('touchstart', 250);
          touch('touchmove', 100);
          // The reload comes two frames later; a slow image keeps the page loading until then, since the
          // browser only follows navigations that start while a page loads.
          document.write('<img src="/slow.gif">');
        }
      </script>)HTML";
    page.probe = "return { messages: window.__plMessages, scrim: !!document.querySelector('[data-pl-overlay-return]') };";
    page.probeAtMs = 1500;
    site.addPage("/", page);
    site.addResource("/slow.gif", "image/gif", "GIF89a", 1.0);
    const QJsonObject result = site.load(kHost, "/", 3000);
    // The return is the reload: the same page comes again, and no scrim is shown without a message.
    EXPECT_EQ(messagesOfType(result, "overlayReturn").size(), 1);
    EXPECT_FALSE(result.value("scrim").toBool());
    EXPECT_EQ(site.requestedPaths(), (std::vector<QString>{"/", "/slow.gif", "/"}));
}

QString guardScript(const char* mode) {
    SocialSiteRulePack pack;
    pack.jsFeatures = {mode};
    const auto scripts = SocialScriptBuilder::routeGuardScripts(pack, testDomains());
    return scripts.at(0);
}

TestSite::Page guardedPage(const QString& script, const QString& body = {}) {
    TestSite::Page page;
    page.scripts = {script};
    page.body = body;
    page.probe = R"JS(
      var state = null;
      for (var i = 0; i < sessionStorage.length; i++) {
        var key = sessionStorage.key(i);
        if (key.indexOf('pl-path-guard:') === 0) state = JSON.parse(sessionStorage.getItem(key));
      }
      return { path: location.pathname, state: state,
               tripped: document.documentElement.getAttribute('data-pl-guard-tripped') };)JS";
    page.probeAtMs = 400;
    return page;
}

TEST(SocialScriptBuilderPageTest, PathGuardKeepsTheSiteToItsAllowedPaths) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    const QString script = guardScript("liDmsOnly");
    struct Case {
        const char* path;
        const char* landsOn;
    };
    const Case cases[] = {
        {"/feed/update/urn:1/", "/feed/update/urn:1/"},  // the feed paths are blocked exactly, not as prefixes
        {"/feed/", "/messaging/"},
        {"/notifications/all/", "/messaging/"},
        {"/in/someone/", "/in/someone/"},
    };
    for (const Case& c : cases) {
        TestSite site;
        for (const char* path : {"/feed/update/urn:1/", "/feed/", "/notifications/all/", "/in/someone/", "/messaging/"}) {
            site.addPage(path, guardedPage(script));
        }
        EXPECT_EQ(site.load(kHost, c.path, 2000).value("path").toString(), c.landsOn) << c.path;
    }
}

TEST(SocialScriptBuilderPageTest, PathGuardBreakerTripsOnTheFourthFastBounceAndStandsDown) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    const QString script = guardScript("liDmsOnly");
    TestSite site;
    site.addPage("/feed/", guardedPage(script));
    // The site bounces the guard's redirect straight back.
    site.addRedirect("/messaging/", "/feed/");
    // From the sign-in page the user goes to a refused page again at once.
    site.addPage("/login", guardedPage(script, "<script>location.href = '/feed/';</script>"));

    const QJsonObject result = site.load(kHost, "/feed/", 3000);
    const std::vector<QString> expected = {"/feed/", "/messaging/", "/feed/", "/messaging/", "/feed/", "/messaging/",
                                           "/feed/", "/messaging/", "/feed/", "/login",      "/feed/"};
    EXPECT_EQ(site.requestedPaths(), expected);
    // Standing down: the refused page stays.
    EXPECT_EQ(result.value("path").toString(), "/feed/");
    const QJsonObject state = result.value("state").toObject();
    EXPECT_EQ(state.value("trips").toInt(), 1);
    EXPECT_GT(state.value("down").toDouble(), 0);
}

TEST(SocialScriptBuilderPageTest, PathGuardMarksLinksThatWouldBounce) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    TestSite::Page page = guardedPage(guardScript("ttDmsOnly"), R"HTML(
      <a id=foryou href="/foryou">For you</a>
      <a id=dm href="/messages/1">DM</a>
      <a id=abs href="https://m.site.test/live">Live</a>
      <a id=away href="https://other.test/x">Away</a>
      <a id=broken href="http://[">Broken</a>
      <script>
        setTimeout(function () {
          var late = document.createElement('a');
          late.id = 'late'; late.href = '/explore'; late.textContent = 'late';
          document.body.appendChild(late);
          document.getElementById('dm').setAttribute('href', '/discover');
        }, 200);
      </script>)HTML");
    page.probe = R"JS(
      function state(id) {
        var a = document.getElementById(id);
        return (a.getAttribute('data-pl-bounced') || '-') + getComputedStyle(a).display;
      }
      return { foryou: state('foryou'), dm: state('dm'), abs: state('abs'), away: state('away'),
               broken: state('broken'), late: state('late'), style: !!document.getElementById('pl-guard-hide') };)JS";
    page.probeAtMs = 1600;
    site.addPage("/messages", page);
    const QJsonObject result = site.load(kHost, "/messages", 2500);
    EXPECT_EQ(result.value("foryou").toString(), "1none");
    EXPECT_EQ(result.value("dm").toString(), "1none");  // re-judged after its href changed
    EXPECT_EQ(result.value("abs").toString(), "1none");
    EXPECT_EQ(result.value("away").toString(), "-inline");
    EXPECT_EQ(result.value("broken").toString(), "-inline");
    EXPECT_EQ(result.value("late").toString(), "1none");
    EXPECT_TRUE(result.value("style").toBool());
}

TEST(SocialScriptBuilderPageTest, RedirectScriptsKeepTheUserOffOneSurface) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    SocialSiteRulePack pack;
    pack.jsFeatures = {"ytShortsRedirect", "fbReelsRedirect"};
    const auto scripts = SocialScriptBuilder::routeGuardScripts(pack, testDomains());
    ASSERT_EQ(scripts.size(), 2u);
    struct Case {
        const char* host;
        const char* path;
        const char* landsOn;
    };
    const Case cases[] = {
        {"m.site.test", "/@channel/shorts/abc", "/@channel"},
        {"m.site.test", "/shorts/abc", "/"},
        {"m.site.test", "/myshorts/abc", "/myshorts/abc"},
        {"m.site.test", "/reels/123", "/"},
        {"m.site.test", "/reel", "/"},
        {"m.site.test", "/reelsx/1", "/reelsx/1"},
        {"accounts.other.test", "/shorts/abc", "/shorts/abc"},  // sign-in pages of other hosts are left alone
    };
    for (const Case& c : cases) {
        TestSite site;
        TestSite::Page page;
        page.scripts = scripts;
        page.probe = "return { path: location.pathname };";
        page.probeAtMs = 300;
        for (const char* path :
             {"/@channel/shorts/abc", "/@channel", "/shorts/abc", "/", "/myshorts/abc", "/reels/123", "/reel", "/reelsx/1"}) {
            site.addPage(path, page);
        }
        EXPECT_EQ(site.load(c.host, c.path, 1500).value("path").toString(), c.landsOn) << c.host << c.path;
    }
    // A single-page move onto the surface is caught through the wrapped history call.
    TestSite site;
    TestSite::Page page;
    page.scripts = scripts;
    page.body = "<script>setTimeout(function () { history.pushState({}, '', '/@c/shorts/9'); }, 100);</script>";
    page.probe = "return { path: location.pathname };";
    page.probeAtMs = 300;
    site.addPage("/feed", page);
    page.body.clear();
    site.addPage("/@c", page);
    EXPECT_EQ(site.load("www.site.test", "/feed", 1500).value("path").toString(), "/@c");
}

TEST(SocialScriptBuilderPageTest, SuggestedPruneRemovesSuggestionsFromFeedData) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    SocialSiteRulePack pack;
    pack.jsFeatures = {"igSuggestedPrune"};
    const QByteArray feed = R"({"data":{"xdt_api__v1__feed__timeline__connection":{"edges":[
        {"node":{"media":{"id":"organic"}}},
        {"node":{"suggested_users":{"x":1}}},
        {"node":{"ad":{"id":"sponsored"},"explore_story":{"x":1}}},
        {"explore_story":{"x":1}},
        {"node":{"stories_netego":null,"id":"plain"}},
        {"node":{"bloks_netego":{"x":1}}}
      ]}}})";
    TestSite site;
    site.addResource("/feed.json", "application/json", feed);
    TestSite::Page page;
    page.scripts = SocialScriptBuilder::routeGuardScripts(pack, testDomains());
    page.body = R"HTML(<script>
      window.__parsed = JSON.parse(')HTML" +
                QString::fromUtf8(QByteArray(feed).replace('\n', ' ')) + R"HTML(');
      fetch('/feed.json').then(function (r) { return r.json(); }).then(function (v) { window.__fetched = v; });
    </script>)HTML";
    page.probe = R"JS(
      function ids(value) {
        return value.data.xdt_api__v1__feed__timeline__connection.edges.map(function (edge) {
          var node = edge.node || edge;
          return node.media ? node.media.id : (node.ad ? node.ad.id : (node.id || '?'));
        });
      }
      return { parsed: ids(window.__parsed), fetched: window.__fetched ? ids(window.__fetched) : null };)JS";
    page.probeAtMs = 800;
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 1500);
    const QJsonArray kept = {"organic", "sponsored", "plain"};
    EXPECT_EQ(result.value("parsed").toArray(), kept);
    EXPECT_EQ(result.value("fetched").toArray(), kept);
}

TestSite::Page featurePage(std::vector<QString> names, const QString& body, const QString& probe, int probeAtMs) {
    SocialSiteRulePack pack;
    pack.jsFeatures = std::move(names);
    TestSite::Page page;
    page.scripts = SocialScriptBuilder::featureScripts(pack);
    page.body = body;
    page.probe = probe;
    page.probeAtMs = probeAtMs;
    return page;
}

// Reports each listed element's computed display (or "gone" when it left the page) and its data-pl marks.
const char* const kDisplays = R"JS(
  function shown(id) {
    var element = document.getElementById(id);
    if (!element) return 'gone';
    var marks = [];
    for (var i = 0; i < element.attributes.length; i++) {
      var name = element.attributes[i].name;
      if (name.indexOf('data-pl-') === 0) marks.push(name + '=' + element.attributes[i].value);
    }
    return getComputedStyle(element).display + (marks.length ? ' ' + marks.join(' ') : '');
  }
  function displays(ids) {
    var out = {};
    ids.forEach(function (id) { out[id] = shown(id); });
    return out;
  }
)JS";

TEST(SocialScriptBuilderPageTest, InstagramFeatureScripts) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    const QString body = R"HTML(
      <div id=bar style="position:fixed; top:0"><span><a id=useapp href="#">Use the app</a></span></div>
      <main>
        <div id=tray style="overflow-x:auto; display:flex">
          <div><div><span>Your story</span></div></div><div><span>friend</span></div></div>
        <img id=bigimg style="width:300px; height:300px; display:block !important">
        <img id=avatar style="width:40px; height:40px; display:block">
        <article id=post>
          <header>someone</header>
          <section>
            <div><svg aria-label="Like"></svg><span id=likenum>1,234</span></div>
            <div id=sectionnum>56</div>
          </section>
          <div id=likes><span><span>2.5K likes</span></span></div>
          <div id=proof><span>Liked by someone and 12 others</span></div>
          <a id=comments href="#">View all 1,024 comments</a>
          <span id=plain>Nice picture</span>
        </article>
        <article id=suggested><header>Suggested for you</header></article>
      </main>
      <script>
        setTimeout(function () {
          window.__home = displays(['bar', 'tray', 'bigimg', 'avatar', 'post', 'suggested']);
          history.pushState({}, '', '/direct/inbox/');
        }, 300);
      </script>)HTML";
    TestSite::Page page =
        featurePage({"igHideUseAppBanner", "igHideSuggested", "igHideStories", "igHideFeed", "igHideCounts"}, body,
                    QStringLiteral("return { home: window.__home, away: displays(['post', "
                                   "'bigimg', 'suggested', 'tray', 'likenum', 'sectionnum', "
                                   "'likes', 'proof', 'plain']), comments: "
                                   "document.getElementById('comments').textContent };"),
                    1200);
    page.head = QStringLiteral("<script>") + kDisplays + QStringLiteral("</script>");
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 2000);
    const QJsonObject home = result.value("home").toObject();
    EXPECT_EQ(home.value("bar").toString(), "none");
    EXPECT_EQ(home.value("tray").toString(), "none data-pl-stories=1");
    EXPECT_EQ(home.value("bigimg").toString(), "none data-pl-feed=1");
    EXPECT_EQ(home.value("avatar").toString(), "block");
    EXPECT_EQ(home.value("post").toString(), "none data-pl-feed=1");
    EXPECT_EQ(home.value("suggested").toString(), "none data-pl-suppressed=1 data-pl-feed=1");

    // Leaving the home section gives the feed back; the other behaviours stay.
    const QJsonObject away = result.value("away").toObject();
    EXPECT_EQ(away.value("post").toString(), "block");
    EXPECT_EQ(away.value("bigimg").toString(), "block");
    EXPECT_EQ(away.value("suggested").toString(), "none data-pl-suppressed=1");
    EXPECT_EQ(away.value("tray").toString(), "none data-pl-stories=1");
    EXPECT_EQ(away.value("likenum").toString(), "none data-pl-counts=1");
    EXPECT_EQ(away.value("sectionnum").toString(), "none data-pl-counts=1");
    EXPECT_EQ(away.value("likes").toString(), "none data-pl-counts=1");
    EXPECT_EQ(away.value("proof").toString(), "none data-pl-counts=1");
    EXPECT_EQ(away.value("plain").toString(), "inline");
    EXPECT_EQ(result.value("comments").toString(), "View comments");
}

TEST(SocialScriptBuilderPageTest, FacebookFeatureScripts) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    const QString body = R"HTML(
      <div id="screen-root"><div id=wrap><div id=scroller data-type="vscroller">
        <div id=stories>Create story</div>
        <div id=onscreen data-tracking-duration-id=1 style="height:100px">People you may know</div>
        <div id=spacer style="height:2000px">spacer</div>
        <div id=below data-tracking-duration-id=2 style="height:100px">Suggested for you</div>
        <div id=reels data-tracking-duration-id=3 style="height:100px">  12 Reels and short videos</div>
        <div id=follow data-tracking-duration-id=4 style="height:100px"><span>Someone</span><span>Follow</span></div>
        <div id=following data-tracking-duration-id=5 style="height:100px"><span>Someone</span><span>Following</span></div>
        <div id=post data-tracking-duration-id=6>
          <div role=button><span id=bare>1.2K</span></div>
          <span id=labelled>34 comments</span>
          <div><div><div role=button aria-label="Leave a comment"></div></div><span id=near>17</span></div>
          <div><i></i><span id=iconcount>9</span></div>
          <span id=text>Hello 2024</span>
        </div>
      </div></div></div>)HTML";
    TestSite::Page page =
        featurePage({"fbHideStories", "fbHideSuggested", "fbHideCounts", "fbWhitenFeed"}, body,
                    QStringLiteral("return { d: displays(['stories', 'onscreen', 'below', 'reels', 'follow', 'following', "
                                   "'bare', 'labelled', 'near', 'iconcount', 'text']), rootBg: "
                                   "getComputedStyle(document.documentElement).backgroundColor, scrollerBg: "
                                   "getComputedStyle(document.getElementById('scroller')).backgroundColor, whitened: "
                                   "document.querySelectorAll('[data-pl-fbwhite]').length };"),
                    1000);
    page.head = QStringLiteral("<script>document.documentElement.setAttribute('data-pl-path', 'home');") + kDisplays +
                QStringLiteral("</script>");
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 1500);
    const QJsonObject d = result.value("d").toObject();
    EXPECT_EQ(d.value("stories").toString(), "none data-pl-fbstories=1");
    EXPECT_EQ(d.value("onscreen").toString(), "block");  // already on screen: never hidden
    EXPECT_EQ(d.value("below").toString(), "none data-pl-fbhidden=1");
    EXPECT_EQ(d.value("reels").toString(), "none data-pl-fbhidden=1");
    EXPECT_EQ(d.value("follow").toString(), "none data-pl-fbhidden=1");
    EXPECT_EQ(d.value("following").toString(), "block");
    EXPECT_EQ(d.value("bare").toString(), "none data-pl-fbcount=1");
    EXPECT_EQ(d.value("labelled").toString(), "none data-pl-fbcount=1");
    EXPECT_EQ(d.value("near").toString(), "none data-pl-fbcount=1");
    EXPECT_EQ(d.value("iconcount").toString(), "none data-pl-fbcount=1");
    EXPECT_EQ(d.value("text").toString(), "inline");
    EXPECT_EQ(result.value("rootBg").toString(), "rgb(255, 255, 255)");
    EXPECT_EQ(result.value("scrollerBg").toString(), "rgb(255, 255, 255)");
    // Root, body and screen root, and the scroller with its ancestors up to the root (which repeat two).
    EXPECT_EQ(result.value("whitened").toInt(), 5);
}

TEST(SocialScriptBuilderPageTest, OpenAppNagIsDismissedOnceThenForceHidden) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    // The nag arrives whole, as pages insert it: a parser that yields mid-sheet would show the script a sheet
    // without its dismiss control yet, which is a different case.
    const QString body = R"HTML(
      <template id=nag>
      <div id=stuck style="position:fixed; bottom:0; height:200px; width:100%">
        <h2>Get the full app experience</h2>
        <button id=stuckopen>Open app</button>
        <div><button id=stucknotnow onclick="window.__stuckClicks = (window.__stuckClicks || 0) + 1">Not now</button></div>
      </div>
      <div id=mask class="Sheet-Mask" style="position:fixed; inset:0"></div>
      <div id=kind style="position:fixed; top:0; height:100px; width:100%">
        <a id=kindopen href="#">Open in App</a>
        <span id=kindnotnow onclick="window.__kindClicks = (window.__kindClicks || 0) + 1; document.getElementById('kind').remove();">Maybe later</span>
      </div>
      <div class="x-CtaGuide-unit" id=inline><div><a id=inlinecall href="#">Get the app</a></div></div>
      <p><button id=lone>USE APP</button></p>
      </template>
      <script>
        document.body.appendChild(document.getElementById('nag').content.cloneNode(true));
        setTimeout(function () { window.__early = displays(['stuck', 'mask']); }, 500);
      </script>)HTML";
    TestSite::Page page = featurePage({"hideOpenAppNag"}, body,
                                      QStringLiteral("return { early: window.__early, late: displays(['stuck', 'mask', "
                                                     "'kind', 'inline', 'lone']), stuckClicks: window.__stuckClicks, "
                                                     "kindClicks: window.__kindClicks };"),
                                      1500);
    page.head = QStringLiteral("<script>") + kDisplays + QStringLiteral("</script>");
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 2000);
    EXPECT_EQ(result.value("stuckClicks").toInt(), 1);
    EXPECT_EQ(result.value("kindClicks").toInt(), 1);
    EXPECT_TRUE(result.value("early").toObject().value("stuck").toString().startsWith("block data-pl-appsheet=clicked:"));
    EXPECT_EQ(result.value("early").toObject().value("mask").toString(), "block");
    const QJsonObject late = result.value("late").toObject();
    EXPECT_EQ(late.value("stuck").toString(), "none data-pl-appsheet=hidden");
    EXPECT_EQ(late.value("mask").toString(), "none");
    EXPECT_EQ(late.value("kind").toString(), "gone");
    EXPECT_EQ(late.value("inline").toString(), "none data-pl-appsheet=hidden");
    EXPECT_EQ(late.value("lone").toString(), "none data-pl-appnag=1");
}

TEST(SocialScriptBuilderPageTest, OrphanScrollLockIsHealedUntilARealModalArrives) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    const QString body = R"HTML(
      <div style="height:5000px">tall</div>
      <script>
        document.body.style.position = 'fixed';
        document.body.style.top = '-200px';
        setTimeout(function () {
          window.__healed = { attr: document.documentElement.getAttribute('data-pl-scroll-heal'),
                              position: document.body.style.position, scrollTop: document.scrollingElement.scrollTop };
          var dialog = document.createElement('div');
          dialog.setAttribute('role', 'dialog');
          dialog.style.cssText = 'width:100px; height:100px';
          document.body.appendChild(dialog);
          document.documentElement.style.overflow = 'hidden';
        }, 2000);
      </script>)HTML";
    TestSite::Page page = featurePage({"orphanScrollLockHeal"}, body,
                                      QStringLiteral("return { healed: window.__healed, attrAfterModal: "
                                                     "document.documentElement.getAttribute('data-pl-scroll-heal'), "
                                                     "messages: window.__plMessages };"),
                                      3500);
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 4000);
    const QJsonObject healed = result.value("healed").toObject();
    EXPECT_EQ(healed.value("attr").toString(), "1");
    EXPECT_EQ(healed.value("position").toString(), "");
    EXPECT_EQ(healed.value("scrollTop").toInt(), 200);
    EXPECT_TRUE(result.value("attrAfterModal").isNull());
    const QJsonArray reports = messagesOfType(result, "scrollLockHeal");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].toObject().value("host").toString(), kHost);
}

TEST(SocialScriptBuilderPageTest, OrphanScrollLockHealLeavesAnOpenDialogAlone) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    TestSite::Page page =
        featurePage({"orphanScrollLockHeal"},
                    R"HTML(<dialog open>Really?</dialog><script>document.body.style.overflow = 'hidden';</script>)HTML",
                    QStringLiteral("return { attr: document.documentElement.getAttribute('data-pl-scroll-heal'), overflow: "
                                   "getComputedStyle(document.body).overflowY, messages: window.__plMessages };"),
                    3500);
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 4000);
    EXPECT_TRUE(result.value("attr").isNull());
    EXPECT_EQ(result.value("overflow").toString(), "hidden");
    EXPECT_TRUE(result.value("messages").toArray().isEmpty());
}

TEST(SocialScriptBuilderPageTest, XAndLinkedInFeatureScripts) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    const QString body = R"HTML(
      <div role=tablist>
        <div role=tab id=foryou aria-selected=true>For you</div>
        <div role=tab id=following aria-selected=false
             onclick="this.setAttribute('aria-selected','true'); document.getElementById('foryou').setAttribute('aria-selected','false');">Following</div>
      </div>
      <ul><li id=promoted><div><span>Promoted</span></div></li><li id=organic><span>Posted</span></li></ul>
      <div class="mweb-app-upsell" id=upsell><button id=nothanks onclick="window.__dismissed = 1">No thanks</button></div>
      <div id=modal class="app-Modal"><div><p id=modaltext>LinkedIn is better in the app</p></div></div>
      <script>document.body.style.overflow = 'hidden';</script>)HTML";
    TestSite::Page page =
        featurePage({"xForceFollowing", "liHidePromoted", "liHideAppUpsell"}, body,
                    QStringLiteral("return { d: displays(['foryou', 'promoted', 'organic', 'upsell', 'modal']), selected: "
                                   "document.getElementById('following').getAttribute('aria-selected'), dismissed: "
                                   "window.__dismissed, bodyOverflow: getComputedStyle(document.body).overflow };"),
                    800);
    page.head = QStringLiteral("<script>") + kDisplays + QStringLiteral("</script>");
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 1200);
    const QJsonObject d = result.value("d").toObject();
    EXPECT_EQ(d.value("foryou").toString(), "none data-pl-foryou=1");
    EXPECT_EQ(result.value("selected").toString(), "true");
    EXPECT_EQ(d.value("promoted").toString(), "none data-pl-promoted=1");
    EXPECT_EQ(d.value("organic").toString(), "list-item");
    // The upsell was dismissed through its button, so it is not hidden; the modal without one is.
    EXPECT_EQ(result.value("dismissed").toInt(), 1);
    EXPECT_EQ(d.value("upsell").toString(), "block data-pl-upsell=1");
    EXPECT_EQ(d.value("modal").toString(), "none data-pl-upsell=1");
    EXPECT_EQ(result.value("bodyOverflow").toString(), "auto");
}

TEST(SocialScriptBuilderPageTest, LinkedInSuggestionsAreMarkedButInvitationsSurvive) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    const QString body = R"HTML(
      <main>
        <section id=invites>
          <h2>Invitations</h2>
          <div id=invite><span>Someone</span><button>Ignore</button><button>Accept</button></div>
        </section>
        <section id=pymk>
          <div id=pymkhead><h2 id=pymktitle>People you may know from your school</h2></div>
          <ul>
            <li id=card1><div><span>Ann</span><button>Connect</button></div></li>
            <li id=card2><div><span>Bob</span><button>Connect</button></div></li>
          </ul>
        </section>
      </main>)HTML";
    TestSite::Page page =
        featurePage({"liHideSuggestions"}, body,
                    QStringLiteral("var marked = []; document.querySelectorAll('[data-pl-suggested]').forEach(function (e) { "
                                   "marked.push(e.id || e.tagName.toLowerCase()); }); return { marked: marked.sort() };"),
                    700);
    site.addPage("/mynetwork/", page);
    site.addPage("/feed/", page);
    const QJsonObject onNetwork = site.load(kHost, "/mynetwork/", 1200);
    EXPECT_EQ(onNetwork.value("marked").toArray(), (QJsonArray{"card1", "card2", "pymk"}));
    const QJsonObject elsewhere = site.load(kHost, "/feed/", 1200);
    EXPECT_EQ(elsewhere.value("marked").toArray(), QJsonArray());
}

TEST(SocialScriptBuilderPageTest, StylesAreRestoredWhenThePageDropsThem) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    TestSite::Page page = featurePage({"readableLayout"},
                                      R"HTML(<a id=link href="#">link</a><img id=pic style="width:10px;height:10px">
        <script>setTimeout(function () {
          document.getElementById('pl-readable-layout').remove();
          document.getElementById('pl-external-grayscale').remove();
        }, 200);</script>)HTML",
                                      QStringLiteral("return { readable: !!document.getElementById('pl-readable-layout'), gray: "
                                                     "!!document.getElementById('pl-external-grayscale'), picture: "
                                                     "getComputedStyle(document.getElementById('pic')).visibility, picWidth: "
                                                     "document.getElementById('pic').getBoundingClientRect().width, filter: "
                                                     "getComputedStyle(document.documentElement).filter, minHeight: "
                                                     "getComputedStyle(document.getElementById('link')).minHeight };"),
                                      600);
    page.scripts.push_back(SocialScriptBuilder::externalGrayscaleScript());
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 1000);
    EXPECT_TRUE(result.value("readable").toBool());
    EXPECT_TRUE(result.value("gray").toBool());
    EXPECT_EQ(result.value("picture").toString(), "hidden");
    EXPECT_EQ(result.value("picWidth").toInt(), 10);  // hidden by visibility: avatars keep their boxes
    EXPECT_EQ(result.value("filter").toString(), "grayscale(1)");
    EXPECT_EQ(result.value("minHeight").toString(), "44px");
}

TEST(SocialScriptBuilderPageTest, BackgroundPauseIsResumedWhileHidden) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    // The page pretends to go to the background: the document reports itself hidden.
    const QString body = R"HTML(
      <video id=v></video><video id=w></video>
      <script>
        var hidden = false;
        Object.defineProperty(document, 'hidden', { get: function () { return hidden; } });
        function stub(id) {
          var media = document.getElementById(id);
          media.plays = 0;
          Object.defineProperty(media, 'paused', { get: function () { return true; } });
          media.play = function () { media.plays++; return Promise.reject(new Error('refused')); };
          return media;
        }
        var v = stub('v'), w = stub('w');
        v.dispatchEvent(new Event('playing'));
        hidden = true;
        document.dispatchEvent(new Event('visibilitychange'));
        setTimeout(function () { v.dispatchEvent(new Event('pause')); }, 100);
        // A pause long after the last playing event is one the user asked for.
        setTimeout(function () { w.dispatchEvent(new Event('pause')); }, 2900);
        setTimeout(function () { w.dispatchEvent(new Event('playing')); w.dispatchEvent(new Event('pause')); }, 2950);
        setTimeout(function () { hidden = false; document.dispatchEvent(new Event('visibilitychange')); }, 3500);
      </script>)HTML";
    TestSite::Page page = featurePage({"mediaBackgroundResume"}, body,
                                      QStringLiteral("return { v: document.getElementById('v').plays, w: "
                                                     "document.getElementById('w').plays };"),
                                      6000);
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 7000);
    EXPECT_EQ(result.value("v").toInt(), 3);  // at 200, 1000 and 2500 ms after the pause
    // The pause at 2950 came within 3000 ms of hiding; its retries at 3150 ran, the later ones were
    // cancelled when the page became visible.
    EXPECT_EQ(result.value("w").toInt(), 1);
}

TEST(SocialScriptBuilderPageTest, MediaScriptsReportWhatThePagePlays) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    TestSite::Page page;
    page.scripts = {SocialScriptBuilder::pipModeObserverScript()};
    page.body = R"HTML(
      <video id=preview style="width:400px;height:300px"></video>
      <video id=small style="width:100px;height:50px"></video>
      <script>
        function fake(id, props) {
          var video = document.getElementById(id);
          Object.keys(props).forEach(function (key) {
            Object.defineProperty(video, key, { configurable: true, value: props[key], writable: true });
          });
          return video;
        }
        window.__scripts = )HTML" +
                QString::fromUtf8(OrderedJson::object()
                                      .insert("pip", SocialScriptBuilder::enterPictureInPictureScript())
                                      .insert("resume", SocialScriptBuilder::resumeVideosScript())
                                      .insert("state", SocialScriptBuilder::mediaStateScript())
                                      .serialized()
                                      .value()) +
                R"HTML(;
        var results = {};
        fake('preview', { readyState: 4, muted: true, currentTime: 0, paused: false, ended: false, volume: 0 });
        fake('small', { readyState: 4, muted: false, currentTime: 5, paused: true, ended: false, volume: 1 });
        results.onlyPreview = eval(window.__scripts.pip);
        results.stateMuted = eval(window.__scripts.state);
        fake('preview', { currentTime: 3 });
        results.unsupported = eval(window.__scripts.pip);
        var big = fake('preview', { webkitPresentationMode: 'inline', webkitSupportsPresentationMode: function () { return true; },
          webkitSetPresentationMode: function (mode) { big.webkitPresentationMode = mode; } });
        results.entered = eval(window.__scripts.pip);
        results.already = eval(window.__scripts.pip);
        fake('preview', { muted: false, volume: 0.5 });
        results.stateAudible = eval(window.__scripts.state);
        fake('preview', { paused: true });
        results.stateSilent = eval(window.__scripts.state);
        var played = 0;
        fake('small', { play: function () { played++; return Promise.resolve(); } });
        fake('preview', { play: function () { played++; throw new Error('refused'); } });
        results.resumed = eval(window.__scripts.resume);
        // Entering picture-in-picture pauses the element; the observer resumes it and reports the mode.
        big.webkitPresentationMode = 'picture-in-picture';
        big.dispatchEvent(new Event('webkitpresentationmodechanged'));
        big.webkitPresentationMode = '';
        big.dispatchEvent(new Event('webkitpresentationmodechanged'));
        results.played = played;
        window.__results = results;
      </script>)HTML";
    page.probe = "return { results: window.__results, messages: window.__plMessages };";
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 1000);
    const QJsonObject r = result.value("results").toObject();
    EXPECT_EQ(r.value("onlyPreview").toString(), "no-video");  // a muted preview at time 0; the other is too small
    EXPECT_EQ(r.value("stateMuted").toString(), "muted");
    EXPECT_EQ(r.value("unsupported").toString(), "unsupported");
    EXPECT_EQ(r.value("entered").toString(), "entered");
    EXPECT_EQ(r.value("already").toString(), "already");
    EXPECT_EQ(r.value("stateAudible").toString(), "audible");
    EXPECT_EQ(r.value("stateSilent").toString(), "silent");
    EXPECT_EQ(r.value("resumed").toInt(), 2);
    EXPECT_EQ(r.value("played").toInt(), 3);  // two asked by the script, one by the observer
    const QJsonArray modes = messagesOfType(result, "pipMode");
    ASSERT_EQ(modes.size(), 2);
    EXPECT_EQ(modes[0].toObject().value("mode").toString(), "picture-in-picture");
    EXPECT_EQ(modes[1].toObject().value("mode").toString(), "inline");
}

TEST(SocialScriptBuilderPageTest, ViewportPinRewritesEveryViewportTag) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    TestSite::Page page;
    page.head = R"HTML(<meta name=viewport content="width=device-width"><meta name=viewport content="initial-scale=1">)HTML";
    page.scripts = {SocialScriptBuilder::viewportPinScript(980)};
    page.body = R"HTML(<script>setTimeout(function () {
        document.querySelector('meta[name=viewport]').setAttribute('content', 'width=1');
      }, 100);</script>)HTML";
    page.probe = R"JS(
      var contents = [];
      document.querySelectorAll('meta[name="viewport"]').forEach(function (m) { contents.push(m.getAttribute('content')); });
      var width = Math.round(window.visualViewport.width * window.visualViewport.scale);
      return { contents: contents, expectedScale: (width / 980).toFixed(4) };)JS";
    site.addPage("/", page);
    const QJsonObject result = site.load(kHost, "/", 1000);
    const QString scale = result.value("expectedScale").toString();
    const QString wanted = "width=980, initial-scale=" + scale + ", minimum-scale=" + scale;
    EXPECT_EQ(result.value("contents").toArray(), (QJsonArray{wanted, wanted}));
}

TEST(SocialScriptBuilderPageTest, DiagnosticsReportStructureAndApiVerdicts) {
    PLUMLOFT_REQUIRE_CHROMIUM();
    TestSite site;
    site.addResource("/api/like", "application/json", R"({"status_code": 8, "status_msg": "Too fast", "data": {"secret": 1}})");
    site.addResource("/api/v1/comment/list", "text/html", "<html><body>Please LOGIN again, Session_expired</body></html>");
    site.addResource("/api/relation/follow", "application/json", R"({"ok": true, "user": {}})");
    site.addResource("/api/unrelated", "application/json", R"({"status_code": 0})");
    TestSite::Page page;
    page.scripts = {SocialScriptBuilder::apiWatchScript(), SocialScriptBuilder::domProbeScript()};
    page.body = R"HTML(<my-widget></my-widget><my-widget></my-widget>
      <script>
        fetch('/api/like', { method: 'post' });
        fetch('/api/unrelated');
        var xhr = new XMLHttpRequest();
        xhr.open('GET', '/api/v1/comment/list');
        xhr.send();
        fetch('/api/relation/follow').then(function (r) { return r.json(); }).then(function (v) { window.__pageGot = v.ok; });
        setTimeout(function () { Promise.reject(new Error('nobody caught me')); }, 100);
      </script>)HTML";
    page.probe = R"JS(
      return { api: JSON.parse(document.documentElement.getAttribute('data-pl-api-log') || '[]'),
               errors: JSON.parse(document.documentElement.getAttribute('data-pl-error-log') || '[]'),
               pageGot: window.__pageGot, messages: window.__plMessages };)JS";
    page.probeAtMs = 4600;
    site.addPage("/some/page", page);
    const QJsonObject result = site.load(kHost, "/some/page", 5000);

    EXPECT_TRUE(result.value("pageGot").toBool());  // the page still reads the response it was handed
    std::map<QString, QJsonObject> byPath;
    for (const QJsonValue& entry : result.value("api").toArray()) {
        byPath[entry.toObject().value("p").toString()] = entry.toObject();
    }
    ASSERT_EQ(byPath.size(), 3u);
    EXPECT_EQ(byPath["/api/like"].value("m").toString(), "POST");
    EXPECT_EQ(byPath["/api/like"].value("s").toInt(), 200);
    EXPECT_EQ(byPath["/api/like"].value("sc").toInt(), 8);
    EXPECT_EQ(byPath["/api/like"].value("sm").toString(), "Too fast");
    EXPECT_FALSE(byPath["/api/like"].contains("b"));
    EXPECT_EQ(byPath["/api/v1/comment/list"].value("b").toString(), "nojson");
    EXPECT_EQ(byPath["/api/v1/comment/list"].value("bp").toString(), "html body Please LOGIN again Session_expired body html");
    EXPECT_EQ(byPath["/api/relation/follow"].value("b").toString(), "keys:ok,user");
    ASSERT_EQ(result.value("errors").toArray().size(), 1);
    EXPECT_EQ(result.value("errors")[0].toObject().value("k").toString(), "rejection");
    EXPECT_EQ(result.value("errors")[0].toObject().value("msg").toString(), "nobody caught me");

    const QJsonArray probes = messagesOfType(result, "domProbe");
    ASSERT_EQ(probes.size(), 1);  // 4000 ms after load; the next one would come 8000 ms later
    const QJsonObject report = probes[0].toObject().value("report").toObject();
    EXPECT_EQ(report.value("host").toString(), kHost);
    EXPECT_EQ(report.value("path").toString(), "/some/page");
    EXPECT_TRUE(report.value("search").isNull());
    for (const char* key : {"ua", "plState", "overlayLocks", "scrollLock", "customTags", "media", "apiLog", "pageErrors"}) {
        EXPECT_TRUE(report.contains(key)) << key;
    }
    EXPECT_EQ(report.value("customTags").toArray(), (QJsonArray{QJsonObject{{"v", "my-widget"}, {"n", 2}}}));
    EXPECT_EQ(report.value("apiLog").toArray().size(), 3);
    EXPECT_EQ(report.value("overlayLocks").toObject().value("total").toInt(), 0);
}

}  // namespace
}  // namespace plumloft
