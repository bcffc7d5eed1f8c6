#include "PlumLoft/kivo-settings-ui/kivo_websites_card.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/kivo-setup-ui/testing/redrawing_host.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using viewkit::Key;
using viewkit::testing::HeadlessHost;

BlockedAppInfo app(const char* bundle, const char* name) {
    return BlockedAppInfo::make(QString(), QString::fromLatin1(name), QString::fromLatin1(bundle));
}

TEST(KivoWebsitesCardTextTest, TheCountSaysHowManySitesOrThatAllAreOpen) {
    const std::vector<QString> two{QStringLiteral("a.example"), QStringLiteral("b.example")};
    EXPECT_EQ(KivoWebsitesCard::countText({}, false), QStringLiteral("None"));
    EXPECT_EQ(KivoWebsitesCard::countText({QStringLiteral("a.example")}, false), QStringLiteral("1 website"));
    EXPECT_EQ(KivoWebsitesCard::countText(two, false), QStringLiteral("2 websites"));
    EXPECT_EQ(KivoWebsitesCard::countText(two, true), QStringLiteral("All websites"));
}

TEST(KivoWebsitesCardTextTest, ThePageDescribesTheKivosListKindModeAndApps) {
    struct Case {
        const char* name;
        std::function<void(Kivo&)> setUp;
        const char* modeDescription;
        const char* appsValue;
        bool nothingSelected;
    };
    const Case cases[] = {
        {"empty block list", [](Kivo&) {}, "Block selected websites and/or apps when inside kivo", "None", true},
        {"block list away from the kivo",
         [](Kivo& k) {
             k.modeRaw = QStringLiteral("outside");
             k.sites = {QStringLiteral("a.example")};
         },
         "Block selected websites and/or apps when outside kivo", "None", false},
        {"blocked apps named in order",
         [](Kivo& k) {
             k.loftPhoneMode = false;
             k.apps = {app("org.a", "Chat"), app("org.b", "Games")};
             k.whitelistedAppsRaw = std::vector{app("org.c", "Notes")};
         },
         "Block selected websites and/or apps when inside kivo", "Chat, Games", false},
        {"allow list without allowed apps",
         [](Kivo& k) {
             k.loftPhoneMode = true;
             k.apps = {app("org.a", "Chat")};
         },
         "Block all apps except selected ones when inside kivo", "Select apps", false},
        {"allow list away from the kivo",
         [](Kivo& k) {
             k.loftPhoneMode = true;
             k.modeRaw = QStringLiteral("outside");
             k.whitelistedAppsRaw = std::vector{app("org.c", "Notes"), app("org.d", "Mail")};
         },
         "Block all apps except selected ones when outside kivo", "Notes, Mail", false},
    };
    for (const Case& c : cases) {
        Kivo kivo = makeKivo();
        c.setUp(kivo);
        EXPECT_EQ(kivoWebsitesModeDescription(kivo), QString::fromLatin1(c.modeDescription)) << c.name;
        EXPECT_EQ(kivoAppsValue(kivo), QString::fromLatin1(c.appsValue)) << c.name;
        EXPECT_EQ(kivoNothingSelected(kivo), c.nothingSelected) << c.name;
    }
}

