#include "PlumLoft/legacy-settings/apps_sites_view.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/group-editor/url_rule_input_view.h"
#include "PlumLoft/legacy-settings/apps_sites_model.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "PlumLoft/ui-kit/dual_option_selector_view.h"
#include "PlumLoft/ui-kit/settings_section_view.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/animation.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct AppsSitesStyle {
    double selectorSpacing = 16;
    double rowHorizontalInset = 16;
    double rowVerticalInset = 8;
    double rowRadius = 12;
    double rowBorder = 0.5;
    double rowSpacing = 8;
    double removeFocusRadius = 4;
    double addRadius = 32;
    double addSpacing = 16;
    double toggleDuration = 0.3;
    double ruleRowHeight = 35;
    double ruleListWidth = 250;
};

const AppsSitesStyle& appsStyle() {
    static const AppsSitesStyle s;
    return s;
}

}  // namespace

AppsSitesView::AppsSitesView(std::shared_ptr<AppsSitesModel> model, std::shared_ptr<RizovOdurivState> engine, double height,
                             double width)
    : model_(std::move(model)), engine_(this, std::move(engine)), height_(height), width_(width) {}

View AppsSitesView::body() {
    const auto& s = appsStyle();
    View content = EmptyView();
    if (model_->showsContent()) {
        content = VStack(
            HorizontalAlignment::center(), 0,
            {DualOptionSelectorView(QStringLiteral("Sites"), QStringLiteral("Apps"), appsSelected_.binding(), width_, height_)
                 .padding(edges::vertical, s.selectorSpacing),
             *appsSelected_ ? appsSide() : sitesSide()});
    }
    return SettingsSectionView(QStringLiteral("Websites and Apps"), content, false, false);
}

View AppsSitesView::appRow(const BlockedAppInfo& app) {
    const auto& s = appsStyle();
    const AppConfig& theme = themeOf(environment());
    std::shared_ptr<AppsSitesModel> model = model_;
    const View trash = Image(QStringLiteral("custom_trash"))
                           .renderingMode(Image::RenderingMode::Template)
                           .resizable()
                           .frame(height_ / 2, height_ / 2)
                           .foregroundStyle(*theme.mainThemeNegativeActionForegroundColor);
    const View remove =
        brandedFocusRing(handCursor(Button(trash, [model, app] { model->removeApp(app); }).buttonStyle(buttonstyles::plain())),
                         s.removeFocusRadius, 1)
            .accessibilityLabel(QStringLiteral("Remove ") + app.appName);
    return HStack(
               VerticalAlignment::center(), std::nullopt,
               {Text(app.appName).font(theme.regularSmallFont).foregroundStyle(*theme.mainThemeDarkForegroundColor).lineLimit(1),
                Spacer(), remove})
        .padding(EdgeInsets{s.rowVerticalInset, s.rowHorizontalInset, s.rowVerticalInset, s.rowHorizontalInset})
        .frame({.height = height_})
        .overlay(RoundedRectangle(s.rowRadius).stroke(*theme.lightGrayColor, s.rowBorder))
        .id(app.appBundle);
}

View AppsSitesView::appsSide() {
    const auto& s = appsStyle();
    const AppConfig& theme = themeOf(environment());
    Views rows;
    for (const BlockedAppInfo& app : model_->apps()) {
        rows.push_back(appRow(app));
    }
    std::shared_ptr<AppsSitesModel> model = model_;
    const View add = Text(QStringLiteral("Add App"))
                         .font(theme.regularMediumFont)
                         .foregroundStyle(*theme.mainThemeBackgroundColor)
                         .frame(width_, height_)
                         .background(RoundedRectangle(s.addRadius).fill(*theme.grayColor))
                         .contentShape(RoundedRectangle(s.addRadius));
    rows.push_back(
        brandedFocusRing(handCursor(Button(add, [model] { model->addApp(); }).buttonStyle(buttonstyles::plain())), s.addRadius, 1)
            .accessibilityLabel(QStringLiteral("Add App"))
            .padding(edges::vertical, s.addSpacing));
    return VStack(HorizontalAlignment::center(), s.rowSpacing, rows);
}

View AppsSitesView::sitesSide() {
    const auto& s = appsStyle();
    std::shared_ptr<AppsSitesModel> model = model_;
    const bool allowList = model_->isAllowListMode();
    Views rows{ExpandableSettingTopView(
        QStringLiteral("Whitelist mode"),
        QStringLiteral("Only the websites allowed below will be accessible. All other websites will be blocked."),
        SettingToggleView(Binding<bool>([model] { return model->isAllowListMode(); },
                                        [model, duration = s.toggleDuration](bool on) {
                                            withAnimation(Animation::easeInOut(duration), [&] { model->setAllowListMode(on); });
                                        }))
            .accessibilityLabel(QStringLiteral("Whitelist mode"))
            .accessibilityIdentifier(QStringLiteral("sites.allowList")))};
    if (!allowList) {
        rows.push_back(ExpandableSettingTopView(
            QStringLiteral("Adult websites"), QStringLiteral("List of the 100 most popular adult websites"),
            SettingToggleView(
                Binding<bool>([model] { return model->adultSitesBlocked(); }, [model](bool on) { model->setAdultSiteBlock(on); }))
                .accessibilityLabel(QStringLiteral("Adult websites"))
                .accessibilityIdentifier(QStringLiteral("sites.adult"))));
    }
    // The list writes additions and edits at once; its delete buttons come back through the model's lock-aware removal.
    rows.push_back(Make<URLRuleInputView>(model->ruleListOwner(), height_, width_));
    return VStack(HorizontalAlignment::center(), 4, rows);
}

}  // namespace plumloft
