#include "PlumLoft/group-editor/url_rule_list_model.h"

#include <gtest/gtest.h>

#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

// The older rule list over a list the test owns, recording every change it reports.
class URLRuleListModelTest : public ::testing::Test {
protected:
    URLRuleListModelTest() {
        Logger::setClients(&profile_, &selfHosted_);
        list_ = std::make_unique<URLRuleListModel>(
            URLRuleListModel::Owner{[this] { return rules_; },
                                    [this](std::vector<MatchedSiteInfo> rules, const RuleListChange& change) {
                                        rules_ = std::move(rules);
                                        changes_.push_back(change);
                                    },
                                    [this](const QString& id) { deleted_.push_back(id); }, [this] { return allowList_; }});
    }
    ~URLRuleListModelTest() override { Logger::setClients(nullptr, nullptr); }

    size_t siteAddedCount() const {
        size_t count = 0;
        for (const auto& event : profile_.events()) {
            count += event.name == QLatin1String("siteAdded");
        }
        return count;
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    std::vector<MatchedSiteInfo> rules_;
    std::vector<RuleListChange> changes_;
    std::vector<QString> deleted_;
    bool allowList_ = false;
    std::unique_ptr<URLRuleListModel> list_;
};

TEST_F(URLRuleListModelTest, QuickAddChecksTrimsAndSettles) {
    rules_ = {MatchedSiteInfo::make(URLRuleType::exact, QStringLiteral("shop.test"), RuleAction::block)};
    struct Case {
        const char* typed;
        bool added;
        const char* message;
    };
    const Case cases[] = {
        {"   ", false, "Enter a website or key text to add a rule"},
        {"  news.test  ", true, ""},
        {"news.test", false, "A rule with this pattern already exists."},
        {"NEWS.test", true, ""},
        {"shop.test", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t before = rules_.size();
        list_->quickPattern = QString::fromUtf8(c.typed);
        list_->quickAdd();
        EXPECT_EQ(list_->quickAddValidationMessage(), QString::fromUtf8(c.message));
        ASSERT_EQ(rules_.size(), before + (c.added ? 1 : 0));
        if (!c.added) {
            EXPECT_EQ(list_->quickPattern, QString::fromUtf8(c.typed)) << "the field keeps its text";
            continue;
        }
        EXPECT_EQ(rules_.back().pattern, QString::fromUtf8(c.typed).trimmed());
        EXPECT_EQ(rules_.back().action, RuleAction::block);
        EXPECT_EQ(changes_.back().kind, RuleListChange::Kind::added);
        EXPECT_TRUE(list_->isProcessingAdd());
        list_->quickAdd();
        EXPECT_EQ(rules_.size(), before + 1) << "a second Return while it settles adds nothing";
        loop_.advance(URLRuleListModel::kQuickAddSettleSeconds);
        EXPECT_FALSE(list_->isProcessingAdd());
        EXPECT_EQ(list_->quickPattern, QString());
    }
    EXPECT_EQ(siteAddedCount(), 3u);
    EXPECT_EQ(list_->rows().front().pattern, QStringLiteral("shop.test")) << "newest first";
    EXPECT_EQ(rules_.front().pattern, QStringLiteral("shop.test")) << "the stored order stays";
}

TEST_F(URLRuleListModelTest, AllowListModeAddsAllowRulesUnderTheAllSitesRow) {
    allowList_ = true;
    EXPECT_TRUE(list_->showsAllSitesRow());
    list_->quickPattern = QStringLiteral("docs.test");
    list_->quickAdd();
    EXPECT_EQ(rules_.back().action, RuleAction::allow);
    list_->beginNewAdvancedRule();
    EXPECT_EQ(list_->makeEditorForm().action, RuleAction::allow);
}

TEST_F(URLRuleListModelTest, EditsReplaceTheRuleInPlaceAndUntouchedEditsWriteNothing) {
    const MatchedSiteInfo prefix =
        MatchedSiteInfo::make(URLRuleType::prefix, QStringLiteral("https://a.test/"), RuleAction::block);
    const MatchedSiteInfo other = MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("b.test"), RuleAction::block);
    rules_ = {prefix, other};

    list_->beginEditing(prefix);
    ASSERT_TRUE(list_->showingAdvancedEditor());
    RuleEditorForm form = list_->makeEditorForm();
    EXPECT_EQ(form.ruleType, URLRuleType::prefix);
    list_->applyEditorResult(*form.result());
    EXPECT_FALSE(list_->showingAdvancedEditor());
    EXPECT_TRUE(changes_.empty()) << "an untouched editor is no change";

    form.action = RuleAction::allow;
    list_->applyEditorResult(*form.result());
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(changes_[0].kind, RuleListChange::Kind::edited);
    EXPECT_EQ(changes_[0].previous->id, prefix.id);
    EXPECT_EQ(rules_[0].action, RuleAction::allow);
    EXPECT_EQ(rules_[0].ruleType, URLRuleType::prefix);
    EXPECT_EQ(rules_[1], other);
    EXPECT_EQ(siteAddedCount(), 0u);

    // The edited rule went away meanwhile: the result is added as a new rule.
    rules_ = {other};
    list_->applyEditorResult(*form.result());
    EXPECT_EQ(changes_.back().kind, RuleListChange::Kind::added);
    EXPECT_EQ(rules_.size(), 2u);
    EXPECT_EQ(siteAddedCount(), 1u);
}

TEST_F(URLRuleListModelTest, DeletingIsTheOwnersAndDoesNothingWithoutOne) {
    list_->deleteRule(QStringLiteral("R1"));
    EXPECT_EQ(deleted_, std::vector<QString>{QStringLiteral("R1")});

    URLRuleListModel without(
        {[] { return std::vector<MatchedSiteInfo>{}; }, [](auto, const auto&) {}, nullptr, [] { return false; }});
    without.deleteRule(QStringLiteral("R1"));
    EXPECT_EQ(deleted_.size(), 1u);
}

}  // namespace
}  // namespace plumloft
