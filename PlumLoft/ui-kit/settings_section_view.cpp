#include "PlumLoft/ui-kit/settings_section_view.h"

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

struct SectionStyle {
    double cornerRadius = 16;
    double ruleHeight = 1;
    double rulePadding = 2;
    double padding = 16;
    double arrowSize = 16;
    double toggleDuration = 0.3;
    double focusRadius = 8;
};

enum class TitleColor { LightGray, DarkForeground };

class SectionCard final : public Component {
public:
    SectionCard(QString title, View content, bool isMinimizable, bool isExpanded, TitleColor titleColor)
        : title_(std::move(title)),
          content_(std::move(content)),
          isMinimizable_(isMinimizable),
          initiallyExpanded_(isExpanded),
          titleColor_(titleColor) {}

    View body() override {
        static const SectionStyle s;
        const AppConfig& theme = themeOf(environment());
        const bool expanded = *expanded_;
        const Color tint = titleColor_ == TitleColor::LightGray ? *theme.lightGrayColor : *theme.mainThemeDarkForegroundColor;
        const View title = Text(title_).font(theme.regularMediumFont).foregroundColor(tint);

        Views column;
        if (isMinimizable_) {
            const View arrow = Rotated(Image(QStringLiteral("custom_down_arrow"))
                                           .renderingMode(Image::RenderingMode::Template)
                                           .resizable()
                                           .scaledToFit()
                                           .frame(s.arrowSize, s.arrowSize)
                                           .foregroundStyle(tint),
                                       Angle::fromRadians(expanded ? std::numbers::pi : 0));
            const View header =
                Button(HStack(VerticalAlignment::center(), std::nullopt, {title, Spacer(), arrow}).contentShape(Rectangle()),
                       [this] { toggleExpanded(); })
                    .buttonStyle(buttonstyles::plain())
                    .accessibilityLabel(title_)
                    .accessibilityAddTraits(expanded ? traits::selected : AccessibilityTraits{});
            column.push_back(brandedFocusRing(handCursor(header), s.focusRadius, 1));
        } else {
            column.push_back(HStack(VerticalAlignment::center(), std::nullopt, {title, Spacer()}));
        }
        if (!isMinimizable_ || expanded) {
            const View rule = View(Rectangle())
                                  .foregroundColor(*theme.darkGrayColor)
                                  .frame({.height = s.ruleHeight, .maxWidth = kInfinity})
                                  .padding(edges::vertical, s.rulePadding);
            if (isMinimizable_) {
                column.push_back(VStack(HorizontalAlignment::center(), std::nullopt, {rule, content_}).clipped());
            } else {
                column.push_back(rule);
                column.push_back(content_);
            }
        }
        return VStack(HorizontalAlignment::center(), std::nullopt, column)
            .padding(s.padding)
            .background(View(RoundedRectangle(s.cornerRadius).fill(*theme.lightBackgroundColor)))
            .padding(edges::top, s.padding);
    }

private:
    void toggleExpanded() {
        static const SectionStyle s;
        const bool next = !*expanded_;
        withAnimation(Animation::easeInOut(s.toggleDuration), [&] { expanded_ = next; });
    }

    QString title_;
    View content_;
    bool isMinimizable_ = false;
    bool initiallyExpanded_ = true;
    TitleColor titleColor_ = TitleColor::LightGray;
    // The creator's value when the card first appears; kept while the card keeps its place.
    State<bool> expanded_{this, initiallyExpanded_};
};

}  // namespace

View SettingsSectionView(const QString& title, View content, bool isMinimizable, bool isExpanded) {
    return Make<SectionCard>(title, std::move(content), isMinimizable, isExpanded, TitleColor::LightGray);
}

View ReportBugSectionView(const QString& title, View content, bool isMinimizable, bool isExpanded) {
    return Make<SectionCard>(title, std::move(content), isMinimizable, isExpanded, TitleColor::DarkForeground);
}

}  // namespace plumloft
