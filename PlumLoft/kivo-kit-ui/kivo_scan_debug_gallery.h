#pragma once

#include <memory>
#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"
#include "platform/foundation/date.h"

namespace plumloft {

class KivoAdvertRateMeter;

// A capture of two Kivos up to `end`: one on the desk advertising twice a second, one a room away every two
// seconds whose signal came back after the computer slept.
void recordKivoScanSample(KivoAdvertRateMeter& meter, Date end);

// The scan debug page with that capture, and with nothing heard yet.
std::vector<GalleryEntry> kivoScanDebugGalleryEntries();

}  // namespace plumloft
