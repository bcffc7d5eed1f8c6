#pragma once

#include <functional>

#include "viewkit/view.h"

namespace plumloft {

class AppConfig;

// A view drawn from the environment's theme, for the tester's stateless blocks.
viewkit::View Themed(std::function<viewkit::View(const AppConfig&)> make);

}  // namespace plumloft
