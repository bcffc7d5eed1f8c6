#include "PlumLoft/settings-lock/settings_lock_gallery.h"

#include <QTemporaryDir>

#include "PlumLoft/model/passcode_record.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/classic_passcode_views.h"
#include "PlumLoft/settings-lock/lock_drawer_scaffold.h"
#include "PlumLoft/settings-lock/lock_drawers.h"
#include "PlumLoft/settings-lock/lock_settings_sheet.h"
#include "PlumLoft/settings-lock/lock_settings_square.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-lock/settings_gate_view.h"
#include "PlumLoft/settings-lock/settings_lock_screen.h"
#include "PlumLoft/settings-lock/system_passcode_prompt.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "viewkit/component.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

const QSizeF kPageSize(1180, 780);
const QString kPasscode = QStringLiteral("2580");

// Settings and a gate on a suite in a temporary folder, set up as a state of the gallery asks.
struct LockWorld {
    QTemporaryDir dir;
    Defaults defaults{QStringLiteral("gallery.lock"), dir.filePath(QStringLiteral("gallery.lock.json"))};
    std::shared_ptr<RizovOdurivGlobalSettings> settings = std::make_shared<RizovOdurivGlobalSettings>(defaults);
    std::shared_ptr<PasswordGateManager> gate = std::make_shared<PasswordGateManager>(*settings);
    Published<bool> quickDisableRequested{nullptr, false};

    // The methods on with a stored passcode, and nothing passed yet in this session.
    void lock(const std::vector<LockMethod>& methods) {
        // A passcode's hash is slow on purpose; the gallery's sample passcode guards nothing and would only delay
        // its pages.
        static const QString record = PasscodeRecord::make(kPasscode, 1000);
        settings->enteredPasscode.set(record);
        settings->enableLockMethods(methods, *gate);
        gate->passwordEnteredInThisSession.set(false);
        gate->lockTimerCompletedInThisSession.set(false);
    }
};

using Worlds = std::vector<std::shared_ptr<LockWorld>>;

// A page whose worlds are made once, on its first build, and live as long as the page.
class WorldPage final : public Component {
public:
    WorldPage(std::function<Worlds()> makeWorlds, std::function<View(const Worlds&)> build)
        : makeWorlds_(std::move(makeWorlds)), build_(std::move(build)) {}
    View body() override {
        if (worlds_->empty()) {
            *worlds_ = makeWorlds_();
        }
        return build_(*worlds_);
    }

private:
    std::function<Worlds()> makeWorlds_;
    std::function<View(const Worlds&)> build_;
    Retained<Worlds> worlds_;
};

// Worlds set up by `setups`, one each.
std::function<Worlds()> worldsOf(std::vector<void (*)(LockWorld&)> setups) {
    return [setups] {
        Worlds worlds;
        for (const auto setup : setups) {
            worlds.push_back(std::make_shared<LockWorld>());
            setup(*worlds.back());
        }
        return worlds;
    };
}

View inWorld(const std::shared_ptr<LockWorld>& world, View content) {
    return content.environmentObject(world->settings).environmentObject(world->gate);
}

void nothingSet(LockWorld&) {}
void bothOn(LockWorld& world) {
    world.lock({LockMethod::passcode, LockMethod::timer});
}

SystemPasscodePromptModel::Handlers galleryHandlers(const std::shared_ptr<LockWorld>& world) {
    SystemPasscodePromptModel::Handlers handlers;
    handlers.verifyCurrent = verifyingSettingsPasscode(world->settings);
    handlers.onSuccess = [](const std::optional<QString>&) {};
    handlers.onCancel = [] {};
    handlers.eraseAllSettings = [] {};
    return handlers;
}

View promptsPage(const Worlds& worlds) {
    const auto& world = worlds.at(0);
    const auto handlers = galleryHandlers(world);
    return inWorld(
        world,
        GalleryColumns({{GalleryCard(QStringLiteral("SystemPasscodePrompt: validate"),
                                     Make<SystemPasscodePrompt>(SystemPasscodePromptModel::Mode::validate, true, handlers)),
                         GalleryCard(QStringLiteral("SystemLockTimerPrompt"), SystemLockTimerPrompt(3599, [] {}))},
                        {GalleryCard(QStringLiteral("SystemPasscodePrompt: change"),
                                     Make<SystemPasscodePrompt>(SystemPasscodePromptModel::Mode::change, false, handlers)),
                         GalleryCard(QStringLiteral("SystemKivoLockPrompt"),
                                     SystemKivoLockPrompt(QStringLiteral("Settings are locked by Desk"),
                                                          QStringLiteral("Bring your phone back to the "
                                                                         "Kivo to change settings."),
                                                          [] {}))}}));
}

void lockedAndDisabled(LockWorld& world) {
    bothOn(world);
    world.gate->setLockTimerStartToNow();
    world.settings->blockingDisabledUntil.set(Clock::current().now() + 240);
}

void bothPassed(LockWorld& world) {
    bothOn(world);
    world.gate->passwordEnteredInThisSession.set(true);
    world.gate->lockTimerCompletedInThisSession.set(true);
}

View lockScreenPage(const Worlds& worlds) {
    const auto screen = [](const std::shared_ptr<LockWorld>& world) {
        return inWorld(world, Make<SettingsLockScreen>(SettingsLockScreenModel::Services{[] {}, &world->quickDisableRequested}))
            .frame({.width = 460});
    };
    return GalleryColumns({{GalleryCard(QStringLiteral("SettingsLockScreen: locked, blocking disabled"), screen(worlds.at(0)))},
                           {GalleryCard(QStringLiteral("SettingsLockScreen: both passed"), screen(worlds.at(1)))}});
}

