#pragma once

// A screen that shows every primitive of the framework once, for eyes and for render tests.

#include "viewkit/component.h"

namespace plumloft::viewkit::testing {

// Registers the sample pictures the gallery names in the shared image catalog.
void registerGalleryImages();
View GalleryView();
// The window size the gallery is laid out for.
inline QSizeF gallerySize() {
    return QSizeF(1180, 760);
}

}  // namespace plumloft::viewkit::testing
