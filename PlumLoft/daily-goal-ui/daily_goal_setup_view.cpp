#include "PlumLoft/daily-goal-ui/daily_goal_setup_view.h"

#include "PlumLoft/daily-goal-ui/daily_goal_back_button.h"
#include "PlumLoft/daily-goal-ui/daily_goal_notification_rows.h"
#include "PlumLoft/daily-goal-ui/daily_goal_productive_picker.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/system_controls.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;
using Flow = DailyGoalSetupFlow;

namespace {

struct SetupStyle {
    double width = 560;
    double headerControl = 36;
    double progressHeight = 4;
    double mainButtonHeight = 50;
    double stepperButton = 44;
};

const SetupStyle& setupStyle() {
    static const SetupStyle shared;
    return shared;
}

View stepTitle(const QString& title) {
    return Text(title)
        .font(designFont(24, Font::Weight::Medium))
        .foregroundStyle(DSColor::fgPrimary())
        .multilineTextAlignment(TextAlignment::Center)
        .frame({.maxWidth = kInfinity});
}

View note(const QString& text) {
    return Text(text)
        .font(DSFont::regular16())
        .foregroundStyle(DSColor::fgSecondary())
        .lineSpacing(4)
        .multilineTextAlignment(TextAlignment::Center)
        .frame({.maxWidth = kInfinity});
}

View stepperButton(DSIcon icon, const char* label, Key key, bool enabled, std::function<void()> action) {
    const View face = DSIconView(icon, 22)
                          .foregroundStyle(DSColor::fgPrimary())
                          .frame(setupStyle().stepperButton, setupStyle().stepperButton)
                          .background(Circle().fill(DSColor::bgTertiary()))
                          .contentShape(Circle());
    return Button(face, std::move(action))
        .buttonStyle(buttonstyles::plain())
        .disabled(!enabled)
        .opacity(enabled ? 1.0 : 0.35)
        .cursor(CursorShape::PointingHand)
        .keyboardShortcut(KeyboardShortcut::of(key, modifiers::none))
        .accessibilityLabel(QString::fromUtf8(label));
}

}  // namespace

DailyGoalSetupView::DailyGoalSetupView(std::function<void()> onFinished)
    : onFinished_(std::make_shared<std::function<void()>>(std::move(onFinished))) {}

