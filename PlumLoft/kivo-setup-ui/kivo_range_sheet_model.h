#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "PlumLoft/kivo-kit-ui/kivo_kit_rules.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/published.h"

namespace plumloft {

class KivoSetupEngine;

// The range sheet's edits of one Kivo: mode, radius, blocked area and Bluetooth-off behaviour, each written at once
// through one guarded write. The write goes through while the lock configuration is the one the sheet opened with
// or the Kivo's settings lock does not hold; otherwise nothing is stored and `onLocked` shows the lock prompt.
// Main thread.
class KivoRangeSheetModel : public ObservableObject {
public:
    KivoRangeSheetModel(KivoSetupEngine& engine, QString kivoId, std::function<void(const Kivo&)> onLocked);

    // The stored Kivo, read afresh; none once it was removed.
    std::optional<Kivo> kivo() const;
    // A member of a shared Kivo, or a sheet opened while locked (until the lock lifts), only looks.
    bool canEdit() const;
    // Call when the engine published a change: a lock that lifts makes a sheet opened locked editable.
    void engineChanged();

    void setMode(KivoMacMode mode);
    void setAwayScope(KivoMacAwayScope scope);
    void setBluetoothOffMode(KivoBluetoothOffMode mode);
    void setRadius(double meters);
    // The fine-tune slider starts an edit: remembers the stored radius for one undo.
    void rememberRadius();
    bool canUndo() const { return previousRadius_.has_value(); }
    // Writes the remembered radius back (when allowed) and forgets it either way.
    void undoRangeChange();

    bool isZoomed() const { return zoomed_; }
    void updateZoom(std::optional<double> distance);

    // 0.5 m up to 10 m for a Kivo that blocks only near home while away, else up to 30 m.
    static std::pair<double, double> radiusBounds(const Kivo& kivo);
    static QString modeSummaryText(const Kivo& kivo);
    static QString title(KivoMacMode mode);
    static QString title(KivoMacAwayScope scope);
    static QString title(KivoBluetoothOffMode mode);
    static QString presetTitle(RangePreset preset);
    static QString presetDescription(RangePreset preset);

private:
    void commitEdit(const std::function<void(Kivo&)>& change);

    KivoSetupEngine& engine_;
    QString kivoId_;
    std::function<void(const Kivo&)> onLocked_;
    bool lockEngagedAtEntry_;
    KivoLockSetup lockSetupAtEntry_;
    std::optional<double> previousRadius_;
    bool zoomed_ = false;
};

}  // namespace plumloft
