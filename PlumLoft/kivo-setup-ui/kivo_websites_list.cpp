#include "PlumLoft/kivo-setup-ui/kivo_websites_list.h"

#include <algorithm>

#include "PlumLoft/kivo-setup-ui/kivo_setup_rows.h"
#include "PlumLoft/model/site_input.h"

namespace plumloft {

using namespace viewkit;

std::optional<std::vector<QString>> sitesAddingTyped(const std::vector<QString>& sites, const QString& typed) {
    const std::optional<QString> site = normalizeSiteInput(typed);
    if (!site || std::find(sites.begin(), sites.end(), *site) != sites.end()) {
        return std::nullopt;
    }
    std::vector<QString> added = sites;
    added.push_back(*site);
    return added;
}

Views KivoWebsitesList(Binding<Kivo> kivo, Binding<QString> newSite) {
    Views rows{setuprows::sectionHeader(QStringLiteral("Block websites"))};
    for (const QString& site : kivo.get().sites) {
        rows.push_back(setuprows::removableRow(site, [kivo, site] {
                           Kivo edited = kivo.get();
                           std::erase(edited.sites, site);
                           kivo.set(std::move(edited));
                       }).id(site));
    }
    const auto add = [kivo, newSite] {
        Kivo edited = kivo.get();
        auto sites = sitesAddingTyped(edited.sites, newSite.get());
        if (!sites) {
            return;
        }
        edited.sites = std::move(*sites);
        kivo.set(std::move(edited));
        newSite.set(QString());
    };
    rows.push_back(setuprows::siteInputRow(
        QStringLiteral("ex: youtube.com"), newSite.get(), [newSite](QString text) { newSite.set(std::move(text)); }, add));
    return rows;
}

}  // namespace plumloft
