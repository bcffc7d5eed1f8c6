#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "PlumLoft/kivo-settings-ui/kivo_passcode_flow.h"
#include "platform/foundation/liveness.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoSettingsEngine;

// The one view in which a Kivo passcode is typed: "Passcode", the step's prompt, a secure field that takes the
// focus, the error line and "Cancel" (Escape). A complete entry is submitted on the next turn, so the field shows
// the last character first; an entry closed before then submits nothing.
class KivoPasscodeEntry : public viewkit::Component {
public:
    KivoPasscodeEntry(KivoPasscodeFlow::Mode mode, std::function<void(QString)> onDone, std::function<void()> onCancel);
    viewkit::View body() override;

private:
    std::function<void(QString)> onDone_;
    std::function<void()> onCancel_;
    viewkit::Retained<std::shared_ptr<KivoPasscodeFlow>> flow_;
    viewkit::State<int> revision_{this, 0};
    viewkit::FocusState<bool> focused_{this};
    viewkit::Retained<LivenessToken> liveness_;
};

// Unlocks a Kivo's passcode lock for this run of the program; the Kivo's stored passcode is expected (an empty one
// when the Kivo or its passcode is gone, which nothing typed matches).
class KivoPasscodeUnlockSheet : public viewkit::Component {
public:
    KivoPasscodeUnlockSheet(std::shared_ptr<KivoSettingsEngine> engine, QString kivoId, std::function<void()> onClose);
    viewkit::View body() override;

private:
    std::shared_ptr<KivoSettingsEngine> engine_;
    QString kivoId_;
    std::function<void()> onClose_;
};

}  // namespace plumloft
