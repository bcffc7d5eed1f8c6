#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_engine.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

// The pairing sheet's state: which page shows, the Kivos heard nearby with their claim in the cloud, and the two
// ways to add one: the set-up wizard for a new Kivo, the join path for one someone has claimed. Main thread.
class KivoPairingModel : public ObservableObject {
public:
    enum class Page { signIn, wizard, discovery, calibration, join };
    // How a row's claim line is coloured.
    enum class ClaimTone { positive, highlight, accent, muted };

    struct Candidate {
        QString id;
        KivoSetupEngine::Sighting sighting;
    };

    struct Environment {
        KivoSetupEngine* engine = nullptr;
        // The cloud's claim look-ups: their results, and a look-up for one id and the signed-in user.
        std::function<std::map<QString, KivoClaimState>()> claimStates;
        std::function<void(const QString& kivoId, const std::optional<QString>& userId)> lookUpClaim;
        std::function<bool()> isSignedIn;
        // The signed-in user's cloud id; none while signed out or while it is not known yet.
        std::function<std::optional<QString>()> userId;
        std::function<void(const QString& kivoId)> onPaired;
        std::function<void()> dismiss;
        std::function<void(const QUrl&)> openURL;
        // The shop's host; empty when none is set.
        QString shopHost;
    };

    explicit KivoPairingModel(Environment environment);
    ~KivoPairingModel() override;

    // The sheet is between 480 and 700 points high, 48 less than the settings window's content.
    static double sheetHeight(std::optional<double> settingsContentHeight);

    Page page() const;
    // Heard Kivos not paired here, in the order they were first heard (then by id).
    std::vector<Candidate> candidates() const;
    QString candidateTitle(const QString& kivoId) const;
    QString claimLabel(const QString& kivoId) const;
    ClaimTone claimTone(const QString& kivoId) const;
    // "Nearby", "In range", else "Looking…".
    static QString proximityText(const KivoSetupEngine::Sighting& sighting, Date now);
    QString bluetoothLine() const;
    // Whether the page shows that it is still listening; not when nothing could ever be heard.
    bool isListening() const;
    // The notice shown while nothing is heard and Kivos are paired already; empty when none is.
    QString existingKivosNotice() const;

    void lookUpClaim(const QString& kivoId);
    void selectCandidate(const QString& kivoId);
    const std::optional<QString>& wizardKivoId() const { return wizardKivoId_; }
    void finishWizard(const Kivo& kivo);
    void cancelWizard();
    // The shop page of the accessory; none when no shop host is set, and then nothing offers to buy one.
    std::optional<QUrl> shopAddress() const;
    void openBuyLink();
    // Closes the sheet without adding anything.
    void cancelSheet();

    // --- Joining a claimed Kivo ---
    const std::optional<Kivo>& draft() const { return draft_; }
    void setDraft(const Kivo& kivo);
    // The application chooser's answer, dropped when it comes after the sheet has gone.
    std::function<void(std::optional<BlockedAppInfo>)> whileAlive(
        std::function<void(std::optional<BlockedAppInfo>)> answer) const;
    const QString& newAllowedSite() const { return newAllowedSite_; }
    const QString& newBlockedSite() const { return newBlockedSite_; }
    void setNewAllowedSite(const QString& text);
    void setNewBlockedSite(const QString& text);
    void startJoin(const KivoCloudRecord& record);
    void calibrationDone();
    void cancelCalibration();
    void backToDiscovery();
    // The record with a site still typed in the visible list's field added.
    Kivo applyPendingSite(Kivo kivo) const;
    bool canJoin() const;
    void completeJoin();
    bool showsNoBatteryNotice() const;

private:
    const KivoClaimState* claimState(const QString& kivoId, std::map<QString, KivoClaimState>& states) const;

    Environment environment_;
    KivoSetupEngine& engine_;
    std::optional<Kivo> draft_;
    std::optional<QString> wizardKivoId_;
    bool joining_ = false;
    bool joinCalibrationDone_ = false;
    QString newAllowedSite_;
    QString newBlockedSite_;
    LivenessToken liveness_;
};

// "Blocks while this computer is within 3.0 m of it." and the schedule's "Blocks: Every day  •  All day".
// "https://" + host + "/products/kivo"; none for an empty or malformed host.
std::optional<QUrl> kivoShopAddress(const QString& host);

QString kivoJoinModeSummary(const Kivo& kivo);
QString kivoJoinScheduleSummary(const Kivo& kivo);

}  // namespace plumloft
