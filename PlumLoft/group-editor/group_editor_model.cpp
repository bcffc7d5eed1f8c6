// The group editor page: its visits, its sheets and the texts of its cards. The edits are in
// group_editor_edits.cpp.

#include "PlumLoft/group-editor/group_editor_model.h"

#include <algorithm>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/group-editor/group_editor_texts.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/model/time_window_editing.h"
#include "PlumLoft/ui-kit/group_drafts.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

QString rawValue(EditorSheet sheet) {
    switch (sheet) {
    case EditorSheet::apps:
        return QStringLiteral("apps");
    case EditorSheet::dailyLimit:
        return QStringLiteral("dailyLimit");
    case EditorSheet::loftScreen:
        return QStringLiteral("loftScreen");
    case EditorSheet::remove:
        return QStringLiteral("remove");
    case EditorSheet::rename:
        return QStringLiteral("rename");
    case EditorSheet::noWindow:
        return QStringLiteral("noWindow");
    }
    return {};
}

GroupEditorModel::GroupEditorModel(Services services, const QUuid& groupID, std::function<void()> onBack)
    : services_(std::move(services)), groupID_(groupID), onBack_(std::move(onBack)), dismissal_([this] { runAfterSheet(); }) {
    timeWindowsCard_ = std::make_unique<TimeWindowsCardModel>(TimeWindowsCardModel::Binding{
        [this] { return currentTimeWindows(); }, [this](std::vector<ScheduleBucket> windows) { applyTimeWindows(windows); }});
}

GroupEditorModel::~GroupEditorModel() {
    // A page that goes with its sheet open leaves no draft behind for the sidebar.
    setLimitDraft(std::nullopt);
}

void GroupEditorModel::setLimitDraft(std::optional<GroupLimitSettings> settings) {
    if (const auto current = group(); settings && current && *settings == GroupLimitSettings(*current)) {
        // What the group holds already: nothing to show ahead of it.
        settings.reset();
    }
    if (services_.drafts) {
        const auto& shared = services_.drafts->limit.get();
        if (settings) {
            services_.drafts->limit.setIfChanged(GroupDrafts::Limit{groupID_, *settings});
        } else if (shared && shared->groupId == groupID_) {
            services_.drafts->limit.set(std::nullopt);
        }
    }
    limitDraft_.setIfChanged(std::move(settings));
}

WebsitesGroupStore GroupEditorModel::store() const {
    return WebsitesGroupStore(services_.engine, groupID_);
}

std::optional<RizovOdurivInstance> GroupEditorModel::group() const {
    return store().group();
}

std::function<void()> GroupEditorModel::whileAlive(std::function<void()> step) const {
    return [alive = liveness_.watch(), step = std::move(step)] {
        if (alive.alive()) {
            step();
        }
    };
}

// --- Visit ---

void GroupEditorModel::appeared() {
    prepareVisit();
}

void GroupEditorModel::disappeared() {
    endVisit();
}

void GroupEditorModel::setGroupID(const QUuid& groupID) {
    if (groupID == groupID_) {
        return;
    }
    endVisit();
    dropGroupState();
    groupID_ = groupID;
    prepareVisit();
}

void GroupEditorModel::prepareVisit() {
    // Only what differs is announced: a visit starts while its page is first built, and an announcement then
    // builds the whole page a second time.
    newPattern_.setIfChanged(QString());
    addMessage_.setIfChanged(QString());
    const auto current = group();
    const bool createdJustNow = newGroupIds().erase(groupID_) > 0;
    if (createdJustNow) {
        createdThisVisit_.setIfChanged(groupID_);
        isNewGroup_.setIfChanged(true);
    } else {
        createdThisVisit_.setIfChanged(std::nullopt);
        // The name plays no part: a group with only a name still blocks nothing.
        isNewGroup_.setIfChanged(current && current->customSites.empty() && current->apps.empty() && !current->bool1 &&
                                 !current->bool9);
    }
    bool focusRequested = false;
    if (addWebsitesTargetGroupId() == groupID_) {
        addWebsitesTargetGroupId().reset();
        focusRequested = true;
    }
    const QUuid id = groupID_;
    if (current && (focusRequested || (current->customSites.empty() && current->apps.empty()))) {
        RunLoop::main().post(whileAlive([this, id] {
            if (groupID_ == id) {
                patternFocused_.set(true);
            }
        }));
    }
    if (store().index()) {
        RunLoop::main().post([engine = &services_.engine, id] {
            if (const auto position = WebsitesGroupStore(*engine, id).index()) {
                engine->index.setIfChanged(static_cast<int>(*position));
            }
        });
    }
}

void GroupEditorModel::endVisit() {
    const auto created = createdThisVisit_.get();
    if (!created) {
        return;
    }
    createdThisVisit_.set(std::nullopt);
    RunLoop::main().post([engine = &services_.engine, id = *created] { removeGroupIfLeftEmpty(*engine, id); });
}

