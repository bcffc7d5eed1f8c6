#include "PlumLoft/legacy-settings/interventions_tab_view.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/legacy-settings/classic_group_rows.h"
#include "PlumLoft/legacy-settings/classic_pickers.h"
#include "PlumLoft/legacy-settings/interventions_tab_model.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kNoteSpacing = 8;

std::vector<QString> rowsOf(const QStringList& labels) {
    return std::vector<QString>(labels.begin(), labels.end());
}

}  // namespace

InterventionsTabView::InterventionsTabView(std::shared_ptr<InterventionsTabModel> model, std::shared_ptr<RizovOdurivState> engine)
    : model_(std::move(model)), engine_(this, std::move(engine)) {}

View InterventionsTabView::body() {
    const AppConfig& theme = themeOf(environment());
    InterventionsTabModel& model = *model_;
    const int index = engine_->index.get();
    const bool hasGroup = index >= 0 && size_t(index) < engine_->groups().size();
    Views rows{ExpandableSettingTopView(
        QStringLiteral("Intervention"), QStringLiteral("Choose an intervention to complete during the pause time."),
        MenuPickerStringView(Binding<qint64>([&model] { return model.interventionIndex(); },
                                             [&model](qint64 index) { model.setIntervention(index); }),
                             rowsOf(InterventionsTabModel::interventionOptions())))};
    if (model.showsNote()) {
        rows.push_back(Text(QStringLiteral("Note: Interventions only apply to websites."))
                           .font(theme.regularMediumFont)
                           .foregroundStyle(*theme.mainThemeDarkForegroundColor)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                           .padding(edges::bottom, kNoteSpacing));
    }
    if (model.showsBreathingRow()) {
        rows.push_back(ExpandableSettingTopView(
            QStringLiteral("Breathing Duration:"), QStringLiteral("Choose how long the breathing exercise should last."),
            MenuPickerStringView(Binding<qint64>([&model] { return model.breathingTimeIndex(); },
                                                 [&model](qint64 index) { model.setBreathingTime(index); }),
                                 rowsOf(InterventionsTabModel::breathingOptions()))));
    }
    if (model.showsPasswordRows()) {
        rows.push_back(classicGroupRow(QStringLiteral("# of Passwords:"),
                                       QStringLiteral("How many passwords must be typed to unlock (1-10)."), hasGroup,
                                       MenuPickerCustomView(model.passwordPicker(), model.passwordBindings())));
        rows.push_back(
            ExpandableSettingTopView(QStringLiteral("Increase # of passwords for each Daily Open:"),
                                     QStringLiteral("If enabled, the number of required passwords increases each day."),
                                     SettingToggleView(Binding<bool>([&model] { return model.passwordIncreasePerOpen(); },
                                                                     [&model](bool on) { model.setPasswordIncrease(on); }))
                                         .accessibilityLabel(QStringLiteral("Increase # of passwords for each Daily Open:"))));
    }
    return VStack(HorizontalAlignment::center(), 4, rows);
}

}  // namespace plumloft
