#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/group-editor/url_rule_list_model.h"
#include "PlumLoft/legacy-settings/legacy_group_edits.h"
#include "platform/foundation/liveness.h"

namespace plumloft {

class RizovOdurivGlobalSettings;

// The classic page's "Websites and Apps" section: the group's applications (added through the picker, removed
// by identifier), its website rules in the older rule list, allow-list mode and the adult-site block.
//
// It asks the settings lock as the redesigned editor does (unless the group is new on this visit): removing an
// application or a block rule, turning allow-list mode or the adult-site block off, editing a rule; and adding
// an allow rule always asks. Additions of applications and block rules, and the switches turned on, apply at
// once. The page saves the list on every change. Main thread only.
class AppsSitesModel {
public:
    AppsSitesModel(LegacyGroupEdits& edits, RizovOdurivGlobalSettings& settings, PresentApplicationPicker presentPicker);

    bool showsContent() const { return edits_.selectedIndex().has_value(); }
    // The side selector: "Sites" (false) or "Apps" (true).
    bool appsSelected = false;

    // --- Apps ---

    std::vector<BlockedAppInfo> apps() const;
    // "Add App": the picker's answer goes to the group selected now.
    void addApp();
    void addPickedApp(const std::optional<LegacyEditTarget>& target, const std::optional<BlockedAppInfo>& picked);
    void removeApp(const BlockedAppInfo& app);

    // --- Sites ---

    bool isAllowListMode() const;
    void setAllowListMode(bool on);
    // The adult-site row hides in allow-list mode (the flag keeps its value).
    bool showsAdultSitesRow() const { return !isAllowListMode(); }
    bool adultSitesBlocked() const;
    void setAdultSiteBlock(bool on);

    URLRuleListModel& ruleList() { return *ruleList_; }
    // What a rule list view of this section reads and writes: this section's rules, additions, edits and deletions.
    URLRuleListModel::Owner ruleListOwner();
    std::vector<MatchedSiteInfo> rules() const;
    // What the rule list added or edited.
    void setRules(const RuleListChange& change);
    // A row's delete button.
    void removeSite(const QString& ruleId);

private:
    LegacyGroupEdits& edits_;
    RizovOdurivGlobalSettings& settings_;
    PresentApplicationPicker presentPicker_;
    std::unique_ptr<URLRuleListModel> ruleList_;
    LivenessToken liveness_;
};

}  // namespace plumloft
