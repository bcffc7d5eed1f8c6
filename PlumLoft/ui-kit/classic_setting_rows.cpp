#include "PlumLoft/ui-kit/classic_setting_rows.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/run_loop.h"
#include "viewkit/animation.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ClassicRowStyleTable {
    double verticalPadding = 4;
    double controlLift = 4;
    double explanationSize = 14;
    double infoSize = 12;
    double infoAnimation = 0.3;
};

struct ClassicSwitchStyleTable {
    double trackWidth = 32;
    double trackHeight = 18;
    double knob = 16;
    double leadingPadding = 28;
    double trailingPadding = 8;
    Color offTrack = Color::white(1, 0.16);
    Color knobColor = Color::white();
};

struct InfoButtonStyleTable {
    double bounceScale = 1.15;
    double bounceDuration = 0.12;
    double focusRadius = 6;
};

const ClassicRowStyleTable& rowStyle() {
    static const ClassicRowStyleTable s;
    return s;
}
const ClassicSwitchStyleTable& classicSwitchStyle() {
    static const ClassicSwitchStyleTable s;
    return s;
}
const InfoButtonStyleTable& infoStyle() {
    static const InfoButtonStyleTable s;
    return s;
}

class ClassicSwitch final : public ToggleStyle {
public:
    View makeBody(const ToggleConfiguration& c, const EnvironmentValues& environment) const override {
        const auto& s = classicSwitchStyle();
        const bool on = c.isOn.get();
        const Color tint = *themeOf(environment).mainThemeForegroundColor;
        auto isOn = c.isOn;
        return ZStack(on ? Alignment::trailing() : Alignment::leading(),
                      {Capsule().fill(on ? tint : s.offTrack).frame(s.trackWidth, s.trackHeight),
                       Circle().fill(s.knobColor).frame(s.knob, s.knob).padding((s.trackHeight - s.knob) / 2)})
            .contentShape(Capsule())
            .onTapGesture([isOn] { isOn.set(!isOn.get()); })
            .accessibility({.value = on ? QStringLiteral("On") : QStringLiteral("Off"), .addTraits = traits::isToggle});
    }
};

class InfoButton final : public Component {
public:
    InfoButton(Binding<bool> isPressed, QString labelText, double size, double animationDuration)
        : isPressed_(std::move(isPressed)), labelText_(std::move(labelText)), size_(size), duration_(animationDuration) {}

    View body() override {
        const auto& s = infoStyle();
        const AppConfig& theme = themeOf(environment());
        const View glyph =
            View(Image::system(QStringLiteral("info.circle")).resizable().renderingMode(Image::RenderingMode::Template))
                .scaledToFit()
                .frame(size_, size_)
                .foregroundStyle(isPressed_.get() ? *theme.mainThemeForegroundColor : *theme.lightGrayColor)
                .contentShape(Rectangle())
                .scaleEffect(*isBouncing_ ? s.bounceScale : 1);
        auto bouncing = isBouncing_.binding();
        auto pressed = isPressed_;
        const QString label = labelText_;
        const double duration = duration_;
        const View button = Button(glyph, [bouncing, pressed, label, duration] {
                                const auto& st = infoStyle();
                                withAnimation(Animation::easeOut(st.bounceDuration), [&] { bouncing.set(true); });
                                // Never cancelled: two presses within the bounce flip the explanation twice.
                                RunLoop::main().postAfter(st.bounceDuration, [bouncing, pressed, label, duration] {
                                    withAnimation(Animation::easeInOut(duration), [&] {
                                        Logger::logEvent(QStringLiteral("expandSettingInfo"), {{QStringLiteral("text"), label}});
                                        pressed.set(!pressed.get());
                                    });
                                    withAnimation(Animation::easeOut(infoStyle().bounceDuration), [&] { bouncing.set(false); });
                                });
                            }).buttonStyle(buttonstyles::plain());
        return brandedFocusRing(handCursor(button), s.focusRadius, 1).accessibilityLabel(QStringLiteral("Learn more"));
    }

private:
    Binding<bool> isPressed_;
    QString labelText_;
    double size_;
    double duration_;
    State<bool> isBouncing_{this, false};
};

class ExpandableRow final : public Component {
public:
    ExpandableRow(QString text, QString explanation, View control, QString analyticsText)
        : text_(std::move(text)),
          explanation_(std::move(explanation)),
          control_(std::move(control)),
          analyticsText_(std::move(analyticsText)) {}

    View body() override {
        const auto& s = rowStyle();
        const AppConfig& theme = themeOf(environment());
        const View title = HStack(VerticalAlignment::top(), std::nullopt,
                                  {Text(text_).font(theme.regularMediumFont).foregroundStyle(*theme.mainThemeDarkForegroundColor),
                                   ToggleInfoButton(isExpanded_.binding(), analyticsText_.isEmpty() ? text_ : analyticsText_,
                                                    s.infoSize, s.infoAnimation)});
        Views column{HStack(VerticalAlignment::top(), std::nullopt, {title, Spacer(), control_.offset(0, -s.controlLift)})};
        if (*isExpanded_) {
            column.push_back(Text(explanation_)
                                 .font(Font::system(s.explanationSize))
                                 .foregroundStyle(*theme.lightGrayColor)
                                 .fixedSize(false, true));
        }
        return VStack(HorizontalAlignment::center(), std::nullopt, column)
            .padding(EdgeInsets{s.verticalPadding, 0, s.verticalPadding, 0});
    }

private:
    QString text_;
    QString explanation_;
    View control_;
    QString analyticsText_;
    State<bool> isExpanded_{this, false};
};

}  // namespace

View ExpandableSettingTopView(const QString& text, const QString& explanation, View control, const QString& analyticsText) {
    return Make<ExpandableRow>(text, explanation, std::move(control), analyticsText);
}

std::shared_ptr<const ToggleStyle> ClassicSwitchStyle() {
    static const auto style = std::make_shared<ClassicSwitch>();
    return style;
}

View SettingToggleView(Binding<bool> isOn) {
    const auto& s = classicSwitchStyle();
    return handCursor(Toggle(QString(), std::move(isOn)).toggleStyle(ClassicSwitchStyle()).labelsHidden())
        .padding(EdgeInsets{0, s.leadingPadding, 0, s.trailingPadding});
}

View ToggleInfoButton(Binding<bool> isPressed, const QString& labelText, double size, double animationDuration) {
    return Make<InfoButton>(std::move(isPressed), labelText, size, animationDuration);
}

}  // namespace plumloft
