#include "PlumLoft/group-editor/url_rule_editor_view.h"

#include "PlumLoft/group-editor/rule_texts.h"
#include "PlumLoft/group-editor/url_rule_row_view.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "PlumLoft/ui-kit/dual_option_selector_view.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/animation.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct OlderEditorStyle {
    double margin = 30;
    double itemSpacing = 20;
    double formSpacing = 32;
    double groupSpacing = 20;
    double actionTopExtra = 8;
    double fieldWidth = 225;
    double typeSelectorWidth = 280;
    double extraSegmentWidth = 120;
    // Keeps a long label clear of the rounded ends of the outline; it shrinks to fit instead.
    double segmentTextInset = 10;
    double actionSelectorWidth = 150;
    double selectorHeight = 30;
    double infoSize = 12;
    double infoAnimation = 0.3;
    double panelRadius = 8;
    double panelOpacity = 0.5;
    double panelOutlineOpacity = 0.3;
    double exampleSpacing = 8;
    double exampleHeight = 40;
    double buttonWidth = 100;
    double buttonHeight = 40;
    double buttonRadius = 32;
    double disabledOpacity = 0.6;
    double springResponse = 0.75;
    double springDamping = 0.85;
};

const OlderEditorStyle& olderEditorStyle() {
    static const OlderEditorStyle s;
    return s;
}

View label(const AppConfig& theme, const QString& text) {
    return Text(text).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor);
}

View panelHeading(const AppConfig& theme, const QString& text) {
    return Text(text)
        .font(theme.regularMediumFont)
        .fontWeight(Font::Weight::Medium)
        .foregroundColor(*theme.mainThemeDarkForegroundColor)
        .fixedSize(false, true);
}

View note(const AppConfig& theme, const QString& text, bool italic) {
    return Text(text)
        .font(italic ? theme.regularMediumFont.italic() : theme.regularMediumFont)
        .foregroundColor(*theme.lightGrayColor)
        .fixedSize(false, true);
}

View examples(const std::vector<MatchedSiteInfo>& rules) {
    Views rows;
    for (const MatchedSiteInfo& rule : rules) {
        rows.push_back(URLRuleRowView(rule, {}, std::nullopt, olderEditorStyle().exampleHeight));
    }
    return VStack(HorizontalAlignment::leading(), olderEditorStyle().exampleSpacing, std::move(rows));
}

View helpPanel(const AppConfig& theme, double spacing, Views content) {
    const auto& s = olderEditorStyle();
    return VStack(HorizontalAlignment::leading(), spacing, std::move(content))
        .padding()
        .background(ZStack({RoundedRectangle(s.panelRadius).fill(theme.mainThemeBackgroundColor->opacity(s.panelOpacity)),
                            RoundedRectangle(s.panelRadius).stroke(theme.lightGrayColor->opacity(s.panelOutlineOpacity), 1)}))
        .transition(Transition::opacity());
}

// A text and its info button, which opens a help panel.
View infoRow(const AppConfig& theme, const QString& text, const State<bool>& shown) {
    const auto& s = olderEditorStyle();
    return HStack(VerticalAlignment::center(), std::nullopt,
                  {note(theme, text, false), ToggleInfoButton(shown.binding(), text, s.infoSize, s.infoAnimation)});
}

View capsuleButton(const QString& title, const Color& fill, const Color& text, std::function<void()> action) {
    const auto& s = olderEditorStyle();
    const AppConfig& theme = themeOf({});
    return brandedFocusRing(handCursor(Button(Text(title)
                                                  .font(theme.regularMediumFont)
                                                  .foregroundColor(text)
                                                  .frame(s.buttonWidth, s.buttonHeight)
                                                  .background(RoundedRectangle(s.buttonRadius).fill(fill)),
                                              std::move(action))
                                           .buttonStyle(buttonstyles::plain())),
                            s.buttonRadius, 1);
}

}  // namespace

URLRuleEditorView::URLRuleEditorView(RuleEditorForm form, std::function<void(MatchedSiteInfo)> onSave,
                                     std::function<void()> onCancel)
    : form_(this, std::move(form)), onSave_(std::move(onSave)), onCancel_(std::move(onCancel)) {}

void URLRuleEditorView::save() {
    if (const auto rule = form_->result()) {
        onSave_(*rule);
    }
}

