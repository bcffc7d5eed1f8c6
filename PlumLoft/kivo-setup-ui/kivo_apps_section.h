#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/liveness.h"
#include "viewkit/binding.h"
#include "viewkit/component.h"

namespace plumloft {

// The line under the list-kind switch: what the Kivo blocks, and on which side of its range.
QString kivoAppsSectionModeText(bool allowList, const QString& modeRaw);

// The result of adding a typed allowed website: the list to store in `allowedSitesLocal` (the shown list, also when
// nothing was added) and whether the typed entry was appended.
struct KivoAllowedSitesEdit {
    std::vector<QString> sites;
    bool added = false;
};
KivoAllowedSitesEdit allowedSitesAddingTyped(const Kivo& kivo, const QString& typed);

// Whether the allow list lets websites in at all, so the browser matters: every site allowed, some sites listed,
// or a usable site typed in the field.
bool kivoAllowListNeedsBrowser(const Kivo& kivo, const QString& typedAllowedSite);

// The "Apps + Websites" card of one Kivo: a block list (the chosen apps and websites are blocked) or an allow list
// (everything but the chosen apps and essential system apps is blocked, websites unless allowed). It writes the
// whole record through `kivo` and decides nothing about ownership or the settings lock; after a refused write it
// shows the record as the binding returns it. The two website fields use the host's texts when given, else the
// section's own.
class KivoAppsSection : public viewkit::Component {
public:
    KivoAppsSection(viewkit::Binding<Kivo> kivo, PresentApplicationPicker pickApp,
                    std::function<std::vector<BlockedAppInfo>()> installedBrowsers,
                    std::optional<viewkit::Binding<QString>> newAllowedSite = std::nullopt,
                    std::optional<viewkit::Binding<QString>> newBlockedSite = std::nullopt);
    viewkit::View body() override;

private:
    viewkit::Views allowListRows(const Kivo& kivo);
    viewkit::Binding<QString> allowedSiteText();
    viewkit::Binding<QString> blockedSiteText();

    viewkit::Binding<Kivo> kivo_;
    PresentApplicationPicker pickApp_;
    std::function<std::vector<BlockedAppInfo>()> installedBrowsers_;
    std::optional<viewkit::Binding<QString>> newAllowedSite_;
    std::optional<viewkit::Binding<QString>> newBlockedSite_;
    viewkit::State<QString> localAllowedSite_{this};
    viewkit::State<QString> localBlockedSite_{this};
    viewkit::Retained<LivenessToken> liveness_;
};

}  // namespace plumloft
