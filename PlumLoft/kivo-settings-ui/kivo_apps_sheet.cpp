#include "PlumLoft/kivo-settings-ui/kivo_apps_sheet.h"

#include "PlumLoft/kivo-kit-ui/kivo_lock_aware_binding.h"
#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"
#include "PlumLoft/kivo-settings-ui/kivo_websites_card.h"
#include "PlumLoft/kivo-setup-ui/kivo_app_list.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct AppsSheetStyle {
    double width = 440;
    double emptySide = 16;
    double emptyHeight = 44;
    double addPadding = 12;
};

const AppsSheetStyle& appsSheetStyle() {
    static const AppsSheetStyle shared;
    return shared;
}

}  // namespace

KivoAppsSheet::KivoAppsSheet(std::shared_ptr<KivoSettingsEngine> engine, QString kivoId, std::function<void()> onClose,
                             std::function<void(const Kivo&)> onLocked, PresentApplicationPicker pickApp)
    : engine_(this, std::move(engine)),
      kivoId_(std::move(kivoId)),
      onClose_(std::move(onClose)),
      onLocked_(std::move(onLocked)),
      pickApp_(std::move(pickApp)) {}

View KivoAppsSheet::body() {
    Views content;
    if (const std::optional<Kivo> found = engine_->kivo(kivoId_)) {
        const std::shared_ptr<KivoSettingsEngine> engine = engine_.get();
        const Binding<Kivo> kivo = kivoLockAwareBinding(
            {[engine](const QString& id) { return engine->kivo(id); },
             [engine](const Kivo& k) { return engine->isSettingsLocked(k); }, [engine](const Kivo& k) { engine->storeKivo(k); }},
            kivoId_, *found, onLocked_);
        const bool allowList = found->loftPhoneMode.value_or(false);
        const Binding<std::vector<BlockedAppInfo>> apps =
            allowList
                ? kivo.map<std::vector<BlockedAppInfo>>(
                      [](const Kivo& k) { return k.whitelistedApps(); },
                      [](Kivo& k, const std::vector<BlockedAppInfo>& list) { k.setWhitelistedApps(list); })
                : kivo.map<std::vector<BlockedAppInfo>>([](const Kivo& k) { return k.apps; },
                                                        [](Kivo& k, const std::vector<BlockedAppInfo>& list) { k.apps = list; });
        const std::vector<BlockedAppInfo> listed = apps.get();
        Views rows;
        if (listed.empty()) {
            rows.push_back(Text(QStringLiteral("None selected"))
                               .font(DSFont::regular14())
                               .foregroundColor(DSColor::fgSecondary())
                               .padding(edges::horizontal, appsSheetStyle().emptySide)
                               .frame({.height = appsSheetStyle().emptyHeight}));
        }
        for (const BlockedAppInfo& app : listed) {
            rows.push_back(
                VStack(HorizontalAlignment::leading(), 0,
                       {KivoRemovableCardRow(app.appName, std::nullopt, [app, apps] { removeApp(app, apps); }), PLRowDivider(0)})
                    .id(app.appBundle));
        }
        rows.push_back(PLAddButton(QStringLiteral("Add app\u2026"), PLPillKind::tertiary,
                                   [pick = pickApp_, asker = liveness_->watch(), apps] { pickAppInto(pick, asker, apps); })
                           .padding(appsSheetStyle().addPadding));
        content.push_back(Text(allowList ? QStringLiteral("Block all except") : QStringLiteral("Block apps"))
                              .font(DSFont::medium20())
                              .foregroundColor(DSColor::fgPrimary()));
        content.push_back(PLCard(0, std::move(rows)));
        if (allowList) {
            content.push_back(Text(QStringLiteral("Essential system apps stay available."))
                                  .font(DSFont::regular14())
                                  .foregroundColor(DSColor::fgSecondary()));
        }
    }
    content.push_back(KivoSheetDoneRow(onClose_));
    return KivoSheetFrame(appsSheetStyle().width, std::move(content));
}

}  // namespace plumloft
