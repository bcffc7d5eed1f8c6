#pragma once

#include <optional>

#include "platform/foundation/date.h"

namespace plumloft::FeedbackPromptRule {

// The phone side asks for feedback once, and only after the app has been in use for more than two days.
inline constexpr TimeInterval minimumWait = 172800;

bool shouldShow(std::optional<Date> firstLaunch, bool alreadyShown, Date now);

}  // namespace plumloft::FeedbackPromptRule