// The card over lists in memory, built as the settings page builds it; `refuse` makes every list write fail as a
// held lock does.
class KivoWebsitesCardTest : public testing::KivoScreenTest {
protected:
    // Pictured in the dark scheme the application always shows.
    HeadlessHost& open(bool allowList) {
        allowList_ = allowList;
        host_ = std::make_unique<HeadlessHost>(
            [this] {
                return viewkit::Make<testing::RedrawingHost>(changes_, std::function<viewkit::View()>([this] { return card(); }))
                    .frame({.width = 600})
                    .padding(16)
                    .frame(
                        {.maxWidth = viewkit::kInfinity, .maxHeight = viewkit::kInfinity, .alignment = viewkit::Alignment::top()})
                    .background(DSColor::bgPrimary())
                    .colorScheme(viewkit::ColorScheme::Dark);
            },
            QSizeF(632, 520), plumloft::testing::appEnvironment());
        return *host_;
    }
    viewkit::View card() {
        KivoWebsitesCard::Inputs inputs;
        inputs.sites = viewkit::Binding<std::vector<QString>>([this] { return sites_; },
                                                              [this](std::vector<QString> edited) {
                                                                  ++writes_;
                                                                  changes_->sendWillChange();
                                                                  if (!refuse_) {
                                                                      sites_ = std::move(edited);
                                                                  }
                                                              });
        inputs.ruleTitle = allowList_ ? QStringLiteral("Allow") : QStringLiteral("Block");
        inputs.listMode = viewkit::Binding<bool>([this] { return allowList_; },
                                                 [this](bool on) {
                                                     changes_->sendWillChange();
                                                     allowList_ = on;
                                                 });
        inputs.modeDescription = allowList_ ? QStringLiteral("Block all apps except selected ones when inside kivo")
                                            : QStringLiteral("Block selected websites and/or apps when inside kivo");
        inputs.appsValue = appsValue_;
        if (withApps_) {
            inputs.onApps = [this] { ++appsOpened_; };
        }
        inputs.nothingSelected = !allowList_ && sites_.empty();
        if (allowList_) {
            inputs.allowAllWebsites = viewkit::Binding<bool>([this] { return allowAll_; },
                                                             [this](bool on) {
                                                                 changes_->sendWillChange();
                                                                 allowAll_ = on;
                                                             });
            inputs.allowedApps = viewkit::Binding<std::vector<BlockedAppInfo>>([this] { return allowedApps_; },
                                                                               [this](std::vector<BlockedAppInfo> apps) {
                                                                                   changes_->sendWillChange();
                                                                                   allowedApps_ = apps;
                                                                               });
        }
        inputs.installedBrowsers = [] { return std::vector{app("org.mozilla.firefox", "Firefox")}; };
        return viewkit::Make<KivoWebsitesCard>(std::move(inputs));
    }
    void type(const QString& text) { host_->findLabel("Website").typeText(text); }
    QString field() { return host_->findLabel("Website").text(); }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }

    // Any write the card makes, or the test makes behind its back, redraws it.
    void edit(const std::function<void()>& change) {
        changes_->sendWillChange();
        change();
        host_->update();
    }

    std::shared_ptr<ObservableObject> changes_ = std::make_shared<ObservableObject>();
    bool allowList_ = false;
    bool allowAll_ = false;
    bool refuse_ = false;
    bool withApps_ = true;
    std::optional<QString> appsValue_;
    std::vector<QString> sites_;
    std::vector<BlockedAppInfo> allowedApps_;
    int writes_ = 0;
    int appsOpened_ = 0;
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(KivoWebsitesCardTest, ABlockListTakesTypedSitesAsTypedAndRemovesEveryCopy) {
    auto& card = open(false);
    EXPECT_TRUE(card.findText("No websites or apps selected"));
    EXPECT_FALSE(card.findLabel("Add").isEnabled()) << "nothing typed";
    expectGolden(card, "websites_card_nothing_selected");

    type(QStringLiteral("  "));
    card.pressKey(Key::Return);
    EXPECT_EQ(writes_, 0) << "blanks never reach the list";
    EXPECT_FALSE(card.findLabel("Add").isEnabled());

    type(QStringLiteral("Reddit.com  "));
    card.pressKey(Key::Return);
    EXPECT_EQ(sites_, std::vector{QStringLiteral("Reddit.com")}) << "trimmed, but kept as typed";
    EXPECT_EQ(field(), QString());
    type(QStringLiteral("  Reddit.com  "));
    card.findLabel("Add").tap();
    EXPECT_EQ(sites_.size(), 1u) << "the same text is not added twice";
    EXPECT_EQ(field(), QString()) << "yet the field is emptied";
    type(QStringLiteral("reddit.com"));
    card.pressKey(Key::Return);
    EXPECT_EQ(sites_.size(), 2u) << "another spelling is another entry";

    edit([this] {
        sites_.push_back(QStringLiteral("Reddit.com"));
        sites_.push_back(QStringLiteral("a-very-long-host-name-that-cannot-fit-in-the-row.example.com/with/a/long/path/too"));
        appsValue_ = QStringLiteral("Chat, Games");
    });
    EXPECT_TRUE(card.findText("4 websites"));
    expectGolden(card, "websites_card_block");
    card.findLabel("Remove Reddit.com").tap();
    EXPECT_EQ(sites_.size(), 2u) << "both copies go in one write";
    card.findText("Apps").tap();
    EXPECT_EQ(appsOpened_, 1);
}

TEST_F(KivoWebsitesCardTest, ARefusedWriteLeavesTheStoredListAndClearsTheField) {
    sites_ = {QStringLiteral("youtube.com")};
    refuse_ = true;
    auto& card = open(false);
    type(QStringLiteral("reddit.com"));
    card.pressKey(Key::Return);
    EXPECT_EQ(writes_, 1);
    EXPECT_FALSE(card.findText("reddit.com"));
    EXPECT_EQ(field(), QString());
    card.findLabel("Remove youtube.com").tap();
    EXPECT_TRUE(card.findText("youtube.com"));
}

TEST_F(KivoWebsitesCardTest, AnAllowListCanOpenEveryWebsiteAndPointsAtTheBrowser) {
    allowAll_ = true;
    appsValue_ = QStringLiteral("Select apps");
    auto& card = open(true);
    EXPECT_TRUE(card.findText("All websites"));
    EXPECT_FALSE(card.findLabel("Website")) << "no field while every site is open";
    EXPECT_TRUE(card.findText("Your browser is blocked too unless you add it to the allowed apps."));
    expectGolden(card, "websites_card_allow_all");

    card.find(viewkit::testing::Query::predicate(QStringLiteral("the allow-all switch"),
                                                 [](const viewkit::Element& e) { return e.kind() == viewkit::NodeKind::Toggle; }))
        .tap();
    EXPECT_FALSE(allowAll_);
    EXPECT_TRUE(card.findLabel("Add a website, like wikipedia.org"));
    EXPECT_FALSE(card.findText("Your browser is blocked too unless you add it to the allowed apps.")) << "no site in play";
    type(QStringLiteral("two words"));
    EXPECT_FALSE(card.findText("Your browser is blocked too unless you add it to the allowed apps."));
    card.findLabel("Website").focus();
    for (int i = 0; i < 9; ++i) {
        card.pressKey(Key::Backspace);
    }
    type(QStringLiteral("docs.example"));
    EXPECT_TRUE(card.findText("Your browser is blocked too unless you add it to the allowed apps.")) << "before Add";
    card.pressKey(Key::Return);
    EXPECT_TRUE(card.findText("Allow"));
    expectGolden(card, "websites_card_allow_list");
    // A card opened afresh shows what was added.
    open(true);

    host_->findLabel("Allow Firefox").tap();
    EXPECT_FALSE(host_->findText("Your browser is blocked too unless you add it to the allowed apps."));
}

TEST_F(KivoWebsitesCardTest, WithoutAnAppsActionThereIsNoAppsRow) {
    appsValue_ = QStringLiteral("None");
    withApps_ = false;
    auto& card = open(false);
    EXPECT_FALSE(card.findText("Apps"));
}

}  // namespace
}  // namespace plumloft
