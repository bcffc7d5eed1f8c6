#pragma once

#include <QString>
#include <functional>

#include "PlumLoft/kivo-setup-ui/kivo_computer_calibration.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoSetupEngine;

// The calibration of this computer as a step of the set-up flows, in the older theme. Leaving it drops a run in
// progress.
class KivoComputerCalibrationStep : public viewkit::Component {
public:
    KivoComputerCalibrationStep(KivoSetupEngine& engine, QString kivoId, std::function<void()> onContinue);
    viewkit::View body() override;

private:
    KivoSetupEngine* engine_;
    std::function<void()> onContinue_;
    viewkit::StateObject<KivoComputerCalibration> calibration_;
};

// The calibration of this computer as a card of the range sheet. `appLocked` tells whether the application's own
// settings lock holds.
class KivoComputerCalibrationCard : public viewkit::Component {
public:
    KivoComputerCalibrationCard(KivoSetupEngine& engine, QString kivoId, std::function<bool()> appLocked);
    viewkit::View body() override;

private:
    KivoSetupEngine* engine_;
    std::function<bool()> appLocked_;
    viewkit::StateObject<KivoComputerCalibration> calibration_;
};

}  // namespace plumloft
