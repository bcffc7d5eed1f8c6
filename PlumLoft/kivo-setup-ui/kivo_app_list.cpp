#include "PlumLoft/kivo-setup-ui/kivo_app_list.h"

#include <algorithm>

#include "PlumLoft/kivo-setup-ui/kivo_setup_rows.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

void appendPickedApp(const std::optional<BlockedAppInfo>& picked, const Binding<std::vector<BlockedAppInfo>>& apps) {
    if (!picked) {
        return;
    }
    std::vector<BlockedAppInfo> list = apps.get();
    if (std::any_of(list.begin(), list.end(), [&](const BlockedAppInfo& app) { return app.appBundle == picked->appBundle; })) {
        return;
    }
    list.push_back(*picked);
    apps.set(std::move(list));
}

void removeApp(const BlockedAppInfo& app, const Binding<std::vector<BlockedAppInfo>>& apps) {
    std::vector<BlockedAppInfo> list = apps.get();
    std::erase_if(list, [&](const BlockedAppInfo& entry) { return entry.appBundle == app.appBundle; });
    apps.set(std::move(list));
}

void pickAppInto(const PresentApplicationPicker& pickApp, LivenessToken::Watch asker, Binding<std::vector<BlockedAppInfo>> apps) {
    if (!pickApp) {
        return;
    }
    pickApp([asker = std::move(asker), apps = std::move(apps)](std::optional<BlockedAppInfo> picked) {
        if (asker.alive()) {
            appendPickedApp(picked, apps);
        }
    });
}

Views KivoAppListRows(const QString& title, Binding<std::vector<BlockedAppInfo>> apps, PresentApplicationPicker pickApp,
                      LivenessToken::Watch asker) {
    const AppConfig& theme = setuprows::theme();
    const std::vector<BlockedAppInfo> listed = apps.get();
    Views header{setuprows::sectionHeader(title), Spacer()};
    if (listed.empty()) {
        header.push_back(
            Text(QStringLiteral("None selected")).font(DSFont::regular14()).foregroundColor(*theme.mainThemeAccentColor));
    }
    Views rows{HStack(VerticalAlignment::center(), std::nullopt, std::move(header))};
    for (const BlockedAppInfo& app : listed) {
        rows.push_back(setuprows::removableRow(app.appName, [app, apps] { removeApp(app, apps); }).id(app.appBundle));
    }
    rows.push_back(setuprows::plainButton(setuprows::addButtonLabel(QStringLiteral("Add app\u2026"))
                                              .font(DSFont::medium16())
                                              .foregroundColor(*theme.mainThemeForegroundColor),
                                          [apps, pickApp, asker] { pickAppInto(pickApp, asker, apps); }));
    return rows;
}

}  // namespace plumloft
