#include "PlumLoft/group-editor/websites_rule_editor_sheet.h"

#include "PlumLoft/group-editor/rule_texts.h"
#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "viewkit/animation.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct RuleSheetStyle {
    double width = 480;
    double maxBodyHeight = 520;
    double panelAnimation = 0.2;
    double panelRadius = 16;
    double exampleRadius = 10;
    double exampleHeight = 36;
    double buttonHeight = 48;
    double deleteWidth = 76;
};

const RuleSheetStyle& ruleSheetStyle() {
    static const RuleSheetStyle shared;
    return shared;
}

View sectionTitle(const QString& title) {
    return Text(title).font(DSFont::medium14()).foregroundColor(DSColor::fgSecondary());
}

View exampleRow(const MatchedSiteInfo& rule) {
    const bool allows = rule.action == RuleAction::allow;
    Views items{Text(rule.pattern).font(DSFont::regular14()).foregroundColor(DSColor::fgPrimary()).lineLimit(1)};
    if (rule.highPriority) {
        items.push_back(Text(QStringLiteral("High priority"))
                            .font(DSFont::medium12())
                            .foregroundColor(DSColor::fgSecondary())
                            .padding(EdgeInsets{2, 8, 2, 8})
                            .background(View(Capsule()).foregroundColor(DSColor::bgTertiary())));
    }
    items.push_back(Spacer(8));
    items.push_back(Text(RuleTexts::actionLabel(rule.action))
                        .font(designFont(13, Font::Weight::Medium))
                        .foregroundColor(allows ? DSColor::fgPositive() : DSColor::fgSecondary()));
    return HStack(VerticalAlignment::center(), 8, std::move(items))
        .padding(edges::horizontal, 12)
        .frame({.height = ruleSheetStyle().exampleHeight, .maxWidth = kInfinity})
        .background(View(RoundedRectangle(ruleSheetStyle().exampleRadius)).foregroundColor(DSColor::bgTertiary().opacity(0.6)));
}

View examplePanel(const std::vector<MatchedSiteInfo>& rules, const QString& closing) {
    Views items;
    for (const auto& rule : rules) {
        items.push_back(exampleRow(rule));
    }
    if (!closing.isEmpty()) {
        items.push_back(Text(closing).font(DSFont::regular12()).foregroundColor(DSColor::fgSecondary()).fixedSize(false, true));
    }
    return VStack(HorizontalAlignment::leading(), 8, std::move(items))
        .padding(12)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(View(RoundedRectangle(ruleSheetStyle().panelRadius)).foregroundColor(DSColor::bgSecondary()));
}

}  // namespace

WebsitesRuleEditorSheet::WebsitesRuleEditorSheet(RuleEditorForm form, std::function<void(MatchedSiteInfo)> onSave,
                                                 std::function<void()> onDelete, std::function<void()> onCancel)
    : form_(this, std::move(form)), onSave_(std::move(onSave)), onDelete_(std::move(onDelete)), onCancel_(std::move(onCancel)) {}

void WebsitesRuleEditorSheet::save() {
    if (const auto rule = form_->result()) {
        onSave_(*rule);
    }
}

View WebsitesRuleEditorSheet::infoRow(const QString& text, const QString& infoLabel, const State<bool>& shown) {
    const auto flag = shown.binding();
    return HStack(
        VerticalAlignment::firstTextBaseline(), 6,
        {Text(text).font(DSFont::regular14()).foregroundColor(DSColor::fgSecondary()).fixedSize(false, true).layoutPriority(1),
         handCursor(Button(View(Image::system(QStringLiteral("info.circle")))
                               .font(designFont(13, Font::Weight::Regular))
                               .foregroundColor(*shown ? DSColor::fgPrimary() : DSColor::fgTertiary())
                               .contentShape(Rectangle()),
                           [flag] {
                               withAnimation(Animation::easeInOut(ruleSheetStyle().panelAnimation),
                                             [flag] { flag.set(!flag.get()); });
                           })
                        .buttonStyle(buttonstyles::plain()))
             .accessibilityLabel(infoLabel)
             .accessibilityValue(*shown ? QStringLiteral("Shown") : QStringLiteral("Hidden")),
         Spacer()});
}

