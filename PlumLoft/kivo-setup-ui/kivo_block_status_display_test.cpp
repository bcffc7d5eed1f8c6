#include "PlumLoft/kivo-setup-ui/kivo_block_status_display.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/testing/kivo_test_support.h"
#include "PlumLoft/ui-kit/design_tokens.h"

namespace plumloft {
namespace {

using Case = KivoMacStatus::Case;
using testing::makeKivo;

class KivoBlockStatusTest : public testing::KivoTimeTest {};

ScheduleInterval window(int start, int end, DayFlags days = DayFlags::everyDay) {
    ScheduleInterval interval;
    interval.id = QStringLiteral("W");
    interval.startMinute = static_cast<uint16_t>(start);
    interval.endMinute = static_cast<uint16_t>(end);
    interval.days = days;
    return interval;
}

TEST_F(KivoBlockStatusTest, TitlesPositionsAndScheduleFollowTheEngine) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Wednesday March 4th, 14:00: outside the 21:00-07:00 window.
    const Date now = at(3, 4, 14);
    Kivo evenings = makeKivo();
    evenings.blockIntervalsRaw = std::vector<ScheduleInterval>{window(1260, 420)};
    Kivo allDayElsewhere = makeKivo();
    allDayElsewhere.blockIntervalsRaw = std::vector<ScheduleInterval>{window(0, 1440, DayFlags::sunday)};
    Kivo always = makeKivo();
    Kivo chair = makeKivo();
    chair.modeRaw = QStringLiteral("outside");
    chair.awayScopeRaw = QStringLiteral("nearby");
    Kivo off = evenings;
    off.isDisabled = true;
    Kivo breakWithoutEnd = evenings;

    KivoPresenceFacts inside{
        KivoMacStatus::of(Case::inRangeIdle), true, BluetoothAuthorization::allowedAlways, false, true, 1.0, false, std::nullopt};
    KivoPresenceFacts outside = inside;
    outside.status = KivoMacStatus::of(Case::outOfRange);
    outside.isInRange = false;
    outside.distance = 6.0;
    KivoPresenceFacts offSchedule = inside;
    offSchedule.status = KivoMacStatus::outsideSchedule(at(3, 4, 21));
    KivoPresenceFacts noSignal = inside;
    noSignal.status = KivoMacStatus::of(Case::noSignal);
    KivoPresenceFacts blockingMoving = inside;
    blockingMoving.status = KivoMacStatus::of(Case::blocking);
    blockingMoving.isUpdatingPosition = true;
    KivoPresenceFacts outerRing = outside;
    outerRing.withinBoundary = true;
    KivoPresenceFacts bluetoothOff = offSchedule;
    bluetoothOff.bluetoothEnabled = false;
    KivoPresenceFacts denied = bluetoothOff;
    denied.authorization = BluetoothAuthorization::denied;
    KivoPresenceFacts disabled = inside;
    disabled.status = KivoMacStatus::of(Case::disabled);
    KivoPresenceFacts onBreak = inside;
    onBreak.status = KivoMacStatus::of(Case::onTemporaryBreak);

    struct Row {
        const char* name;
        const Kivo& kivo;
        const KivoPresenceFacts& facts;
        QString title;
        QString position;
        std::optional<QString> schedule;
        bool moving;
    };
    const std::vector<Row> rows = {
        {"no signal", evenings, noSignal, "Connecting…", "", std::nullopt, true},
        {"blocking while settling", always, blockingMoving, "Blocking apps", "Updating position...", std::nullopt, true},
        {"will block in the evening", evenings, offSchedule, "Will block apps", "You're inside kivo", "21:00 \u2013 07:00",
         false},
        {"all-day window on another day", allDayElsewhere, offSchedule, "Will block apps", "You're inside kivo", std::nullopt,
         false},
        {"in schedule, not in range", always, outside, "Not blocking apps", "You're outside kivo", std::nullopt, false},
        {"beyond the range, inside the boundary", chair, outerRing, "Not blocking apps", "Inside outer kivo", std::nullopt,
         false},
        {"beyond the boundary", chair, outside, "Not blocking apps", "Outside kivo", std::nullopt, false},
        {"inner zone", chair, inside, "Not blocking apps", "Inside inner kivo", std::nullopt, false},
        {"bluetooth off", evenings, bluetoothOff, "Will block apps", "Bluetooth disabled", "21:00 \u2013 07:00", false},
        {"no access", evenings, denied, "Will block apps", "No Bluetooth access", "21:00 \u2013 07:00", false},
        {"switched off", off, disabled, "Not blocking apps", "You're inside kivo", std::nullopt, false},
        {"break without an end", breakWithoutEnd, onBreak, "Not blocking apps", "You're inside kivo", std::nullopt, false},
    };
    for (const Row& row : rows) {
        const KivoBlockStatusDisplay display = KivoBlockStatusDisplay::make(row.kivo, row.facts, now, berlin_);
        EXPECT_EQ(display.title, row.title) << row.name;
        EXPECT_EQ(display.positionText, row.position) << row.name;
        EXPECT_EQ(display.scheduleText, row.schedule) << row.name;
        EXPECT_EQ(display.isMoving, row.moving) << row.name;
        EXPECT_EQ(display.isBlocking, row.facts.status.status == Case::blocking) << row.name;
    }
    EXPECT_TRUE(KivoBlockStatusDisplay::make(always, noSignal, now, berlin_).color == DSColor::fgQuaternary());
    EXPECT_TRUE(KivoBlockStatusDisplay::make(evenings, offSchedule, now, berlin_).color == DSColor::fgAccent());
    EXPECT_TRUE(KivoBlockStatusDisplay::make(always, blockingMoving, now, berlin_).color == DSColor::fgWarning());
}

}  // namespace
}  // namespace plumloft