View sheetPage(const Worlds& worlds) {
    const auto& off = worlds.at(0);
    const auto& on = worlds.at(1);
    const auto square = [](const std::shared_ptr<LockWorld>& world) {
        return inWorld(world, Make<LockSettingsSquare>([] {}, std::make_shared<LockSettingsSheetState>())).frame({.width = 200});
    };
    return GalleryColumns(
        {{GalleryCard(QStringLiteral("LockSettingsSheet: nothing chosen"), inWorld(off, Make<LockSettingsSheet>([] {}, [] {}))),
          GalleryCard(QStringLiteral("LockSettingsSquare: off, on"),
                      HStack(VerticalAlignment::top(), 12, {square(off), square(on)}))},
         {GalleryCard(QStringLiteral("LockSettingsSheet: both on"), inWorld(on, Make<LockSettingsSheet>([] {}, [] {})))}});
}

// Right after the lock was set: it asks for nothing in this session, and the sheet says when it starts.
View sheetJustSetPage(const Worlds& worlds) {
    return GalleryColumns({{GalleryCard(QStringLiteral("LockSettingsSheet: both on, passed in this session"),
                                        inWorld(worlds.at(0), Make<LockSettingsSheet>([] {}, [] {})))}});
}

View drawersPage(const Worlds& worlds) {
    const auto& on = worlds.at(0);
    const auto& fresh = worlds.at(1);
    return GalleryColumns(
        {{GalleryCard(QStringLiteral("LockTimerDrawer: chosen"), inWorld(on, Make<LockTimerDrawer>([] {}))),
          GalleryCard(QStringLiteral("LockTimerDrawer: not chosen"), inWorld(fresh, Make<LockTimerDrawer>([] {})))},
         {GalleryCard(QStringLiteral("LockPasscodeDrawer: chosen"), inWorld(on, Make<LockPasscodeDrawer>([] {}))),
          GalleryCard(QStringLiteral("LockPasscodeDrawer: none stored"), inWorld(fresh, Make<LockPasscodeDrawer>([] {})))}});
}

// The older settings page's passcode row with a passcode on, and its two prompts, the current one after a wrong entry.
View classicPasscodePage(const Worlds& worlds) {
    const auto theme = std::make_shared<AppConfig>();
    const auto classic = [&](View content) { return inWorld(worlds.at(0), std::move(content)).environmentObject(theme); };
    return GalleryColumns(
        {{GalleryCard(QStringLiteral("PasscodeSettingView: on"), classic(Make<PasscodeSettingView>()).frame({.width = 420})),
          GalleryCard(QStringLiteral("NewPasscodePromptView"),
                      classic(Make<NewPasscodePromptView>([](const QString&) {}, [] {})).frame(320, 200))},
         {GalleryCard(QStringLiteral("PasscodePromptView"), classic(Make<PasscodePromptView>(
                                                                        QStringLiteral("Enter Current Passcode"), [] {}, [] {}))
                                                                .frame(320, 200))}});
}

View dialogsPage() {
    const auto dialog = [](const QString& caption, const LockConfirmContent& content) {
        return GalleryCard(caption, LockConfirmDialog(
                                        content, [] {}, [] {}));
    };
    return GalleryColumns(
        {{dialog(QStringLiteral("LockConfirmDialog: primary"),
                 {QStringLiteral("Use this timer?"),
                  QStringLiteral("You'll have to wait 5 minutes each time you open PlumLoft before you can "
                                 "change settings."),
                  QStringLiteral("Never mind"), QStringLiteral("Use timer"), LockConfirmContent::Role::primary}),
          dialog(QStringLiteral("LockConfirmDialog: destructive"), LockSettingsSheetModel::turnOffConfirmation())},
         {dialog(QStringLiteral("LockConfirmDialog: destructive with a message"), LockPasscodeDrawerModel::removeConfirmation()),
          GalleryCard(QStringLiteral("LockArmedFooter"), LockArmedFooter([] {}, [] {}).frame({.width = 388}))}});
}

}  // namespace

std::vector<GalleryPage> settingsLockGalleryPages() {
    return {
        {QStringLiteral("Lock: prompts"), kPageSize, [] { return Make<WorldPage>(worldsOf({bothOn}), promptsPage); }},
        {QStringLiteral("Lock: lock screen"), kPageSize,
         [] {
             return Make<WorldPage>(worldsOf({lockedAndDisabled, bothPassed}), lockScreenPage);
         }},
        {QStringLiteral("Lock: sheet and tile"), kPageSize,
         [] {
             return Make<WorldPage>(worldsOf({nothingSet, bothOn}), sheetPage);
         }},
        {QStringLiteral("Lock: sheet just set"), kPageSize,
         [] { return Make<WorldPage>(worldsOf({bothPassed}), sheetJustSetPage); }},
        {QStringLiteral("Lock: drawers"), kPageSize,
         [] {
             return Make<WorldPage>(worldsOf({bothOn, nothingSet}), drawersPage);
         }},
        {QStringLiteral("Lock: dialogs"), kPageSize, [] { return dialogsPage(); }},
        {QStringLiteral("Lock: classic passcode"), kPageSize,
         [] { return Make<WorldPage>(worldsOf({bothOn}), classicPasscodePage); }},
    };
}

}  // namespace plumloft
