#include "PlumLoft/group-editor/group_editor_gallery.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/group-editor/daily_limit_sheet.h"
#include "PlumLoft/group-editor/group_editor_model.h"
#include "PlumLoft/group-editor/group_editor_sheets.h"
#include "PlumLoft/group-editor/group_editor_view.h"
#include "PlumLoft/group-editor/loft_screen_sheet.h"
#include "PlumLoft/group-editor/time_window_editor_form.h"
#include "PlumLoft/group-editor/time_window_editor_sheet.h"
#include "PlumLoft/group-editor/time_windows_card_model.h"
#include "PlumLoft/group-editor/time_windows_card_view.h"
#include "PlumLoft/group-editor/url_rule_editor_view.h"
#include "PlumLoft/group-editor/url_rule_input_view.h"
#include "PlumLoft/group-editor/url_rule_row_view.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

ScheduleInterval sampleWindow(const char* id, int start, int end, DayFlags days) {
    ScheduleInterval window = ScheduleInterval::defaultInterval(ScheduleKind::limited);
    window.id = QString::fromUtf8(id);
    window.startMinute = uint16_t(start);
    window.endMinute = uint16_t(end);
    window.days = days;
    return window;
}

std::vector<ScheduleBucket> sampleWindows() {
    return {{ScheduleKind::limited, {sampleWindow("limit", 540, 1020, DayFlags::weekdays)}},
            {ScheduleKind::strict, {sampleWindow("block", 1320, 360, DayFlags::everyDay)}},
            {ScheduleKind::breakTime, {sampleWindow("break", 720, 780, DayFlags::weekdays)}}};
}

// A card over windows kept in memory: edits in the gallery change only them.
std::shared_ptr<TimeWindowsCardModel> sampleCard() {
    static const auto windows = std::make_shared<std::vector<ScheduleBucket>>(sampleWindows());
    static const auto card = std::make_shared<TimeWindowsCardModel>(TimeWindowsCardModel::Binding{
        [] { return *windows; }, [](std::vector<ScheduleBucket> changed) { *windows = std::move(changed); }});
    return card;
}

// The gallery's editors report to nobody.
TimeWindowEditorForm::Callbacks noCallbacks(bool editing) {
    TimeWindowEditorForm::Callbacks callbacks{[](ScheduleKind, const ScheduleInterval&) {}, {}, [] {}};
    if (editing) {
        callbacks.onDelete = [](ScheduleKind, const ScheduleInterval&) {};
    }
    return callbacks;
}

// An allow-list rule list over rules kept in memory: edits in the gallery change only them.
View sampleRuleList() {
    static auto rules = std::make_shared<std::vector<MatchedSiteInfo>>(std::vector<MatchedSiteInfo>{
        MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("docs.example"), RuleAction::allow),
        MatchedSiteInfo::make(URLRuleType::specific, QStringLiteral("mail.example/inbox"), RuleAction::allow, true)});
    return Make<URLRuleInputView>(
               URLRuleListModel::Owner{
                   [] { return *rules; },
                   [](std::vector<MatchedSiteInfo> changed, const RuleListChange&) { *rules = std::move(changed); },
                   [](const QString& id) { std::erase_if(*rules, [&id](const auto& r) { return r.id == id; }); },
                   [] { return true; }},
               35, 250)
        .frame({.width = 400});
}

View row(Views items) {
    return HStack(VerticalAlignment::top(), 24, std::move(items)).padding(24);
}

}  // namespace

std::vector<GalleryEntry> groupEditorGalleryEntries(RizovOdurivState& engine, RizovOdurivGlobalSettings& settings,
                                                    PasswordGateManager& gate) {
    RizovOdurivInstance sample;
    sample.groupName = QStringLiteral("Work");
    sample.customSites = {MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("news.example"), RuleAction::block),
                          MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("video.example"), RuleAction::block),
                          MatchedSiteInfo::make(URLRuleType::specific, QStringLiteral("docs.example/today"), RuleAction::allow)};
    sample.setTimeWindows(sampleWindows());
    engine.appendGroup(sample);
    const GroupEditorServices services{&engine, &settings, &gate, {}, {}, nullptr, {}, {}, {}};

    std::vector<GalleryEntry> screens;
    screens.push_back(
        {QStringLiteral("Group editor"), [services, id = sample.id] {
             return Make<GroupEditorView>(services, id, std::function<void()>([] {})).frame({.width = 700, .height = 760});
         }});
    screens.push_back(
        {QStringLiteral("Group sheets"), [] {
             return row({GroupConfirmSheet(
                             QStringLiteral("Remove group?"), QStringLiteral("Yes, remove"), [] {}, [] {}),
                         GroupNoWindowSheet([] {}, [] {}, [] {}),
                         Make<GroupRenameSheet>(QStringLiteral("Work"), QStringLiteral("Block news.example"),
                                                std::function<void()>([] {}), std::function<void(QString)>([](QString) {}))});
         }});
    screens.push_back({QStringLiteral("Limit sheets"), [] {
                           GroupLimitSettings limits;
                           limits.dailyOpenGoalIndex = 6;
                           limits.unlockTimeIndex = 6;
                           GroupLimitSettings intervention;
                           intervention.alternativeExerciseIndex = 1;
                           return row(
                               {Make<DailyLimitSheet>(DailyLimitForm(limits, true, 3),
                                                      std::function<void(GroupLimitSettings)>([](GroupLimitSettings) {})),
                                Make<LoftScreenSheet>(LoftScreenForm(intervention),
                                                      std::function<void(GroupLimitSettings)>([](GroupLimitSettings) {}))});
                       }});
    screens.push_back(
        {QStringLiteral("Time windows"), [] {
             return row({Make<TimeWindowsCard>(sampleCard(), sampleCard()->buckets()).frame({.width = 600}),
                         VStack(HorizontalAlignment::leading(), 24,
                                {Make<TimeWindowEditorSheet>(std::function<std::unique_ptr<TimeWindowEditorForm>()>(
                                     [] { return std::make_unique<TimeWindowEditorForm>(sampleWindows(), noCallbacks(false)); })),
                                 Make<TimeWindowEditorSheet>(std::function<std::unique_ptr<TimeWindowEditorForm>()>([] {
                                     const auto windows = sampleWindows();
                                     return std::make_unique<TimeWindowEditorForm>(ScheduleKind::limited, windows[0].intervals[0],
                                                                                   windows, noCallbacks(true));
                                 }))})});
         }});
    screens.push_back(
        {QStringLiteral("Older rule views"), [] {
             const MatchedSiteInfo exact =
                 MatchedSiteInfo::make(URLRuleType::exact, QStringLiteral("https://news.example/"), RuleAction::block, true);
             return row({VStack(HorizontalAlignment::leading(), 16,
                                {sampleRuleList(), URLRuleRowView(MatchedSiteInfo::make(
                                                       URLRuleType::suffix, QStringLiteral(".example"), RuleAction::block))}),
                         Make<URLRuleEditorView>(RuleEditorForm(exact, false),
                                                 std::function<void(MatchedSiteInfo)>([](MatchedSiteInfo) {}),
                                                 std::function<void()>([] {}))})
                 .background(View(*themeOf({}).mainThemeBackgroundColor));
         }});
    return screens;
}

}  // namespace plumloft
