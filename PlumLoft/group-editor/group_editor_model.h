#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/group-editor/daily_limit_form.h"
#include "PlumLoft/group-editor/group_apps_form.h"
#include "PlumLoft/group-editor/loft_screen_form.h"
#include "PlumLoft/group-editor/rule_editor_form.h"
#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/group-editor/sheet_dismissal.h"
#include "PlumLoft/group-editor/time_windows_card_model.h"
#include "PlumLoft/model/websites_group_store.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class GroupDrafts;
class NotificationCenter;
class RizovOdurivGlobalSettings;
class RizovOdurivState;

// The editor sheets of the page; at most one is open, and another case replaces it.
enum class EditorSheet { apps, dailyLimit, loftScreen, remove, rename, noWindow };
// "apps", "dailyLimit", "loftScreen", "remove", "rename", "noWindow".
QString rawValue(EditorSheet sheet);

// The advanced rule sheet: adding a rule, or editing one (its identity is the rule's id).
struct RuleSheet {
    std::optional<MatchedSiteInfo> rule;

    static RuleSheet add() { return {}; }
    static RuleSheet edit(const MatchedSiteInfo& rule) { return {rule}; }
    bool isAdd() const { return !rule.has_value(); }
    QString identity() const { return rule ? rule->id : QStringLiteral("add"); }
    bool operator==(const RuleSheet& other) const { return identity() == other.identity(); }
};

// The websites card's add field: the text typed and the message under it. It announces its changes on its own,
// not through the page's model, so that a keystroke redraws the field's row rather than the whole page.
class GroupEditorAddField final : public ObservableObject {
public:
    Published<QString> pattern{this};
    Published<QString> message{this};
};

// The page's sheets: the editor sheet with the rename sheet's text, the advanced rule sheet and the tester. They
// announce their changes on their own, so that opening or closing a sheet rebuilds the host that presents it
// rather than the whole page under it.
class GroupEditorSheets final : public ObservableObject {
public:
    Published<std::optional<EditorSheet>> sheet{this};
    Published<QString> renameText{this};
    Published<std::optional<RuleSheet>> ruleSheet{this};
    Published<bool> showTester{this};
};

// The group editor page without its pixels: the visit of one group (which groups count as new, the focus and
// selection hand-offs, removing an empty group created on the visit), the routing of its sheets, and every edit
// of the page, its cards and its sheets' results.
//
// Every edit re-reads the group through a WebsitesGroupStore made for the group's id when it runs, and does
// nothing when the group is gone. Stricter edits apply at once; loosening ones ask the settings lock first
// unless the group counts as new on this visit (adding an allow rule always asks). A sheet's result is applied
// only once the sheet has gone, in a later turn of the main loop, so that a lock prompt opens over the page.
// Results and lock continuations belong to the group they were made for: switching the page to another group
// drops open sheets, waiting steps, the rename text and the time-window editor.
//
// The view draws from the getters and redraws on `objectWillChange` and on the engine's group list; it never
// changes the state below directly. Main thread only.
class GroupEditorModel final : public ObservableObject {
public:
    struct Services {
        RizovOdurivState& engine;
        RizovOdurivGlobalSettings& settings;
        RequestAccess requestAccess;
        PresentApplicationPicker presentApplicationPicker;
        // The default center unless given.
        NotificationCenter* center = nullptr;
        // Where the views outside the page (the sidebar) see the change an open sheet is making; none: only the
        // page's own rows show it.
        std::shared_ptr<GroupDrafts> drafts = nullptr;
    };

    // Seconds between deleting a group (the page already gone) and its leaving the engine's list.
    static constexpr double kDeleteDelay = 0.3;

    GroupEditorModel(Services services, const QUuid& groupID, std::function<void()> onBack);
    ~GroupEditorModel() override;

    const QUuid& groupID() const { return groupID_; }
    // A copy of the group as the engine holds it now, or none.
    std::optional<RizovOdurivInstance> group() const;

    // --- Visit ---

