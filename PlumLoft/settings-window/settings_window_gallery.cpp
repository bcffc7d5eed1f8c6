#include "PlumLoft/settings-window/settings_window_gallery.h"

#include <typeindex>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-window/global_settings_view.h"
#include "PlumLoft/settings-window/menu_bar_popover.h"
#include "PlumLoft/settings-window/settings_app_services.h"
#include "PlumLoft/settings-window/settings_window_controller.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/uuid.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

// Shows nothing: the gallery draws the popover's content in place.
class InPlacePresenter final : public MenuBarPopoverPresenter {
public:
    void show(std::function<View()>, EnvironmentValues) override {}
    bool isShown() const override { return false; }
    void performClose() override {}
    void setAnchorHighlighted(bool) override {}
    void setDidClose(std::function<void()>) override {}
};

// `view` with the environment objects of `types` taken from `source`.
View withObjects(View view, const EnvironmentValues& source, std::vector<std::type_index> types) {
    return view.transformEnvironment([source, types](EnvironmentValues& values) {
        for (const std::type_index& type : types) {
            values.setObject(type, source.findObject(type));
        }
    });
}

const std::vector<std::type_index>& windowObjects() {
    static const std::vector<std::type_index> types = {typeid(RizovOdurivState),    typeid(RizovOdurivGlobalSettings),
                                                       typeid(AppConfig),           typeid(PasswordGateManager),
                                                       typeid(SettingsAppServices), typeid(SystemSettingsWindowController)};
    return types;
}

}  // namespace

std::vector<GalleryEntry> settingsWindowGalleryEntries(RizovOdurivState& engine, RizovOdurivGlobalSettings& settings) {
    RizovOdurivInstance news;
    news.groupName = QStringLiteral("News");
    news.customSites = {MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("news.example"), RuleAction::block)};
    RizovOdurivInstance games;
    games.groupName = QStringLiteral("Games");
    games.customSites = {MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("games.example"), RuleAction::block)};
    games.isDisabled = true;
    engine.appendGroup(news);
    engine.appendGroup(games);
    const double now = Clock::current().now().timeIntervalSince1970();
    engine.unlocksById.set(
        {{uuidString(news.id) + QLatin1Char('|') + news.customSites.front().id, UnlockWindow{now - 60, now + 240}}});

    const std::shared_ptr<RizovOdurivState> sharedEngine(std::shared_ptr<void>(), &engine);
    const std::shared_ptr<RizovOdurivGlobalSettings> sharedSettings(std::shared_ptr<void>(), &settings);
    static InPlacePresenter presenter;
    MenuBarPopoverActions actions;
    auto popover = std::make_shared<SystemMenuBarPopover>(sharedEngine, sharedSettings, presenter, std::move(actions));

    auto services = std::make_shared<SettingsAppServices>();
    services->shortVersion = QStringLiteral("1.0");
    services->buildVersion = QStringLiteral("100");
    services->loginItemLocation = QStringLiteral("~/.config/autostart/plumloft.desktop");
    auto controller = std::make_shared<SystemSettingsWindowController>(
        sharedEngine, sharedSettings, std::make_shared<AppConfig>(), services, SystemSettingsWindowController::Platform{});

    std::vector<GalleryEntry> entries;
    entries.push_back({QStringLiteral("Tray popover"), [popover] {
                           return withObjects(
                                      SystemMenuBarPopover::content(), popover->environment(),
                                      {typeid(RizovOdurivState), typeid(RizovOdurivGlobalSettings), typeid(SystemMenuBarPopover)})
                               .padding(24);
                       }});
    for (const SystemSettingsSection section : allSystemSettingsSections()) {
        entries.push_back({QStringLiteral("Settings window: ") + sectionTitle(section), [controller, section] {
                               controller->section.set(section);
                               controller->isUnlocked.set(true);
                               return withObjects(SystemSettingsWindowController::root(), controller->environment(),
                                                  windowObjects())
                                   .frame(880, 600);
                           }});
    }
    // The older General Settings page, its gate already passed in this window's session.
    entries.push_back({QStringLiteral("Classic general settings"), [controller] {
                           controller->gate()->passwordEnteredInThisSession.set(true);
                           controller->gate()->lockTimerCompletedInThisSession.set(true);
                           return withObjects(viewkit::Make<GlobalSettingsView>(), controller->environment(),
                                              {typeid(RizovOdurivGlobalSettings), typeid(AppConfig), typeid(PasswordGateManager),
                                               typeid(SettingsAppServices)})
                               .frame(900, 1000);
                       }});
    entries.push_back({QStringLiteral("Settings window: locked"), [controller] {
                           controller->isUnlocked.set(false);
                           controller->gate()->showPasswordPrompt.set(true);
                           return withObjects(SystemSettingsWindowController::root(), controller->environment(), windowObjects())
                               .frame(880, 600);
                       }});
    return entries;
}

}  // namespace plumloft
