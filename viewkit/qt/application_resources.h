#pragma once

// The fonts and pictures the application ships under its resources directory, made known to Qt and to
// viewkit at start: every font file of Resources/fonts is loaded and registered under its face name (the
// file's base name, "Outfit-SemiBold"), and Resources/icons becomes a search directory of the image catalog
// with the system symbols mapped to their pictures.

#include <QString>

namespace plumloft::viewkit::qt {

// The number of font files loaded; files Qt cannot read are logged and skipped.
int registerFonts(const QString& directory);
void registerIcons(const QString& directory);
// Both, from locations::resourcesDirectory(); false (and logged) when there is no resources directory.
bool registerApplicationResources();

}  // namespace plumloft::viewkit::qt