    // The page came on screen / left it.
    void appeared();
    void disappeared();
    // The router shows another group on the same page.
    void setGroupID(const QUuid& groupID);
    // The gate's `isLocked` changed: while locked, a group that is not new shows the lock screen, and every sheet
    // closes with its waiting step dropped.
    void lockStateChanged(bool isLocked);
    bool showsLockScreen(bool isLocked) const { return isLocked && !isNewGroup_.get(); }
    // The page found its group gone: it leaves in the next turn.
    void groupMissing();

    bool isNewGroup() const { return isNewGroup_.get(); }
    const std::optional<QUuid>& createdThisVisit() const { return createdThisVisit_.get(); }
    // The add field takes the focus (set in the turn after a visit starts); the view reports focus changes.
    bool patternFocused() const { return patternFocused_.get(); }
    void setPatternFocused(bool focused) { patternFocused_.set(focused); }

    // --- Top bar and group actions ---

    QString titleText() const;
    // The back control: leaves, or asks for a Limit or Full block window first.
    void goBack();
    // Leaves without the window check (the back control while the lock screen shows).
    void leave();

    // The "Group options" menu at the moment it opens: entries "Group enabled" (checked by `groupEnabled`),
    // "Rename", "Duplicate" (enabled by `canDuplicate`), a separator, "Remove" (destructive).
    struct GroupOptions {
        bool groupEnabled = true;
        bool canDuplicate = true;
    };
    GroupOptions groupOptions() const;
    bool isGroupEnabled() const;
    void toggleEnabled(bool shownIsOn) { requestEnabled(!shownIsOn); }
    // The disabled banner's "Re-enable".
    void reEnable() { requestEnabled(true); }
    void requestEnabled(bool enabled);
    void beginRename();
    void duplicateGroup();
    void requestRemove() { openSheet(EditorSheet::remove); }

    // --- Editor sheets ---

    // The sheets' own observable, for the views that present them.
    const std::shared_ptr<GroupEditorSheets>& sheets() const { return sheets_; }
    const std::optional<EditorSheet>& sheet() const { return sheet_.get(); }
    // The apps row, the two limit rows.
    void openSheet(EditorSheet sheet);
    // A sheet's cancel, or the presenter closing it another way: the sheet goes, nothing is applied.
    void cancelSheet() { setSheet(std::nullopt); }

    // Forms for the sheets, made when a sheet opens (the view keeps them while it shows the sheet).
    std::unique_ptr<GroupAppsForm> makeAppsForm() const;
    DailyLimitForm makeDailyLimitForm() const;
    LoftScreenForm makeLoftScreenForm() const;
    // The rename sheet starts with `renameText` and shows the default name as its placeholder.
    const QString& renameText() const { return renameText_.get(); }
    QString renamePlaceholder() const;

    // Sheet results, applied once the sheet has gone.
    void appsSheetClosed(const std::vector<BlockedAppInfo>& apps);
    // The apps sheet's list after each change while it is open: the Apps row shows what closing it will hand
    // back, rather than the list it started from.
    void appsSheetChanged(const std::vector<BlockedAppInfo>& apps);
    void dailyLimitSheetClosed(const GroupLimitSettings& settings);
    // What the open daily limit sheet would hand back now.
    void dailyLimitSheetChanged(const GroupLimitSettings& settings);
    void loftScreenSheetClosed(const GroupLimitSettings& settings);
    void renameSaved(const QString& text);
    void removeConfirmed();
    void noWindowAddChosen();
    void noWindowRemoveChosen();

    // --- Websites card ---

    // The add field's own observable, for the view of its row.
    const std::shared_ptr<GroupEditorAddField>& addField() const { return addField_; }
    const QString& newPattern() const { return newPattern_.get(); }
    void setNewPattern(const QString& text) { newPattern_.set(text); }
    const QString& addMessage() const { return addMessage_.get(); }
    // "Add" is enabled while the trimmed field is not empty.
    bool canAddWebsite() const;
    void addWebsite();
    bool isAllowListMode() const;
    void setAllowListMode(bool on);
    bool adultSitesBlocked() const;
    void setAdultSitesBlocked(bool on);
    // The rules newest first.
    std::vector<MatchedSiteInfo> ruleRows() const;
    QString websitesSummary() const;
    void removeRule(const MatchedSiteInfo& rule);

