#pragma once

#include <functional>
#include <memory>

#include "PlumLoft/kivo-setup-ui/kivo_pairing_model.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_wizard_view.h"
#include "viewkit/component.h"

namespace plumloft {

// The sheet that adds a Kivo: the sign-in panel while signed out, else the Kivos heard nearby with their claim,
// the set-up wizard for a new one and the join pages for a claimed one. It redraws every second, so rows follow
// advertisements and claim look-ups as they arrive.
class KivoPairingView : public viewkit::Component {
public:
    struct Services {
        KivoSetupEngine* engine = nullptr;
        // The sign-in panel; it calls back with true once signed in, false when cancelled.
        std::function<viewkit::View(std::function<void(bool)>)> signInPanel;
        KivoAppPicker pickApp;
        // The known browsers installed here, offered under an allow list.
        std::function<std::vector<BlockedAppInfo>()> installedBrowsers;
    };

    KivoPairingView(Services services, std::shared_ptr<KivoPairingModel> model, double sheetHeight);
    viewkit::View body() override;

private:
    viewkit::View discoveryPage(Date now);
    viewkit::View candidateRow(const KivoPairingModel::Candidate& candidate, Date now);
    viewkit::View calibrationPage();
    viewkit::View joinPage();
    viewkit::View buyButton();

    Services services_;
    double sheetHeight_;
    viewkit::StateObject<KivoPairingModel> model_;
    viewkit::State<Date> now_;
};

}  // namespace plumloft
