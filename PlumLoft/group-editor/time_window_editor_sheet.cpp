#include "PlumLoft/group-editor/time_window_editor_sheet.h"

#include "PlumLoft/group-editor/time_window_editor_form.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/flow_layout.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct EditorStyle {
    double width = 460;
    double cardRadius = 16;
    double dotSize = 12;
    double dayButtonSize = 40;
    double buttonHeight = 48;
    double deleteWidth = 76;
    double timeFieldRadius = 8;
};

const EditorStyle& windowEditorStyle() {
    static const EditorStyle shared;
    return shared;
}

const Color& editorKindColor(ScheduleKind kind) {
    switch (kind) {
    case ScheduleKind::strict:
        return DSColor::fgWarning();
    case ScheduleKind::breakTime:
        return DSColor::fgQuaternary();
    case ScheduleKind::limited:
        break;
    }
    return DSColor::fgAccent();
}

View timeField(const QString& caption, Binding<int> minute) {
    return VStack(HorizontalAlignment::center(), 4,
                  {Text(caption).font(DSFont::medium14()).foregroundColor(DSColor::fgSecondary()),
                   HourMinutePicker(std::move(minute))
                       .font(designFont(18, Font::Weight::Medium))
                       .foregroundColor(DSColor::fgPrimary())
                       .fixedSize()
                       .accessibilityLabel(caption)})
        .padding(edges::vertical, 10)
        .frame({.maxWidth = kInfinity})
        .background(View(RoundedRectangle(windowEditorStyle().timeFieldRadius)).foregroundColor(DSColor::bgTertiary()));
}

}  // namespace

TimeWindowEditorSheet::TimeWindowEditorSheet(std::function<std::unique_ptr<TimeWindowEditorForm>()> makeForm)
    : makeForm_(std::move(makeForm)) {}

TimeWindowEditorSheet::~TimeWindowEditorSheet() = default;

std::function<void()> TimeWindowEditorSheet::act(std::function<void(TimeWindowEditorForm&)> action) {
    return [this, action = std::move(action)] {
        // The form may hand its result to the card, which closes this sheet: keep it alive through the call.
        const std::shared_ptr<TimeWindowEditorForm> form = *form_;
        action(*form);
        revision_ = *revision_ + 1;
    };
}

View TimeWindowEditorSheet::kindChooser() {
    const TimeWindowEditorForm& form = **form_;
    Views cards;
    for (const auto& card : form.kindCards()) {
        const View trailing = card.showsInfo ? View(Image::system(QStringLiteral("info.circle")))
                                                   .font(DSFont::regular16())
                                                   .foregroundColor(DSColor::fgTertiary())
                                             : DSIconView(DSIcon::arrowRight, 16).foregroundColor(DSColor::fgSecondary());
        cards.push_back(
            handCursor(
                Button(HStack(VerticalAlignment::center(), 16,
                              {View(Circle())
                                   .foregroundColor(editorKindColor(card.kind))
                                   .frame(windowEditorStyle().dotSize, windowEditorStyle().dotSize),
                               VStack(HorizontalAlignment::leading(), 2,
                                      {Text(card.title).font(DSFont::regular16()).foregroundColor(DSColor::fgPrimary()),
                                       Text(card.description)
                                           .font(DSFont::regular14())
                                           .foregroundColor(DSColor::fgTertiary())
                                           .fixedSize(false, true)})
                                   .layoutPriority(1),
                               Spacer(), trailing})
                           .padding(16)
                           .background(
                               View(RoundedRectangle(windowEditorStyle().cardRadius)).foregroundColor(DSColor::bgSecondary()))
                           .contentShape(RoundedRectangle(windowEditorStyle().cardRadius)),
                       act([kind = card.kind](TimeWindowEditorForm& f) { f.chooseKind(kind); }))
                    .buttonStyle(buttonstyles::plain()))
                .disabled(!card.isEnabled)
                .opacity(card.isEnabled ? 1.0 : 0.5)
                .accessibilityLabel(card.title)
                .id(card.title));
    }
    return VStack(HorizontalAlignment::center(), 0,
                  {WebsitesSheetHeader(QStringLiteral("Add Time Window"), act([](TimeWindowEditorForm& f) { f.saveOrClose(); })),
                   VStack(HorizontalAlignment::center(), 24,
                          {Text(QStringLiteral("How will you manage your screen time"))
                               .font(DSFont::regular16())
                               .foregroundColor(DSColor::fgSecondary())
                               .multilineTextAlignment(TextAlignment::Center),
                           VStack(HorizontalAlignment::center(), 16, std::move(cards))})
                       .padding(EdgeInsets{0, 16, 24, 16})});
}

