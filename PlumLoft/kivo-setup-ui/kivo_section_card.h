#pragma once

#include <QString>

#include "viewkit/view.h"

namespace plumloft {

// The titled card around one section of a Kivo's settings: the title in small capitals above the content, on
// the page's card background.
viewkit::View KivoSectionCard(const QString& title, viewkit::View content);
// The card's padding and background alone, for sections that draw their own header.
viewkit::View KivoSectionBackground(viewkit::View content);
// A section whose controls could loosen a Kivo while its settings lock holds: dimmed to 0.4 and deaf to the pointer
// and the keyboard then, as it is otherwise.
viewkit::View KivoLockDimmed(viewkit::View section, bool isLocked);

}  // namespace plumloft
