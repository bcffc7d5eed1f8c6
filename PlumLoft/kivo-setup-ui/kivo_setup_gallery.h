#pragma once

#include <QString>
#include <functional>
#include <vector>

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
std::vector<GalleryEntry> kivoSetupGalleryEntries();

}  // namespace plumloft
