#include "PlumLoft/kivo-setup-ui/kivo_apps_section.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/kivo-setup-ui/kivo_app_list.h"
#include "PlumLoft/kivo-setup-ui/kivo_websites_list.h"
#include "PlumLoft/kivo-setup-ui/testing/redrawing_host.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using viewkit::Key;
using viewkit::testing::HeadlessHost;

BlockedAppInfo listedApp(const char* bundle, const char* name) {
    return BlockedAppInfo::make(QStringLiteral("/apps/") + QString::fromLatin1(name), QString::fromLatin1(name),
                                QString::fromLatin1(bundle));
}

std::vector<QString> list(std::initializer_list<const char*> entries) {
    std::vector<QString> made;
    for (const char* entry : entries) {
        made.push_back(QString::fromLatin1(entry));
    }
    return made;
}

TEST(KivoAppsSectionTextTest, TheModeLineFollowsTheListKindAndOnlyAnOutsideMode) {
    struct Case {
        bool allowList;
        const char* modeRaw;
        const char* text;
    };
    const Case cases[] = {
        {false, "inside", "Block selected apps and/or websites when inside kivo"},
        {false, "outside", "Block selected apps and/or websites when outside kivo"},
        {true, "outside", "Block all apps except selected ones when outside kivo"},
        {true, "inside", "Block all apps except selected ones when inside kivo"},
        {true, "", "Block all apps except selected ones when inside kivo"},
        {false, "Outside", "Block selected apps and/or websites when inside kivo"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kivoAppsSectionModeText(c.allowList, QString::fromLatin1(c.modeRaw)), QString::fromLatin1(c.text))
            << c.allowList << " " << c.modeRaw;
    }
}