void GroupEditorModel::dropGroupState() {
    afterSheet_ = nullptr;
    setSheet(std::nullopt);
    setRuleSheet(std::nullopt);
    showTester_.set(false);
    renameText_.set(QString());
    patternFocused_.set(false);
    timeWindowsCard_->reset();
}

void GroupEditorModel::lockStateChanged(bool isLocked) {
    if (showsLockScreen(isLocked)) {
        closeSheetsForLock();
    }
}

void GroupEditorModel::closeSheetsForLock() {
    // The waiting step goes first, so the dismissals that follow find nothing to run.
    afterSheet_ = nullptr;
    setSheet(std::nullopt);
    setRuleSheet(std::nullopt);
    showTester_.set(false);
    timeWindowsCard_->reset();
}

void GroupEditorModel::groupMissing() {
    if (leaving_) {
        return;
    }
    leaving_ = true;
    RunLoop::main().post(whileAlive([this] {
        leaving_ = false;
        onBack_();
    }));
}

void removeGroupIfLeftEmpty(RizovOdurivState& engine, const QUuid& id) {
    const auto position = WebsitesGroupStore(engine, id).index();
    if (!position || !engine.groups()[*position].isBlank()) {
        return;
    }
    log(LogCategory::SETT, QStringLiteral("Removed an empty group left on its first visit"));
    // Removing saves the list, which also tells open pages to ask again.
    engine.removeGroup(*position);
}

// --- Top bar ---

QString GroupEditorModel::titleText() const {
    const auto current = group();
    return current ? GroupEditorTexts::titleText(*current) : QString();
}

void GroupEditorModel::goBack() {
    const auto current = group();
    if (!current) {
        onBack_();
        return;
    }
    const auto windows = current->resolvedTimeWindows();
    if (!timeWindowIntervals(ScheduleKind::limited, windows).empty() ||
        !timeWindowIntervals(ScheduleKind::strict, windows).empty()) {
        onBack_();
        return;
    }
    if (createdThisVisit_.get() == groupID_ && current->isBlank()) {
        // The end of the visit removes it.
        onBack_();
        return;
    }
    setSheet(EditorSheet::noWindow);
}

void GroupEditorModel::leave() {
    onBack_();
}

GroupEditorModel::GroupOptions GroupEditorModel::groupOptions() const {
    return {isGroupEnabled(), services_.engine.groups().size() < kMaximumGroupCount};
}

bool GroupEditorModel::isGroupEnabled() const {
    const auto current = group();
    return !current || !current->isDisabled;
}

void GroupEditorModel::beginRename() {
    const auto current = group();
    renameText_.set(current ? current->groupName : QString());
    setSheet(EditorSheet::rename);
}

QString GroupEditorModel::renamePlaceholder() const {
    const auto current = group();
    return current ? current->defaultName() : QString();
}

// --- Sheets ---

void GroupEditorModel::openSheet(EditorSheet sheet) {
    setSheet(sheet);
}

void GroupEditorModel::setSheet(std::optional<EditorSheet> sheet) {
    const bool ended = sheet_.get().has_value() && sheet_.get() != sheet;
    if (ended && sheet_.get() == EditorSheet::apps && !afterSheet_ && appsDraft_.get()) {
        // Gone without handing its list back: the row shows the group again.
        appsDraft_.set(std::nullopt);
    }
    if (ended && sheet_.get() == EditorSheet::dailyLimit && !afterSheet_) {
        setLimitDraft(std::nullopt);
    }
    sheet_.set(sheet);
    if (ended) {
        dismissal_.presentationEnded();
    }
}

void GroupEditorModel::setRuleSheet(std::optional<RuleSheet> sheet) {
    const bool ended = ruleSheet_.get().has_value() && !(ruleSheet_.get() == sheet);
    ruleSheet_.set(std::move(sheet));
    if (ended) {
        dismissal_.presentationEnded();
    }
}

void GroupEditorModel::closeSheetThen(std::function<void()> step) {
    afterSheet_ = std::move(step);
    if (sheet_.get()) {
        setSheet(std::nullopt);
    } else {
        // No sheet to wait for: the step still runs in a later turn, as after any sheet.
        dismissal_.presentationEnded();
    }
}

void GroupEditorModel::runAfterSheet() {
    auto step = std::move(afterSheet_);
    afterSheet_ = nullptr;
    if (step) {
        step();
    }
}

std::unique_ptr<GroupAppsForm> GroupEditorModel::makeAppsForm() const {
    const auto current = group();
    return std::make_unique<GroupAppsForm>(current ? current->apps : std::vector<BlockedAppInfo>{}, services_.settings,
                                           services_.presentApplicationPicker);
}

