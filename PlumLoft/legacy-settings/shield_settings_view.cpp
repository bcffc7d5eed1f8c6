#include "PlumLoft/legacy-settings/shield_settings_view.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/legacy-settings/apps_sites_model.h"
#include "PlumLoft/legacy-settings/apps_sites_view.h"
#include "PlumLoft/legacy-settings/basic_tab_model.h"
#include "PlumLoft/legacy-settings/basic_tab_view.h"
#include "PlumLoft/legacy-settings/interventions_tab_model.h"
#include "PlumLoft/legacy-settings/interventions_tab_view.h"
#include "PlumLoft/legacy-settings/schedule_tab_view.h"
#include "PlumLoft/legacy-settings/schedule_tabs_model.h"
#include "PlumLoft/legacy-settings/shield_settings_model.h"
#include "PlumLoft/legacy-settings/strict_block_tab_view.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "PlumLoft/ui-kit/settings_section_view.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/unowned.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

// The section models of one page, all editing through the page's edit pattern.
struct LegacyPageSections {
    std::shared_ptr<BasicTabModel> basic;
    std::shared_ptr<ScheduleTabsModel> schedule;
    std::shared_ptr<InterventionsTabModel> interventions;
    std::shared_ptr<AppsSitesModel> appsSites;
};

namespace {

struct ShieldPageStyle {
    double padding = 16;
    double columnSpacing = 16;
    double headerSpacing = 8;
    double iconSize = 20;
    double iconFocusRadius = 4;
    double nameFieldWidth = 230;
    double nameFieldInset = 8;
    double sectionsWidth = 420;
    double appsHeight = 35;
    double appsWidth = 250;
    double scrollFocusRadius = 12;
    double scrollFocusIntensity = 0.3;
};

const ShieldPageStyle& pageStyle() {
    static const ShieldPageStyle s;
    return s;
}

View iconButton(const QString& image, const QString& label, Color tint, std::function<void()> action) {
    const auto& s = pageStyle();
    const View icon = Image(image).renderingMode(Image::RenderingMode::Template).resizable().frame(s.iconSize, s.iconSize);
    return brandedFocusRing(handCursor(Button(icon.foregroundStyle(tint), std::move(action)).buttonStyle(buttonstyles::plain())),
                            s.iconFocusRadius, 1)
        .accessibilityLabel(label);
}

}  // namespace

ShieldSettingsView::ShieldSettingsView(ShieldSettingsServices services, bool isNewGroup)
    : services_(std::move(services)),
      isNewGroup_(isNewGroup),
      model_(
          this,
          [this] {
              return std::make_shared<ShieldSettingsModel>(
                  ShieldSettingsModel::Services{*services_.engine, services_.requestAccess,
                                                services_.standardDefaults ? services_.standardDefaults : &Defaults::standard(),
                                                services_.center, services_.reviewDue},
                  isNewGroup_);
          }),
      engine_(this, unownedShared(*services_.engine)) {}

const std::shared_ptr<LegacyPageSections>& ShieldSettingsView::sections() {
    if (!*sections_) {
        LegacyGroupEdits& edits = model_->edits();
        auto made = std::make_shared<LegacyPageSections>();
        made->basic = std::make_shared<BasicTabModel>(edits);
        made->schedule = std::make_shared<ScheduleTabsModel>(edits);
        made->interventions = std::make_shared<InterventionsTabModel>(edits);
        made->appsSites = std::make_shared<AppsSitesModel>(edits, *services_.settings, services_.presentApplicationPicker);
        *sections_ = std::move(made);
    }
    return *sections_;
}

