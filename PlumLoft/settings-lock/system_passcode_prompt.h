#pragma once

// The four-digit passcode prompt of the newer screens, and the header every prompt of the settings lock shares.
// The digits go into an invisible secure field and show as four dots; each step moves on by itself (the steps
// live in SystemPasscodePromptModel). Hosts present it in a sheet or card and remove it when it has called back.
//
//   Make<SystemPasscodePrompt>(SystemPasscodePromptModel::Mode::validate, true, handlers)

#include <optional>

#include "PlumLoft/settings-lock/system_passcode_prompt_model.h"
#include "viewkit/component.h"

namespace plumloft {

// A close button (also Escape) at the top right, then `title` in medium 20 and `subtitle` in regular 16 with digits
// of equal width, both centred and wrapping.
viewkit::View SystemPromptHeader(const QString& title, const QString& subtitle, std::function<void()> onClose);

// Four dots `size` across and `spacing` apart: the first `count` filled. With a tint, four empty dots in it.
viewkit::View SystemPasscodeDots(int count, double size, double spacing, std::optional<viewkit::Color> tint = std::nullopt);

class SystemPasscodePrompt final : public viewkit::Component {
public:
    SystemPasscodePrompt(SystemPasscodePromptModel::Mode mode, bool offersForgotPasscode,
                         SystemPasscodePromptModel::Handlers handlers, KivoMac* kivo = nullptr);

    viewkit::View body() override;

    // The prompt's steps, for hosts and tests.
    SystemPasscodePromptModel& model() const { return *model_; }

private:
    viewkit::StateObject<SystemPasscodePromptModel> model_;
    viewkit::FocusState<bool> fieldFocused_{this};
    viewkit::Retained<int> focusRequestsHonoured_{-1};
};

}  // namespace plumloft
