#include "PlumLoft/kivo-setup-ui/kivo_apps_section.h"

#include "PlumLoft/kivo-setup-ui/kivo_app_list.h"
#include "PlumLoft/kivo-setup-ui/kivo_browser_hint.h"
#include "PlumLoft/kivo-setup-ui/kivo_section_card.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_rows.h"
#include "PlumLoft/kivo-setup-ui/kivo_websites_list.h"
#include "PlumLoft/model/site_input.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/dual_option_selector_view.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct AppsSectionStyle {
    double spacing = 8;
    double selectorWidth = 250;
    double selectorHeight = 35;
    double dividerHeight = 1;
};

const AppsSectionStyle& appsSectionStyle() {
    static const AppsSectionStyle shared;
    return shared;
}

View grayText(const QString& text) {
    return Text(text).font(DSFont::regular14()).foregroundColor(*setuprows::theme().grayColor).fixedSize(false, true);
}

View themedDivider() {
    return View(Rectangle())
        .foregroundColor(*setuprows::theme().darkGrayColor)
        .frame({.height = appsSectionStyle().dividerHeight, .maxWidth = kInfinity});
}

}  // namespace

QString kivoAppsSectionModeText(bool allowList, const QString& modeRaw) {
    const bool outside = modeRaw == QLatin1String("outside");
    if (allowList) {
        return outside ? QStringLiteral("Block all apps except selected ones when outside kivo")
                       : QStringLiteral("Block all apps except selected ones when inside kivo");
    }
    return outside ? QStringLiteral("Block selected apps and/or websites when outside kivo")
                   : QStringLiteral("Block selected apps and/or websites when inside kivo");
}

KivoAllowedSitesEdit allowedSitesAddingTyped(const Kivo& kivo, const QString& typed) {
    const std::vector<QString> shown = kivo.allowedSites();
    if (auto added = sitesAddingTyped(shown, typed)) {
        return {std::move(*added), true};
    }
    return {shown, false};
}

bool kivoAllowListNeedsBrowser(const Kivo& kivo, const QString& typedAllowedSite) {
    return kivo.allowAllWebsites.value_or(false) || !kivo.allowedSites().empty() ||
           normalizeSiteInput(typedAllowedSite).has_value();
}

KivoAppsSection::KivoAppsSection(Binding<Kivo> kivo, PresentApplicationPicker pickApp,
                                 std::function<std::vector<BlockedAppInfo>()> installedBrowsers,
                                 std::optional<Binding<QString>> newAllowedSite, std::optional<Binding<QString>> newBlockedSite)
    : kivo_(std::move(kivo)),
      pickApp_(std::move(pickApp)),
      installedBrowsers_(std::move(installedBrowsers)),
      newAllowedSite_(std::move(newAllowedSite)),
      newBlockedSite_(std::move(newBlockedSite)) {}

Binding<QString> KivoAppsSection::allowedSiteText() {
    return newAllowedSite_ ? *newAllowedSite_ : localAllowedSite_.binding();
}

Binding<QString> KivoAppsSection::blockedSiteText() {
    return newBlockedSite_ ? *newBlockedSite_ : localBlockedSite_.binding();
}

