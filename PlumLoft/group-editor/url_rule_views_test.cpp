#include <gtest/gtest.h>

#include "PlumLoft/group-editor/url_rule_editor_view.h"
#include "PlumLoft/group-editor/url_rule_input_view.h"
#include "PlumLoft/group-editor/url_rule_row_view.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/testing/temporary_home.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using viewkit::Key;
using viewkit::Make;
using viewkit::View;
using viewkit::testing::HeadlessHost;
using viewkit::testing::Node;
using viewkit::testing::Query;

MatchedSiteInfo ruleInfo(URLRuleType type, const char* pattern, RuleAction action = RuleAction::block,
                         bool highPriority = false) {
    return MatchedSiteInfo::make(type, QString::fromUtf8(pattern), action, highPriority);
}

bool isSelected(const Node& node) {
    return node.accessibilityTraits() & viewkit::traits::selected;
}

class RuleViewsTest : public ::testing::Test {
protected:
    RuleViewsTest() { testing::registerScreenResources(); }

    HeadlessHost& mount(std::function<View()> root, QSizeF size) {
        host_.reset();  // one run loop at a time
        host_ =
            std::make_unique<HeadlessHost>(std::move(root), size, plumloft::testing::appEnvironment(viewkit::ColorScheme::Dark));
        return *host_;
    }

    void expectGolden(const QString& name) { testing::expectMatchesGolden(*host_, __FILE__, name); }

    std::unique_ptr<HeadlessHost> host_;
};

// --- Rule rows ---

