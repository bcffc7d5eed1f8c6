#include "PlumLoft/kivo-setup-ui/kivo_pairing_model.h"

#include <algorithm>

#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "PlumLoft/model/kivo_schedule_text.h"
#include "PlumLoft/model/site_input.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"

namespace plumloft {

namespace {

// A sighting older than this says nothing about where the Kivo is.
constexpr TimeInterval kSightingLifetime = 12;

const KivoCloudRecord* claimedRecord(const KivoClaimState* state) {
    if (!state || !state->record) {
        return nullptr;
    }
    const bool claimed =
        state->state == KivoClaimState::Case::claimedByMe || state->state == KivoClaimState::Case::claimedByOther;
    return claimed ? &*state->record : nullptr;
}

// Appends the field's site to the list unless it is none or already there.
void appendTyped(const QString& field, std::vector<QString>& list) {
    const std::optional<QString> site = normalizeSiteInput(field);
    if (site && std::find(list.begin(), list.end(), *site) == list.end()) {
        list.push_back(*site);
    }
}

}  // namespace

KivoPairingModel::KivoPairingModel(Environment environment)
    : environment_(std::move(environment)), engine_(*environment_.engine) {}

KivoPairingModel::~KivoPairingModel() {
    liveness_.invalidate();
}

double KivoPairingModel::sheetHeight(std::optional<double> settingsContentHeight) {
    if (!settingsContentHeight) {
        return 700;
    }
    return std::min(700.0, std::max(480.0, *settingsContentHeight - 48));
}

KivoPairingModel::Page KivoPairingModel::page() const {
    if (!environment_.isSignedIn()) {
        return Page::signIn;
    }
    if (wizardKivoId_) {
        return Page::wizard;
    }
    if (!draft_) {
        return Page::discovery;
    }
    return joining_ && !joinCalibrationDone_ ? Page::calibration : Page::join;
}

std::vector<KivoPairingModel::Candidate> KivoPairingModel::candidates() const {
    std::set<QString> paired;
    for (const Kivo& kivo : engine_.kivos()) {
        paired.insert(kivo.id);
    }
    std::vector<Candidate> found;
    for (const auto& [id, sighting] : engine_.sightings()) {
        if (paired.count(id) == 0) {
            found.push_back({id, sighting});
        }
    }
    // Rows keep their place as advertisements arrive; a newly heard Kivo comes last.
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.sighting.firstSeen != b.sighting.firstSeen) {
            return a.sighting.firstSeen < b.sighting.firstSeen;
        }
        return a.id < b.id;
    });
    return found;
}

const KivoClaimState* KivoPairingModel::claimState(const QString& kivoId, std::map<QString, KivoClaimState>& states) const {
    states = environment_.claimStates();
    const auto found = states.find(kivoId);
    return found == states.end() ? nullptr : &found->second;
}

QString KivoPairingModel::candidateTitle(const QString& kivoId) const {
    std::map<QString, KivoClaimState> states;
    const KivoCloudRecord* record = claimedRecord(claimState(kivoId, states));
    return record && !record->displayName.isEmpty() ? record->displayName : kivoId;
}

QString KivoPairingModel::claimLabel(const QString& kivoId) const {
    std::map<QString, KivoClaimState> states;
    const KivoClaimState* state = claimState(kivoId, states);
    switch (state ? state->state : KivoClaimState::Case::unknown) {
    case KivoClaimState::Case::claimedByMe:
        return QStringLiteral("Yours");
    case KivoClaimState::Case::claimedByOther:
        return QStringLiteral("Tap to join");
    case KivoClaimState::Case::unclaimed:
        return QStringLiteral("New");
    case KivoClaimState::Case::unknown:
        break;
    }
    return QStringLiteral("Checking…");
}