// The two advanced types on the two-option selector; an edited rule's own type that the selector cannot show
// (an exact, prefix or suffix rule) gets a third segment of the same look, chosen while the rule keeps it.
View URLRuleEditorView::matchTypeSelector() {
    const auto& s = olderEditorStyle();
    const auto box = form_.binding();
    const std::vector<URLRuleType> choices = form_->typeChoices();
    if (choices.size() == RuleTexts::advancedRuleTypes.size()) {
        return DualOptionSelectorView(RuleTexts::rowLabel(RuleTexts::advancedRuleTypes[0]),
                                      RuleTexts::rowLabel(RuleTexts::advancedRuleTypes[1]),
                                      Binding<bool>([box] { return box.get().ruleType == RuleTexts::advancedRuleTypes[1]; },
                                                    [box](bool right) {
                                                        RuleEditorForm edited = box.get();
                                                        edited.ruleType = RuleTexts::advancedRuleTypes[right ? 1 : 0];
                                                        box.set(std::move(edited));
                                                    }),
                                      s.typeSelectorWidth, s.selectorHeight);
    }
    const AppConfig& theme = themeOf(environment());
    Views segments;
    const double width = s.extraSegmentWidth;
    for (const URLRuleType type : choices) {
        const bool chosen = form_->ruleType == type;
        const View face =
            Text(RuleTexts::rowLabel(type))
                .font(theme.regularMediumFont)
                .foregroundColor(*theme.mainThemeDarkForegroundColor)
                .lineLimit(1)
                .minimumScaleFactor(0.8)
                .padding(EdgeInsets{0, s.segmentTextInset, 0, s.segmentTextInset})
                .frame(width, s.selectorHeight)
                .background(RoundedRectangle(s.buttonRadius).fill(chosen ? *theme.mainThemeForegroundColor : Color::clear()))
                .contentShape(Rectangle());
        segments.push_back(brandedFocusRing(Button(face,
                                                   [box, type] {
                                                       RuleEditorForm edited = box.get();
                                                       edited.ruleType = type;
                                                       box.set(std::move(edited));
                                                   })
                                                .buttonStyle(buttonstyles::plain())
                                                .accessibilityAddTraits(chosen ? traits::selected : traits::none),
                                            s.buttonRadius, 1));
    }
    return handCursor(
        HStack(0, std::move(segments)).overlay(RoundedRectangle(s.buttonRadius).inset(0.5).stroke(Color::white(), 0.5)));
}