TEST_F(RuleViewsTest, ARowShowsTheButtonsOfItsActionsAndTheCrownOfAHighPriorityRule) {
    struct Case {
        const char* name;
        bool edit;
        bool remove;
        bool highPriority;
    };
    const Case cases[] = {
        {"as the tester shows it", false, false, false},
        {"delete only", false, true, false},
        {"both buttons, high priority", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int edits = 0;
        int deletes = 0;
        int focuses = 0;
        URLRuleRowActions actions{.onFocus = [&focuses] { ++focuses; }};
        if (c.edit) {
            actions.onEdit = [&edits] { ++edits; };
        }
        if (c.remove) {
            actions.onDelete = [&deletes] { ++deletes; };
        }
        const MatchedSiteInfo shown = ruleInfo(URLRuleType::prefix, "news.test/today", RuleAction::allow, c.highPriority);
        HeadlessHost& host = mount([&] { return URLRuleRowView(shown, actions); }, QSizeF(360, 60));
        EXPECT_TRUE(host.findText(QStringLiteral("news.test/today")));
        EXPECT_TRUE(host.findText(QStringLiteral("Allow")));
        EXPECT_TRUE(host.findText(QStringLiteral("Starts With")));
        EXPECT_EQ(bool(host.findLabel(QStringLiteral("High priority"))), c.highPriority);
        ASSERT_EQ(bool(host.findLabel(QStringLiteral("Edit rule"))), c.edit);
        ASSERT_EQ(bool(host.findLabel(QStringLiteral("Delete rule"))), c.remove);
        if (c.remove) {
            const Node trash = host.findLabel(QStringLiteral("Delete rule"));
            EXPECT_GT(trash.frame().right(), 300) << "the delete button stands at the right end";
            trash.tap();
            EXPECT_EQ(deletes, 1);
        }
        if (c.edit) {
            host.findLabel(QStringLiteral("Edit rule")).tap();
            EXPECT_EQ(edits, 1);
        }
        EXPECT_EQ(focuses, 0) << "clicks without keyboard focus report nothing";
    }
}

TEST_F(RuleViewsTest, EachButtonGainingTheFocusReportsIt) {
    int focuses = 0;
    const URLRuleRowActions actions{.onEdit = [] {}, .onDelete = [] {}, .onFocus = [&focuses] { ++focuses; }};
    HeadlessHost& host =
        mount([&] { return URLRuleRowView(ruleInfo(URLRuleType::contains, "news.test"), actions); }, QSizeF(360, 60));
    ASSERT_TRUE(host.findLabel(QStringLiteral("Edit rule")).focus());
    host.update();
    EXPECT_EQ(focuses, 1);
    ASSERT_TRUE(host.findLabel(QStringLiteral("Delete rule")).focus());
    host.update();
    EXPECT_EQ(focuses, 2) << "moving from edit to delete reports again";
}

TEST_F(RuleViewsTest, RowsGolden) {
    mount(
        [] {
            return viewkit::VStack(
                       viewkit::HorizontalAlignment::leading(), 8,
                       {URLRuleRowViewOffWhitelist(),
                        URLRuleRowView(ruleInfo(URLRuleType::contains, "video.test"), {.onEdit = [] {}, .onDelete = [] {}}),
                        URLRuleRowView(
                            ruleInfo(URLRuleType::specific, "video.test/watch?v=a-very-long-address-that-does-not-fit-the-row",
                                     RuleAction::allow, true),
                            {.onEdit = [] {}, .onDelete = [] {}}),
                        URLRuleRowView(ruleInfo(URLRuleType::exact, "https://docs.test/"), {.onDelete = [] {}})})
                .padding(16)
                .background(View(*themeOf({}).mainThemeBackgroundColor));
        },
        QSizeF(380, 230));
    EXPECT_TRUE(host_->findText(QStringLiteral("All sites")));
    EXPECT_TRUE(host_->findText(QStringLiteral("Any Site Not Allowed")));
    expectGolden(QStringLiteral("older_rule_rows"));
}

// --- Older rule editor ---

class RuleEditorViewTest : public RuleViewsTest {
protected:
    HeadlessHost& open(std::optional<MatchedSiteInfo> edited, bool allowList, QSizeF size = QSizeF(560, 620)) {
        return mount(
            [this, edited, allowList] {
                return Make<URLRuleEditorView>(
                    RuleEditorForm(edited, allowList),
                    std::function<void(MatchedSiteInfo)>([this](MatchedSiteInfo r) { saved_.push_back(r); }),
                    std::function<void()>([this] { ++cancels_; }));
            },
            size);
    }
    Node save() { return host_->findLabel(QStringLiteral("Save")); }

    std::vector<MatchedSiteInfo> saved_;
    int cancels_ = 0;
};

TEST_F(RuleEditorViewTest, AddingStartsFromTheListModeAndHandsBackATrimmedPattern) {
    for (const bool allowList : {false, true}) {
        SCOPED_TRACE(allowList ? "allow list" : "block list");
        saved_.clear();
        HeadlessHost& host = open(std::nullopt, allowList);
        EXPECT_TRUE(host.findText(QStringLiteral("Add Advanced Rule")));
        EXPECT_EQ(isSelected(host.findLabel(QStringLiteral("Allow"))), allowList);
        EXPECT_EQ(isSelected(host.findLabel(QStringLiteral("Block"))), !allowList);
        EXPECT_FALSE(save().isEnabled());

        host.findId(QStringLiteral("ruleEditor.pattern")).typeText(QStringLiteral("   "));
        EXPECT_FALSE(save().isEnabled()) << "a blank pattern cannot be saved";
        host.findId(QStringLiteral("ruleEditor.pattern")).typeText(QStringLiteral(" news.test/Today "));
        host.findLabel(QStringLiteral("Specific Page")).tap();
        ASSERT_TRUE(save().isEnabled());
        save().tap();
        ASSERT_EQ(saved_.size(), 1u);
        EXPECT_EQ(saved_[0].pattern, QStringLiteral("news.test/Today"));
        EXPECT_EQ(saved_[0].ruleType, URLRuleType::specific);
        EXPECT_EQ(saved_[0].action, allowList ? RuleAction::allow : RuleAction::block);
        EXPECT_TRUE(host.findText(QStringLiteral("Add Advanced Rule"))) << "the editor does not close itself";
    }
}

TEST_F(RuleEditorViewTest, EscapeCancelsAndReturnSavesNothing) {
    HeadlessHost& host = open(std::nullopt, false);
    host.findId(QStringLiteral("ruleEditor.pattern")).typeText(QStringLiteral("news.test"));
    host.pressKey(Key::Return);
    EXPECT_TRUE(saved_.empty());
    host.pressKey(Key::Escape);
    EXPECT_EQ(cancels_, 1);
    EXPECT_TRUE(saved_.empty());
}

TEST_F(RuleEditorViewTest, AnEditedRuleOfAnotherTypeKeepsItUnlessAnotherIsChosen) {
    const MatchedSiteInfo exact = ruleInfo(URLRuleType::exact, "https://news.test/", RuleAction::block, true);
    HeadlessHost& host = open(exact, false);
    EXPECT_TRUE(host.findText(QStringLiteral("Edit Rule")));
    EXPECT_TRUE(isSelected(host.findLabel(QStringLiteral("Exact URL"))));
    EXPECT_FALSE(isSelected(host.findLabel(QStringLiteral("Website or Text Match"))));
    expectGolden(QStringLiteral("older_rule_editor_exact"));
    // Every label stays inside its segment, clear of the selector's rounded ends.
    for (const char* label : {"Website or Text Match", "Specific Page", "Exact URL"}) {
        const QRectF words = host.findText(QString::fromUtf8(label)).frame();
        const QRectF segment = host.findLabel(QString::fromUtf8(label)).frame();
        EXPECT_GE(words.left(), segment.left() + 8) << label;
        EXPECT_LE(words.right(), segment.right() - 8) << label;
    }

    save().tap();
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_[0].ruleType, URLRuleType::exact) << "an untouched form changes nothing";
    EXPECT_EQ(saved_[0].pattern, exact.pattern);
    EXPECT_TRUE(saved_[0].highPriority);

    host.findLabel(QStringLiteral("Website or Text Match")).tap();
    EXPECT_TRUE(isSelected(host.findLabel(QStringLiteral("Website or Text Match"))));
    save().tap();
    ASSERT_EQ(saved_.size(), 2u);
    EXPECT_EQ(saved_[1].ruleType, URLRuleType::contains);
}

