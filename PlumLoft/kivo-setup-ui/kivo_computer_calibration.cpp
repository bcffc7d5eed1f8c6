#include "PlumLoft/kivo-setup-ui/kivo_computer_calibration.h"

#include <QLocale>
#include <cmath>

#include "PlumLoft/kivo-setup-ui/kivo_setup_engine.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

namespace {

double roundedTo(double value, double scale) {
    return std::round(value * scale) / scale;
}

}  // namespace

KivoComputerCalibration::KivoComputerCalibration(KivoSetupEngine& engine, QString kivoId)
    : engine_(engine), kivoId_(std::move(kivoId)) {}

KivoComputerCalibration::~KivoComputerCalibration() {
    liveness_.invalidate();
}

void KivoComputerCalibration::start() {
    if (!engine_.isCalibrationAllowed()) {
        return;
    }
    succeeded.set(false);
    failed.set(false);
    lockedOnFinish.set(false);
    const qint64 token = engine_.startComputerCalibration(kivoId_);
    token_ = token;
    countdown.set(kRunSeconds);
    RunLoop::main().postAfter(1, [this, alive = liveness_.watch(), token] {
        if (alive.alive()) {
            tick(token);
        }
    });
}

void KivoComputerCalibration::tick(qint64 token) {
    if (token_ != token) {
        return;
    }
    countdown.set(countdown.get() - 1);
    if (countdown.get() > 0) {
        RunLoop::main().postAfter(1, [this, alive = liveness_.watch(), token] {
            if (alive.alive()) {
                tick(token);
            }
        });
        return;
    }
    finish(token);
}

void KivoComputerCalibration::finish(qint64 token) {
    sendWillChange();
    token_.reset();
    const int samples = engine_.computerCalibrationSampleCount();
    const auto result = engine_.finishComputerCalibration(token, kRunSeconds);
    bool locked = false;
    if (result) {
        // A lock engaged during the run keeps the engine's previous offset and window.
        locked = !engine_.isCalibrationAllowed();
        if (!locked) {
            engine_.applyComputerCalibration(*result);
        }
    }
    lockedOnFinish.set(locked);
    succeeded.set(result && !locked);
    failed.set(!result);
    Logger::logEvent(QStringLiteral("kivoComputerCalibrated"),
                     {{QStringLiteral("samples"), samples},
                      {QStringLiteral("succeeded"), succeeded.get()},
                      {QStringLiteral("lockRejected"), locked},
                      {QStringLiteral("offsetDb"), result ? roundedTo(result->offsetDb, 10) : 0.0},
                      {QStringLiteral("advertsPerSecond"), result ? roundedTo(result->advertsPerSecond, 100) : 0.0},
                      {QStringLiteral("windowSize"), result ? result->windowSize : 0}});
}

void KivoComputerCalibration::cancel() {
    if (!token_) {
        return;
    }
    const qint64 token = *std::exchange(token_, std::nullopt);
    countdown.set(0);
    engine_.dropComputerCalibration(token);
}

QString calibrationDistancePhrase() {
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QStringLiteral("3 ft (1 m)")
                                                                      : QStringLiteral("1 m (3 ft)");
}

QString calibrationInstructionText() {
    return QStringLiteral("Place your kivo %1 from this computer, then select Calibrate. It takes %2 seconds.")
        .arg(calibrationDistancePhrase())
        .arg(KivoComputerCalibration::kRunSeconds);
}

QString calibrationFailureText() {
    return QStringLiteral("Couldn't hear your kivo. Keep it %1 from this computer and try again.")
        .arg(calibrationDistancePhrase());
}

}  // namespace plumloft
