#include "PlumLoft/daily-goal-ui/daily_goal_item_names.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "platform/workspace/fake_workspace.h"
#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

class DailyGoalItemNamesTest : public ::testing::Test {
protected:
    DailyGoalItemNamesTest() { DailyGoalApps::setShared(&apps_); }
    ~DailyGoalItemNamesTest() override { DailyGoalApps::setShared(nullptr); }

    void install(const char* bundleId, const char* name) {
        workspace_.addInstalled(
            {QString::fromLatin1(bundleId), QString::fromUtf8(name),
             QStringLiteral("/usr/share/applications/") + QString::fromLatin1(bundleId) + QStringLiteral(".desktop"), QString()});
    }

    FakeWorkspace workspace_;
    DailyGoalApps apps_{workspace_, QStringLiteral("com.quenbrook.plumloftapp")};
};

TEST_F(DailyGoalItemNamesTest, NamesApplicationsBrowsersAndSites) {
    install("com.google.Chrome", "Google Chrome");
    install("com.brave.Browser", "Brave Browser");
    install("com.google.Chrome.canary", "Google Chrome Canary");
    install("com.apple.Safari", "Safari");
    install("com.microsoft.edgemac", "Microsoft Edge");
    install("company.thebrowser.Browser", "Google Browser");
    install("org.mozilla.firefox", "Firefox");
    install("org.gnome.Terminal", "Terminal");
    install("org.example.Bundle", "Bundle.app");
    install("org.example.Upper", "Shout.APP");
    struct Case {
        ScreenTimeItem item;
        const char* name;
    };
    const Case cases[] = {
        {ScreenTimeItem::app("com.google.Chrome"), "Chrome, other pages"},
        {ScreenTimeItem::app("com.brave.Browser"), "Brave, other pages"},
        {ScreenTimeItem::app("com.google.Chrome.canary"), "Chrome Canary, other pages"},
        {ScreenTimeItem::app("com.apple.Safari"), "Safari, other pages"},
        {ScreenTimeItem::app("com.microsoft.edgemac"), "Microsoft Edge, other pages"},
        // Each trim once, in order: what is left after "Google " no longer ends in " Browser".
        {ScreenTimeItem::app("company.thebrowser.Browser"), "Browser, other pages"},
        // Its tabs are recorded here as the others' are.
        {ScreenTimeItem::app("org.mozilla.firefox"), "Firefox, other pages"},
        {ScreenTimeItem::app("com.operasoftware.Opera"), "com.operasoftware.Opera, other pages"},
        {ScreenTimeItem::app("org.gnome.Terminal"), "Terminal"},
        {ScreenTimeItem::app("org.example.Bundle"), "Bundle"},
        {ScreenTimeItem::app("org.example.Upper"), "Shout.APP"},
        {ScreenTimeItem::app("org.example.Missing"), "org.example.Missing"},
        {ScreenTimeItem::site("reddit.com"), "reddit.com"},
        {ScreenTimeItem::site("youtube.com/@veritasium"), "YouTube \u00B7 @veritasium"},
        {ScreenTimeItem::site("youtube.com/@"), "YouTube \u00B7 @"},
        {ScreenTimeItem::site("youtube.com/playlist?list=PL123"), "YouTube playlist"},
        {ScreenTimeItem::site("youtube.com/"), "youtube.com/"},
        {ScreenTimeItem::site("youtube.com/channel/UC1"), "youtube.com/channel/UC1"},
        {ScreenTimeItem::site("YouTube.com/@veritasium"), "YouTube.com/@veritasium"},
        {ScreenTimeItem::site("m.youtube.com/@veritasium"), "m.youtube.com/@veritasium"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.key().toStdString());
        EXPECT_EQ(dailyGoalItemName(c.item), QString::fromUtf8(c.name));
    }
}

// One lookup per identifier for the life of the process: an application installed (or renamed) later keeps the
// first answer.
TEST_F(DailyGoalItemNamesTest, LooksAnApplicationUpOnce) {
    EXPECT_EQ(appDisplayName(QStringLiteral("org.example.Later")), "org.example.Later");
    install("org.example.Later", "Later");
    EXPECT_EQ(appDisplayName(QStringLiteral("org.example.Later")), "org.example.Later");

    install("org.example.Editor", "Editor");
    const int before = workspace_.applicationLookups;
    EXPECT_EQ(appDisplayName(QStringLiteral("org.example.Editor")), "Editor");
    EXPECT_EQ(appDisplayName(QStringLiteral("org.example.Editor")), "Editor");
    EXPECT_EQ(workspace_.applicationLookups, before + 1);
}

// PlumLoft itself and programs known by their window class have no desktop entry to name them: they are named as
// they run, like every other application, not by their identifier.
TEST_F(DailyGoalItemNamesTest, AnApplicationWithoutADesktopEntryIsNamedAsItRuns) {
    workspace_.launch({QStringLiteral("com.quenbrook.plumloftapp"), QStringLiteral("PlumLoft"), 4242, std::nullopt, std::nullopt,
                       std::nullopt});
    workspace_.launch({QStringLiteral("XEyes"), QStringLiteral("XEyes"), 4343, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(dailyGoalItemName(ScreenTimeItem::app("com.quenbrook.plumloftapp")), "PlumLoft");
    EXPECT_EQ(dailyGoalItemName(ScreenTimeItem::app("XEyes")), "XEyes");
    EXPECT_EQ(dailyGoalItemName(ScreenTimeItem::app("org.example.Gone")), "org.example.Gone");
}

TEST_F(DailyGoalItemNamesTest, WithoutApplicationsInstalledNamesByIdentifier) {
    install("org.gnome.Terminal", "Terminal");
    DailyGoalApps::setShared(nullptr);
    EXPECT_EQ(appDisplayName(QStringLiteral("org.gnome.Terminal")), "org.gnome.Terminal");
    EXPECT_EQ(appDisplayName(QString()), QString());
}

}  // namespace
}  // namespace plumloft
