#include "PlumLoft/startup/layer_view_surface.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace plumloft {
namespace {

using viewkit::Key;
namespace mods = viewkit::modifiers;

OverlayKey key(uint32_t keysym, QString text = QString(), bool shift = false, bool control = false, bool alt = false,
               bool super = false) {
    return OverlayKey{keysym, std::move(text), shift, control, alt, super};
}

TEST(LayerViewSurfaceKeysTest, KeysFromTheOverlayReachTheViewsAsTheQtHostHandsThemOn) {
    const struct {
        const char* what;
        OverlayKey key;
        std::optional<viewkit::KeyPress> press;
    } cases[] = {
        {"a letter", key(XKB_KEY_a, QStringLiteral("a")), viewkit::KeyPress::character(QStringLiteral("a"))},
        {"Shift types the capital",
         {XKB_KEY_A, QStringLiteral("A"), true},
         viewkit::KeyPress::character(QStringLiteral("A"), mods::shift)},
        // Ctrl is the views' command modifier, Super their control, as in the Qt host.
        {"Ctrl+Q",
         {XKB_KEY_q, QStringLiteral("q"), false, true},
         viewkit::KeyPress::character(QStringLiteral("q"), mods::command)},
        {"Super+Alt+K",
         {XKB_KEY_k, QStringLiteral("k"), false, false, true, true},
         viewkit::KeyPress::character(QStringLiteral("k"), mods::control | mods::option)},
        {"Escape", key(XKB_KEY_Escape), viewkit::KeyPress::special(Key::Escape)},
        {"Return", key(XKB_KEY_Return, QStringLiteral("\r")), viewkit::KeyPress::special(Key::Return)},
        {"Shift+Tab comes as the left tab",
         {XKB_KEY_ISO_Left_Tab, QString(), true},
         viewkit::KeyPress::special(Key::Tab, mods::shift)},
        {"F5", key(XKB_KEY_F5), viewkit::KeyPress::special(Key::F5)},
        {"a modifier alone", key(XKB_KEY_Shift_L, QString(), true), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<viewkit::KeyPress> press = LayerViewSurface::keyPressFor(c.key);
        ASSERT_EQ(press.has_value(), c.press.has_value());
        if (press) {
            EXPECT_EQ(press->key, c.press->key);
            EXPECT_EQ(press->text, c.press->text);
            EXPECT_EQ(press->modifiers, c.press->modifiers);
        }
    }
    const std::optional<viewkit::KeyPress> keypadEnter = LayerViewSurface::keyPressFor(key(XKB_KEY_KP_Enter));
    ASSERT_TRUE(keypadEnter);
    EXPECT_EQ(keypadEnter->key, Key::Return);
    EXPECT_TRUE(keypadEnter->keypad);
}

}  // namespace
}  // namespace plumloft