Views KivoAppsSection::allowListRows(const Kivo& kivo) {
    const AppConfig& theme = themeOf(environment());
    const Binding<Kivo> record = kivo_;
    const Binding<QString> typed = allowedSiteText();
    Views rows;
    if (!kivo.allowAllWebsites.value_or(false)) {
        rows.push_back(setuprows::sectionHeader(QStringLiteral("Allowed websites")));
        for (const QString& site : kivo.allowedSites()) {
            const auto remove = [record, site] {
                Kivo edited = record.get();
                std::vector<QString> sites = edited.allowedSites();
                std::erase(sites, site);
                edited.allowedSitesLocal = std::move(sites);
                record.set(std::move(edited));
            };
            rows.push_back(setuprows::removableRow(site, remove).id(site));
        }
        // Unlike the blocked list, the button stays live: a refused entry simply stays in the field.
        const auto add = [record, typed] {
            Kivo edited = record.get();
            KivoAllowedSitesEdit edit = allowedSitesAddingTyped(edited, typed.get());
            edited.allowedSitesLocal = std::move(edit.sites);
            record.set(std::move(edited));
            if (edit.added) {
                typed.set(QString());
            }
        };
        rows.push_back(HStack(VerticalAlignment::center(), std::nullopt,
                              {TextField(QStringLiteral("ex: wikipedia.org"), typed)
                                   .textFieldStyle(TextFieldStyle::RoundedBorder)
                                   .font(DSFont::regular16())
                                   .onSubmit(add),
                               setuprows::plainButton(setuprows::addButtonLabel(QStringLiteral("Add"))
                                                          .font(DSFont::medium16())
                                                          .foregroundColor(*theme.mainThemeForegroundColor),
                                                      add)}));
    }
    const Binding<bool> allowAll = record.map<bool>([](const Kivo& k) { return k.allowAllWebsites.value_or(false); },
                                                    [](Kivo& k, const bool& on) { k.allowAllWebsites = on; });
    rows.push_back(HStack(VerticalAlignment::center(), std::nullopt,
                          {Text(QStringLiteral("Allow all websites"))
                               .font(DSFont::regular16())
                               .foregroundColor(*theme.mainThemeDarkForegroundColor),
                           Spacer(),
                           Toggle(QStringLiteral("Allow all websites"), allowAll)
                               .labelsHidden()
                               .toggleStyle(togglestyles::switchStyle())
                               .cursor(CursorShape::PointingHand)
                               // The hidden label is not drawn, so a screen reader would meet a nameless switch.
                               .accessibilityLabel(QStringLiteral("Allow all websites"))}));
    const Binding<std::vector<BlockedAppInfo>> allowedApps = record.map<std::vector<BlockedAppInfo>>(
        [](const Kivo& k) { return k.whitelistedApps(); },
        [](Kivo& k, const std::vector<BlockedAppInfo>& apps) { k.setWhitelistedApps(apps); });
    if (kivoAllowListNeedsBrowser(kivo, typed.get())) {
        rows.push_back(Make<KivoBrowserHint>(allowedApps, KivoBrowserHint::Look::form, installedBrowsers_));
    }
    rows.push_back(themedDivider());
    for (View& row : KivoAppListRows(QStringLiteral("Block all except"), allowedApps, pickApp_, liveness_->watch())) {
        rows.push_back(std::move(row));
    }
    rows.push_back(grayText(QStringLiteral("Essential system apps stay available.")));
    return rows;
}

View KivoAppsSection::body() {
    const Kivo kivo = kivo_.get();
    const bool allowList = kivo.loftPhoneMode.value_or(false);
    const Binding<bool> listKind = kivo_.map<bool>([](const Kivo& k) { return k.loftPhoneMode.value_or(false); },
                                                   [](Kivo& k, const bool& allow) { k.loftPhoneMode = allow; });
    Views rows{grayText(QStringLiteral("Choose how to block your distractions")),
               DualOptionSelectorView(QStringLiteral("Block list"), QStringLiteral("Allow list"), listKind,
                                      appsSectionStyle().selectorWidth, appsSectionStyle().selectorHeight, DSFont::medium14())
                   .frame({.maxWidth = kInfinity}),
               grayText(kivoAppsSectionModeText(allowList, kivo.modeRaw))};
    Views branch;
    if (allowList) {
        branch = allowListRows(kivo);
    } else {
        branch = KivoWebsitesList(kivo_, blockedSiteText());
        branch.push_back(themedDivider());
        const Binding<std::vector<BlockedAppInfo>> blockedApps = kivo_.map<std::vector<BlockedAppInfo>>(
            [](const Kivo& k) { return k.apps; }, [](Kivo& k, const std::vector<BlockedAppInfo>& apps) { k.apps = apps; });
        for (View& row : KivoAppListRows(QStringLiteral("Block apps"), blockedApps, pickApp_, liveness_->watch())) {
            branch.push_back(std::move(row));
        }
    }
    for (View& row : branch) {
        rows.push_back(std::move(row));
    }
    // The older theme's texts are light on its fixed dark palette, so the card stays dark in either appearance.
    return KivoSectionCard(QStringLiteral("Apps + Websites"),
                           VStack(HorizontalAlignment::leading(), appsSectionStyle().spacing, std::move(rows)))
        .colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
