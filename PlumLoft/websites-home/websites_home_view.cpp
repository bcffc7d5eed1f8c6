#include "PlumLoft/websites-home/websites_home_view.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/lock_settings_square.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-lock/settings_lock_screen.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/websites-home/add_websites_choice_sheet.h"
#include "PlumLoft/websites-home/close_group_sheet_view.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "PlumLoft/websites-home/quick_disable_square_view.h"
#include "PlumLoft/websites-home/websites_environment.h"
#include "PlumLoft/websites-home/websites_group_card.h"
#include "PlumLoft/websites-home/websites_home_model.h"
#include "PlumLoft/websites-home/websites_kit.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/unowned.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kPageWidth = 640;

}  // namespace

WebsitesHomeView::WebsitesHomeView(std::function<void(const QUuid&)> onOpenGroup, std::function<void()> onAddWebsites)
    : onOpenGroup_(std::move(onOpenGroup)), onAddWebsites_(std::move(onAddWebsites)), model_(this, [this] {
          return std::make_shared<WebsitesHomeModel>(
              environment_->engine, environment_->gate, environment_->center,
              WebsitesHomeModel::Callbacks{[this](const QUuid& id) { onOpenGroup_(id); }, [this] { onAddWebsites_(); }});
      }) {}

View websitesLockScreen(WebsitesEnvironment& env) {
    return Make<SettingsLockScreen>(
               SettingsLockScreenModel::Services{[engine = &env.engine] { engine->broadcastRefreshConfig(); },
                                                 &QuickDisableDrawerState::shared().isRequested})
        .environmentObject(unownedShared(env.gate))
        .environmentObject(unownedShared(env.settings));
}

namespace {

View lockTile(WebsitesEnvironment& env) {
    return Make<LockSettingsSquare>([&env] {
               if (env.openLockCustomization) {
                   env.openLockCustomization();
               }
           })
        .environmentObject(unownedShared(env.gate))
        .environmentObject(unownedShared(env.settings));
}

// The page under the sheets. It reads the model's actions but none of its published values, so that opening or
// closing a sheet, which changes the model, leaves the page and its cards as they are.
class WebsitesHomePage final : public Component {
public:
    WebsitesHomePage(WebsitesHomeModel* model, const std::function<void(const QUuid&)>* onOpenGroup)
        : model_(model), onOpenGroup_(onOpenGroup) {}
    View body() override {
        WebsitesEnvironment& env = *environment_;
        WebsitesHomeModel* model = model_;
        const std::function<void(const QUuid&)>* onOpenGroup = onOpenGroup_;
        return Observing(&env.engine, &env.settings, &env.gate, [&env, model, onOpenGroup] {
            const bool locked = env.gate.isLocked();
            const View add = model->showsAddButton() ? PLAddButton(QStringLiteral("Add websites"), PLPillKind::secondaryAccent,
                                                                   [model] { model->addWebsitesTapped(); })
                                                     : EmptyView();
            Views page{PLPageTitle(QStringLiteral("Websites"), add)};
            if (locked) {
                page.push_back(websitesLockScreen(env));
            } else {
                page.push_back(
                    HStack(VerticalAlignment::center(), 12, {Make<QuickDisableSquare>(), lockTile(env)}).fixedSize(false, true));
                Views cards;
                const bool perSite = *env.settings.countOpenSelectedOptionIndex == 0;
                for (const RizovOdurivInstance& group : env.engine.rizovOdurivInstances.get()) {
                    const QUuid id = group.id;
                    cards.push_back(ZStack(Alignment::topTrailing(),
                                           {WebsitesGroupCard(
                                                group, perSite, *env.settings.startOfDayHour, *env.settings.hideStreaks,
                                                [onOpenGroup, id] { (*onOpenGroup)(id); }, 32),
                                            WebsitesGroupCloseButton([model, id] { model->requestCloseGroup(id); })})
                                        .id(id.toString()));
                }
                page.push_back(VStack(HorizontalAlignment::center(), 24, std::move(cards)));
            }
            const View scrolled = ScrollView(VStack(HorizontalAlignment::leading(), 20, std::move(page))
                                                 .frame({.width = kPageWidth})
                                                 .padding(edges::bottom, 40)
                                                 .frame({.maxWidth = kInfinity}));
            return VStack(HorizontalAlignment::center(), 0, {Spacer().frame({.height = 52}), scrolled})
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                .background(View(DSColor::bgPrimary()).ignoresSafeArea());
        });
    }

private:
    WebsitesHomeModel* model_ = nullptr;
    const std::function<void(const QUuid&)>* onOpenGroup_ = nullptr;
    EnvironmentObject<WebsitesEnvironment> environment_{this};
};

}  // namespace

// The engine's group list as one shared copy, dropped when the list is set again.
struct WebsitesHomeView::ChoiceGroups {
    const RizovOdurivState* engine = nullptr;
    AddWebsitesChoiceSheet::Groups groups;
    Subscription changed;

    const AddWebsitesChoiceSheet::Groups& of(RizovOdurivState& followed) {
        if (engine != &followed) {
            engine = &followed;
            groups.reset();
            changed = followed.rizovOdurivInstances.sink([this](const auto&) { groups.reset(); });
        }
        if (!groups) {
            groups = std::make_shared<const std::vector<RizovOdurivInstance>>(followed.rizovOdurivInstances.get());
        }
        return groups;
    }
};

View WebsitesHomeView::body() {
    WebsitesEnvironment& env = *environment_;
    WebsitesHomeModel* model = model_.get().get();
    const std::function<void(const QUuid&)>* onOpenGroup = &onOpenGroup_;
    std::shared_ptr<ChoiceGroups>& kept = *choiceGroups_;
    if (!kept) {
        kept = std::make_shared<ChoiceGroups>();
    }
    // The choice sheet lists the groups: it follows the engine while it shows.
    return Observing(&env.engine, nullptr, nullptr, [&env, model, onOpenGroup, groups = kept] {
        return Make<WebsitesHomePage>(model, onOpenGroup)
            .sheet(
                bindingOf(model->showAddChoice),
                [&env, model, groups] {
                    return Make<AddWebsitesChoiceSheet>(
                        QStringLiteral("Add websites"), QStringLiteral("With their own rules"), groups->of(env.engine),
                        model->canAddGroup(), [model](const AddWebsitesChoice& choice) { model->chooseAddTarget(choice); },
                        [model] { model->showAddChoice.set(false); });
                },
                [model] { model->applyPendingChoice(); })
            .sheet(
                bindingOf(model->closingGroup), [](const QUuid& id) { return id.toString(); },
                std::function<View(const QUuid&)>([model](const QUuid& id) {
                    return Make<WebsitesCloseGroupSheet>(id, [model] { model->closingGroup.set(std::nullopt); });
                }));
    });
}

}  // namespace plumloft
