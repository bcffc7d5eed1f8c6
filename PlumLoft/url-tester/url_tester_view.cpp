#include "PlumLoft/url-tester/url_tester_view.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/settings_section_view.h"
#include "PlumLoft/ui-kit/themed_view.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "PlumLoft/url-tester/url_test_result_rows.h"
#include "platform/foundation/text.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct TesterStyle {
    double pageSpacing = 20;
    double panelSpacing = 16;
    double lowerSpacing = 8;
    double fieldWidth = 300;
    double buttonWidth = 100;
    double buttonHeight = 40;
    double buttonRadius = 32;
    double disabledOpacity = 0.6;
    double noticeSymbolSize = 40;
    double noticeSpacing = 16;
    double noticePadding = 40;
    double noMatchRadius = 12;
    double noMatchBackgroundOpacity = 0.3;
};

const TesterStyle& testerStyle() {
    static const TesterStyle s;
    return s;
}

View TestURLButton(bool isEnabled, std::function<void()> action) {
    return Themed([isEnabled, action](const AppConfig& theme) {
        const auto& s = testerStyle();
        const View label =
            ZStack({View(RoundedRectangle(s.buttonRadius).fill(isEnabled ? *theme.mainThemeForegroundColor : *theme.grayColor)),
                    Text(QStringLiteral("Test URL"))
                        .font(theme.regularMediumFont)
                        .foregroundColor(*theme.mainThemeDarkForegroundColor)})
                .frame(s.buttonWidth, s.buttonHeight)
                .contentShape(Rectangle());
        return brandedFocusRing(handCursor(Button(label, action).buttonStyle(buttonstyles::plain())), s.buttonRadius, 1)
            .disabled(!isEnabled)
            .opacity(isEnabled ? 1 : s.disabledOpacity);
    });
}

View URLInputView(Binding<QString> testURL, std::function<void()> onTestURL, std::function<void()> onSubmit) {
    return Themed([testURL, onTestURL, onSubmit](const AppConfig& theme) {
        return HStack(
            VerticalAlignment::center(), std::nullopt,
            {Text(QStringLiteral("Test URL:")).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
             Spacer(),
             TextField(QStringLiteral("Enter a URL (e.g. news.example.com/world)"), testURL)
                 .textFieldStyle(TextFieldStyle::RoundedBorder)
                 .colorScheme(ColorScheme::Dark)
                 .onSubmit(onSubmit)
                 .frame({.width = testerStyle().fieldWidth})
                 .accessibilityIdentifier(QStringLiteral("urlTester.field")),
             TestURLButton(!testURL.get().isEmpty(), onTestURL)});
    });
}

View NoEnabledRulesView() {
    return Themed([](const AppConfig& theme) {
        const auto& s = testerStyle();
        return VStack(HorizontalAlignment::center(), s.noticeSpacing,
                      {View(Image::system(QStringLiteral("exclamationmark.triangle")))
                           .font(Font::system(s.noticeSymbolSize))
                           .foregroundColor(*theme.lightGrayColor),
                       Text(QStringLiteral("No enabled rules found"))
                           .font(theme.regularLargeFont)
                           .foregroundColor(*theme.mainThemeDarkForegroundColor),
                       Text(QStringLiteral("Add some rules to your Pause Groups first, then come back to test URLs."))
                           .font(theme.regularMediumFont)
                           .foregroundColor(*theme.lightGrayColor)
                           .multilineTextAlignment(TextAlignment::Center)})
            .padding(edges::vertical, s.noticePadding);
    });
}

View NoMatchingRulesView() {
    return Themed([](const AppConfig& theme) {
        const auto& s = testerStyle();
        return VStack(HorizontalAlignment::center(), s.lowerSpacing,
                      {Text(QStringLiteral("No rules match this URL"))
                           .font(theme.regularMediumFont)
                           .foregroundColor(*theme.lightGrayColor),
                       Text(QStringLiteral("This URL would be allowed by default"))
                           .font(theme.regularSmallFont.italic())
                           .foregroundColor(*theme.lightGrayColor)})
            .padding()
            .background(View(
                RoundedRectangle(s.noMatchRadius).fill(theme.mainThemeBackgroundColor->opacity(s.noMatchBackgroundOpacity))));
    });
}

