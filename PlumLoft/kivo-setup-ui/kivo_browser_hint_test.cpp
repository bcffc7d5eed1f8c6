#include "PlumLoft/kivo-setup-ui/kivo_browser_hint.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/workspace/fake_workspace.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

BlockedAppInfo hintApp(const char* bundle, const char* name = "App") {
    return BlockedAppInfo::make(QString(), QString::fromLatin1(name), QString::fromLatin1(bundle));
}

TEST(KivoBrowserTest, OnlyAKnownBrowserIdSpelledExactlyCounts) {
    struct Case {
        std::vector<BlockedAppInfo> apps;
        bool includesBrowser;
        const char* why;
    };
    const Case cases[] = {
        {{}, false, "nothing allowed"},
        {{hintApp("org.example.Notes"), hintApp("com.apple.Safari")}, true, "a known browser among others"},
        {{hintApp("org.mozilla.firefox")}, true, "the extension browser"},
        {{hintApp("com.apple.safari")}, false, "another spelling"},
        {{hintApp("org.gnome.Epiphany")}, false, "a browser the list does not know"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(appsIncludeBrowser(c.apps), c.includesBrowser) << c.why;
    }
}

TEST(KivoBrowserTest, InstalledBrowsersComeInTheKnownOrderNamedByTheirEntries) {
    FakeWorkspace workspace;
    workspace.addInstalled({QStringLiteral("org.mozilla.firefox"), QString(), QStringLiteral("/apps/firefox-esr.desktop"), {}});
    workspace.addInstalled(
        {QStringLiteral("org.example.Notes"), QStringLiteral("Notes"), QStringLiteral("/apps/notes.desktop"), {}});
    workspace.addInstalled({QStringLiteral("com.google.Chrome"),
                            QStringLiteral("Google Chrome"),
                            QStringLiteral("/apps/google-chrome.desktop"),
                            {}});

    const std::vector<BlockedAppInfo> expected{
        BlockedAppInfo::make(QStringLiteral("/apps/google-chrome.desktop"), QStringLiteral("Google Chrome"),
                             QStringLiteral("com.google.Chrome")),
        BlockedAppInfo::make(QStringLiteral("/apps/firefox-esr.desktop"), QStringLiteral("firefox-esr"),
                             QStringLiteral("org.mozilla.firefox"))};
    EXPECT_EQ(installedBrowsers(workspace), expected) << "an entry without a name is named by its file";
    EXPECT_EQ(installedAppInfo(workspace, QStringLiteral("com.apple.Safari")), std::nullopt);
}

class KivoBrowserHintTest : public testing::KivoScreenTest {
protected:
    std::unique_ptr<HeadlessHost> hint(KivoBrowserHint::Look look, viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark) {
        const viewkit::Binding<std::vector<BlockedAppInfo>> allowed([this] { return allowed_; },
                                                                    [this](std::vector<BlockedAppInfo> apps) {
                                                                        allowed_ = apps;
                                                                        ++writes_;
                                                                    });
        return std::make_unique<HeadlessHost>(
            [=, this] {
                return viewkit::Make<KivoBrowserHint>(allowed, look, [this] { return installed_; })
                    .padding(16)
                    .frame({.maxWidth = viewkit::kInfinity,
                            .maxHeight = viewkit::kInfinity,
                            .alignment = viewkit::Alignment::topLeading()})
                    .background(viewkit::View(viewkit::Rectangle())
                                    .foregroundColor(look == KivoBrowserHint::Look::card ? DSColor::bgSecondary()
                                                                                         : *theme_->lightBackgroundColor))
                    .environmentObject(theme_)
                    .colorScheme(scheme);
            },
            QSizeF(420, 110), plumloft::testing::appEnvironment(scheme));
    }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }

    std::vector<BlockedAppInfo> allowed_{hintApp("org.example.Notes", "Notes")};
    std::vector<BlockedAppInfo> installed_{hintApp("com.google.Chrome", "Google Chrome"),
                                           hintApp("org.mozilla.firefox", "Firefox")};
    int writes_ = 0;
    std::shared_ptr<AppConfig> theme_ = std::make_shared<AppConfig>();
};

TEST_F(KivoBrowserHintTest, ABrowserButtonAllowsThatBrowserAndTheHintGoes) {
    auto card = hint(KivoBrowserHint::Look::card);
    EXPECT_TRUE(card->findText("Your browser is blocked too unless you add it to the allowed apps."));
    ASSERT_TRUE(card->findLabel("Allow Google Chrome"));
    ASSERT_TRUE(card->findLabel("Allow Firefox"));
    expectGolden(*card, "browser_hint_card");

    card->findLabel("Allow Firefox").tap();
    ASSERT_EQ(allowed_.size(), 2u);
    EXPECT_EQ(allowed_.back().appBundle, QStringLiteral("org.mozilla.firefox")) << "appended at the end";
    EXPECT_EQ(allowed_.front().appBundle, QStringLiteral("org.example.Notes"));

    auto again = hint(KivoBrowserHint::Look::card);
    EXPECT_FALSE(again->findText("Your browser is blocked too unless you add it to the allowed apps."));
    EXPECT_EQ(writes_, 1);
}

TEST_F(KivoBrowserHintTest, WithoutAnInstalledBrowserTheTextStandsAlone) {
    installed_.clear();
    auto form = hint(KivoBrowserHint::Look::form);
    EXPECT_TRUE(form->findText("Your browser is blocked too unless you add it to the allowed apps."));
    EXPECT_FALSE(form->findLabel("Allow Google Chrome"));
}

TEST_F(KivoBrowserHintTest, TheFormLook) {
    expectGolden(*hint(KivoBrowserHint::Look::form), "browser_hint_form");
}

}  // namespace
}  // namespace plumloft
