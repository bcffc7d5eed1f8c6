#pragma once

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/testing/test_support.h"

namespace plumloft::testing {

// Fixed time, zone and locale: 2026 in Berlin, read in US English. March 2nd is a Monday; on Sunday March 29th
// the clocks skip 02:00-03:00, on Sunday October 25th they repeat 02:00-03:00.
class KivoTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Calendar::setCurrentTimeZoneForTesting("Europe/Berlin");
        Clock::setCurrentForTesting(&clock_);
    }
    void TearDown() override {
        Clock::setCurrentForTesting(nullptr);
        Calendar::setCurrentTimeZoneForTesting({});
        QLocale::setDefault(QLocale::c());
    }

    // A wall-clock time of 2026 in Berlin (a skipped time is the next existing one, a repeated one its first).
    Date at(int month, int day, int hour, int minute = 0) const { return berlin_.date(2026, month, day, hour, minute).value(); }
    void setNow(Date now) { clock_.set(now); }

    const Calendar berlin_{QTimeZone("Europe/Berlin")};
    TestClock clock_;
};

// A Kivo with its required fields and nothing else.
inline Kivo makeKivo(const QString& id = QStringLiteral("K1")) {
    Kivo kivo;
    kivo.id = id;
    kivo.name = QStringLiteral("Desk");
    kivo.modeRaw = QStringLiteral("inside");
    kivo.radiusMeters = 2.4;
    return kivo;
}

inline KivoFocusSession session(const char* id, qint64 startedAt, qint64 endsAt) {
    KivoFocusSession made;
    made.id = QString::fromLatin1(id);
    made.startedAt = startedAt;
    made.endsAt = endsAt;
    made.lengthMinutes = (endsAt - startedAt) / 60;
    made.startedBy = QStringLiteral("U1");
    made.deviceId = QStringLiteral("D1");
    return made;
}

}  // namespace plumloft::testing
