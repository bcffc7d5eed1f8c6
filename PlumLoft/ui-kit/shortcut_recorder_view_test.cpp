#include "PlumLoft/ui-kit/shortcut_recorder_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/testing/global_settings_fixture.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/golden.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/notification_center.h"
#include "viewkit/events.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using viewkit::KeyPress;
using viewkit::testing::HeadlessHost;
namespace mods = viewkit::modifiers;

constexpr uint32_t kCommandMask = 256, kShiftMask = 512, kOptionMask = 2048, kControlMask = 4096;

KeyPress onKeypad(KeyPress press) {
    press.keypad = true;
    return press;
}

TEST(ShortcutRecorderKeysTest, KeyPressesBecomeStoredKeyCodesAndMasks) {
    const struct {
        const char* what;
        KeyPress press;
        std::optional<RecordedKey> key;
    } cases[] = {
        {"a letter with Alt and Shift", KeyPress::character(QStringLiteral("S"), mods::option | mods::shift),
         RecordedKey{1, kOptionMask | kShiftMask}},
        // The views' command key is Ctrl, their control key Super; stored, Ctrl is Control and Super is Command.
        {"a letter with Ctrl", KeyPress::character(QStringLiteral("q"), mods::command), RecordedKey{12, kControlMask}},
        {"a letter with Super", KeyPress::character(QStringLiteral("k"), mods::control), RecordedKey{40, kCommandMask}},
        {"Ctrl and Alt", KeyPress::character(QStringLiteral("k"), mods::command | mods::option),
         RecordedKey{40, kControlMask | kOptionMask}},
        {"a shifted digit is its digit's key", KeyPress::character(QStringLiteral("!"), mods::shift | mods::command),
         RecordedKey{18, kShiftMask | kControlMask}},
        {"Escape", KeyPress::special(viewkit::Key::Escape, mods::command), RecordedKey{53, kControlMask}},
        {"an arrow", KeyPress::special(viewkit::Key::Left, mods::control), RecordedKey{123, kCommandMask}},
        {"Space", KeyPress::special(viewkit::Key::Space, mods::option), RecordedKey{49, kOptionMask}},
        {"F1", KeyPress::special(viewkit::Key::F1, mods::control), RecordedKey{122, kCommandMask}},
        {"F12", KeyPress::special(viewkit::Key::F12, mods::command), RecordedKey{111, kControlMask}},
        {"a keypad digit is not the main row's digit", onKeypad(KeyPress::character(QStringLiteral("5"), mods::option)),
         RecordedKey{87, kOptionMask}},
        {"the main row's digit", KeyPress::character(QStringLiteral("5"), mods::option), RecordedKey{23, kOptionMask}},
        {"the keypad's decimal key", onKeypad(KeyPress::character(QStringLiteral("."), mods::command)),
         RecordedKey{65, kControlMask}},
        {"the keypad's Enter is not Return", onKeypad(KeyPress::special(viewkit::Key::Return, mods::command)),
         RecordedKey{76, kControlMask}},
        {"the keypad's Clear", onKeypad(KeyPress::special(viewkit::Key::Clear, mods::command)), RecordedKey{71, kControlMask}},
        {"no modifiers", KeyPress::character(QStringLiteral("s")), RecordedKey{1, 0}},
        {"a character without a key", KeyPress::character(QStringLiteral("\u00E9"), mods::command), std::nullopt},
        {"no text", KeyPress::character(QString(), mods::command), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShortcutRecorder::recordedKey(c.press), c.key);
    }
}

class ShortcutRecorderViewTest : public testing::GlobalSettingsFixture {
protected:
    ShortcutRecorderViewTest() { viewkit::qt::registerApplicationResources(); }

    std::unique_ptr<HeadlessHost> show(viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark, QSizeF size = QSizeF(200, 110)) {
        return std::make_unique<HeadlessHost>(
            [this] {
                // As the settings page places it: on the theme's background, at the trailing edge of a row.
                return viewkit::Make<ShortcutRecorderView>(recorder_)
                    .environmentObject(theme_)
                    .padding(12)
                    .frame({.maxWidth = viewkit::kInfinity,
                            .maxHeight = viewkit::kInfinity,
                            .alignment = viewkit::Alignment::topTrailing()})
                    .background(viewkit::View(*theme_->mainThemeBackgroundColor));
            },
            size, testing::appEnvironment(scheme));
    }
    QString buttonText(HeadlessHost& host) { return host.findId(shortcutrecorderids::button).text(); }

    std::unique_ptr<RizovOdurivGlobalSettings> settings_ =
        std::make_unique<RizovOdurivGlobalSettings>(sharedDefaults(), services_);
    std::shared_ptr<ShortcutRecorder> recorder_ = std::make_shared<ShortcutRecorder>(*settings_);
    std::shared_ptr<AppConfig> theme_ = std::make_shared<AppConfig>();
};

