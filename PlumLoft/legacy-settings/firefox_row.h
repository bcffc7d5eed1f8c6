#pragma once

#include <QString>

#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

// The header row of a browser reached through PlumLoft's extension: a puzzle piece, the name and an arrow that
// points up while the parent shows the browser's details. A press flips `isExpanded` (0.3 s ease-in-out); the
// row keeps no state. Draws with the environment's AppConfig.
viewkit::View FirefoxRow(const QString& browserName, viewkit::Binding<bool> isExpanded);

}  // namespace plumloft
