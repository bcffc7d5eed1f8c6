#include "PlumLoft/daily-goal-ui/daily_goal_page.h"

#include "PlumLoft/daily-goal-ui/daily_goal_controls.h"
#include "PlumLoft/daily-goal-ui/daily_goal_day_view.h"
#include "PlumLoft/daily-goal-ui/daily_goal_overview.h"
#include "PlumLoft/daily-goal-ui/daily_goal_settings_sheet.h"
#include "PlumLoft/daily-goal-ui/daily_goal_setup_view.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;
namespace controls = daily_goal_controls;

namespace {

View choiceRow(const QString& title, const std::optional<QString>& detail, std::function<void()> action) {
    Views lines{Text(title).font(DSFont::medium16()).foregroundStyle(DSColor::fgPrimary()).lineLimit(1)};
    if (detail) {
        lines.push_back(Text(*detail).font(DSFont::regular14()).foregroundStyle(DSColor::fgSecondary()).lineLimit(1));
    }
    const View face = HStack(VerticalAlignment::center(), 8,
                             {VStack(HorizontalAlignment::leading(), 2, std::move(lines))
                                  .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                              View(Image::system(QStringLiteral("chevron.right"))).foregroundStyle(DSColor::fgTertiary())})
                          .padding(EdgeInsets{12, 16, 12, 16})
                          .frame({.maxWidth = kInfinity})
                          .background(RoundedRectangle(12).fill(DSColor::bgSecondary()))
                          .contentShape(RoundedRectangle(12));
    return Button(face, std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(title);
}

}  // namespace

View AddWebsitesChoiceSheet(const DailyGoalPageModel::BlockChoiceSheet& sheet,
                            std::function<void(const AddWebsitesChoice&)> onChoose, std::function<void()> onClose) {
    Views rows;
    for (const RizovOdurivInstance& group : sheet.groups) {
        const QString name = group.groupName.trimmed().isEmpty() ? group.defaultName() : group.groupName.trimmed();
        const QUuid id = group.id;
        rows.push_back(
            choiceRow(name, std::nullopt, [onChoose, id] { onChoose(AddWebsitesChoice::existing(id)); }).id(id.toString()));
    }
    if (sheet.canAddGroup) {
        rows.push_back(choiceRow(QString::fromUtf8(DailyGoalPageModel::BlockChoiceSheet::kNewGroupTitle),
                                 QStringLiteral("New group"), [onChoose] { onChoose(AddWebsitesChoice::newGroup()); }));
    }
    return controls::sheet(sheet.title, 440, 420,
                           VStack(HorizontalAlignment::leading(), 8, std::move(rows)).padding(EdgeInsets{0, 24, 8, 24}),
                           std::move(onClose));
}

DailyGoalPage::DailyGoalPage(std::shared_ptr<DailyGoalPageModel> model) : model_(this, std::move(model)) {}

View DailyGoalPage::blockChoiceSheet() {
    const std::optional<DailyGoalPageModel::BlockChoiceSheet> sheet = model_->blockChoiceSheet();
    if (!sheet) {
        return EmptyView();
    }
    DailyGoalPageModel* page = model_.get().get();
    return AddWebsitesChoiceSheet(
        *sheet, [page](const AddWebsitesChoice& choice) { page->chooseBlockTarget(choice); },
        [page] { page->closeBlockChoice(); });
}

View DailyGoalPage::body() {
    DailyGoalPageModel* page = model_.get().get();
    const DailyGoalBlockAction onBlock = [page](const ScreenTimeItem& item) { page->requestBlock(item); };
    const DailyGoalGroupsSource groups = [page] { return page->groups(); };
    View screen;
    switch (page->screen()) {
    case DailyGoalPageModel::Screen::setup:
        screen = Make<DailyGoalSetupView>([page] { page->finishSetup(); }).id(QStringLiteral("setup"));
        break;
    case DailyGoalPageModel::Screen::day:
        screen = Make<DailyGoalDayView>(
                     *page->openDay(), page->maxDaysAgo(), [page](int day) { page->showDay(day); },
                     [page] { page->showOverview(); }, onBlock, groups)
                     .id(QStringLiteral("day"));
        break;
    case DailyGoalPageModel::Screen::overview:
        screen = Make<DailyGoalOverview>([page](int day) { page->showDay(day); }, [page] { page->setShowsSettings(true); },
                                         onBlock, groups)
                     .id(QStringLiteral("overview"));
        break;
    }
    return screen.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .sheet(Binding<bool>([page] { return page->showsSettings(); }, [page](bool shown) { page->setShowsSettings(shown); }),
               [page] { return Make<DailyGoalSettingsSheet>([page] { page->setShowsSettings(false); }); })
        .sheet(
            Binding<bool>([page] { return page->blockChoiceSheet().has_value(); },
                          [page](bool shown) {
                              if (!shown) {
                                  page->closeBlockChoice();
                              }
                          }),
            [this] { return blockChoiceSheet(); }, [page] { page->blockChoiceDismissed(); })
        .onAppear([page] { page->appeared(); });
}

}  // namespace plumloft
