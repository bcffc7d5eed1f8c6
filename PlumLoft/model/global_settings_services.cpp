#include "PlumLoft/model/global_settings_services.h"

namespace plumloft {

bool GlobalSettingsServices::keepRunningDefault() {
    return true;
}

void GlobalSettingsServices::registerShowWindowHotKey(uint32_t, uint32_t) {}

QString GlobalSettingsServices::shortcutDisplayString(uint32_t keyCode, uint32_t modifiers) {
    static const struct {
        uint32_t mask;
        const char* symbol;
    } kModifiers[] = {{4096, "\u2303"}, {2048, "\u2325"}, {512, "\u21E7"}, {256, "\u2318"}};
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
