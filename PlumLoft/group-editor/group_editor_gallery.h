#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace plumloft {
namespace viewkit {
class View;
}

// The group editor's sheets and time-window views in sample states, by title, for the gallery.
std::vector<std::pair<QString, std::function<viewkit::View()>>> groupEditorGalleryScreens();

}  // namespace plumloft
