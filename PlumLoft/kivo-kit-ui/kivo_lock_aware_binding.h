#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "PlumLoft/model/kivo.h"
#include "viewkit/binding.h"

namespace plumloft {

// What the binding reads and writes of the presence engine.
struct KivoRecordAccess {
    std::function<std::optional<Kivo>(const QString& kivoId)> kivo;
    std::function<bool(const Kivo&)> isSettingsLocked;
    // Replaces the paired Kivo of the same id; nothing for an unknown id.
    std::function<void(const Kivo&)> updateKivo;
};

// A two-way binding to one Kivo that refuses loosening edits while its settings lock holds. Reads give the stored
// record (the fallback once it is gone). A write is checked against the record stored at that moment: a locked
// Kivo takes only a tightening edit; anything else is not written and `onLocked` gets the stored record.
viewkit::Binding<Kivo> kivoLockAwareBinding(KivoRecordAccess access, QString kivoId, Kivo fallback,
                                            std::function<void(const Kivo&)> onLocked);

}  // namespace plumloft
