#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/liveness.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoSettingsEngine;

// The apps one Kivo acts on: the blocked apps of a block list ("Block apps"), or the only apps left open by an
// allow list ("Block all except"). Apps come from the application picker and leave one by one. Every change is
// written at once through the Kivo's lock-aware binding, so while its settings lock holds only tightening edits
// (adding a blocked app, removing an allowed one) are stored and `onLocked` gets the stored record for the rest.
// It keeps no copy: the list shown is always the stored one.
class KivoAppsSheet : public viewkit::Component {
public:
    KivoAppsSheet(std::shared_ptr<KivoSettingsEngine> engine, QString kivoId, std::function<void()> onClose,
                  std::function<void(const Kivo&)> onLocked, PresentApplicationPicker pickApp);
    viewkit::View body() override;

private:
    viewkit::ObservedObject<KivoSettingsEngine> engine_;
    QString kivoId_;
    std::function<void()> onClose_;
    std::function<void(const Kivo&)> onLocked_;
    PresentApplicationPicker pickApp_;
    viewkit::Retained<LivenessToken> liveness_;
};

}  // namespace plumloft