View TimeWindowEditorSheet::editor() {
    const TimeWindowEditorForm& form = **form_;
    Views chips;
    for (const auto& chip : form.chips()) {
        Views label;
        if (chip.iconName) {
            label.push_back(Image::system(*chip.iconName));
        }
        label.push_back(Text(chip.label));
        chips.push_back(handCursor(Button(HStack(VerticalAlignment::center(), 6, std::move(label))
                                              .font(DSFont::medium14())
                                              .foregroundColor(chip.isSelected ? DSColor::fgPrimary() : DSColor::fgSecondary())
                                              .padding(EdgeInsets{10, 14, 10, 14})
                                              .background(View(Capsule()).foregroundColor(
                                                  chip.isSelected ? DSColor::bgAccent() : DSColor::bgTertiary()))
                                              .contentShape(Capsule()),
                                          act([preset = chip.preset](TimeWindowEditorForm& f) {
                                              preset ? f.applyPreset(*preset) : f.useCustomLabel();
                                          }))
                                       .buttonStyle(buttonstyles::plain()))
                            .accessibilityLabel(chip.label)
                            .accessibilityAddTraits(chip.isSelected ? traits::selected : traits::none)
                            .id(chip.label));
    }
    const auto form_ptr = *form_;
    const auto redraw = revision_.binding();
    const auto minuteBinding = [form_ptr, redraw](bool start) {
        return Binding<int>([form_ptr, start] { return start ? form_ptr->startMinute() : form_ptr->endMinute(); },
                            [form_ptr, redraw, start](int minute) {
                                start ? form_ptr->setStartMinute(minute) : form_ptr->setEndMinute(minute);
                                redraw.set(redraw.get() + 1);
                            });
    };
    const Binding<DayFlags> days([form_ptr] { return form_ptr->draft().days; },
                                 [form_ptr, redraw](DayFlags chosen) {
                                     form_ptr->setDays(chosen);
                                     redraw.set(redraw.get() + 1);
                                 });
    Views buttons;
    if (form.showsDelete()) {
        buttons.push_back(Button(Text(QStringLiteral("Delete"))
                                     .foregroundColor(DSColor::fgNegative())
                                     .frame({.width = windowEditorStyle().deleteWidth}),
                                 act([](TimeWindowEditorForm& f) { f.requestDelete(); }))
                              .buttonStyle(PLPillButtonStyle(PLPillKind::secondary, windowEditorStyle().buttonHeight))
                              .cursor(CursorShape::PointingHand));
    }
    buttons.push_back(Button(fullWidthButtonLabel(QStringLiteral("Done")), act([](TimeWindowEditorForm& f) { f.done(); }))
                          .buttonStyle(PLPillButtonStyle(PLPillKind::primary, windowEditorStyle().buttonHeight))
                          .cursor(CursorShape::PointingHand)
                          .keyboardShortcut(KeyboardShortcut::defaultAction()));
    return VStack(HorizontalAlignment::center(), 0,
                  {WebsitesSheetHeader(form.headerTitle(), act([](TimeWindowEditorForm& f) { f.saveOrClose(); })),
                   VStack(HorizontalAlignment::center(), 20,
                          {Text(form.prompt())
                               .font(DSFont::regular16())
                               .foregroundColor(DSColor::fgSecondary())
                               .multilineTextAlignment(TextAlignment::Center)
                               .lineSpacing(4)
                               .fixedSize(false, true)
                               .padding(edges::horizontal, 8),
                           CustomLayout(std::make_shared<WebsitesFlowLayout>(8, 8, true), std::move(chips)),
                           HStack(VerticalAlignment::center(), 16,
                                  {timeField(QStringLiteral("Start"), minuteBinding(true)),
                                   timeField(QStringLiteral("End"), minuteBinding(false))}),
                           WebsitesDayPicker(days, windowEditorStyle().dayButtonSize),
                           Text(form.summaryText())
                               .font(DSFont::regular14())
                               .foregroundColor(DSColor::fgSecondary())
                               .multilineTextAlignment(TextAlignment::Center),
                           HStack(VerticalAlignment::center(), 12, std::move(buttons)).padding(edges::top, 8)})
                       .padding(EdgeInsets{0, 16, 24, 16})});
}

View TimeWindowEditorSheet::body() {
    if (!*form_) {
        *form_ = std::shared_ptr<TimeWindowEditorForm>(makeForm_());
    }
    if (!*form_) {
        return EmptyView();
    }
    const TimeWindowEditorForm& form = **form_;
    const auto form_ptr = *form_;
    const auto redraw = revision_.binding();
    const auto closeAlert = [form_ptr, redraw](std::function<void(TimeWindowEditorForm&)> then) {
        return [form_ptr, redraw, then = std::move(then)] {
            then(*form_ptr);
            redraw.set(redraw.get() + 1);
        };
    };
    return (form.kind() ? editor() : kindChooser())
        .frame({.width = windowEditorStyle().width})
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .colorScheme(ColorScheme::Dark)
        .alert(
            form.duplicateAlertTitle(), Binding<bool>([form_ptr] { return form_ptr->duplicateAlert(); }, [](bool) {}),
            {AlertButton::cancel(QStringLiteral("OK"), closeAlert([](TimeWindowEditorForm& f) { f.dismissDuplicateAlert(); }))},
            form.duplicateAlertMessage())
        .alert(QStringLiteral("Delete last Limit Window?"),
               Binding<bool>([form_ptr] { return form_ptr->confirmLastLimitDelete(); }, [](bool) {}),
               {AlertButton::cancel(QStringLiteral("Cancel"), closeAlert([](TimeWindowEditorForm& f) { f.cancelDelete(); })),
                AlertButton::destructive(QStringLiteral("Yes, delete"),
                                         closeAlert([](TimeWindowEditorForm& f) { f.confirmDelete(); }))},
               QStringLiteral("Your daily limit won't apply until you add a limit window"));
}

}  // namespace plumloft