TEST_F(RuleEditorViewTest, HelpPanelsOpenWithTheirExamples) {
    HeadlessHost& host = open(std::nullopt, false, QSizeF(560, 1280));
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<Node> infos = host.findAll(Query::label(QStringLiteral("Learn more")));
        ASSERT_EQ(infos.size(), 3u);
        infos[i].tap();
        host.advance(1);
    }
    EXPECT_TRUE(host.findText(QStringLiteral("Examples:")));
    EXPECT_TRUE(host.findText(QStringLiteral("This rule takes precedence over other matching rules.")));
    EXPECT_TRUE(host.findText(QStringLiteral("jobs")));
    expectGolden(QStringLiteral("older_rule_editor_help"));
}

// --- Older rule list ---

class RuleListViewTest : public RuleViewsTest {
protected:
    RuleListViewTest() { Logger::setClients(&profile_, &selfHosted_); }
    ~RuleListViewTest() override { Logger::setClients(nullptr, nullptr); }

    HeadlessHost& show() {
        return mount(
            [this] {
                return Make<URLRuleInputView>(
                           URLRuleListModel::Owner{
                               [this] { return rules_; },
                               [this](std::vector<MatchedSiteInfo> rules, const RuleListChange&) { rules_ = std::move(rules); },
                               [this](const QString& id) { deleted_.push_back(id); }, [this] { return allowList_; }},
                           35, 250)
                    .padding(16)
                    .background(View(*themeOf({}).mainThemeBackgroundColor));
            },
            QSizeF(420, 420));
    }
    Node field() { return host_->findId(QStringLiteral("ruleList.quickPattern")); }

