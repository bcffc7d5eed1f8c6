#pragma once

#include <QString>
#include <functional>

#include "viewkit/view.h"

namespace plumloft {

class ObservableObject;

// Rebuilds `content` whenever one of the objects announces a change (null ones are skipped).
viewkit::View Observing(ObservableObject* first, ObservableObject* second, ObservableObject* third,
                        std::function<viewkit::View()> content);

// The pill buttons of the newer screens.
enum class PillKind { primary, secondary, secondaryAccent, destructive };

viewkit::View pillButton(const QString& title, PillKind kind, double height, std::function<void()> action,
                         bool fullWidth = false);
// A sheet's header: the title (may be empty) and the round close button, which Escape also presses.
viewkit::View sheetHeader(const QString& title, std::function<void()> onClose);
// A design icon from the asset catalog, tinted, fitted into `size`.
viewkit::View designIcon(const QString& assetName, double size, const viewkit::Color& tint);

}  // namespace plumloft
