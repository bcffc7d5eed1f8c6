#pragma once

#include <QString>

#include "viewkit/view.h"

namespace plumloft {

// The titled card around one section of a Kivo's settings: the title in small capitals above the content, on
// the page's card background.
viewkit::View KivoSectionCard(const QString& title, viewkit::View content);
// The card's padding and background alone, for sections that draw their own header.
viewkit::View KivoSectionBackground(viewkit::View content);

}  // namespace plumloft
