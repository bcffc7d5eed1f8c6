#include "PlumLoft/daily-goal-ui/daily_goal_productive_picker_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"

namespace plumloft {
namespace {

class DailyGoalProductivePickerTest : public testing::DailyGoalUiFixture {
protected:
    std::vector<QString> hosts() const {
        std::vector<QString> list;
        for (const auto& chip : picker_.siteChips()) {
            list.push_back(chip.host);
        }
        return list;
    }

    RizovOdurivGlobalSettings global_;
    DailyGoalProductivePickerModel picker_{settings(), apps_, &global_};
    // The app-wide settings report their defaults when they are made.
    const size_t eventsBefore_ = events().size();
};

TEST_F(DailyGoalProductivePickerTest, ListsInstalledSuggestionsThenAddedApplications) {
    EXPECT_EQ(picker_.installed(), (std::vector<QString>{"com.microsoft.VSCode", "org.gnome.Terminal"})) << "in table order";
    settings().setAddedApps({QStringLiteral("org.gnome.Terminal"), QStringLiteral("org.example.Gone")});
    using Tile = DailyGoalProductivePickerModel::AppTile;
    EXPECT_EQ(picker_.appTiles(), (std::vector<Tile>{{"com.microsoft.VSCode", "Visual Studio Code", true},
                                                     {"org.gnome.Terminal", "Terminal", false},
                                                     {"org.example.Gone", "org.example.Gone", false}}));

    FakeWorkspace empty;
    DailyGoalApps none(empty, QString());
    settings().setAddedApps({});
    EXPECT_TRUE(DailyGoalProductivePickerModel(settings(), none, nullptr).appTiles().empty()) << "only the add tile is left";
}

TEST_F(DailyGoalProductivePickerTest, ChipsAndToggles) {
    const std::vector<DailyGoalProductivePickerModel::SiteChip> chips = picker_.siteChips();
    ASSERT_EQ(chips.size(), 12u);
    EXPECT_EQ(chips[4].label, "GitHub");
    EXPECT_TRUE(chips[4].isProductive);
    EXPECT_EQ(chips[0].label, "Google Docs");
    EXPECT_FALSE(chips[0].isProductive);

    picker_.toggleSite(QStringLiteral("docs.google.com"));
    picker_.toggleApp(QStringLiteral("org.gnome.Terminal"));
    EXPECT_EQ(settings().productiveSites(), (QStringList{"github.com", "docs.google.com"}));
    EXPECT_EQ(settings().productiveApps(), (QStringList{"com.microsoft.VSCode", "org.gnome.Terminal"}));
    picker_.toggleSite(QStringLiteral("github.com"));
    EXPECT_EQ(settings().productiveSites(), (QStringList{"docs.google.com"}));
    EXPECT_EQ(hosts().size(), 12u) << "unmarking keeps the chip";
    EXPECT_EQ(events().size(), eventsBefore_) << "the picker sends no event";
}

TEST_F(DailyGoalProductivePickerTest, AddsATypedWebsite) {
    struct Case {
        const char* typed;
        bool taken;
        const char* host;
    };
    const Case cases[] = {
        {"  HTTPS://WWW.Example.com:8080/path?q=1 ", true, "example.com"},
        {"news.ycombinator.com", true, "news.ycombinator.com"},
        {"*.wiki.example.org", true, "wiki.example.org"},
        {"has space.com", false, nullptr},
        {"localhost", false, nullptr},
        {"ex*ample.com", false, nullptr},
        {"   ", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        picker_.setNewSite(QString::fromLatin1(c.typed));
        EXPECT_EQ(picker_.submitNewSite(), c.taken);
        if (c.taken) {
            EXPECT_EQ(picker_.newSite(), QString());
            EXPECT_EQ(settings().addedSites().last(), c.host);
            EXPECT_EQ(settings().productiveSites().last(), c.host);
            EXPECT_EQ(hosts().back(), c.host);
        } else {
            EXPECT_EQ(picker_.newSite(), QString::fromLatin1(c.typed)) << "kept for correcting";
        }
    }
    EXPECT_EQ(settings().addedSites(), (QStringList{"example.com", "news.ycombinator.com", "wiki.example.org"}));

    // A suggestion or a site added before is not added again, and it is marked, never unmarked.
    for (const char* typed : {"docs.google.com", "https://example.com/"}) {
        picker_.setNewSite(QString::fromLatin1(typed));
        EXPECT_TRUE(picker_.submitNewSite());
        picker_.setNewSite(QString::fromLatin1(typed));
        EXPECT_TRUE(picker_.submitNewSite());
    }
    EXPECT_EQ(settings().addedSites().size(), 3);
    EXPECT_TRUE(settings().productiveSites().contains("docs.google.com"));
    EXPECT_EQ(settings().productiveSites().last(), "example.com");
}

TEST_F(DailyGoalProductivePickerTest, ChoosingAnApplication) {
    picker_.willChooseApplication();
    EXPECT_TRUE(*global_.processingOnSubWindow);
    picker_.applicationChosen(std::nullopt);
    EXPECT_TRUE(*global_.processingOnSubWindow) << "cleared two seconds later";
    loop_.advance(2.0);
    EXPECT_FALSE(*global_.processingOnSubWindow);
    EXPECT_TRUE(settings().addedApps().isEmpty());

    struct Case {
        const char* chosen;
        QStringList addedApps;
    };
    const Case cases[] = {
        {"org.gnome.Terminal", {}},
        {"com.tinyspeck.slackmacgap", {"com.tinyspeck.slackmacgap"}},
        {"com.tinyspeck.slackmacgap", {"com.tinyspeck.slackmacgap"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        picker_.willChooseApplication();
        picker_.applicationChosen(QString::fromLatin1(c.chosen));
        EXPECT_EQ(settings().addedApps(), c.addedApps);
        EXPECT_EQ(settings().productiveApps().last(), c.chosen);
    }
    EXPECT_EQ(events().size(), eventsBefore_);
}

TEST_F(DailyGoalProductivePickerTest, SummaryText) {
    struct Case {
        QStringList apps;
        QStringList sites;
        const char* text;
    };
    const Case cases[] = {
        {{}, {}, "None"},
        {{"a"}, {}, "1 app"},
        {{}, {"a.com"}, "1 website"},
        {{"a", "b"}, {"a.com"}, "2 apps, 1 website"},
        {{}, {"a.com", "b.com", "c.com"}, "3 websites"},
    };
    for (const Case& c : cases) {
        settings().setProductiveApps(c.apps);
        settings().setProductiveSites(c.sites);
        EXPECT_EQ(productiveSummaryText(settings()), c.text);
    }
}

}  // namespace
}  // namespace plumloft
