#include "PlumLoft/bug-report/report_bug_controls.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/themed_view.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ControlsStyle {
    double pillWidth = 300;
    double pillHeight = 35;
    double pillRadius = 32;
    double pillPadding = 24;
    double disabledOpacity = 0.7;
    double symbolSpacing = 8;
    double barHeight = 8;
    double barRadius = 4;
    double loaderSize = 40;
    double loaderLine = 4;
    double loaderTrackOpacity = 0.2;
    double loaderArcOpacity = 0.7;
    double loaderArcEnd = 0.75;
    double loaderTurnSeconds = 1;
};

const ControlsStyle& controlsStyle() {
    static const ControlsStyle s;
    return s;
}

// The pill both buttons share: the label on `fill`, dimmed while disabled, pressed only while enabled.
View pillButton(View label, const Color& fill, bool disabled, std::function<void()> action) {
    const auto& s = controlsStyle();
    const View body = ZStack({View(RoundedRectangle(s.pillRadius).fill(fill)), label.padding(edges::horizontal, s.pillPadding)})
                          .frame(s.pillWidth, s.pillHeight)
                          .opacity(disabled ? s.disabledOpacity : 1)
                          .contentShape(Rectangle());
    // Checked again here: a shortcut or an event already on its way must not reach a disabled button's action.
    const auto guarded = [disabled, action = std::move(action)] {
        if (!disabled && action) {
            action();
        }
    };
    return brandedFocusRing(handCursor(Button(body, guarded).buttonStyle(buttonstyles::plain())), s.pillRadius, 1)
        .disabled(disabled);
}

class LoaderView final : public Component {
public:
    View body() override {
        const auto& s = controlsStyle();
        return ZStack({View(Circle().stroke(Color::white(1, s.loaderTrackOpacity), StrokeStyle{s.loaderLine}))
                           .frame(s.loaderSize, s.loaderSize),
                       View(Circle()
                                .trim(0, s.loaderArcEnd)
                                .stroke(Color::white(1, s.loaderArcOpacity),
                                        StrokeStyle{.lineWidth = s.loaderLine, .lineCap = LineCap::Round}))
                           .frame(s.loaderSize, s.loaderSize)
                           .rotationEffect(Angle::degrees(*rotation_))})
            .frame(s.loaderSize, s.loaderSize)
            .onAppear([this] {
                withAnimation(Animation::linear(controlsStyle().loaderTurnSeconds).repeatForever(false),
                              [this] { rotation_ = 360.0; });
            });
    }

private:
    State<double> rotation_{this, 0.0};
};

}  // namespace

View PrimaryButton(const QString& title, bool disabled, bool isDefault, std::function<void()> action) {
    View button = Themed([title, disabled, action](const AppConfig& theme) {
        return pillButton(Text(title).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
                          disabled ? *theme.grayColor : *theme.mainThemeForegroundColor, disabled, action);
    });
    return isDefault ? button.keyboardShortcut(KeyboardShortcut::defaultAction()) : button;
}

View SecondaryButton(const QString& title, std::optional<QString> systemImage, bool disabled, std::function<void()> action) {
    return Themed([title, systemImage, disabled, action](const AppConfig& theme) {
        Views row;
        if (systemImage) {
            row.push_back(Image::system(*systemImage));
        }
        row.push_back(Text(title));
        const View label = HStack(VerticalAlignment::center(), controlsStyle().symbolSpacing, std::move(row))
                               .font(theme.regularMediumFont)
                               .foregroundColor(*theme.mainThemeBackgroundColor);
        return pillButton(label, *theme.grayColor, disabled, action);
    });
}

View CustomLinearProgress(std::optional<double> fraction, Color trackColor, Color progressColor) {
    const double shown = std::clamp(fraction.value_or(0.0), 0.0, 1.0);
    return GeometryReader([shown, trackColor, progressColor](const GeometryProxy& proxy) {
               const auto& s = controlsStyle();
               return ZStack(
                   Alignment::leading(),
                   {View(RoundedRectangle(s.barRadius).fill(trackColor)).frame(proxy.size.width(), s.barHeight),
                    View(RoundedRectangle(s.barRadius).fill(progressColor)).frame(proxy.size.width() * shown, s.barHeight)});
           })
        .frame({.height = controlsStyle().barHeight})
        .accessibilityValue(QStringLiteral("%1%").arg(qint64(shown * 100)));
}

View WhiteCircularLoader() {
    return Make<LoaderView>();
}

View optionListKeys(std::function<void(int step)> move, std::function<void()> toggle) {
    const auto key = [](Key which, std::function<void()> action) {
        return Button(Text(QString()), std::move(action)).keyboardShortcut(KeyboardShortcut::of(which, modifiers::none));
    };
    return ZStack({key(Key::Up, [move] { move(-1); }), key(Key::Down, [move] { move(1); }), key(Key::Space, toggle)})
        .opacity(0)
        .frame(0, 0)
        .focusable(false)
        .accessibilityHidden(true);
}

}  // namespace plumloft
