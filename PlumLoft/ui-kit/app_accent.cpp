#include "PlumLoft/ui-kit/app_accent.h"

#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/control_tint.h"
#include "viewkit/focus_ring.h"

namespace plumloft {

viewkit::EnvironmentValues withAppAccent(viewkit::EnvironmentValues environment) {
    environment.set<viewkit::FocusRingColorKey>(DSColor::fgAccent());
    environment.set<viewkit::ControlTintKey>(DSColor::fgAccent());
    return environment;
}

viewkit::View withAppAccent(viewkit::View field) {
    return field.environment<viewkit::FocusRingColorKey>(DSColor::fgAccent());
}

}  // namespace plumloft
