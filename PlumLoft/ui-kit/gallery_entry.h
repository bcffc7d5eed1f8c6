#pragma once

#include <QSizeF>
#include <QString>
#include <functional>

#include "viewkit/view.h"

namespace plumloft {

// One screen of the application's gallery (`plumloft --gallery`) in one of its main states. `make` builds it
// afresh each time it is shown, with the environment objects it needs.
struct GalleryEntry {
    QString title;
    std::function<viewkit::View()> make;
};

}  // namespace plumloft
