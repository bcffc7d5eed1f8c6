#include "PlumLoft/model/global_settings_services.h"

#include "platform/hotkey/global_hotkey.h"

namespace plumloft {

bool GlobalSettingsServices::keepRunningDefault() {
    return true;
}

bool GlobalSettingsServices::registerShowWindowHotKey(uint32_t, uint32_t) {
    return true;
}

QString GlobalSettingsServices::shortcutDisplayString(uint32_t keyCode, uint32_t modifiers) {
    static const struct {
        uint32_t mask;
        const char* symbol;
    } kModifiers[] = {{hotkey_modifier::kControl, "\u2303"},
                      {hotkey_modifier::kOption, "\u2325"},
                      {hotkey_modifier::kShift, "\u21E7"},
                      {hotkey_modifier::kCommand, "\u2318"}};
    QString text;
    for (const auto& modifier : kModifiers) {
        if (modifiers & modifier.mask) {
            text += QString::fromUtf8(modifier.symbol);
        }
    }
    return text + QStringLiteral("Key ") + QString::number(keyCode);
}

GlobalSettingsServices& GlobalSettingsServices::defaultServices() {
    static GlobalSettingsServices services;
    return services;
}

}  // namespace plumloft