View DailyGoalSetupView::optionRow(const Flow::OptionRow& row, std::function<void()> action) const {
    Views lines{Text(row.title).font(DSFont::medium16()).foregroundStyle(DSColor::fgPrimary())};
    if (row.subtitle) {
        lines.push_back(Text(*row.subtitle).font(DSFont::regular14()).foregroundStyle(DSColor::fgPrimary().opacity(0.5)));
    }
    const View face = VStack(HorizontalAlignment::center(), 4, std::move(lines))
                          .frame({.maxWidth = kInfinity})
                          .padding(EdgeInsets{16, 0, 16, 0})
                          .background(RoundedRectangle(16).fill(row.isSelected ? DSColor::bgAccent() : DSColor::bgSecondary()))
                          .contentShape(RoundedRectangle(16));
    return Button(face, std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(row.accessibilityLabel)
        .accessibilityAddTraits(row.isSelected ? traits::selected : traits::none);
}

View DailyGoalSetupView::header() {
    Flow& flow = *flow_;
    const double control = setupStyle().headerControl;
    Views items;
    if (flow.showsBackButton()) {
        items.push_back(DailyGoalRoundBackButton(QString::fromUtf8(Flow::kBackLabel), [this] { flow_->goBack(); }));
    } else {
        items.push_back(Color::clear().frame(control, control));
    }
    if (flow.showsProgress()) {
        const double progress = flow.progress();
        items.push_back(GeometryReader([progress](const GeometryProxy& proxy) {
                            return ZStack(Alignment::leading(),
                                          {Capsule().fill(DSColor::bgTertiary()),
                                           Capsule()
                                               .fill(DSColor::fgAccent())
                                               .frame(proxy.size.width() * progress, setupStyle().progressHeight)})
                                .frame(proxy.size.width(), setupStyle().progressHeight);
                        })
                            .frame({.height = setupStyle().progressHeight, .maxWidth = kInfinity})
                            .accessibilityElement(AccessibilityChildBehavior::Ignore)
                            .accessibilityLabel(flow.progressAccessibilityLabel()));
    } else {
        items.push_back(Spacer(0));
    }
    items.push_back(Color::clear().frame(control, control));
    return HStack(VerticalAlignment::center(), 16, std::move(items)).frame({.width = setupStyle().width});
}

View DailyGoalSetupView::goalStep() {
    Flow& flow = *flow_;
    const Flow::GoalStepper stepper = flow.goalStepper();
    const std::optional<QString> average = flow.averageText();
    const View card =
        HStack(VerticalAlignment::center(), 12,
               {stepperButton(DSIcon::minus, Flow::kLowerGoalLabel, Key::Left, stepper.canLower, [this] { flow_->lowerGoal(); }),
                Text(stepper.valueText)
                    .font(designFont(32, Font::Weight::Medium))
                    .foregroundStyle(DSColor::fgPrimary())
                    .frame({.maxWidth = kInfinity}),
                stepperButton(DSIcon::plus, Flow::kRaiseGoalLabel, Key::Right, stepper.canRaise, [this] { flow_->raiseGoal(); })})
            .padding(24)
            .background(RoundedRectangle(16).fill(DSColor::bgSecondary()))
            .accessibilityElement(AccessibilityChildBehavior::Contain)
            .accessibilityLabel(QString::fromUtf8(Flow::kGoalCardLabel));
    return VStack(HorizontalAlignment::center(), 0,
                  {stepTitle(QString::fromUtf8(Flow::kGoalTitle)),
                   (average ? note(*average) : View(Color::clear())).frame({.height = 44}).padding(edges::top, 12),
                   card.padding(edges::top, 20), note(QString::fromUtf8(Flow::kGoalNote)).padding(edges::top, 16)});
}

View DailyGoalSetupView::bedtimeStep() {
    Views rows;
    const std::vector<Flow::OptionRow> options = flow_->bedtimeRows();
    for (size_t i = 0; i < options.size(); ++i) {
        const int hour = Flow::kBedtimeChoices[i];
        rows.push_back(optionRow(options[i], [this, hour] { flow_->chooseBedtime(hour); }));
    }
    return VStack(HorizontalAlignment::center(), 24,
                  {stepTitle(QString::fromUtf8(Flow::kBedtimeTitle)),
                   VStack(HorizontalAlignment::center(), 12, std::move(rows)).padding(EdgeInsets{0, 24, 0, 24})});
}

View DailyGoalSetupView::workStep() {
    Flow& flow = *flow_;
    Views rows;
    for (const Flow::WorkRow& row : flow.workRows()) {
        const Flow::WorkChoice choice = row.choice;
        rows.push_back(optionRow(row.row, [this, choice] { flow_->chooseWork(choice); }));
        if (choice == Flow::WorkChoice::specific && flow.showsHoursEditor()) {
            const QStringList hours = Flow::hourOptions();
            rows.push_back(VStack(HorizontalAlignment::center(), 16,
                                  {HStack(VerticalAlignment::center(), 24,
                                          {SystemMenuPicker(QString::fromUtf8(Flow::kWorkStartTitle), hours, flow.workStart(),
                                                            [this](int hour) { flow_->setWorkStart(hour); }),
                                           Text(QString::fromUtf8(Flow::kWorkTo))
                                               .font(DSFont::regular16())
                                               .foregroundStyle(DSColor::fgSecondary()),
                                           SystemMenuPicker(QString::fromUtf8(Flow::kWorkEndTitle), hours, flow.workEnd(),
                                                            [this](int hour) { flow_->setWorkEnd(hour); })}),
                                   WebsitesDayPicker(Binding<DayFlags>([this] { return flow_->workDays(); },
                                                                       [this](DayFlags days) { flow_->setWorkDays(days); }),
                                                     36)})
                               .padding(20)
                               .frame({.maxWidth = kInfinity})
                               .background(RoundedRectangle(16).fill(DSColor::bgSecondary())));
        }
    }
    return VStack(HorizontalAlignment::center(), 24,
                  {stepTitle(QString::fromUtf8(Flow::kWorkTitle)),
                   VStack(HorizontalAlignment::center(), 12, std::move(rows)).padding(EdgeInsets{0, 24, 0, 24})});
}

View DailyGoalSetupView::doneStep() {
    return VStack(HorizontalAlignment::center(), 24,
                  {VStack(HorizontalAlignment::center(), 4,
                          {stepTitle(QString::fromUtf8(Flow::kDoneTitle)),
                           Text(flow_->doneGoalText())
                               .font(designFont(56, Font::Weight::Medium))
                               .foregroundStyle(DSColor::fgPrimary())
                               .padding(edges::top, 28),
                           Text(QString::fromUtf8(Flow::kDoneCaption))
                               .font(designFont(18, Font::Weight::Regular))
                               .foregroundStyle(DSColor::fgSecondary())})
                       .accessibilityElement(AccessibilityChildBehavior::Combine),
                   Make<DailyGoalNotificationRows>()});
}

View DailyGoalSetupView::stepBody() {
    switch (flow_->step()) {
    case Flow::Step::goal:
        return goalStep();
    case Flow::Step::productive:
        return VStack(
            HorizontalAlignment::center(), 24,
            {VStack(HorizontalAlignment::center(), 8,
                    {stepTitle(QString::fromUtf8(Flow::kProductiveTitle)), note(QString::fromUtf8(Flow::kProductiveNote))}),
             Make<DailyGoalProductivePicker>()});
    case Flow::Step::bedtime:
        return bedtimeStep();
    case Flow::Step::work:
        return workStep();
    case Flow::Step::done:
        return doneStep();
    }
    return EmptyView();
}

View DailyGoalSetupView::body() {
    **finish_ = *onFinished_;
    Flow& flow = *flow_;
    const Flow::MainButton main = flow.mainButton();
    View button = Button(Text(main.title).frame({.maxWidth = kInfinity}), [this] { flow_->pressMainButton(); })
                      .buttonStyle(PLPillButtonStyle(PLPillKind::primary, setupStyle().mainButtonHeight))
                      .cursor(CursorShape::PointingHand)
                      .disabled(!main.isEnabled)
                      .opacity(main.isEnabled ? 1.0 : 0.0);
    if (main.pressedByReturn) {
        button = button.keyboardShortcut(KeyboardShortcut::defaultAction());
    }
    return VStack(HorizontalAlignment::center(), 0,
                  {Color::clear().frame({.height = 52}), header().padding(edges::bottom, 8),
                   ScrollView(stepBody()
                                  .frame({.width = setupStyle().width})
                                  .padding(EdgeInsets{24, 0, 24, 0})
                                  .frame({.maxWidth = kInfinity}))
                       .id(static_cast<int>(flow.step())),
                   button.frame({.width = setupStyle().width}).padding(edges::bottom, 32)})
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .onAppear([this] { flow_->appeared(); });
}

}  // namespace plumloft
