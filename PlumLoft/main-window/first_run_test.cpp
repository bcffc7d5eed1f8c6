#include "PlumLoft/main-window/first_run.h"

#include <gtest/gtest.h>

#include "PlumLoft/websites-home/testing/home_fixture.h"

namespace plumloft {
namespace {

class FirstRunTest : public testing::HomeFixture {
protected:
    FirstRunModel& makeModel(const std::vector<RizovOdurivInstance>& stored = {}) {
        startHome(stored);
        model_ = std::make_unique<FirstRunModel>(*engine_, sharedDefaults(), [this] { ++finishes_; });
        return *model_;
    }
    std::vector<QString> patterns(size_t position) const {
        std::vector<QString> list;
        for (const auto& rule : engine_->rizovOdurivInstances->at(position).customSites) {
            list.push_back(rule.pattern);
        }
        return list;
    }
    size_t countEvents(const QString& name) const {
        const auto names = eventNamesSent();
        return static_cast<size_t>(std::count(names.begin(), names.end(), name));
    }

    std::unique_ptr<FirstRunModel> model_;
    int finishes_ = 0;
};

TEST_F(FirstRunTest, WhetherTheFirstRunShows) {
    RizovOdurivInstance appsOnly;
    appsOnly.apps.push_back(BlockedAppInfo::make(QStringLiteral("/usr/share/applications/x.desktop"), QStringLiteral("X"),
                                                 QStringLiteral("org.example.x")));
    const auto withSite = groupWithSites({QStringLiteral("news.example")});
    struct Case {
        const char* name;
        std::vector<RizovOdurivInstance> groups;
        bool force;
        bool shows;
    };
    const Case cases[] = {
        {"no groups", {}, false, true},
        {"apps only", {appsOnly}, false, true},
        {"a website rule", {appsOnly, withSite}, false, false},
        {"forced", {withSite}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sharedDefaults().removeAll();
        GroupListDocument::save(sharedDefaults(), c.groups);
        if (c.force) {
            sharedDefaults().setBool(QString::fromLatin1(kFirstRunForceShowKey), true);
        }
        EXPECT_EQ(shouldShowFirstRun(sharedDefaults(), nullptr), c.shows);
        EXPECT_EQ(sharedDefaults().boolForKey(QString::fromLatin1(kFirstRunCompletedKey)), !c.shows);
    }
    // An unreadable stored list counts as no groups.
    sharedDefaults().removeAll();
    sharedDefaults().setData(QStringLiteral("rizovOdurivInstances"), QByteArray("{not json"));
    EXPECT_TRUE(shouldShowFirstRun(sharedDefaults(), nullptr));
}

TEST_F(FirstRunTest, ContinueSavesTheThreePreselectedSitesIntoANewGroup) {
    FirstRunModel& model = makeModel();
    ASSERT_EQ(model.sites->size(), 10u);
    EXPECT_EQ(model.pickedSites(),
              (std::vector<QString>{QStringLiteral("youtube.com"), QStringLiteral("reddit.com"), QStringLiteral("x.com")}));
    model.continueFromWebsites();
    EXPECT_EQ(*model.step, FirstRunModel::Step::browsers);
    ASSERT_EQ(engine_->rizovOdurivInstances->size(), 1u);
    EXPECT_EQ(patterns(0), model.pickedSites());
    for (const auto& rule : engine_->rizovOdurivInstances->front().customSites) {
        EXPECT_EQ(rule.ruleType, URLRuleType::contains);
        EXPECT_EQ(rule.action, RuleAction::block);
    }
    EXPECT_EQ(*engine_->index, 0);
    EXPECT_TRUE(log().contains(QStringLiteral("First run: group 1 now limits 3 websites")));
    EXPECT_EQ(countEvents(QStringLiteral("siteAdded")), 3u);
    // Stored, so a later start finds an existing user.
    EXPECT_FALSE(shouldShowFirstRun(sharedDefaults(), nullptr));
}

TEST_F(FirstRunTest, SitesGoToTheFirstEmptyGroupAndBackThenContinueReplacesThem) {
    RizovOdurivInstance appsOnly;
    appsOnly.apps.push_back(BlockedAppInfo::make(QStringLiteral("/a.desktop"), QStringLiteral("A"), QStringLiteral("org.a")));
    RizovOdurivInstance empty;
    FirstRunModel& model = makeModel({appsOnly, empty});
    model.continueFromWebsites();
    ASSERT_EQ(engine_->rizovOdurivInstances->size(), 2u);
    EXPECT_EQ(model.groupId, empty.id);
    EXPECT_EQ(patterns(1).size(), 3u);

    model.back();
    model.toggleSite(QStringLiteral("reddit.com"));
    model.continueFromWebsites();
    EXPECT_EQ(patterns(1), (std::vector<QString>{QStringLiteral("youtube.com"), QStringLiteral("x.com")}));
    EXPECT_EQ(countEvents(QStringLiteral("siteAdded")), 3u);
    EXPECT_EQ(countEvents(QStringLiteral("redesignFirstRunGroupSaved")), 2u);
}

TEST_F(FirstRunTest, TypedSitesAreNormalisedOrIgnored) {
    FirstRunModel& model = makeModel();
    model.newSite.set(QStringLiteral("  HTTPS://www.Example.com/ "));
    model.addTypedSite();
    EXPECT_EQ(model.sites->back(), QStringLiteral("example.com"));
    EXPECT_TRUE(model.picked->contains(QStringLiteral("example.com")));
    EXPECT_TRUE(model.newSite->isEmpty());

    model.toggleSite(QStringLiteral("twitch.tv"));
    model.toggleSite(QStringLiteral("twitch.tv"));
    model.newSite.set(QStringLiteral("twitch.tv"));
    model.addTypedSite();
    EXPECT_EQ(model.sites->size(), 11u);
    EXPECT_TRUE(model.picked->contains(QStringLiteral("twitch.tv")));

    model.newSite.set(QStringLiteral("not a site"));
    EXPECT_TRUE(model.typedSiteMessage().isEmpty()) << "nothing is said before the text is offered";
    model.addTypedSite();
    EXPECT_EQ(*model.newSite, QStringLiteral("not a site"));
    EXPECT_EQ(model.sites->size(), 11u);
    EXPECT_EQ(model.typedSiteMessage(),
              QStringLiteral("\u201Cnot a site\u201D is not a website address. Type one like example.com."));
    model.newSite.set(QStringLiteral("not a sit"));
    EXPECT_TRUE(model.typedSiteMessage().isEmpty()) << "editing the text clears the message";
    model.newSite.set(QStringLiteral("   "));
    model.addTypedSite();
    EXPECT_TRUE(model.typedSiteMessage().isEmpty()) << "blank is nothing typed";
}

// Continue does not drop typed text that is no website: the step stays, saying why, and nothing is saved.
TEST_F(FirstRunTest, ContinueWithTypedTextThatIsNoWebsiteStaysAndSaysWhy) {
    FirstRunModel& model = makeModel();
    model.newSite.set(QStringLiteral("my site"));
    ASSERT_TRUE(model.continueEnabled()) << "the preselected sites allow it";
    model.continueFromWebsites();
    EXPECT_EQ(*model.step, FirstRunModel::Step::websites);
    EXPECT_TRUE(engine_->rizovOdurivInstances->empty());
    EXPECT_FALSE(model.typedSiteMessage().isEmpty());

    model.newSite.set(QString());
    model.continueFromWebsites();
    EXPECT_EQ(*model.step, FirstRunModel::Step::browsers);
}

TEST_F(FirstRunTest, TypedSiteAloneEnablesContinueAndIsSaved) {
    FirstRunModel& model = makeModel();
    for (const QString& site : model.pickedSites()) {
        model.toggleSite(site);
    }
    EXPECT_FALSE(model.continueEnabled());
    model.skipWebsites();
    EXPECT_EQ(*model.step, FirstRunModel::Step::browsers);
    EXPECT_TRUE(engine_->rizovOdurivInstances->empty());
    EXPECT_TRUE(log().contains(QStringLiteral("First run: websites skipped")));

    model.back();
    model.newSite.set(QStringLiteral("focus.example"));
    EXPECT_TRUE(model.continueEnabled());
    model.continueFromWebsites();
    ASSERT_EQ(engine_->rizovOdurivInstances->size(), 1u);
    EXPECT_EQ(patterns(0), std::vector<QString>{QStringLiteral("focus.example")});
}

TEST_F(FirstRunTest, TenGroupsWithoutAnEmptyOneCreateNothing) {
    std::vector<RizovOdurivInstance> ten;
    for (int i = 0; i < 10; ++i) {
        ten.push_back(groupWithSites({QStringLiteral("s%1.example").arg(i)}));
    }
    FirstRunModel& model = makeModel(ten);
    model.continueFromWebsites();
    EXPECT_EQ(*model.step, FirstRunModel::Step::browsers);
    EXPECT_EQ(engine_->rizovOdurivInstances->size(), 10u);
    EXPECT_FALSE(model.groupId.has_value());
    EXPECT_TRUE(log().contains(QStringLiteral("Add websites ignored: 10 groups")));
}

TEST_F(FirstRunTest, FinishMarksCompletedAndRemovesTheForceKey) {
    FirstRunModel& model = makeModel();
    sharedDefaults().setBool(QString::fromLatin1(kFirstRunForceShowKey), true);
    model.finish(true);
    EXPECT_EQ(finishes_, 1);
    EXPECT_TRUE(sharedDefaults().boolForKey(QString::fromLatin1(kFirstRunCompletedKey)));
    EXPECT_FALSE(sharedDefaults().contains(QString::fromLatin1(kFirstRunForceShowKey)));
    EXPECT_TRUE(log().contains(QStringLiteral("First run finished (browsers skipped)")));
    const auto completed = events(QStringLiteral("redesignFirstRunCompleted"));
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].properties->value(QStringLiteral("browsersSkipped")), true);
}

}  // namespace
}  // namespace plumloft
