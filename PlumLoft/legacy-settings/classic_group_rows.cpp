#include "PlumLoft/legacy-settings/classic_group_rows.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/animation.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

View classicGroupRow(const QString& title, const QString& explanation, bool hasGroup, View control) {
    return ExpandableSettingTopView(
        title, explanation, hasGroup ? std::move(control) : Text(QStringLiteral("Invalid Selection")).font(Font::system(13)));
}

View classicMessage(const QString& text, bool isWarning, const AppConfig& theme) {
    return Text(text)
        .font(theme.regularSmallFont)
        .foregroundStyle(isWarning ? *theme.mainThemeNegativeActionForegroundColor : *theme.mainThemeForegroundColor)
        .fixedSize(false, true)
        .transition(Transition::opacity());
}

View classicTextButton(const QString& title, std::function<void()> action, const AppConfig& theme) {
    // Underlined by a hairline under the word, in the word's colour.
    const View label = Text(title)
                           .font(theme.regularMediumFont)
                           .overlay(View(Rectangle()).frame({.height = 1, .maxWidth = kInfinity}), Alignment::bottom())
                           .foregroundStyle(*theme.mainThemeForegroundColor);
    return brandedFocusRing(handCursor(Button(label, std::move(action)).buttonStyle(buttonstyles::plain())), 4, 1);
}

}  // namespace plumloft
