#pragma once

namespace plumloft {

// Why the Kivos cannot be heard. Linux asks no permission for Bluetooth, so only `off` arises here; the others
// keep the texts of systems that do.
enum class KivoBluetoothIssue { notAsked, denied, off };

}  // namespace plumloft
