#include "PlumLoft/startup/show_window_hotkey.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/startup/app_global_settings_services.h"
#include "PlumLoft/ui-kit/shortcut_recorder.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/hotkey/fake_global_hotkey.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;

constexpr uint32_t kCommand = 256, kShift = 512, kOption = 2048, kControl = 4096;

// The hotkey, the settings that store it and the recorder, over a fake system hotkey.
class ShowWindowHotKeyTest : public ::testing::Test {
protected:
    ShowWindowHotKeyTest() {
        Logger::setClients(&profile_, &selfHosted_);
        settings_ = std::make_unique<RizovOdurivGlobalSettings>(sharedDefaults(), services_);
        hotKey_ = std::make_unique<ShowWindowHotKey>(system_, sharedDefaults(), *settings_, [this] { ++opened_; });
        services_.hotKey = hotKey_.get();
    }
    ~ShowWindowHotKeyTest() override { Logger::setClients(nullptr, nullptr); }

    // The delegate's registration, reached the way the settings reach it.
    class Services final : public GlobalSettingsServices {
    public:
        bool registerShowWindowHotKey(uint32_t keyCode, uint32_t modifiers) override {
            return hotKey->registerShowWindowHotKey(keyCode, modifiers);
        }
        ShowWindowHotKey* hotKey = nullptr;
    };

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    FakeGlobalHotKey system_;
    Services services_;
    std::unique_ptr<RizovOdurivGlobalSettings> settings_;
    std::unique_ptr<ShowWindowHotKey> hotKey_;
    int opened_ = 0;
};

TEST_F(ShowWindowHotKeyTest, FirstLaunchStoresAndRegistersOptionShiftS) {
    hotKey_->installHotKeyHandler();
    EXPECT_EQ(sharedDefaults().integerForKey(QStringLiteral("showWindowHotKeyKeyCode")), 1);
    EXPECT_EQ(sharedDefaults().integerForKey(QStringLiteral("showWindowHotKeyModifiers")), 2560);
    EXPECT_EQ(system_.registeredHotKey(), (HotKeyCombination{1, 2560}));
    EXPECT_EQ(ShortcutRecorder::boundKeyText(*settings_->showWindowKeyState), QStringLiteral("Alt+Shift+S"));
    system_.press({1, 2560});
    EXPECT_EQ(opened_, 0) << "opened on the next turn of the loop";
    loop_.runUntilIdle();
    EXPECT_EQ(opened_, 1);
}

TEST_F(ShowWindowHotKeyTest, AStoredCombinationIsRegisteredAndARefusalIsLogged) {
    sharedDefaults().setInteger(QStringLiteral("showWindowHotKeyKeyCode"), 40);
    sharedDefaults().setInteger(QStringLiteral("showWindowHotKeyModifiers"), kControl | kCommand);
    system_.markTaken({40, kControl | kCommand});
    hotKey_->installHotKeyHandler();
    EXPECT_FALSE(system_.registeredHotKey());
    EXPECT_EQ(ShortcutRecorder::boundKeyText(*settings_->showWindowKeyState), std::nullopt) << "no key is in force";
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{ APP} Failed to register show-window hotkey: 4"));
    EXPECT_EQ(sharedDefaults().integerForKey(QStringLiteral("showWindowHotKeyKeyCode")), 40) << "the stored one is kept";
}