    const std::optional<RuleSheet>& ruleSheet() const { return ruleSheet_.get(); }
    void openAdvancedRule() { setRuleSheet(RuleSheet::add()); }
    void editRule(const MatchedSiteInfo& rule) { setRuleSheet(RuleSheet::edit(rule)); }
    RuleEditorForm makeRuleEditorForm() const;
    void ruleSheetSaved(const MatchedSiteInfo& rule);
    void ruleSheetDeleted();
    void ruleSheetCancelled() { setRuleSheet(std::nullopt); }

    bool showTester() const { return showTester_.get(); }
    void setShowTester(bool shown) { showTester_.set(shown); }

    // --- Apps, limits and time windows cards ---

    QString appsRowValue() const;
    QString dailyLimitRowValue() const;
    QString loftScreenRowValue() const;

    TimeWindowsCardModel& timeWindowsCard() { return *timeWindowsCard_; }
    // The card's binding: the group's windows (made from its legacy schedule when it has none), and the write
    // of a new list.
    std::vector<ScheduleBucket> currentTimeWindows() const;
    void applyTimeWindows(const std::vector<ScheduleBucket>& windows);

private:
    WebsitesGroupStore store() const;
    void prepareVisit();
    void endVisit();
    void dropGroupState();
    void setSheet(std::optional<EditorSheet> sheet);
    void setRuleSheet(std::optional<RuleSheet> sheet);
    void closeSheetThen(std::function<void()> step);
    void runAfterSheet();
    void closeSheetsForLock();
    // Runs `change` now, or through the settings lock when `needsLock`.
    void applyOrAsk(bool needsLock, std::function<void()> change) const;
    // Wraps a step so that it does nothing once the page is gone.
    std::function<void()> whileAlive(std::function<void()> step) const;

    void applyRename();
    void confirmRemoveGroup();
    void deleteGroupAndLeave();
    void applySavedRule(const MatchedSiteInfo& saved, const RuleSheet& previous);
    void applyApps(const std::vector<BlockedAppInfo>& apps);
    void applyLimitSettings(const GroupLimitSettings& edited);

    Services services_;
    QUuid groupID_;
    std::function<void()> onBack_;

    Published<bool> isNewGroup_{this};
    Published<std::optional<QUuid>> createdThisVisit_{this};
    std::shared_ptr<GroupEditorAddField> addField_ = std::make_shared<GroupEditorAddField>();
    Published<QString>& newPattern_ = addField_->pattern;
    Published<bool> patternFocused_{this};
    Published<std::optional<std::vector<BlockedAppInfo>>> appsDraft_{this};
    // The limit settings the open daily limit sheet would hand back; shown by the rows, and by the drafts' readers.
    Published<std::optional<GroupLimitSettings>> limitDraft_{this};
    void setLimitDraft(std::optional<GroupLimitSettings> settings);
    Published<QString>& addMessage_ = addField_->message;
    std::shared_ptr<GroupEditorSheets> sheets_ = std::make_shared<GroupEditorSheets>();
    Published<std::optional<RuleSheet>>& ruleSheet_ = sheets_->ruleSheet;
    Published<bool>& showTester_ = sheets_->showTester;
    Published<std::optional<EditorSheet>>& sheet_ = sheets_->sheet;
    Published<QString>& renameText_ = sheets_->renameText;

    std::function<void()> afterSheet_;
    SheetDismissal dismissal_;
    std::unique_ptr<TimeWindowsCardModel> timeWindowsCard_;
    bool leaving_ = false;
    LivenessToken liveness_;
};

// Removes the group with `id` when it is still blank (no apps, rules or flags, and a name of blanks), logging
// it: the end of a visit that created it.
void removeGroupIfLeftEmpty(RizovOdurivState& engine, const QUuid& id);

}  // namespace plumloft