    testing::TemporaryHome home_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    std::vector<MatchedSiteInfo> rules_;
    std::vector<QString> deleted_;
    bool allowList_ = false;
};

TEST_F(RuleListViewTest, QuickAddAddsOnceSettlesAndRefusesDuplicates) {
    HeadlessHost& host = show();
    field().typeText(QStringLiteral("  news.test "));
    host.pressKey(Key::Return);
    host.pressKey(Key::Return);
    ASSERT_EQ(rules_.size(), 1u) << "a second Return while the add settles is ignored";
    EXPECT_EQ(rules_[0].pattern, QStringLiteral("news.test"));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Add Rule")).isEnabled());
    host.advance(0.1);
    EXPECT_TRUE(host.findLabel(QStringLiteral("Add Rule")).isEnabled());
    EXPECT_EQ(field().text(), QString());
    EXPECT_TRUE(host.findText(QStringLiteral("news.test")));

    field().typeText(QStringLiteral("news.test"));
    host.findLabel(QStringLiteral("Add Rule")).tap();
    EXPECT_TRUE(host.findText(QStringLiteral("A rule with this pattern already exists.")));
    EXPECT_EQ(field().text(), QStringLiteral("news.test")) << "a refused add keeps the text";
    EXPECT_EQ(rules_.size(), 1u);
}

TEST_F(RuleListViewTest, EditingThroughTheSheetReplacesTheRuleInPlace) {
    rules_ = {ruleInfo(URLRuleType::contains, "first.test"), ruleInfo(URLRuleType::contains, "second.test")};
    HeadlessHost& host = show();
    const std::vector<Node> edits = host.findAll(Query::label(QStringLiteral("Edit rule")));
    ASSERT_EQ(edits.size(), 2u);
    edits.back().tap();  // newest first: the last row is the first rule
    ASSERT_EQ(host.sheetCount(), 1u);
    EXPECT_TRUE(host.findText(QStringLiteral("Edit Rule")));
    EXPECT_EQ(host.findId(QStringLiteral("ruleEditor.pattern")).text(), QStringLiteral("first.test"));
    host.findId(QStringLiteral("ruleEditor.pattern")).typeText(QStringLiteral("/docs"));
    host.findLabel(QStringLiteral("Save")).tap();
    host.update();
    EXPECT_EQ(host.sheetCount(), 0u);
    ASSERT_EQ(rules_.size(), 2u);
    EXPECT_EQ(rules_[0].pattern, QStringLiteral("first.test/docs"));
    EXPECT_EQ(rules_[1].pattern, QStringLiteral("second.test"));
}

TEST_F(RuleListViewTest, DeleteGoesToTheOwnerAndAllowListShowsTheAllSitesRow) {
    allowList_ = true;
    rules_ = {ruleInfo(URLRuleType::contains, "docs.test", RuleAction::allow),
              ruleInfo(URLRuleType::specific, "docs.test/a", RuleAction::allow, true)};
    HeadlessHost& host = show();
    EXPECT_TRUE(host.findText(QStringLiteral("All sites")));
    expectGolden(QStringLiteral("older_rule_list_allow"));
    host.findAll(Query::label(QStringLiteral("Delete rule"))).front().tap();
    EXPECT_EQ(deleted_, std::vector<QString>{rules_[1].id});
    EXPECT_EQ(rules_.size(), 2u) << "the list removes nothing itself";

    host.findLabel(QStringLiteral("Add Advanced Rule")).tap();
    ASSERT_EQ(host.sheetCount(), 1u);
    EXPECT_TRUE(isSelected(host.findLabel(QStringLiteral("Allow"))));
    host.pressKey(Key::Escape);
    host.update();
    EXPECT_EQ(host.sheetCount(), 0u);
}

}  // namespace
}  // namespace plumloft
