#pragma once

// The header row of a browser reached through our extension: a puzzle-piece icon, the browser's name and an arrow
// that points up while the parent shows the browser's details. The whole row toggles `isExpanded` (0.3 s).
//
//   FirefoxRow("Firefox", detailsShown.binding())

#include <QString>

#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

viewkit::View FirefoxRow(const QString& browserName, viewkit::Binding<bool> isExpanded);

}  // namespace plumloft
