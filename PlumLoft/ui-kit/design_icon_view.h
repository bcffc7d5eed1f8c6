#pragma once

// Icons of the design drawn as the components draw them: a template image tinted by the foreground style,
// resizable and fitted into a square with its aspect ratio kept.

#include <QString>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/view.h"

namespace plumloft {

// The icon fitted into `side` × `side` points.
viewkit::View DSIconView(DSIcon icon, double side);
// The image of the design folder named by its asset name ("ds-lock-open", "arrowRight") fitted the same way.
viewkit::View DSAssetView(const QString& assetName, double side);

}  // namespace plumloft
