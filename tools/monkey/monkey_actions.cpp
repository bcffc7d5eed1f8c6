#include "tools/monkey/monkey_actions.h"

#include <utility>

namespace plumloft::monkey {

namespace {

// How often each kind comes, per target. Clicks on clickable-looking places lead, so that a minute reaches sheets,
// pickers and alerts several levels deep; the tray and the sidebar bring the pages back when a sheet closed them.
struct Weight {
    ActionKind kind;
    int application;
    int gallery;
};

constexpr Weight kWeights[] = {
    {ActionKind::clickInk, 34, 44},   {ActionKind::clickAnywhere, 6, 8}, {ActionKind::doubleClick, 3, 4},
    {ActionKind::rightClick, 2, 2},   {ActionKind::drag, 5, 8},          {ActionKind::wheel, 6, 8},
    {ActionKind::hover, 4, 5},        {ActionKind::key, 12, 14},         {ActionKind::typeText, 4, 5},
    {ActionKind::trayClick, 5, 0},    {ActionKind::trayMenu, 3, 0},      {ActionKind::showWindow, 3, 0},
    {ActionKind::sidebarRow, 8, 0},   {ActionKind::shortcut, 2, 1},      {ActionKind::typePasscode, 1, 0},
    {ActionKind::clickOutside, 2, 1},
};

int weightOf(const Weight& weight, Target target) {
    return target == Target::application ? weight.application : weight.gallery;
}

ActionKind kindFor(uint64_t roll, Target target) {
    int total = 0;
    for (const Weight& weight : kWeights) {
        total += weightOf(weight, target);
    }
    int left = static_cast<int>(roll % static_cast<uint64_t>(total));
    for (const Weight& weight : kWeights) {
        left -= weightOf(weight, target);
        if (left < 0) {
            return weight.kind;
        }
    }
    return ActionKind::clickInk;
}

}  // namespace

const std::array<const char*, 16>& monkeyKeys() {
    static const std::array<const char*, 16> keys{"Escape", "Return",    "Tab",    "shift+Tab", "Up",  "Down",  "Left", "Right",
                                                  "space",  "BackSpace", "Delete", "Home",      "End", "Prior", "Next", "Escape"};
    return keys;
}

const std::array<const char*, 4>& monkeyShortcuts() {
    static const std::array<const char*, 4> shortcuts{"ctrl+comma", "ctrl+bracketleft", "ctrl+w", "ctrl+q"};
    return shortcuts;
}

QString wordOf(const Action& action) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr uint64_t kCount = sizeof(kLetters) - 1;
    uint64_t bits = action.choice;
    const int length = 1 + static_cast<int>(bits % 6);
    bits /= 6;
    QString word;
    for (int i = 0; i < length; ++i) {
        word += QLatin1Char(kLetters[bits % kCount]);
        bits /= kCount;
    }
    return word;
}

const char* kindName(ActionKind kind) {
    switch (kind) {
    case ActionKind::clickInk:
        return "click";
    case ActionKind::clickAnywhere:
        return "click-anywhere";
    case ActionKind::doubleClick:
        return "double-click";
    case ActionKind::rightClick:
        return "right-click";
    case ActionKind::drag:
        return "drag";
    case ActionKind::wheel:
        return "wheel";
    case ActionKind::hover:
        return "hover";
    case ActionKind::key:
        return "key";
    case ActionKind::typeText:
        return "type";
    case ActionKind::trayClick:
        return "tray-click";
    case ActionKind::trayMenu:
        return "tray-menu";
    case ActionKind::showWindow:
        return "show-window";
    case ActionKind::sidebarRow:
        return "sidebar";
    case ActionKind::shortcut:
        return "shortcut";
    case ActionKind::typePasscode:
        return "passcode";
    case ActionKind::clickOutside:
        return "click-outside";
    }
    return "?";
}

ActionSource::ActionSource(uint64_t seed, Target target) : seed_(seed), target_(target), engine_(seed) {}

Action ActionSource::next() {
    // Always eight values a step, whatever the kind reads, so that a step never shifts the ones after it.
    std::array<uint64_t, 8> values;
    for (uint64_t& value : values) {
        value = engine_();
    }
    Action action;
    action.step = ++step_;
    action.kind = kindFor(values[0], target_);
    action.window = unitFraction(values[1]);
    action.x = unitFraction(values[2]);
    action.y = unitFraction(values[3]);
    action.x2 = unitFraction(values[4]);
    action.y2 = unitFraction(values[5]);
    action.choice = values[6];
    // Mostly quick, as a restless user; now and then long enough for an animation or a short timer to run out.
    const uint64_t rest = values[7] % 100;
    action.restMs = rest < 94 ? 40 + static_cast<int>(rest * 3) : 600 + static_cast<int>((rest - 94) * 250);
    return action;
}

}  // namespace plumloft::monkey
