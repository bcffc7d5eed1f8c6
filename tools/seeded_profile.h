#pragma once

// Profiles the desktop tools start the real application on: a paired Kivo that a recorded radio hears on the desk,
// a passcode lock, written into the shared settings suite before the application starts.

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "tools/desktop_test_support.h"

namespace plumloft::testing {

// The Kivo of the desk recording.
inline const QString kDeskKivoId = QStringLiteral("PL-A1B2C3D4E5F6");

// A custom schedule window of a Kivo, from minute `start` to minute `end` of the days whose bits `days` sets.
inline ScheduleInterval kivoScheduleWindow(const char* id, uint16_t start, uint16_t end, uint8_t days) {
    ScheduleInterval interval;
    interval.id = QString::fromLatin1(id);
    interval.startMinute = start;
    interval.endMinute = end;
    interval.days = DayFlags(days);
    interval.label = QStringLiteral("Custom");
    interval.iconName = QStringLiteral("clock");
    return interval;
}

// The Kivo of the recording, owned here, with two full-block windows (so either may be deleted) and no break
// that could lift its lock whenever it runs.
inline Kivo deskKivo() {
    Kivo kivo;
    kivo.id = kDeskKivoId;
    kivo.name = QStringLiteral("Desk");
    kivo.modeRaw = QStringLiteral("inside");
    kivo.radiusMeters = 2.4;
    kivo.blockIntervalsRaw =
        std::vector{kivoScheduleWindow("night", 1320, 480, 127), kivoScheduleWindow("weekend", 540, 720, 65)};
    return kivo;
}

// Stores `kivos` as the paired ones; whether the suite wrote them.
inline bool seedPairedKivos(Defaults& shared, const std::vector<Kivo>& kivos) {
    shared.setData(QString::fromLatin1(kKivoListDefaultsKey), encodeKivoList(kivos));
    return shared.synchronize();
}

// Locks the settings behind `passcode`, as a user who set the passcode lock up left them; whether the suite wrote it.
inline bool seedPasscodeLock(Defaults& shared, const QString& passcode) {
    {
        RizovOdurivGlobalSettings settings(shared);
        // Seeding is no unlock: nothing counts as passed.
        struct NoSession final : SettingsLockSession {
            void markPasscodePassed() override {}
            void markLockTimerPassed() override {}
        } session;
        if (!settings.storePasscode(passcode)) {
            return false;
        }
        settings.enableLockMethods({LockMethod::passcode}, session);
    }
    return shared.synchronize();
}

// The paired Kivo `id` as the application stored it.
inline std::optional<Kivo> storedKivo(Defaults& shared, const QString& id) {
    shared.synchronize();
    const auto list = decodeKivoList(shared.dataForKey(QString::fromLatin1(kKivoListDefaultsKey)).value_or(QByteArray()));
    if (!list) {
        return std::nullopt;
    }
    for (const Kivo& kivo : *list) {
        if (kivo.id == id) {
            return kivo;
        }
    }
    return std::nullopt;
}

// The recorded radio with the desk Kivo advertising about a metre away, in a loop.
inline QString deskKivoRecording() {
    return sourceDir() + QStringLiteral("/PlumLoft/kivo-engine/testdata/kivo_on_desk.jsonl");
}

// The application `desktop` starts next hears the desk recording instead of this computer's radio.
inline void hearDeskKivo(Desktop& desktop) {
    desktop.setEnvironment(QStringLiteral("PLUMLOFT_KIVO_SCANNER_REPLAY"), deskKivoRecording());
}

}  // namespace plumloft::testing
