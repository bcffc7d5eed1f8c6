#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class KivoSetupEngine;

// One calibration of this computer against one Kivo: a 20-second run of the engine's signal samples, applied
// unless a settings lock is engaged when it ends. A token keeps a stale countdown or an older run from finishing
// or dropping a newer one. Main thread.
class KivoComputerCalibration : public ObservableObject {
public:
    static constexpr int kRunSeconds = 20;

    KivoComputerCalibration(KivoSetupEngine& engine, QString kivoId);
    ~KivoComputerCalibration() override;

    const QString& kivoId() const { return kivoId_; }
    Published<qint64> countdown{this, 0};
    Published<bool> succeeded{this, false};
    Published<bool> failed{this, false};
    Published<bool> lockedOnFinish{this, false};
    bool isRunning() const { return token_.has_value(); }

    // Refused while a settings lock is engaged.
    void start();
    // Drops the run in progress without a result; the outcome flags stay as they were.
    void cancel();

private:
    void tick(qint64 token);
    void finish(qint64 token);

    KivoSetupEngine& engine_;
    QString kivoId_;
    std::optional<qint64> token_;
    LivenessToken liveness_;
};

// "3 ft (1 m)" where the locale measures in US units, else "1 m (3 ft)".
QString calibrationDistancePhrase();
QString calibrationInstructionText();
QString calibrationFailureText();

}  // namespace plumloft
