#pragma once

#include <QString>

#include "PlumLoft/model/kivo.h"
#include "viewkit/binding.h"
#include "viewkit/component.h"

namespace plumloft {

// The smaller sections of a Kivo's settings. Each edits its field of the bound record and writes the whole record
// back through the binding; whether the write is kept (the settings lock) is the binding owner's decision.

// The "Name" card: one field that renames the Kivo at every keystroke; an empty name shows "My Kivo".
viewkit::View KivoNameSection(viewkit::Binding<Kivo> kivo);

// The menu title of what blocking does while Bluetooth is off: "Continue blocking", "Start blocking",
// "Stop blocking".
QString kivoBluetoothOffModeTitle(KivoBluetoothOffMode mode);
// The stored mode; an absent or unknown value keeps the state.
KivoBluetoothOffMode kivoBluetoothOffMode(const Kivo& kivo);

// The collapsible "ADVANCED" card: what blocking does while Bluetooth is off, with its explanation. Starts
// collapsed; a choice stores the mode's raw value, also when it equals the stored one.
class KivoAdvancedSection : public viewkit::Component {
public:
    static const QString kBluetoothOffInfoText;

    explicit KivoAdvancedSection(viewkit::Binding<Kivo> kivo, bool isExpanded = false);
    viewkit::View body() override;

private:
    viewkit::Binding<Kivo> kivo_;
    viewkit::State<bool> isExpanded_;
};

}  // namespace plumloft
