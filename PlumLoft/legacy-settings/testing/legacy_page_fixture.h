#pragma once

#include <memory>

#include "PlumLoft/group-editor/testing/group_editor_fixture.h"
#include "PlumLoft/legacy-settings/apps_sites_model.h"
#include "PlumLoft/legacy-settings/basic_tab_model.h"
#include "PlumLoft/legacy-settings/interventions_tab_model.h"
#include "PlumLoft/legacy-settings/schedule_tabs_model.h"
#include "PlumLoft/legacy-settings/shield_settings_model.h"

namespace plumloft::testing {

// The classic group page with its sections.
struct LegacyPage {
    std::unique_ptr<ShieldSettingsModel> page;
    std::unique_ptr<BasicTabModel> basic;
    std::unique_ptr<ScheduleTabsModel> schedule;
    std::unique_ptr<InterventionsTabModel> interventions;
    std::unique_ptr<AppsSitesModel> appsSites;
};

// The classic group page and its sections on the engine's selected group, with the settings lock and the
// application picker the test controls.
class LegacyPageFixture : public GroupEditorFixture {
protected:
    using Page = LegacyPage;

    // The page of the group at `index`, shown; `isNewGroup` as the host hands it.
    Page openPage(int index, bool isNewGroup = false) {
        engine_->index.set(index);
        Page page;
        page.page = std::make_unique<ShieldSettingsModel>(
            ShieldSettingsModel::Services{*engine_, gate_.requestAccess(), &Defaults::standard(), &center_,
                                          [this] { ++reviewsDue_; }},
            isNewGroup);
        page.page->appeared();
        auto& edits = page.page->edits();
        page.basic = std::make_unique<BasicTabModel>(edits);
        page.schedule = std::make_unique<ScheduleTabsModel>(edits);
        page.interventions = std::make_unique<InterventionsTabModel>(edits);
        page.appsSites = std::make_unique<AppsSitesModel>(
            edits, *settings_, [this](auto completion) { pickerCompletions_.push_back(std::move(completion)); });
        return page;
    }

    const RizovOdurivInstance& at(size_t index) const { return engine_->groups().at(index); }

    // How often the pages told their window that the review check came due.
    int reviewsDue_ = 0;
};

}  // namespace plumloft::testing