TEST_F(ShortcutRecorderViewTest, RecordsAComboThatPassesTheChecks) {
    auto host = show();
    EXPECT_EQ(buttonText(*host), QStringLiteral("Alt+Shift+S"));
    host->findId(shortcutrecorderids::button).tap();
    EXPECT_EQ(buttonText(*host), QStringLiteral("Press shortcut\u2026"));

    EXPECT_TRUE(host->pressShortcut(QStringLiteral("q"), mods::command)) << "the recorder takes every key";
    EXPECT_EQ(host->findId(shortcutrecorderids::message).text(), QStringLiteral("Ctrl+Q is a system shortcut. Choose another."));
    host->pressShortcut(QStringLiteral("s"), mods::none);
    EXPECT_EQ(host->findId(shortcutrecorderids::message).text(),
              QStringLiteral("Add Ctrl, Alt, Shift or Super to the shortcut."));
    EXPECT_TRUE(services_.registered.empty());

    // Ctrl+Alt+K is stored as Control and Option, which the hotkey grabs as Ctrl and Alt.
    host->pressShortcut(QStringLiteral("k"), mods::command | mods::option);
    EXPECT_EQ(buttonText(*host), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_FALSE(host->findId(shortcutrecorderids::message)) << "an accepted combination clears the message";
    EXPECT_EQ(services_.registered, (std::vector<std::pair<uint32_t, uint32_t>>{{40, kControlMask | kOptionMask}}));
    EXPECT_FALSE(host->pressShortcut(QStringLiteral("w"), mods::command)) << "keys go on once the recording ends";
}

TEST_F(ShortcutRecorderViewTest, EscapeAndAnotherKeyWindowEndTheRecordingWithoutSaving) {
    auto host = show();
    host->findId(shortcutrecorderids::button).tap();
    host->pressKey(viewkit::Key::Escape, mods::command);
    EXPECT_EQ(buttonText(*host), QStringLiteral("Alt+Shift+S"));

    host->findId(shortcutrecorderids::button).tap();
    host->pressShortcut(QStringLiteral("q"), mods::command);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kWindowDidResignKey));
    host->update();
    EXPECT_EQ(buttonText(*host), QStringLiteral("Alt+Shift+S"));
    EXPECT_TRUE(host->findId(shortcutrecorderids::message)) << "the reason stays after the recording ends by itself";
    EXPECT_TRUE(services_.registered.empty());
}

TEST_F(ShortcutRecorderViewTest, WhereTheUserBindsTheKeyTheLineToBindShowsInPlaceOfTheButton) {
    ShowWindowKeyState state;
    state.binding = HotKeyBinding::boundByUser;
    state.desktop = QStringLiteral("sway");
    settings_->showWindowKeyState.set(state);
    auto host = show(viewkit::ColorScheme::Dark, QSizeF(380, 110));
    EXPECT_FALSE(host->findId(shortcutrecorderids::button)) << "nothing to record on this desktop";
    // The line to copy is a text of its own, after the explanation.
    EXPECT_EQ(host->findId(shortcutrecorderids::instructions).text(),
              QStringLiteral("This desktop doesn't let apps set shortcuts. Add this line to your sway config, then reload "
                             "it: bindsym Mod1+Shift+s exec plumloft --show-window"));
    testing::expectMatchesGolden(host->snapshot(), QStringLiteral("PlumLoft/ui-kit/testdata/shortcut_recorder_command_dark.png"));
}

TEST_F(ShortcutRecorderViewTest, StatesMatchTheirGoldens) {
    using viewkit::ColorScheme;
    const struct {
        const char* name;
        std::function<void(HeadlessHost&)> act;
        // Idle, nothing of the recorder follows the appearance: the light picture would be the dark one.
        std::vector<ColorScheme> schemes;
    } states[] = {
        {"idle", [](HeadlessHost&) {}, {ColorScheme::Dark}},
        {"recording",
         [](HeadlessHost& host) { host.findId(shortcutrecorderids::button).tap(); },
         {ColorScheme::Light, ColorScheme::Dark}},
        {"refused",
         [](HeadlessHost& host) {
             host.findId(shortcutrecorderids::button).tap();
             host.pressShortcut(QStringLiteral("q"), mods::command);
         },
         {ColorScheme::Light, ColorScheme::Dark}},
    };
    for (const auto& state : states) {
        for (const auto scheme : state.schemes) {
            recorder_->stopRecording();
            const QString name =
                QStringLiteral("shortcut_recorder_%1_%2")
                    .arg(QString::fromLatin1(state.name),
                         scheme == viewkit::ColorScheme::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
            SCOPED_TRACE(name.toStdString());
            auto host = show(scheme);
            state.act(*host);
            testing::expectMatchesGolden(host->snapshot(),
                                         QStringLiteral("PlumLoft/ui-kit/testdata/") + name + QStringLiteral(".png"));
        }
    }
}

}  // namespace
}  // namespace plumloft
