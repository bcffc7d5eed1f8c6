#pragma once

#include <functional>

#include "viewkit/component.h"

namespace plumloft {

// The platform's review request as the windows' environment carries it; the application sets it for its main
// window. Absent: nothing is asked.
struct RequestReviewKey {
    using Value = std::function<void()>;
    static Value defaultValue() { return {}; }
};

// Placed by the older main window when it wants the user to rate PlumLoft: "Rate me", in the theme's colours
// (AppConfig from the environment), and the review asked for once each time it is shown (the request itself waits
// its own delay and may find nothing to open).
class RequestReviewView final : public viewkit::Component {
public:
    viewkit::View body() override;
};

}  // namespace plumloft
