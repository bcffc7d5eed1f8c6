#include "viewkit/events.h"

namespace plumloft::viewkit {

bool KeyboardShortcut::matches(const KeyPress& press) const {
    if (press.modifiers != modifiers || press.key != key) {
        return false;
    }
    return key != Key::Character || press.text.toLower() == character;
}

}  // namespace plumloft::viewkit
