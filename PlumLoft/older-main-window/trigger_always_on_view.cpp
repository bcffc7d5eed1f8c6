#include "PlumLoft/older-main-window/trigger_always_on_view.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct TriggerAlwaysOnStyle {
    double spacing = 16;
    QSizeF panel{400, 300};
    double iconSide = 50;
    double buttonsSpacing = 16;
    QSizeF button{140, 40};
    double buttonRadius = 32;
    // The platform's standard padding.
    double padding = 16;
};

const TriggerAlwaysOnStyle& triggerAlwaysOnStyle() {
    static const TriggerAlwaysOnStyle shared;
    return shared;
}

}  // namespace

TriggerAlwaysOnView::TriggerAlwaysOnView(AppService* loginItem, Binding<bool> isShown)
    : loginItem_(loginItem), isShown_(std::move(isShown)) {}

View TriggerAlwaysOnView::body() {
    const auto& s = triggerAlwaysOnStyle();
    const AppConfig& theme = themeOf(environment());
    if (!*panel_) {
        *panel_ = std::make_shared<TriggerAlwaysOn>(*loginItem_, [shown = isShown_] { shown.set(false); });
    }
    const auto panel = *panel_;
    const auto answer = [&](const QString& title, const Color& fill, std::function<void()> action) {
        const View label = Text(title)
                               .font(theme.regularLargeFont)
                               .foregroundColor(*theme.mainThemeDarkForegroundColor)
                               .frame(s.button.width(), s.button.height())
                               .background(View(fill))
                               .clipShape(RoundedRectangle(s.buttonRadius));
        return handCursor(Button(label, std::move(action)).buttonStyle(buttonstyles::plain())).accessibilityLabel(title);
    };
    const auto line = [&](const char* text, const Font& font) {
        return Text(QString::fromUtf8(text))
            .font(font)
            .foregroundColor(*theme.mainThemeDarkForegroundColor)
            .multilineTextAlignment(TextAlignment::Center)
            .fixedSize(false, true)
            .padding(edges::horizontal, s.padding);
    };
    return VStack(HorizontalAlignment::center(), s.spacing,
                  {View(Image::system(QStringLiteral("wake")).resizable())
                       .frame(s.iconSide, s.iconSide)
                       .foregroundColor(*theme.mainThemeForegroundColor)
                       .padding(edges::top, s.padding),
                   line(TriggerAlwaysOn::kTitle, theme.boldLargeFont), line(TriggerAlwaysOn::kMessage, theme.regularMediumFont),
                   HStack(VerticalAlignment::center(), s.buttonsSpacing,
                          {answer(QString::fromUtf8(TriggerAlwaysOn::kNotNow), *theme.lightBackgroundColor,
                                  [panel] { panel->notNow(); }),
                           answer(QString::fromUtf8(TriggerAlwaysOn::kAllow), *theme.mainThemeForegroundColor,
                                  [panel] { panel->allow(); })})
                       .padding(edges::bottom, s.padding)})
        .frame(s.panel.width(), s.panel.height())
        .padding(s.padding)
        .onAppear([panel] { panel->appeared(); });
}

}  // namespace plumloft
