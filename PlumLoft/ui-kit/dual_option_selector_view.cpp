#include "PlumLoft/ui-kit/dual_option_selector_view.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/animation.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct SelectorStyleTable {
    double radius = 32;
    double outlineWidth = 0.5;
    double springResponse = 0.3;
    double focusIntensity = 1;
};

const SelectorStyleTable& selectorStyle() {
    static const SelectorStyleTable s;
    return s;
}

class DualOptionSelector final : public Component {
public:
    DualOptionSelector(QString left, QString right, Binding<bool> isRight, double width, double height, std::optional<Font> font)
        : left_(std::move(left)),
          right_(std::move(right)),
          isRight_(std::move(isRight)),
          width_(width),
          height_(height),
          font_(std::move(font)) {}

    View body() override {
        const auto& s = selectorStyle();
        const AppConfig& config = themeOf(environment());
        const bool right = isRight_.get();
        const Font font = font_.value_or(config.regularMediumFont);
        const View outline =
            RoundedRectangle(s.radius).inset(s.outlineWidth).stroke(Color::white(), s.outlineWidth).frame(width_, height_);
        const View thumb = RoundedRectangle(s.radius)
                               .fill(*config.mainThemeForegroundColor)
                               .frame(width_ / 2, height_)
                               .offset(right ? width_ / 4 : -width_ / 4, 0)
                               .animation(Animation::spring(s.springResponse), right);
        const Color text = *config.mainThemeDarkForegroundColor;
        return handCursor(ZStack(
            {outline, thumb, HStack(0, {option(left_, false, right, font, text), option(right_, true, right, font, text)})}));
    }

private:
    View option(const QString& title, bool isRightOption, bool right, const Font& font, const Color& color) const {
        const auto& s = selectorStyle();
        auto binding = isRight_;
        const View label = Text(title).font(font).foregroundStyle(color).frame(width_ / 2, height_).contentShape(Rectangle());
        const View button =
            Button(label,
                   [binding, isRightOption] {
                       withAnimation(Animation::spring(selectorStyle().springResponse), [&] { binding.set(isRightOption); });
                   })
                .buttonStyle(buttonstyles::plain())
                .accessibilityAddTraits(isRightOption == right ? traits::selected : traits::none);
        return brandedFocusRing(button, s.radius, s.focusIntensity);
    }

    QString left_;
    QString right_;
    Binding<bool> isRight_;
    double width_;
    double height_;
    std::optional<Font> font_;
};

}  // namespace

View DualOptionSelectorView(const QString& leftOption, const QString& rightOption, Binding<bool> isRightSelected, double width,
                            double height, std::optional<Font> font) {
    return Make<DualOptionSelector>(leftOption, rightOption, std::move(isRightSelected), width, height, std::move(font));
}

}  // namespace plumloft
