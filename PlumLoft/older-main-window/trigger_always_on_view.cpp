#include "PlumLoft/older-main-window/trigger_always_on_view.h"

#include "PlumLoft/kivo-members-ui/kivo_detail_members.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct TriggerAlwaysOnStyle {
    double spacing = 16;
    double titleWidth = 480;
    double textWidth = 360;
    double buttonsSpacing = 16;
    double buttonsTop = 8;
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
    const auto answer = [&theme](const QString& title, bool filled, std::function<void()> action) {
        return handCursor(
                   Button(filled ? filledCapsuleLabel(theme, title) : outlinedCapsuleLabel(theme, title), std::move(action))
                       .buttonStyle(buttonstyles::plain()))
            .accessibilityLabel(title);
    };
    return VStack(HorizontalAlignment::center(), s.spacing,
                  {Text(QString::fromUtf8(TriggerAlwaysOn::kTitle))
                       .font(theme.boldSuperLargeFont)
                       .foregroundColor(*theme.mainThemeDarkForegroundColor)
                       .multilineTextAlignment(TextAlignment::Center)
                       .frame({.width = s.titleWidth})
                       .fixedSize(false, true),
                   Text(QString::fromUtf8(TriggerAlwaysOn::kMessage))
                       .font(theme.regularMediumFont)
                       .foregroundColor(*theme.grayColor)
                       .multilineTextAlignment(TextAlignment::Center)
                       .frame({.width = s.textWidth})
                       .fixedSize(false, true),
                   HStack(VerticalAlignment::center(), s.buttonsSpacing,
                          {answer(QString::fromUtf8(TriggerAlwaysOn::kNotNow), false, [panel] { panel->notNow(); }),
                           answer(QString::fromUtf8(TriggerAlwaysOn::kAllow), true, [panel] { panel->allow(); })})
                       .padding(edges::top, s.buttonsTop)})
        .onAppear([panel] { panel->appeared(); });
}

}  // namespace plumloft
