#include "PlumLoft/kivo-setup-ui/kivo_range_sheet_model.h"

#include <algorithm>

#include "PlumLoft/kivo-setup-ui/kivo_range_scale.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_engine.h"

namespace plumloft {

namespace {

bool blocksOnlyNearHome(const Kivo& kivo) {
    return kivo.isOutsideMode() && kivo.awayScopeRaw == QStringLiteral("nearby");
}

}  // namespace

KivoRangeSheetModel::KivoRangeSheetModel(KivoSetupEngine& engine, QString kivoId, std::function<void(const Kivo&)> onLocked)
    : engine_(engine), kivoId_(std::move(kivoId)), onLocked_(std::move(onLocked)) {
    const std::optional<Kivo> stored = engine_.kivo(kivoId_);
    lockEngagedAtEntry_ = stored && engine_.isSettingsLocked(*stored);
    lockSetupAtEntry_ = KivoLockSetup::of(stored);
}

std::optional<Kivo> KivoRangeSheetModel::kivo() const {
    return engine_.kivo(kivoId_);
}

bool KivoRangeSheetModel::canEdit() const {
    const std::optional<Kivo> stored = kivo();
    if (!stored || stored->isCloudOwner == false || lockEngagedAtEntry_) {
        return false;
    }
    return KivoLockSetup::of(stored) == lockSetupAtEntry_ || !engine_.isSettingsLocked(*stored);
}

void KivoRangeSheetModel::engineChanged() {
    const std::optional<Kivo> stored = kivo();
    if (lockEngagedAtEntry_ && stored && !engine_.isSettingsLocked(*stored)) {
        sendWillChange();
        lockEngagedAtEntry_ = false;
    }
}

void KivoRangeSheetModel::commitEdit(const std::function<void(Kivo&)>& change) {
    const std::optional<Kivo> stored = kivo();
    if (!stored) {
        return;
    }
    if (KivoLockSetup::of(stored) != lockSetupAtEntry_ && engine_.isSettingsLocked(*stored)) {
        if (onLocked_) {
            onLocked_(*stored);
        }
        return;
    }
    Kivo edited = *stored;
    change(edited);
    // The bounds of the edited Kivo: switching to near-home blocking pulls a long radius in.
    edited.radiusMeters = std::min(edited.radiusMeters, radiusBounds(edited).second);
    sendWillChange();
    engine_.updateKivo(edited);
}

void KivoRangeSheetModel::setMode(KivoMacMode mode) {
    commitEdit([mode](Kivo& kivo) { kivo.modeRaw = rawValue(mode); });
}

void KivoRangeSheetModel::setAwayScope(KivoMacAwayScope scope) {
    commitEdit([scope](Kivo& kivo) { kivo.awayScopeRaw = rawValue(scope); });
}

void KivoRangeSheetModel::setBluetoothOffMode(KivoBluetoothOffMode mode) {
    commitEdit([mode](Kivo& kivo) { kivo.blockBluetoothOffMode = rawValue(mode); });
}

void KivoRangeSheetModel::setRadius(double meters) {
    commitEdit([meters](Kivo& kivo) { kivo.radiusMeters = meters; });
}

void KivoRangeSheetModel::rememberRadius() {
    sendWillChange();
    const std::optional<Kivo> stored = kivo();
    previousRadius_ = stored ? std::optional<double>(stored->radiusMeters) : std::nullopt;
}

void KivoRangeSheetModel::undoRangeChange() {
    if (!previousRadius_) {
        return;
    }
    const double radius = *previousRadius_;
    setRadius(radius);
    sendWillChange();
    previousRadius_.reset();
}

void KivoRangeSheetModel::updateZoom(std::optional<double> distance) {
    const bool zoomed = kivoRangeZoom(zoomed_, distance);
    if (zoomed != zoomed_) {
        sendWillChange();
        zoomed_ = zoomed;
    }
}

std::pair<double, double> KivoRangeSheetModel::radiusBounds(const Kivo& kivo) {
    return {0.5, blocksOnlyNearHome(kivo) ? 10.0 : 30.0};
}

QString KivoRangeSheetModel::modeSummaryText(const Kivo& kivo) {
    if (!kivo.isOutsideMode()) {
        return QStringLiteral("Inside, distractions are blocked. Outside, any existing app rules apply.");
    }
    if (kivo.awayScopeRaw == QStringLiteral("nearby")) {
        return QStringLiteral(
            "Inside, you scroll freely. Nearby, distractions are blocked. Away from home, any existing app rules "
            "apply.");
    }
    return QStringLiteral("Inside, you scroll freely. Outside, distractions are blocked.");
}

QString KivoRangeSheetModel::title(KivoMacMode mode) {
    return mode == KivoMacMode::outside ? QStringLiteral("Scroll zone") : QStringLiteral("Block zone");
}

QString KivoRangeSheetModel::title(KivoMacAwayScope scope) {
    return scope == KivoMacAwayScope::nearby ? QStringLiteral("Home") : QStringLiteral("Everywhere");
}

QString KivoRangeSheetModel::title(KivoBluetoothOffMode mode) {
    switch (mode) {
    case KivoBluetoothOffMode::keepState:
        return QStringLiteral("Continue blocking");
    case KivoBluetoothOffMode::alwaysBlock:
        return QStringLiteral("Start blocking");
    case KivoBluetoothOffMode::stopBlocking:
        return QStringLiteral("Stop blocking");
    }
    return {};
}

QString KivoRangeSheetModel::presetTitle(RangePreset preset) {
    return displayName(preset);
}

QString KivoRangeSheetModel::presetDescription(RangePreset preset) {
    switch (preset) {
    case RangePreset::table:
        return QStringLiteral("Covers a small area like a desk or bed");
    case RangePreset::room:
        return QStringLiteral("Ideal for bedrooms or home offices");
    case RangePreset::roomLarge:
        return QStringLiteral("Best for open areas like a living room");
    case RangePreset::building:
        return QStringLiteral("Covers your whole home or workspace");
    }
    return {};
}

}  // namespace plumloft
