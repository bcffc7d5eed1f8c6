#include "PlumLoft/legacy-settings/firefox_row.h"

#include <numbers>

#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/animation.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct FirefoxRowStyle {
    double iconSize = 16;
    double focusRadius = 8;
    double toggleDuration = 0.3;
};

class FirefoxRowView final : public Component {
public:
    FirefoxRowView(QString browserName, Binding<bool> isExpanded)
        : browserName_(std::move(browserName)), isExpanded_(std::move(isExpanded)) {}

    View body() override {
        static const FirefoxRowStyle s;
        const AppConfig& theme = themeOf(environment());
        const bool expanded = isExpanded_.get();
        const View label =
            HStack(
                VerticalAlignment::center(), std::nullopt,
                {Image::system(QStringLiteral("puzzlepiece.extension"))
                     .resizable()
                     .frame(s.iconSize, s.iconSize)
                     .foregroundStyle(*theme.mainThemeForegroundColor),
                 Text(browserName_).font(theme.regularMediumFont).foregroundStyle(*theme.mainThemeDarkForegroundColor), Spacer(),
                 Rotated(Image(QStringLiteral("custom_down_arrow"))
                             .renderingMode(Image::RenderingMode::Template)
                             .resizable()
                             .frame(s.iconSize, s.iconSize)
                             .foregroundStyle(*theme.lightGrayColor),
                         Angle::fromRadians(expanded ? std::numbers::pi : 0))})
                .contentShape(Rectangle());
        auto isExpanded = isExpanded_;
        const View button =
            Button(label, [isExpanded] {
                const bool next = !isExpanded.get();
                withAnimation(Animation::easeInOut(FirefoxRowStyle().toggleDuration), [&] { isExpanded.set(next); });
            }).buttonStyle(buttonstyles::plain());
        return brandedFocusRing(handCursor(button), s.focusRadius, 1)
            .accessibilityLabel(browserName_)
            .accessibilityAddTraits(expanded ? traits::selected : AccessibilityTraits{});
    }

private:
    QString browserName_;
    Binding<bool> isExpanded_;
};

}  // namespace

View FirefoxRow(const QString& browserName, Binding<bool> isExpanded) {
    return Make<FirefoxRowView>(browserName, std::move(isExpanded));
}

}  // namespace plumloft
