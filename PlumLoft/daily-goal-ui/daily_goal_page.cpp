#include "PlumLoft/daily-goal-ui/daily_goal_page.h"

#include "PlumLoft/daily-goal-ui/daily_goal_day_view.h"
#include "PlumLoft/daily-goal-ui/daily_goal_overview.h"
#include "PlumLoft/daily-goal-ui/daily_goal_settings_sheet.h"
#include "PlumLoft/daily-goal-ui/daily_goal_setup_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/websites-home/add_websites_choice_sheet.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

DailyGoalPage::DailyGoalPage(std::shared_ptr<DailyGoalPageModel> model) : model_(this, std::move(model)) {}

View DailyGoalPage::blockChoiceSheet() {
    const std::optional<DailyGoalPageModel::BlockChoiceSheet> sheet = model_->blockChoiceSheet();
    if (!sheet) {
        return EmptyView();
    }
    DailyGoalPageModel* page = model_.get().get();
    return Make<AddWebsitesChoiceSheet>(sheet->title, QString::fromUtf8(DailyGoalPageModel::BlockChoiceSheet::kNewGroupTitle),
                                        sheet->groups, sheet->canAddGroup,
                                        std::function<void(const AddWebsitesChoice&)>(
                                            [page](const AddWebsitesChoice& choice) { page->chooseBlockTarget(choice); }),
                                        std::function<void()>([page] { page->closeBlockChoice(); }));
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
