#include "PlumLoft/legacy-settings/strict_block_tab_view.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/legacy-settings/classic_group_rows.h"
#include "PlumLoft/legacy-settings/schedule_tabs_model.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kDimmedOpacity = 0.3;

}  // namespace

StrictBlockTabView::StrictBlockTabView(std::shared_ptr<ScheduleTabsModel> model, std::shared_ptr<RizovOdurivState> engine)
    : model_(std::move(model)), engine_(this, std::move(engine)) {}

View StrictBlockTabView::body() {
    ScheduleTabsModel& model = *model_;
    const bool hasGroup = model.showsControls();
    const bool canChangeOpens = model.canChangeBlockAfterOpens();
    return VStack(
        HorizontalAlignment::center(), 4,
        {classicGroupRow(QStringLiteral("Always block"),
                         QStringLiteral("Completely blocks apps and websites during the time range. You can block work apps "
                                        "on the weekend, social media in the morning, etc."),
                         hasGroup,
                         SettingToggleView(Binding<bool>([&model] { return model.strictBlockedEnabled(); },
                                                         [&model](bool on) { model.setStrictBlock(on); }))
                             .accessibilityLabel(QStringLiteral("Always block"))
                             .accessibilityIdentifier(QStringLiteral("strict.alwaysBlock"))),
         classicGroupRow(QStringLiteral("After daily opens goal"),
                         QStringLiteral("After hitting your daily opens goal, the apps are strictly blocked and can't be "
                                        "unlocked. Pause becomes a strict block."),
                         hasGroup,
                         SettingToggleView(Binding<bool>([&model] { return model.blockAfterMaxOpens(); },
                                                         [&model](bool on) { model.setBlockAfterOpens(on); }))
                             .accessibilityLabel(QStringLiteral("After daily opens goal"))
                             .accessibilityIdentifier(QStringLiteral("strict.afterOpens")))
             .opacity(canChangeOpens ? 1 : kDimmedOpacity)
             .disabled(!canChangeOpens)});
}

}  // namespace plumloft
