#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "PlumLoft/kivo-setup-ui/kivo_block_status_display.h"
#include "PlumLoft/kivo-setup-ui/kivo_pairing_model.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_wizard_model.h"
#include "PlumLoft/model/kivo.h"
#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

class KivoSetupEngine;

// The set-up screens in their main states over `engine`: every wizard step, the measurement running, done and
// failed, both blocking styles, the calibration step and card, the pairing sheet's pages and the range sheet.
// Shown by the gallery and kept as golden pictures.
struct KivoSetupSample {
    QString title;
    QString fileName;
    QSizeF size;
    std::function<viewkit::View()> make;
};
std::vector<KivoSetupSample> kivoSetupSamples(KivoSetupEngine& engine);
// The range sheet's sample Kivo (an away-mode Kivo blocking near home) and what the engine knows of it.
Kivo sampleRangeKivo();
KivoPresenceFacts sampleRangeFacts();
std::vector<GalleryEntry> kivoSetupGalleryEntries();
// A signed-in user's pairing sheet over `engine` whose heard Kivos have these claim states; what it asks of its
// environment otherwise goes nowhere.
std::shared_ptr<KivoPairingModel> sampleKivoPairingModel(KivoSetupEngine& engine, std::map<QString, KivoClaimState> claims);
// Two known browsers, as if installed here.
std::vector<BlockedAppInfo> sampleKivoBrowsers();
// Moves the wizard on to `target`, answering each step on the way as a person would.
void walkKivoWizardTo(KivoSetupWizardModel& model, KivoSetupWizardModel::Step target);

}  // namespace plumloft