KivoPairingModel::ClaimTone KivoPairingModel::claimTone(const QString& kivoId) const {
    std::map<QString, KivoClaimState> states;
    const KivoClaimState* state = claimState(kivoId, states);
    switch (state ? state->state : KivoClaimState::Case::unknown) {
    case KivoClaimState::Case::claimedByMe:
        return ClaimTone::positive;
    case KivoClaimState::Case::claimedByOther:
        return ClaimTone::highlight;
    case KivoClaimState::Case::unclaimed:
        return ClaimTone::accent;
    case KivoClaimState::Case::unknown:
        break;
    }
    return ClaimTone::muted;
}

QString KivoPairingModel::proximityText(const KivoSetupEngine::Sighting& sighting, Date now) {
    if (now - sighting.lastSeen > kSightingLifetime || sighting.rssi <= -99) {
        return QStringLiteral("Looking…");
    }
    return sighting.rssi > -70 ? QStringLiteral("Nearby") : QStringLiteral("In range");
}

QString KivoPairingModel::bluetoothLine() const {
    if (engine_.bluetoothAdapterMissing()) {
        // Asking to turn Bluetooth on would send the user looking for a switch that is not there.
        return QStringLiteral("No Bluetooth adapter was found on this computer, so kivo cannot be heard here.");
    }
    return engine_.bluetoothEnabled() ? QStringLiteral("Looking for your kivo...")
                                      : QStringLiteral("Turn on Bluetooth to look for your kivo.");
}

bool KivoPairingModel::isListening() const {
    return !engine_.bluetoothAdapterMissing();
}

QString KivoPairingModel::existingKivosNotice() const {
    const size_t paired = engine_.kivos().size();
    if (paired == 0) {
        return {};
    }
    return paired > 1 ? QStringLiteral("You already have Kivo devices set up on this computer.")
                      : QStringLiteral("You already have a Kivo device set up on this computer.");
}

void KivoPairingModel::lookUpClaim(const QString& kivoId) {
    environment_.lookUpClaim(kivoId, environment_.userId());
}

void KivoPairingModel::selectCandidate(const QString& kivoId) {
    if (engine_.kivo(kivoId)) {
        environment_.onPaired(kivoId);
        environment_.dismiss();
        return;
    }
    std::map<QString, KivoClaimState> states;
    // Read at the tap: a row still checking is set up as a new Kivo.
    if (const KivoClaimState* state = claimState(kivoId, states);
        state && state->record &&
        (state->state == KivoClaimState::Case::claimedByMe || state->state == KivoClaimState::Case::claimedByOther)) {
        startJoin(*state->record);
        return;
    }
    sendWillChange();
    joining_ = false;
    wizardKivoId_ = kivoId;
}

void KivoPairingModel::finishWizard(const Kivo& kivo) {
    engine_.pairKivo(kivo);
    environment_.onPaired(kivo.id);
    environment_.dismiss();
}

void KivoPairingModel::cancelWizard() {
    sendWillChange();
    wizardKivoId_.reset();
}

std::optional<QUrl> kivoShopAddress(const QString& host) {
    if (host.isEmpty()) {
        return std::nullopt;
    }
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(host, QUrl::StrictMode);
    address.setPath(QStringLiteral("/products/kivo"));
    if (!address.isValid() || address.host().isEmpty()) {
        return std::nullopt;
    }
    return address;
}

std::optional<QUrl> KivoPairingModel::shopAddress() const {
    return kivoShopAddress(environment_.shopHost);
}

void KivoPairingModel::openBuyLink() {
    const std::optional<QUrl> address = shopAddress();
    if (!address) {
        return;
    }
    Logger::logEvent(QStringLiteral("kivoBuyLinkOpened"), {{QStringLiteral("source"), QStringLiteral("macPairing")}});
    environment_.openURL(*address);
}

void KivoPairingModel::cancelSheet() {
    environment_.dismiss();
}

void KivoPairingModel::setDraft(const Kivo& kivo) {
    sendWillChange();
    draft_ = kivo;
}

std::function<void(std::optional<BlockedAppInfo>)> KivoPairingModel::whileAlive(
    std::function<void(std::optional<BlockedAppInfo>)> answer) const {
    return liveness_.guard(std::move(answer));
}