TEST(KivoWebsitesListRulesTest, ATypedSiteIsNormalisedAndNeverListedTwice) {
    const std::vector<QString> listed = list({"youtube.com"});
    struct Case {
        const char* typed;
        std::optional<const char*> added;
    };
    const Case cases[] = {
        {"  HTTPS://www.Reddit.com/  ", "reddit.com"},
        {"news.example///", "news.example"},
        {"example.com/Feed?x=1", "example.com/feed?x=1"},
        {"www.http://odd.example", "http://odd.example"},
        {"bad site.com", std::nullopt},
        {"    ", std::nullopt},
        {"https://", std::nullopt},
        {"https://www.YouTube.com/", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto result = sitesAddingTyped(listed, QString::fromLatin1(c.typed));
        if (!c.added) {
            EXPECT_EQ(result, std::nullopt) << c.typed;
            continue;
        }
        EXPECT_EQ(result, list({"youtube.com", *c.added})) << c.typed;
    }
}

TEST(KivoAppListTest, AppsAreMatchedByBundleIdentifierOnly) {
    std::vector<BlockedAppInfo> apps{listedApp("org.a", "A"), listedApp("org.b", "B"), listedApp("org.a", "A again")};
    int writes = 0;
    const viewkit::Binding<std::vector<BlockedAppInfo>> binding([&] { return apps; },
                                                                [&](std::vector<BlockedAppInfo> edited) {
                                                                    apps = std::move(edited);
                                                                    ++writes;
                                                                });
    appendPickedApp(listedApp("org.b", "Other name"), binding);
    appendPickedApp(std::nullopt, binding);
    EXPECT_EQ(writes, 0) << "a listed app or a cancelled picker writes nothing";
    appendPickedApp(listedApp("org.c", "C"), binding);
    ASSERT_EQ(apps.size(), 4u);
    EXPECT_EQ(apps.back().appName, QStringLiteral("C"));
    removeApp(listedApp("org.a", "whatever"), binding);
    EXPECT_EQ(apps, (std::vector{listedApp("org.b", "B"), listedApp("org.c", "C")}))
        << "both entries of org.a go, the order stays";
}

// The section over a record in memory, with a picker that answers with `picked_`.
class KivoAppsSectionTest : public testing::KivoScreenTest {
protected:
    HeadlessHost& open() {
        const viewkit::Binding<Kivo> binding([this] { return kivo_; },
                                             [this](Kivo edited) {
                                                 changes_->sendWillChange();
                                                 kivo_ = std::move(edited);
                                                 ++writes_;
                                             });
        PresentApplicationPicker picker = [this](std::function<void(std::optional<BlockedAppInfo>)> done) { done(picked_); };
        host_ = std::make_unique<HeadlessHost>(
            [=, this] {
                return viewkit::Make<testing::RedrawingHost>(changes_, std::function<viewkit::View()>([=, this] {
                                                                 return viewkit::Make<KivoAppsSection>(
                                                                     binding, picker, [this] { return browsers_; });
                                                             }))
                    .frame({.width = 560})
                    .padding(16)
                    .frame(
                        {.maxWidth = viewkit::kInfinity, .maxHeight = viewkit::kInfinity, .alignment = viewkit::Alignment::top()})
                    .background(*themeOf({}).mainThemeBackgroundColor);
            },
            QSizeF(600, 520), plumloft::testing::appEnvironment());
        return *host_;
    }
    // Changes the record behind the section's back, as another screen would.
    void edit(const std::function<void(Kivo&)>& change) {
        changes_->sendWillChange();
        change(kivo_);
        host_->update();
    }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }

    std::shared_ptr<ObservableObject> changes_ = std::make_shared<ObservableObject>();
    Kivo kivo_ = makeKivo();
    int writes_ = 0;
    std::optional<BlockedAppInfo> picked_;
    std::vector<BlockedAppInfo> browsers_{listedApp("org.mozilla.firefox", "Firefox")};
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(KivoAppsSectionTest, TheBlockListAddsNormalisedSitesAndPickedApps) {
    kivo_.sites = list({"youtube.com", "news.example"});
    auto& host = open();
    EXPECT_TRUE(host.findText("APPS + WEBSITES"));
    EXPECT_TRUE(host.findText("Block selected apps and/or websites when inside kivo"));
    EXPECT_TRUE(host.findText("None selected"));
    expectGolden(host, "apps_section_block_list");

    host.findLabel("ex: youtube.com").typeText(QStringLiteral("bad site"));
    EXPECT_FALSE(host.findLabel("Add").isEnabled()) << "text with a blank names no site";
    host.pressKey(Key::Return);
    EXPECT_EQ(writes_, 0);
    EXPECT_EQ(host.findLabel("ex: youtube.com").text(), QStringLiteral("bad site"));

    auto& fresh = open();
    fresh.findLabel("ex: youtube.com").typeText(QStringLiteral(" https://www.Reddit.com/ "));
    fresh.findLabel("Add").tap();
    EXPECT_EQ(kivo_.sites, list({"youtube.com", "news.example", "reddit.com"}));
    EXPECT_EQ(fresh.findLabel("ex: youtube.com").text(), QString()) << "the field empties after an add";

    fresh.findLabel("ex: youtube.com").typeText(QStringLiteral("YouTube.com"));
    fresh.pressKey(Key::Return);
    EXPECT_EQ(kivo_.sites.size(), 3u) << "a listed site is not added again";
    EXPECT_EQ(fresh.findLabel("ex: youtube.com").text(), QStringLiteral("YouTube.com"));

    edit([](Kivo& k) { k.sites.push_back(QStringLiteral("youtube.com")); });
    fresh.findLabel("Remove youtube.com").tap();
    EXPECT_EQ(kivo_.sites, list({"news.example", "reddit.com"})) << "one remove clears every copy";

    picked_ = listedApp("org.example.Chat", "Chat");
    fresh.findText("Add app\u2026").tap();
    ASSERT_EQ(kivo_.apps.size(), 1u);
    EXPECT_TRUE(fresh.findLabel("Remove Chat"));
    EXPECT_FALSE(fresh.findText("None selected"));
}

TEST_F(KivoAppsSectionTest, TheAllowListKeepsItsOwnSitesAndOffersTheBrowser) {
    kivo_.sites = list({"youtube.com"});
    kivo_.customWebsites = list({"docs.example"});
    auto& host = open();
    host.findText("Allow list").tap();
    ASSERT_EQ(kivo_.loftPhoneMode, true);
    EXPECT_TRUE(host.findText("Block all apps except selected ones when inside kivo"));
    EXPECT_TRUE(host.findText("docs.example")) << "the synced list shows while there is no local one";
    EXPECT_TRUE(host.findText("Your browser is blocked too unless you add it to the allowed apps."));
    EXPECT_TRUE(host.findText("Essential system apps stay available."));
    expectGolden(host, "apps_section_allow_list");

    host.findLabel("ex: wikipedia.org").typeText(QStringLiteral("not a site"));
    host.findLabel("Add").tap();
    EXPECT_EQ(kivo_.allowedSitesLocal, list({"docs.example"})) << "a refused entry still makes the shown list local";
    EXPECT_EQ(host.findLabel("ex: wikipedia.org").text(), QStringLiteral("not a site"));

    host.findLabel("Remove docs.example").tap();
    EXPECT_EQ(kivo_.allowedSitesLocal, std::vector<QString>{});
    EXPECT_EQ(kivo_.customWebsites, list({"docs.example"})) << "the synced list is never written";
    EXPECT_FALSE(host.findText("docs.example"));
    EXPECT_FALSE(host.findText("Your browser is blocked too unless you add it to the allowed apps."))
        << "no site in play: the field's text has a blank";

    edit([](Kivo& k) { k.allowAllWebsites = true; });
    EXPECT_FALSE(host.findText("Allowed websites"));
    EXPECT_FALSE(host.findLabel("ex: wikipedia.org"));
    EXPECT_TRUE(host.findText("Your browser is blocked too unless you add it to the allowed apps."));
    host.findLabel("Allow Firefox").tap();
    EXPECT_EQ(kivo_.whitelistedApps().size(), 1u);
    EXPECT_FALSE(host.findText("Your browser is blocked too unless you add it to the allowed apps."));

    host.findText("Block list").tap();
    EXPECT_EQ(kivo_.loftPhoneMode, false) << "the block list is stored as false, not absent";
    EXPECT_EQ(kivo_.sites, list({"youtube.com"})) << "each list kind keeps its own lists";
    EXPECT_TRUE(host.findText("youtube.com"));
}

TEST_F(KivoAppsSectionTest, TypingAUsableSitePlacesTheBrowserHintBeforeItIsAdded) {
    kivo_.loftPhoneMode = true;
    auto& host = open();
    EXPECT_FALSE(host.findText("Your browser is blocked too unless you add it to the allowed apps."));
    host.findLabel("ex: wikipedia.org").typeText(QStringLiteral("wikipedia.org"));
    EXPECT_TRUE(host.findText("Your browser is blocked too unless you add it to the allowed apps."));
    EXPECT_EQ(writes_, 0);
}

}  // namespace
}  // namespace plumloft
