#include "PlumLoft/ui-kit/settings_section_view.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "viewkit/component.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct SectionStyle {
    double cornerRadius = 16;
    double ruleHeight = 1;
    double rulePadding = 2;
    double padding = 16;
};

class SectionCard final : public Component {
public:
    SectionCard(QString title, View content) : title_(std::move(title)), content_(std::move(content)) {}

    View body() override {
        static const SectionStyle s;
        const AppConfig& theme = themeOf(environment());
        return VStack(HorizontalAlignment::center(), std::nullopt,
                      {HStack({Text(title_).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
                               Spacer()}),
                       View(Rectangle())
                           .foregroundColor(*theme.darkGrayColor)
                           .frame({.height = s.ruleHeight, .maxWidth = kInfinity})
                           .padding(edges::vertical, s.rulePadding),
                       content_})
            .padding(s.padding)
            .background(View(RoundedRectangle(s.cornerRadius).fill(*theme.lightBackgroundColor)))
            .padding(edges::top, s.padding);
    }

private:
    QString title_;
    View content_;
};

}  // namespace

View SettingsSectionView(const QString& title, View content) {
    return Make<SectionCard>(title, std::move(content));
}

}  // namespace plumloft