View URLRuleEditorView::body() {
    const auto& s = olderEditorStyle();
    const AppConfig& theme = themeOf(environment());
    const RuleEditorForm& form = *form_;
    const auto box = form_.binding();
    const auto edit = [box](auto change) {
        RuleEditorForm edited = box.get();
        change(edited);
        box.set(std::move(edited));
    };

    const QString intro = QStringLiteral("Advanced rules let you layer rules to handle complex blocking scenarios.");
    const QString social = QString::fromLatin1(RuleTexts::kSocialNetworkName);
    Views items{Text(form.olderEditorTitle()).font(theme.boldLargeFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
                infoRow(theme, intro, showInfoExample_).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})};
    if (*showInfoExample_) {
        items.push_back(helpPanel(
            theme, 12,
            {panelHeading(theme, QStringLiteral("Examples:")),
             note(theme,
                  QStringLiteral("Block ") + social + QStringLiteral("\n ∟ Allow ") + social + QStringLiteral(" Marketplace"),
                  true),
             examples(RuleTexts::howRulesCombineExamples()),
             note(theme,
                  QStringLiteral("Rule Priority System\nWhen multiple rules match a URL:\n• 'High Priority' rules always beat "
                                 "other rules\n• 'Specific Page' rules beat 'Website or Text Match' rules\n• Longer patterns "
                                 "beat shorter patterns"),
                  true)}));
    }

    const View patternRow = HStack(
        VerticalAlignment::center(), std::nullopt,
        {label(theme, QStringLiteral("Pattern:")), Spacer(),
         TextField(QStringLiteral("Enter pattern (e.g., ") + QString::fromLatin1(RuleTexts::kVideoSiteHost) + QLatin1Char(')'),
                   Binding<QString>([box] { return box.get().pattern; },
                                    [edit](QString text) { edit([&text](RuleEditorForm& f) { f.pattern = text; }); }))
             .textFieldStyle(TextFieldStyle::RoundedBorder)
             .colorScheme(ColorScheme::Dark)
             .frame({.width = s.fieldWidth})
             .accessibilityLabel(QStringLiteral("Pattern"))
             .accessibilityIdentifier(QStringLiteral("ruleEditor.pattern"))});

    Views typeGroup{HStack(VerticalAlignment::center(), std::nullopt,
                           {label(theme, QStringLiteral("Rule Type:")), Spacer(), matchTypeSelector()}),
                    infoRow(theme, form.typeDescription(), showRuleTypeExamples_)};
    if (*showRuleTypeExamples_) {
        Views panel;
        if (const QString exampleNote = form.typeExampleNote(); !exampleNote.isEmpty()) {
            panel.push_back(panelHeading(theme, exampleNote).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}));
        }
        panel.push_back(examples(form.typeExamples()));
        typeGroup.push_back(helpPanel(theme, 8, std::move(panel)));
    }

    const View actionRow = HStack(VerticalAlignment::center(), std::nullopt,
                                  {label(theme, QStringLiteral("Action:")), Spacer(),
                                   DualOptionSelectorView(QStringLiteral("Allow"), QStringLiteral("Block"),
                                                          Binding<bool>([box] { return box.get().action == RuleAction::block; },
                                                                        [edit](bool block) {
                                                                            edit([block](RuleEditorForm& f) {
                                                                                f.action =
                                                                                    block ? RuleAction::block : RuleAction::allow;
                                                                            });
                                                                        }),
                                                          s.actionSelectorWidth, s.selectorHeight)})
                               .padding(edges::top, s.actionTopExtra);

    const QString priorityText = QStringLiteral("Overrides other rules that also match a given URL.");
    const QString professional = QString::fromLatin1(RuleTexts::kProfessionalNetworkHost);
    Views priorityGroup{
        HStack(VerticalAlignment::center(), std::nullopt,
               {label(theme, QStringLiteral("High priority:")), Spacer(),
                SettingToggleView(Binding<bool>([box] { return box.get().highPriority; },
                                                [edit](bool on) { edit([on](RuleEditorForm& f) { f.highPriority = on; }); }))}),
        infoRow(theme, priorityText, showHighPriorityInfo_)};
    if (*showHighPriorityInfo_) {
        priorityGroup.push_back(helpPanel(
            theme, 8,
            {panelHeading(theme, QStringLiteral("This rule takes precedence over other matching rules.")),
             examples(RuleTexts::highPriorityExamples()),
             note(theme,
                  QStringLiteral("Consider '") + professional +
                      QStringLiteral("/jobs'. The 'jobs' rule (High Priority) overrides the '") + professional +
                      QStringLiteral("' rule, so the site is allowed.\n\nIf multiple rules are set as High Priority, then "
                                     "standard prioritization (rule type, pattern length) will determine which rule applies."),
                  true)}));
    }

    items.push_back(VStack(HorizontalAlignment::leading(), s.formSpacing,
                           {patternRow, VStack(HorizontalAlignment::center(), s.groupSpacing, std::move(typeGroup)), actionRow,
                            VStack(HorizontalAlignment::center(), s.groupSpacing, std::move(priorityGroup))}));

    const bool canSave = form.canSave();
    items.push_back(HStack(VerticalAlignment::center(), s.itemSpacing,
                           {capsuleButton(QStringLiteral("Cancel"), *theme.grayColor, *theme.mainThemeBackgroundColor, onCancel_)
                                .keyboardShortcut(KeyboardShortcut::cancelAction()),
                            capsuleButton(QStringLiteral("Save"), canSave ? *theme.mainThemeForegroundColor : *theme.grayColor,
                                          *theme.mainThemeDarkForegroundColor, [this] { save(); })
                                .disabled(!canSave)
                                .opacity(canSave ? 1.0 : s.disabledOpacity)}));

    return VStack(HorizontalAlignment::center(), s.itemSpacing, std::move(items))
        .padding(s.margin)
        .background(View(*theme.mainThemeBackgroundColor))
        .animation(Animation::spring(s.springResponse, s.springDamping),
                   QVariant(int(*showInfoExample_) * 2 + int(*showRuleTypeExamples_)));
}

}  // namespace plumloft
