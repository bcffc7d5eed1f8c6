#include "PlumLoft/kivo-kit-ui/kivo_chip_display.h"

#include <gtest/gtest.h>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/model/kivo_status.h"
#include "PlumLoft/model/testing/kivo_test_support.h"
#include "PlumLoft/ui-kit/design_tokens.h"

namespace plumloft {
namespace {

using Case = KivoMacStatus::Case;
using testing::makeKivo;

class KivoChipTest : public testing::KivoTimeTest {};

TEST_F(KivoChipTest, EveryStatusHasItsTitleAndColour) {
    // Wednesday March 4th, 14:10 in Berlin.
    const Date now = at(3, 4, 14, 10);
    Kivo plain = makeKivo();
    Kivo onBreak = plain;
    onBreak.disabledUntil = wholeSeconds(at(3, 5, 8));
    // A focus session until 15:30 while no block window runs.
    Kivo focusing = plain;
    focusing.focusEnabledRaw = true;
    focusing.focusSession = testing::session("S", wholeSeconds(now) - 600, wholeSeconds(at(3, 4, 15, 30)));
    Kivo focusingInWindow = focusing;
    ScheduleInterval window;
    window.id = QStringLiteral("W");
    window.startMinute = 14 * 60;
    window.endMinute = 15 * 60;
    window.days = DayFlags::everyDay;
    focusingInWindow.blockIntervalsRaw = std::vector<ScheduleInterval>{window};
    Kivo restOfDay = focusing;
    restOfDay.focusSession->unblocksAt = wholeSeconds(at(3, 4, 17));

    struct Row {
        const char* name;
        KivoMacStatus status;
        const Kivo& kivo;
        bool bluetoothEnabled;
        BluetoothAuthorization authorization;
        QString title;
        viewkit::Color color;
    };
    const auto allowed = BluetoothAuthorization::allowedAlways;
    const std::vector<Row> rows = {
        {"next start known", KivoMacStatus::outsideSchedule(at(3, 4, 21)), plain, true, allowed, "Active 9pm",
         DSColor::fgSecondary()},
        {"next start tomorrow", KivoMacStatus::outsideSchedule(at(3, 5, 9)), plain, true, allowed, "Active Tomorrow",
         DSColor::fgSecondary()},
        {"next start unknown", KivoMacStatus::outsideSchedule(std::nullopt), plain, true, allowed, "On break",
         DSColor::fgSecondary()},
        {"disabled", KivoMacStatus::of(Case::disabled), plain, true, allowed, "Disabled", DSColor::fgSecondary()},
        {"break without end", KivoMacStatus::of(Case::onTemporaryBreak), plain, true, allowed, "On break",
         DSColor::fgSecondary()},
        {"break until tomorrow", KivoMacStatus::of(Case::onTemporaryBreak), onBreak, true, allowed, "Active Tomorrow",
         DSColor::fgSecondary()},
        {"blocking", KivoMacStatus::of(Case::blocking), plain, true, allowed, "Blocking", DSColor::fgWarning()},
        {"focus alone", KivoMacStatus::of(Case::blocking), focusing, true, allowed, "Focus until 3:30pm", DSColor::fgWarning()},
        {"focus inside a window", KivoMacStatus::of(Case::blocking), focusingInWindow, true, allowed, "Blocking",
         DSColor::fgWarning()},
        {"focus for the rest of the day", KivoMacStatus::of(Case::blocking), restOfDay, true, allowed, "Focus until 5pm",
         DSColor::fgWarning()},
        {"inside", KivoMacStatus::of(Case::inRangeIdle), plain, true, allowed, "Inside kivo", DSColor::fgSecondary()},
        {"outside", KivoMacStatus::of(Case::outOfRange), plain, true, allowed, "Outside kivo", DSColor::fgSecondary()},
        {"no signal", KivoMacStatus::of(Case::noSignal), plain, true, allowed, "Connecting…", DSColor::fgAccent()},
        {"updating", KivoMacStatus::of(Case::updatingPosition), plain, true, BluetoothAuthorization::denied, "Connecting…",
         DSColor::fgAccent()},
        {"radio off", KivoMacStatus::of(Case::noSignal), plain, false, allowed, "Bluetooth disabled", DSColor::fgSecondary()},
        {"never asked", KivoMacStatus::of(Case::noSignal), plain, false, BluetoothAuthorization::notDetermined,
         "No Bluetooth access", DSColor::fgSecondary()},
        {"restricted", KivoMacStatus::of(Case::updatingPosition), plain, false, BluetoothAuthorization::restricted,
         "No Bluetooth access", DSColor::fgSecondary()},
        {"denied", KivoMacStatus::of(Case::noSignal), plain, false, BluetoothAuthorization::denied, "No Bluetooth access",
         DSColor::fgSecondary()},
    };
    for (const Row& row : rows) {
        const KivoChipDisplay chip = kivoStatusChip(row.status, row.kivo, row.bluetoothEnabled, row.authorization, now, berlin_);
        EXPECT_EQ(chip.title, row.title) << row.name;
        EXPECT_TRUE(chip.color == row.color) << row.name;
    }
}

TEST(KivoSyncingTest, OnlyABusyKivoSeenByMoreThanOneDeviceShowsSyncing) {
    const Kivo kivo = makeKivo();
    KivoMemberDisplay phone;
    phone.userId = QStringLiteral("U1");
    KivoMemberDisplay laptop = phone;
    const std::set<QString> busy{QStringLiteral("K1")};
    const std::map<QString, std::vector<KivoMemberDisplay>> oneDevice{{QStringLiteral("K1"), {phone}}};
    const std::map<QString, std::vector<KivoMemberDisplay>> twoDevices{{QStringLiteral("K1"), {phone, laptop}}};

    EXPECT_FALSE(kivoShowsSyncing(kivo, busy, {}, oneDevice));
    EXPECT_TRUE(kivoShowsSyncing(kivo, busy, {}, twoDevices)) << "two devices of one person";
    EXPECT_TRUE(kivoShowsSyncing(kivo, {}, busy, twoDevices)) << "waiting for a retry";
    EXPECT_FALSE(kivoShowsSyncing(kivo, {}, {}, twoDevices)) << "nothing to sync";
    EXPECT_FALSE(kivoShowsSyncing(kivo, busy, {}, {})) << "no member rows";
}

}  // namespace
}  // namespace plumloft
