#include "PlumLoft/legacy-settings/firefox_row.h"

#include <cmath>

#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/animation.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

class FirefoxRowView final : public Component {
public:
    FirefoxRowView(QString browserName, Binding<bool> isExpanded)
        : browserName_(std::move(browserName)), isExpanded_(std::move(isExpanded)) {}

    View body() override {
        const AppConfig& theme = themeOf(environment());
        const bool expanded = isExpanded_.get();
        const View label =
            HStack(
                VerticalAlignment::center(), 8,
                {Image::system(QStringLiteral("puzzlepiece.extension"))
                     .resizable()
                     .frame(16, 16)
                     .foregroundColor(*theme.mainThemeForegroundColor),
                 Text(browserName_).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor), Spacer(),
                 Rotated(Image(QStringLiteral("custom_down_arrow"))
                             .renderingMode(Image::RenderingMode::Template)
                             .resizable()
                             .frame(16, 16)
                             .foregroundColor(*theme.lightGrayColor),
                         Angle::fromRadians(expanded ? M_PI : 0))})
                .contentShape(Rectangle());
        const Binding<bool> binding = isExpanded_;
        View button = Button(label,
                             [binding] {
                                 const bool next = !binding.get();
                                 withAnimation(Animation::easeInOut(0.3), [&] { binding.set(next); });
                             })
                          .buttonStyle(buttonstyles::plain())
                          .accessibilityLabel(browserName_);
        if (expanded) {
            button = button.accessibilityAddTraits(traits::selected);
        }
        return brandedFocusRing(handCursor(button), 8, 1);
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