View WebsitesRuleEditorSheet::body() {
    const RuleEditorForm& form = *form_;
    const auto box = form_.binding();
    const auto edit = [box](auto change) {
        RuleEditorForm edited = box.get();
        change(edited);
        box.set(std::move(edited));
    };

    Views intro{
        infoRow(QStringLiteral("Advanced rules layer on the group's list, like blocking a website but allowing one part of it."),
                QStringLiteral("How rules combine"), showsHowRulesCombine_)};
    if (*showsHowRulesCombine_) {
        intro.push_back(examplePanel(RuleTexts::howRulesCombineExamples(), RuleTexts::howRulesCombineText()));
    }

    std::vector<PLChoice<URLRuleType>> types;
    for (const URLRuleType type : form.typeChoices()) {
        types.push_back({type, RuleTexts::choiceLabel(type)});
    }
    Views match{
        sectionTitle(QStringLiteral("Match")),
        PLSegmentedChoice<URLRuleType>(
            types, Binding<URLRuleType>([box] { return box.get().ruleType; },
                                        [edit](URLRuleType type) { edit([type](RuleEditorForm& f) { f.ruleType = type; }); })),
        infoRow(form.typeDescription(), QStringLiteral("Examples"), showsTypeExamples_)};
    if (*showsTypeExamples_) {
        match.push_back(examplePanel(form.typeExamples(), form.typeExampleNote()));
    }

    std::vector<PLChoice<RuleAction>> actions;
    for (const RuleAction action : form.actionChoices()) {
        actions.push_back({action, RuleTexts::actionLabel(action)});
    }
    Views priority{PLToggleRow(QStringLiteral("High priority"),
                               QStringLiteral("Wins over other rules that match the same website."), std::nullopt,
                               Binding<bool>([box] { return box.get().highPriority; },
                                             [edit](bool on) { edit([on](RuleEditorForm& f) { f.highPriority = on; }); }))
                       .padding(edges::vertical, 4)
                       .background(View(RoundedRectangle(ruleSheetStyle().panelRadius)).foregroundColor(DSColor::bgSecondary())),
                   infoRow(QStringLiteral("An example"), QStringLiteral("High priority example"), showsPriorityExample_)};
    if (*showsPriorityExample_) {
        priority.push_back(examplePanel(RuleTexts::highPriorityExamples(), RuleTexts::highPriorityExampleText()));
    }

    const View pattern =
        PLFieldStyle(
            TextField(QString::fromLatin1(RuleTexts::kVideoSiteHost),
                      Binding<QString>([box] { return box.get().pattern; },
                                       [edit](QString text) { edit([&text](RuleEditorForm& f) { f.pattern = text; }); })))
            .focused(patternFocused_)
            .onSubmit([this] { save(); })
            .accessibilityLabel(QStringLiteral("Website or text"))
            .accessibilityIdentifier(QStringLiteral("rule.pattern"));

    const View sections =
        VStack(HorizontalAlignment::leading(), 20,
               {VStack(HorizontalAlignment::leading(), 12, std::move(intro)),
                VStack(HorizontalAlignment::leading(), 8, {sectionTitle(QStringLiteral("Website or text")), pattern}),
                VStack(HorizontalAlignment::leading(), 10, std::move(match)),
                VStack(HorizontalAlignment::leading(), 10,
                       {sectionTitle(QStringLiteral("Action")),
                        PLSegmentedChoice<RuleAction>(actions, Binding<RuleAction>([box] { return box.get().action; },
                                                                                   [edit](RuleAction action) {
                                                                                       edit([action](RuleEditorForm& f) {
                                                                                           f.action = action;
                                                                                       });
                                                                                   }))}),
                VStack(HorizontalAlignment::leading(), 10, std::move(priority))})
            .padding(EdgeInsets{0, 24, 8, 24});

    Views buttons;
    if (onDelete_) {
        buttons.push_back(Button(Text(QStringLiteral("Delete"))
                                     .foregroundColor(DSColor::fgNegative())
                                     .frame({.width = ruleSheetStyle().deleteWidth}),
                                 onDelete_)
                              .buttonStyle(PLPillButtonStyle(PLPillKind::secondary, ruleSheetStyle().buttonHeight))
                              .cursor(CursorShape::PointingHand));
    }
    const bool canSave = form.canSave();
    buttons.push_back(Button(fullWidthButtonLabel(QStringLiteral("Done")), [this] { save(); })
                          .buttonStyle(PLPillButtonStyle(PLPillKind::primary, ruleSheetStyle().buttonHeight))
                          .keyboardShortcut(KeyboardShortcut::defaultAction())
                          .disabled(!canSave)
                          .opacity(canSave ? 1.0 : 0.4)
                          .cursor(CursorShape::PointingHand));
    const View footer = HStack(VerticalAlignment::center(), 12, std::move(buttons))
                            .padding(24)
                            .background(Button(QStringLiteral("Cancel"), onCancel_)
                                            .keyboardShortcut(KeyboardShortcut::cancelAction())
                                            .opacity(0)
                                            .accessibilityHidden());

    const bool focusOnAppear = form.focusesPatternOnAppear();
    return VStack(HorizontalAlignment::center(), 0,
                  {WebsitesSheetHeader(form.sheetTitle(), onCancel_),
                   Make<KivoSheetScroll>(ruleSheetStyle().maxBodyHeight, sections).clipped(), footer})
        .frame({.width = ruleSheetStyle().width})
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .colorScheme(ColorScheme::Dark)
        .task([this, focusOnAppear](TaskContext& context) {
            if (focusOnAppear) {
                context.sleep(0, [this] { patternFocused_ = true; });
            }
        });
}

}  // namespace plumloft
