#include "PlumLoft/ui-kit/websites_fields.h"

#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/flow_layout.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "PlumLoft/ui-kit/websites_controls.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/layout.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct NumberFieldStyleTable {
    double spacing = 10;
    EdgeInsets padding{6, 16, 6, 16};
    double minSpacer = 12;
    double fieldWidth = 80;
    double unitWidth = 72;
};

struct DayPickerStyleTable {
    double spacing = 12;
};

struct SheetHeaderStyleTable {
    double height = 52;
    double sidePadding = 12;
    double closeGlyph = 16;
    double closeFrame = 32;
};

const NumberFieldStyleTable& numberFieldStyle() {
    static const NumberFieldStyleTable s;
    return s;
}
const DayPickerStyleTable& dayPickerStyle() {
    static const DayPickerStyleTable s;
    return s;
}
const SheetHeaderStyleTable& sheetHeaderStyle() {
    static const SheetHeaderStyleTable s;
    return s;
}

class NumberField final : public Component {
public:
    NumberField(QString label, Binding<int> value, int lowerBound, int upperBound, QString unit)
        : label_(std::move(label)), value_(std::move(value)), lower_(lowerBound), upper_(upperBound), unit_(std::move(unit)) {}

    View body() override {
        const auto& s = numberFieldStyle();
        const Binding<QString> text([text = text_.binding()] { return text.get(); },
                                    [this](QString typed) { update([&](WebsitesNumberFieldModel& m) { m.applyText(typed); }); });
        const View field = PLFieldStyle(TextField(unit_, text)
                                            .multilineTextAlignment(TextAlignment::Trailing)
                                            .focused(isFocused_)
                                            .accessibilityLabel((label_ + QLatin1Char(' ') + unit_).trimmed()))
                               .frame({.width = s.fieldWidth})
                               .onSubmit([this] { update([](WebsitesNumberFieldModel& m) { m.returnPressed(); }); })
                               .onChange<bool>(bool(isFocused_), [this](const bool&, const bool& focused) {
                                   update([focused](WebsitesNumberFieldModel& m) { m.focusChanged(focused); });
                               });
        return HStack(VerticalAlignment::center(), s.spacing,
                      {Text(label_).font(DSFont::regular14()).foregroundStyle(DSColor::fgSecondary()), Spacer(s.minSpacer), field,
                       Text(unit_)
                           .font(DSFont::regular14())
                           .foregroundStyle(DSColor::fgSecondary())
                           .frame({.width = s.unitWidth, .alignment = Alignment::leading()})})
            .padding(s.padding)
            .onAppear([this] { update([](WebsitesNumberFieldModel& m) { m.showValue(); }); });
    }

private:
    // Runs one step of the field's rules on the current value and text, and keeps the text it leaves.
    template <typename Step>
    void update(Step step) {
        WebsitesNumberFieldModel model(value_, lower_, upper_, text_.get());
        step(model);
        text_.set(model.text());
    }

    QString label_;
    Binding<int> value_;
    int lower_;
    int upper_;
    QString unit_;
    State<QString> text_{this};
    FocusState<bool> isFocused_{this};
};

}  // namespace

View WebsitesNumberField(const QString& label, Binding<int> value, int lowerBound, int upperBound, const QString& unit) {
    return Make<NumberField>(label, std::move(value), lowerBound, upperBound, unit);
}

View WebsitesDayPicker(Binding<DayFlags> selected, double size) {
    const auto& days = websitesPickerDays();
    const auto& letters = websitesDayLetters();
    const QStringList names = websitesDayAccessibilityNames();
    const DayFlags current = selected.get();
    Views buttons;
    for (size_t i = 0; i < days.size(); ++i) {
        const DayFlags day = days[i];
        const bool on = current.contains(day);
        const View label = Text(letters[qsizetype(i)])
                               .font(DSFont::medium14())
                               .foregroundStyle(on ? DSColor::fgPrimary() : DSColor::fgSecondary())
                               .frame(size, size)
                               .background(Circle().fill(on ? DSColor::bgAccent() : DSColor::bgTertiary()))
                               .contentShape(Circle());
        buttons.push_back(handCursor(Button(label,
                                            [selected, day] {
                                                if (const auto next = websitesDayToggled(selected.get(), day)) {
                                                    selected.set(*next);
                                                }
                                            })
                                         .buttonStyle(buttonstyles::plain()))
                              .accessibilityLabel(names.value(qsizetype(i)))
                              .accessibilityAddTraits(on ? traits::selected : traits::none));
    }
    return HStack(VerticalAlignment::center(), dayPickerStyle().spacing, buttons);
}

View WebsitesSheetHeader(const QString& title, std::function<void()> onClose) {
    const auto& s = sheetHeaderStyle();
    const View close = handCursor(Button(DSIconView(DSIcon::close, s.closeGlyph)
                                             .foregroundStyle(DSColor::fgSecondary())
                                             .frame(s.closeFrame, s.closeFrame)
                                             .contentShape(Rectangle()),
                                         std::move(onClose))
                                      .buttonStyle(buttonstyles::plain()))
                           .keyboardShortcut(KeyboardShortcut::cancelAction())
                           .accessibilityLabel(QStringLiteral("Close"));
    return ZStack({Text(title).font(DSFont::medium16()).foregroundStyle(DSColor::fgPrimary()), HStack({Spacer(), close})})
        .frame({.height = s.height})
        .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding});
}

View WebsitesFlow(double spacing, double lineSpacing, bool centered, Views children) {
    return CustomLayout(std::make_shared<WebsitesFlowLayout>(spacing, lineSpacing, centered), std::move(children));
}

View websitesShake(View content, double counter) {
    // A pure sideways translation; layout is untouched.
    return content.offset(websitesShakeOffset(counter), 0);
}

}  // namespace plumloft