View LowerPriorityRulesView(const URLTestResults& results, const URLTestResultsPlan::LowerPriority& plan) {
    return Themed([results, plan](const AppConfig& theme) {
        Views rows{Text(plan.heading)
                       .font(theme.regularMediumFont)
                       .fontWeight(Font::Weight::Medium)
                       .foregroundColor(*theme.mainThemeDarkForegroundColor)};
        for (size_t position : plan.rows) {
            if (const RuleWithGroup* group = results.groupOfMatch(position)) {
                rows.push_back(LowerPriorityRuleRowView(results.matchingRules[position], *group).id(QString::number(position)));
            }
        }
        if (plan.showsWhitelistGroup && results.enabledWhitelistGroup) {
            rows.push_back(WhitelistRuleRowView(*results.enabledWhitelistGroup, plan.whitelistGroupWins));
        }
        return VStack(HorizontalAlignment::leading(), testerStyle().lowerSpacing, std::move(rows));
    });
}

// The page; the engine comes from the environment, as every host puts it there.
class URLTesterView final : public Component {
public:
    View body() override;

private:
    void runTest();

    EnvironmentObject<RizovOdurivState> rizovOdurivState{this};
    State<QString> testURL{this};
    State<std::optional<URLTestResults>> testResults{this};
};

}  // namespace

View URLTestResultsView(const URLTestResults& results) {
    const URLTestResultsPlan plan = planResults(results);
    Views blocks;
    switch (plan.lead) {
    case URLTestResultsPlan::Lead::kivoVerdict:
        blocks.push_back(KivoVerdictView(*results.kivoVerdict));
        break;
    case URLTestResultsPlan::Lead::winningRule:
        blocks.push_back(WinningRuleView(*results.winningRule, results.groupOfMatch(0)));
        break;
    case URLTestResultsPlan::Lead::noMatch:
        blocks.push_back(NoMatchingRulesView());
        break;
    case URLTestResultsPlan::Lead::none:
        break;
    }
    if (plan.lowerPriority) {
        blocks.push_back(LowerPriorityRulesView(results, *plan.lowerPriority));
    }
    return VStack(HorizontalAlignment::leading(), testerStyle().panelSpacing, std::move(blocks))
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
}

URLTestResultsPlan planResults(const URLTestResults& results) {
    URLTestResultsPlan plan;
    const bool whitelist = results.enabledWhitelistGroup.has_value();
    const auto lower = [&](bool kivoWon) {
        URLTestResultsPlan::LowerPriority list;
        for (size_t position = kivoWon ? 0 : 1; position < results.matchingRules.size(); ++position) {
            list.rows.push_back(position);
        }
        list.heading = list.rows.empty() && whitelist && !kivoWon ? QStringLiteral("Blocked by whitelist:")
                                                                  : QStringLiteral("Lower Priority Matching Rules:");
        list.showsWhitelistGroup = whitelist;
        list.whitelistGroupWins = !results.winningRule && !kivoWon;
        return list;
    };
    if (results.kivoVerdict) {
        plan.lead = URLTestResultsPlan::Lead::kivoVerdict;
        if (!results.matchingRules.empty() || whitelist) {
            plan.lowerPriority = lower(true);
        }
    } else if (!results.winningRule && !whitelist) {
        plan.lead = URLTestResultsPlan::Lead::noMatch;
    } else {
        plan.lead = results.winningRule ? URLTestResultsPlan::Lead::winningRule : URLTestResultsPlan::Lead::none;
        if (results.matchingRules.size() >= 2 || whitelist) {
            plan.lowerPriority = lower(false);
        }
    }
    return plan;
}

std::optional<QString> addressToTest(const QString& typed) {
    QString address = text::trimmed(typed);
    return address.isEmpty() ? std::nullopt : std::optional<QString>(std::move(address));
}

void URLTesterView::runTest() {
    if (const std::optional<QString> address = addressToTest(*testURL)) {
        testResults = URLRuleTester(*rizovOdurivState).test(*address);
    }
}

View URLTesterView::body() {
    const AppConfig& theme = themeOf(environment());
    const auto& s = testerStyle();
    View content;
    if (!URLRuleTester(*rizovOdurivState).hasEnabledRules()) {
        content = NoEnabledRulesView();
    } else {
        const std::function<void()> run = [this] { runTest(); };
        Views rows{URLInputView(testURL.binding(), run, run)};
        if (*testResults) {
            rows.push_back(URLTestResultsView(**testResults));
        }
        content = VStack(HorizontalAlignment::center(), s.pageSpacing, std::move(rows));
    }
    return ScrollView(VStack(HorizontalAlignment::center(), s.pageSpacing,
                             {SettingsSectionView(QStringLiteral("See which rule applies to a specific URL"), content), Spacer()})
                          .padding(),
                      scrollaxes::vertical, false)
        .background(View(*theme.mainThemeBackgroundColor).ignoresSafeArea());
}

View URLTesterPage(RizovOdurivState& engine) {
    // The engine lives as long as the process; the page only borrows it.
    return Make<URLTesterView>().environmentObject(std::shared_ptr<RizovOdurivState>(std::shared_ptr<void>(), &engine));
}

}  // namespace plumloft