TEST_F(ShowWindowHotKeyTest, TheRecorderSavesOnlyWhatCanBeRegistered) {
    hotKey_->installHotKeyHandler();
    ShortcutRecorder recorder(*settings_);
    EXPECT_EQ(recorder.label(), QStringLiteral("Alt+Shift+S"));
    recorder.startRecording();
    EXPECT_EQ(recorder.label(), QStringLiteral("Press shortcut\u2026"));

    struct Press {
        uint32_t keyCode;
        uint32_t mask;
        const char* message;
    };
    const Press refused[] = {
        {1, 0, "Add Ctrl, Alt, Shift or Super to the shortcut."},
        {12, kControl, "Ctrl+Q is a system shortcut. Choose another."},
        {123, kControl, "Arrow key shortcuts aren't supported. Try a different key."},
    };
    for (const Press& press : refused) {
        recorder.handleRecordedKey(press.keyCode, press.mask);
        EXPECT_EQ(*recorder.validationMessage, QString::fromUtf8(press.message));
        EXPECT_TRUE(*recorder.isRecording) << "a refused key keeps recording";
    }

    // Another program holds the combination: the old one stays registered and stored, the recorder says why.
    system_.markTaken({40, kControl | kCommand});
    recorder.handleRecordedKey(40, kControl | kCommand);
    EXPECT_EQ(*recorder.validationMessage, QStringLiteral("Ctrl+Super+K is already used by another app. Choose another."));
    EXPECT_TRUE(*recorder.isRecording);
    EXPECT_EQ(system_.registeredHotKey(), (HotKeyCombination{1, 2560}));
    EXPECT_EQ(sharedDefaults().integerForKey(QStringLiteral("showWindowHotKeyKeyCode")), 1);
    EXPECT_EQ(recorder.label(), QStringLiteral("Press shortcut\u2026"));
    EXPECT_EQ(*settings_->showWindowShortcutKeyCode, 1u);

    recorder.handleRecordedKey(12, kOption | kCommand);
    EXPECT_FALSE(*recorder.isRecording);
    EXPECT_FALSE(*recorder.validationMessage);
    EXPECT_EQ(system_.registeredHotKey(), (HotKeyCombination{12, kOption | kCommand}));
    EXPECT_EQ(sharedDefaults().integerForKey(QStringLiteral("showWindowHotKeyKeyCode")), 12);
    EXPECT_EQ(recorder.label(), QStringLiteral("Alt+Super+Q"));
    system_.press({1, 2560});
    loop_.runUntilIdle();
    EXPECT_EQ(opened_, 0) << "the old combination no longer opens the window";
    const auto saved = selfHosted_.events().back();
    EXPECT_EQ(saved.name, QStringLiteral("globalSettings-ShowWindowShortcut"));

    // Escape, with or without modifiers, ends recording without saving.
    recorder.startRecording();
    recorder.handleRecordedKey(53, kCommand);
    EXPECT_FALSE(*recorder.isRecording);
    EXPECT_EQ(system_.registeredHotKey(), (HotKeyCombination{12, kOption | kCommand}));
}

TEST_F(ShowWindowHotKeyTest, TheRecorderSaysWhyTheSystemDidNotTakeAKey) {
    hotKey_->installHotKeyHandler();
    const struct {
        HotKeyStatus status;
        const char* message;
    } cases[] = {
        {HotKeyStatus::alreadyTaken, "Ctrl+Super+K is already used by another app. Choose another."},
        {HotKeyStatus::keyNotOnKeyboard, "Ctrl+Super+K has no key on this keyboard layout. Choose another."},
        {HotKeyStatus::invalidCombination, "Ctrl+Super+K can't be used as a shortcut. Choose another."},
        {HotKeyStatus::unavailable, "This desktop doesn't let apps set shortcuts, so Ctrl+Super+K was not set."},
        {HotKeyStatus::refused, "Ctrl+Super+K was refused by the desktop. Choose another."},
    };
    for (const auto& c : cases) {
        system_.markTaken({40, kControl | kCommand}, c.status);
        ShortcutRecorder recorder(*settings_);
        recorder.startRecording();
        recorder.handleRecordedKey(40, kControl | kCommand);
        EXPECT_EQ(*recorder.validationMessage, QString::fromUtf8(c.message));
        EXPECT_TRUE(*recorder.isRecording);
        EXPECT_EQ(system_.registeredHotKey(), (HotKeyCombination{1, 2560})) << "the old key stays";
    }
    // A key that is then taken clears the reason.
    ShortcutRecorder recorder(*settings_);
    recorder.startRecording();
    recorder.handleRecordedKey(12, kOption | kCommand);
    EXPECT_FALSE(*recorder.isRecording);
    EXPECT_EQ(settings_->showWindowKeyState->lastFailure, std::nullopt);
}

