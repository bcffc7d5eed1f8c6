#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plumloft {

// The stored key codes are virtual key codes by key position on the ANSI layout (A is 0,
// S is 1, Return 36). X11 grabs keys by key symbol, so each code maps to the symbol its key carries on a US
// layout; the key with that symbol on the user's layout is grabbed.
std::optional<uint32_t> keysymForKeyCode(uint32_t keyCode);
// The reverse, for a shortcut recorder that reads key symbols from key events.
std::optional<uint32_t> keyCodeForKeysym(uint32_t keysym);
// The X keysym name of the code's key ("s", "space", "F5", "KP_1"), as key bindings in desktop configurations
// and the shortcuts portal write keys.
std::optional<std::string> keysymNameForKeyCode(uint32_t keyCode);

}  // namespace plumloft