DailyLimitForm GroupEditorModel::makeDailyLimitForm() const {
    const RizovOdurivInstance current = group().value_or(RizovOdurivInstance());
    return DailyLimitForm(GroupLimitSettings(current), services_.settings.countOpenSelectedOptionIndex.get() == 0,
                          static_cast<int>(current.customSites.size() + current.apps.size()));
}

LoftScreenForm GroupEditorModel::makeLoftScreenForm() const {
    return LoftScreenForm(GroupLimitSettings(group().value_or(RizovOdurivInstance())));
}

RuleEditorForm GroupEditorModel::makeRuleEditorForm() const {
    const auto& open = ruleSheet_.get();
    return RuleEditorForm(open ? open->rule : std::nullopt, isAllowListMode());
}

void GroupEditorModel::appsSheetClosed(const std::vector<BlockedAppInfo>& apps) {
    appsDraft_.set(apps);
    closeSheetThen([this, apps] {
        // The group decides from here on: a change the settings lock turns down shows as not made.
        appsDraft_.set(std::nullopt);
        applyApps(apps);
    });
}

void GroupEditorModel::appsSheetChanged(const std::vector<BlockedAppInfo>& apps) {
    appsDraft_.set(apps);
}

void GroupEditorModel::dailyLimitSheetClosed(const GroupLimitSettings& settings) {
    setLimitDraft(settings);
    closeSheetThen([this, settings] {
        // The group decides from here on: a change the settings lock turns down shows as not made.
        setLimitDraft(std::nullopt);
        applyLimitSettings(settings);
    });
}

void GroupEditorModel::dailyLimitSheetChanged(const GroupLimitSettings& settings) {
    setLimitDraft(settings);
}

void GroupEditorModel::loftScreenSheetClosed(const GroupLimitSettings& settings) {
    closeSheetThen([this, settings] { applyLimitSettings(settings); });
}

void GroupEditorModel::renameSaved(const QString& text) {
    renameText_.set(text);
    closeSheetThen([this] { applyRename(); });
}

void GroupEditorModel::removeConfirmed() {
    closeSheetThen([this] { confirmRemoveGroup(); });
}

void GroupEditorModel::noWindowAddChosen() {
    closeSheetThen([this] { timeWindowsCard_->addRequested(); });
}

void GroupEditorModel::noWindowRemoveChosen() {
    closeSheetThen([this] { confirmRemoveGroup(); });
}

void GroupEditorModel::ruleSheetSaved(const MatchedSiteInfo& rule) {
    const auto open = ruleSheet_.get();
    if (!open) {
        return;
    }
    afterSheet_ = [this, rule, previous = *open] { applySavedRule(rule, previous); };
    setRuleSheet(std::nullopt);
}

void GroupEditorModel::ruleSheetDeleted() {
    const auto open = ruleSheet_.get();
    if (!open || !open->rule) {
        return;
    }
    afterSheet_ = [this, rule = *open->rule] { removeRule(rule); };
    setRuleSheet(std::nullopt);
}

// --- Card texts ---

bool GroupEditorModel::canAddWebsite() const {
    return !text::trimmed(newPattern_.get()).isEmpty();
}

bool GroupEditorModel::isAllowListMode() const {
    const auto current = group();
    return current && current->bool9;
}

bool GroupEditorModel::adultSitesBlocked() const {
    const auto current = group();
    return current && current->bool1;
}

std::vector<MatchedSiteInfo> GroupEditorModel::ruleRows() const {
    auto rules = group().value_or(RizovOdurivInstance()).customSites;
    std::reverse(rules.begin(), rules.end());
    return rules;
}

QString GroupEditorModel::websitesSummary() const {
    const auto current = group();
    return GroupEditorTexts::websitesSummary(current ? current->customSites.size() : 0);
}

QString GroupEditorModel::appsRowValue() const {
    if (const auto& draft = appsDraft_.get()) {
        return GroupEditorTexts::appsRowValue(*draft);
    }
    const auto current = group();
    return GroupEditorTexts::appsRowValue(current ? current->apps : std::vector<BlockedAppInfo>{});
}

QString GroupEditorModel::dailyLimitRowValue() const {
    auto current = group();
    if (current && limitDraft_.get()) {
        limitDraft_.get()->applyTo(*current);
    }
    return current ? current->dailyLimitText(services_.settings.countOpenSelectedOptionIndex.get() == 0) : QString();
}

QString GroupEditorModel::loftScreenRowValue() const {
    const auto current = group();
    return GroupEditorTexts::loftScreenRowValue(current ? current->alternativeExerciseIndex : 0);
}

std::vector<ScheduleBucket> GroupEditorModel::currentTimeWindows() const {
    const auto current = group();
    if (!current) {
        return {};
    }
    // The windows in effect: the group's own while they agree with its schedule, else those its schedule makes.
    if (auto valid = current->validTimeWindows()) {
        return std::move(*valid);
    }
    return migrateLegacyScheduleIds(current->legacySchedule().buckets());
}

}  // namespace plumloft