void KivoPairingModel::setNewAllowedSite(const QString& text) {
    sendWillChange();
    newAllowedSite_ = text;
}

void KivoPairingModel::setNewBlockedSite(const QString& text) {
    sendWillChange();
    newBlockedSite_ = text;
}

void KivoPairingModel::startJoin(const KivoCloudRecord& record) {
    Kivo kivo;
    kivo.id = record.id;
    kivo.name = record.displayName.isEmpty() ? QStringLiteral("My Kivo") : record.displayName;
    kivo.modeRaw = QStringLiteral("inside");
    kivo.radiusMeters = 3.0;
    applyCloudRecord(kivo, record);
    sendWillChange();
    joining_ = true;
    // A computer calibrated before skips the calibration page.
    joinCalibrationDone_ = engine_.isComputerCalibrated();
    draft_ = kivo;
}

void KivoPairingModel::calibrationDone() {
    sendWillChange();
    joinCalibrationDone_ = true;
}

void KivoPairingModel::cancelCalibration() {
    sendWillChange();
    draft_.reset();
    joining_ = false;
}

void KivoPairingModel::backToDiscovery() {
    sendWillChange();
    draft_.reset();
    joining_ = false;
    newAllowedSite_.clear();
    newBlockedSite_.clear();
}

Kivo KivoPairingModel::applyPendingSite(Kivo kivo) const {
    if (!kivo.loftPhoneMode.value_or(false)) {
        appendTyped(newBlockedSite_, kivo.sites);
        return kivo;
    }
    if (kivo.allowAllWebsites.value_or(false)) {
        return kivo;
    }
    std::vector<QString> allowed = kivo.allowedSites();
    appendTyped(newAllowedSite_, allowed);
    kivo.allowedSitesLocal = std::move(allowed);
    return kivo;
}

bool KivoPairingModel::canJoin() const {
    if (!draft_) {
        return false;
    }
    const Kivo ready = applyPendingSite(*draft_);
    return ready.loftPhoneMode.value_or(false) || !ready.apps.empty() || !ready.sites.empty();
}

void KivoPairingModel::completeJoin() {
    if (!draft_) {
        return;
    }
    Logger::logEvent(QStringLiteral("kivoJoined"), {{QStringLiteral("platform"), QStringLiteral("macos")}});
    const Kivo ready = applyPendingSite(*draft_);
    engine_.pairKivo(ready);
    environment_.onPaired(ready.id);
    environment_.dismiss();
}

bool KivoPairingModel::showsNoBatteryNotice() const {
    return !engine_.hasBattery();
}

QString kivoJoinModeSummary(const Kivo& kivo) {
    const QString radius = QString::asprintf("%.1f", kivo.radiusMeters);
    if (!kivo.isOutsideMode()) {
        return QStringLiteral("Blocks while this computer is within %1 m of it.").arg(radius);
    }
    if (kivo.awayScopeRaw == QStringLiteral("nearby")) {
        return QStringLiteral("Blocks while this computer is beyond %1 m, within about %2 m of it.").arg(radius).arg(25);
    }
    return QStringLiteral("Blocks while this computer is beyond %1 m of it.").arg(radius);
}

QString kivoJoinScheduleSummary(const Kivo& kivo) {
    const auto intervals = kivo.blockIntervals();
    if (intervals.empty()) {
        return kivo.isFocusEnabled() ? QStringLiteral("Blocks during focus sessions.") : QStringLiteral("Blocks all the time.");
    }
    QStringList lines;
    for (const ScheduleInterval& interval : intervals) {
        const QString times =
            interval.startMinute == 0 && interval.endMinute >= 1439
                ? QStringLiteral("All day")
                : minuteOfDayText(interval.startMinute) + QStringLiteral(" \u2013 ") + minuteOfDayText(interval.endMinute);
        lines << shortText(interval.days) + QStringLiteral("  \u2022  ") + times;
    }
    return QStringLiteral("Blocks: ") + lines.join(QLatin1Char('\n'));
}

}  // namespace plumloft