TEST_F(ShowWindowHotKeyTest, WhereTheDesktopPicksTheKeyTheRowShowsTheKeyItBound) {
    hotKey_->installHotKeyHandler();
    ShortcutRecorder recorder(*settings_);
    system_.setBinding(HotKeyBinding::chosenByDesktop);
    EXPECT_EQ(recorder.label(), QStringLiteral("Alt+Shift+S")) << "before the desktop answers, the key asked for";
    EXPECT_EQ(ShortcutRecorder::boundKeyText(*settings_->showWindowKeyState), std::nullopt) << "but none is bound yet";
    system_.setBinding(HotKeyBinding::chosenByDesktop, QStringLiteral("Super+P"));
    EXPECT_EQ(recorder.label(), QStringLiteral("Super+P"));
    EXPECT_EQ(ShortcutRecorder::boundKeyText(*settings_->showWindowKeyState), QStringLiteral("Super+P"));
    // The user binds another key in the desktop's own settings.
    system_.setBinding(HotKeyBinding::chosenByDesktop, QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(recorder.label(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(recorder.commandBindingInstructions(), std::nullopt);
    EXPECT_THAT(ShortcutRecorder::rowDescription(*settings_).toStdString(), HasSubstr("The desktop has the final say"));
}

TEST_F(ShowWindowHotKeyTest, WhereGnomeShellGrabsTheKeyTheRowShowsItAndSaysItWorksThroughTheExtension) {
    hotKey_->installHotKeyHandler();
    ShortcutRecorder recorder(*settings_);
    system_.setBinding(HotKeyBinding::grabbedByShellExtension);
    EXPECT_EQ(recorder.label(), QStringLiteral("Alt+Shift+S"));
    EXPECT_EQ(recorder.commandBindingInstructions(), std::nullopt);
    const std::string description = ShortcutRecorder::rowDescription(*settings_).toStdString();
    EXPECT_THAT(description, HasSubstr("through PlumLoft's GNOME Shell extension"));
    EXPECT_THAT(description, HasSubstr("Click to record"));
}

TEST_F(ShowWindowHotKeyTest, WhereNoAppMayBindKeysTheRowSaysHowToBindTheCommand) {
    qputenv("XDG_CURRENT_DESKTOP", "sway");
    hotKey_ = std::make_unique<ShowWindowHotKey>(
        system_, sharedDefaults(), *settings_, [this] { ++opened_; }, QStringLiteral("/opt/plumloft/bin/plumloft --show-window"));
    hotKey_->installHotKeyHandler();
    qunsetenv("XDG_CURRENT_DESKTOP");
    ShortcutRecorder recorder(*settings_);
    EXPECT_EQ(recorder.commandBindingInstructions(), std::nullopt);
    system_.setBinding(HotKeyBinding::boundByUser);
    EXPECT_EQ(ShortcutRecorder::boundKeyText(*settings_->showWindowKeyState), std::nullopt);
    EXPECT_EQ(recorder.commandBindingInstructions(),
              QStringLiteral("This desktop doesn't let apps set shortcuts. Add this line to your sway config, then reload "
                             "it:\nbindsym Mod1+Shift+s exec /opt/plumloft/bin/plumloft --show-window"));
    EXPECT_THAT(ShortcutRecorder::rowDescription(*settings_).toStdString(), ::testing::Not(HasSubstr("Click to record")));
}

TEST(ShortcutRecorderInstructionsTest, WritesTheLineEachDesktopsConfigurationTakes) {
    const QString command = QStringLiteral("plumloft --show-window");
    const struct {
        const char* desktop;
        uint32_t keyCode;
        uint32_t modifiers;
        const char* line;
    } cases[] = {
        {"sway", 1, kOption | kShift, "bindsym Mod1+Shift+s exec plumloft --show-window"},
        {"sway", 0x31, kControl | kCommand, "bindsym Ctrl+Mod4+space exec plumloft --show-window"},
        {"Hyprland", 0x60, kCommand | kShift, "bind = SHIFT SUPER, F5, exec, plumloft --show-window"},
        // Desktops without a configuration line, or none named: the command to bind in its settings.
        {"river", 1, kOption, "add a custom shortcut that runs:\nplumloft --show-window"},
        {"", 1, kOption, "add a custom shortcut that runs:\nplumloft --show-window"},
    };
    for (const auto& c : cases) {
        const QString text =
            ShortcutRecorder::commandBindingInstructions(QString::fromLatin1(c.desktop), c.keyCode, c.modifiers, command);
        EXPECT_THAT(text.toStdString(), HasSubstr(c.line)) << c.desktop;
        EXPECT_THAT(text.toStdString(), HasSubstr("This desktop doesn't let apps set shortcuts.")) << c.desktop;
    }
}

TEST_F(ShowWindowHotKeyTest, DisplayTextForTheSettingsEvent) {
    AppGlobalSettingsServices services(sharedDefaults());
    EXPECT_EQ(services.shortcutDisplayString(12, kOption | kCommand), QStringLiteral("\u2325\u2318Q"));
    EXPECT_TRUE(services.registerShowWindowHotKey(1, 2560)) << "nothing to register with before launching finished";
}

}  // namespace
}  // namespace plumloft
