#include "shared-core/feedback_prompt_rule.h"

namespace plumloft::FeedbackPromptRule {

bool shouldShow(std::optional<Date> firstLaunch, bool alreadyShown, Date now) {
    if (alreadyShown || !firstLaunch) {
        return false;
    }
    return now.timeIntervalSince(*firstLaunch) > minimumWait;
}

}  // namespace plumloft::FeedbackPromptRule
