#include "PlumLoft/startup/app_global_settings_services.h"

#include "PlumLoft/startup/app_delegate.h"
#include "PlumLoft/startup/keep_running.h"
#include "PlumLoft/startup/remote_config_source.h"
#include "PlumLoft/ui-kit/shortcut_formatter.h"

namespace plumloft {

AppGlobalSettingsServices::AppGlobalSettingsServices(Defaults& shared) : shared_(shared) {}

bool AppGlobalSettingsServices::keepRunningDefault() {
    return keep_running::cohortDefaultDisableQuit(shared_, RemoteConfigSource::shared());
}

bool AppGlobalSettingsServices::registerShowWindowHotKey(uint32_t keyCode, uint32_t modifiers) {
    AppDelegate* delegate = AppDelegate::shared();
    // Before launching finished there is nothing registered to replace; the launch registers what is stored.
    return delegate ? delegate->registerShowWindowHotKey(keyCode, modifiers) : true;
}

QString AppGlobalSettingsServices::shortcutDisplayString(uint32_t keyCode, uint32_t modifiers) {
    // The analytics property names the combination as every platform does.
    return ShortcutFormatter::analyticsString(keyCode, modifiers);
}

}  // namespace plumloft
