#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/bluetooth/bluetooth_central.h"

namespace plumloft {

class RunLoop;

// One line of a recorded advertisement file.
struct BluetoothReplayEvent {
    // Seconds after the central was created.
    double at = 0;
    // A change of the radio's state, or else a discovery.
    std::optional<BluetoothState> state;
    BluetoothDiscovery discovery;
    bool operator==(const BluetoothReplayEvent&) const = default;
};

struct BluetoothRecording {
    std::vector<BluetoothReplayEvent> events;
    // Seconds after the last event at which the recording starts over; none plays it once.
    std::optional<double> loopAfter;
    bool operator==(const BluetoothRecording&) const = default;
};

// Reads a recording: JSON Lines, one object per line, blank lines and lines starting with "#" skipped.
//   {"at": 0, "state": "poweredOn"}           the radio's state ("poweredOff", "noAdapter", "resetting", ...)
//   {"at": 0.5, "peripheral": "C0:FF:EE:00:00:01", "rssi": -60, "serviceData": {"FEAA": "<hex bytes>"}}
//   {"at": 0.6, "peripheral": "C0:FF:EE:00:00:01", "rssi": -61}      a report without service data
//   {"loop": 1}                               start over one second after the last event (states play once)
// A recording without a state line has the radio powered on from the start. None, with `error` set, when a line
// does not parse.
std::optional<BluetoothRecording> parseBluetoothRecording(const QByteArray& text, QString* error = nullptr);

// Plays a recording as the radio: states at their times, and each discovery while a scan runs that asks for one
// of its services (or for every peripheral), exactly as the system's radio reports them. Each central plays the
// recording from its own creation. Main thread.
class BluetoothReplayService final : public BluetoothService {
public:
    BluetoothReplayService(BluetoothRecording recording, RunLoop& runLoop);
    // Reads the file; an unreadable file plays as a machine without Bluetooth (logged).
    static std::unique_ptr<BluetoothReplayService> fromFile(const QString& path, RunLoop& runLoop);

    BluetoothAuthorization authorization() const override { return BluetoothAuthorization::allowedAlways; }
    std::unique_ptr<BluetoothCentral> createCentral() override;

private:
    std::shared_ptr<const BluetoothRecording> recording_;
    RunLoop& runLoop_;
};

}  // namespace plumloft