View ShieldSettingsView::header() {
    const auto& s = pageStyle();
    const AppConfig& theme = themeOf(environment());
    ShieldSettingsModel& model = *model_;
    View name = model.isEditingName()
                    ? TextField(QStringLiteral("Ex: Social Media"),
                                Binding<QString>([&model] { return model.nameFieldText(); },
                                                 [&model](QString typed) { model.setNameFieldText(typed); }))
                          .font(theme.regularMediumFont)
                          .foregroundStyle(*theme.mainThemeDarkForegroundColor)
                          .colorScheme(ColorScheme::Dark)
                          .focused(nameFocused_)
                          .onSubmit([&model] { model.nameFieldReturnPressed(); })
                          .padding(edges::leading, s.nameFieldInset)
                          .frame({.width = s.nameFieldWidth})
                          .accessibilityIdentifier(QStringLiteral("shield.name"))
                    : Text(model.nameText()).font(theme.boldLargeFont).foregroundStyle(*theme.mainThemeDarkForegroundColor);
    Views row{name,
              iconButton(QStringLiteral("custom_edit"), QStringLiteral("Rename group"), *theme.mainThemeForegroundColor,
                         [this, &model] {
                             model.renameButtonPressed();
                             if (model.isEditingName()) {
                                 nameFocused_ = true;
                             }
                         }),
              Spacer()};
    if (model.showsEnableToggle()) {
        row.push_back(SettingToggleView(Binding<bool>([&model] { return model.isGroupEnabled(); },
                                                      [&model](bool enabled) { model.setGroupEnabled(enabled); }))
                          .accessibilityLabel(QStringLiteral("Group enabled"))
                          .accessibilityIdentifier(QStringLiteral("shield.enabled")));
    }
    row.push_back(iconButton(QStringLiteral("custom_trash"), QStringLiteral("Delete group"),
                             *theme.mainThemeNegativeActionForegroundColor, [&model] { model.deleteGroup(); }));
    return HStack(VerticalAlignment::center(), s.headerSpacing, row).focusSection();
}

View ShieldSettingsView::body() {
    const auto& s = pageStyle();
    const AppConfig& theme = themeOf(environment());
    ShieldSettingsModel& model = *model_;
    View content = EmptyView();
    if (model.showsContent()) {
        const std::shared_ptr<LegacyPageSections>& parts = sections();
        const std::shared_ptr<RizovOdurivState> engine = unownedShared(*services_.engine);
        Views column{header()};
        if (const QString limit = engine_->groupNameLimitMessage.get(); !limit.isEmpty()) {
            column.push_back(Text(limit)
                                 .font(theme.regularSmallFont)
                                 .foregroundStyle(*theme.mainThemeNegativeActionForegroundColor)
                                 .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}));
        }
        const View sectionsColumn =
            VStack(HorizontalAlignment::center(), 0,
                   {SettingsSectionView(QStringLiteral("Basic"), Make<BasicTabView>(parts->basic, engine), false, false),
                    SettingsSectionView(QStringLiteral("Schedule"), Make<ScheduleTabView>(parts->schedule, engine), true, false),
                    SettingsSectionView(QStringLiteral("Strict Block"), Make<StrictBlockTabView>(parts->schedule, engine), true,
                                        false),
                    SettingsSectionView(QStringLiteral("Interventions"), Make<InterventionsTabView>(parts->interventions, engine),
                                        true, false)})
                .frame({.width = s.sectionsWidth})
                .focusSection();
        column.push_back(
            HStack(VerticalAlignment::top(), s.columnSpacing,
                   {Make<AppsSitesView>(parts->appsSites, engine, s.appsHeight, s.appsWidth).focusSection(), sectionsColumn}));
        content = brandedFocusRing(
            ScrollView(VStack(HorizontalAlignment::leading(), s.headerSpacing, column), scrollaxes::vertical, false),
            s.scrollFocusRadius, s.scrollFocusIntensity);
    }
    return VStack({content})
        .padding(s.padding)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()})
        .background(View(*theme.mainThemeBackgroundColor).ignoresSafeArea())
        .onAppear([&model] { model.appeared(); })
        .onDisappear([&model] { model.disappeared(); });
}

}  // namespace plumloft
