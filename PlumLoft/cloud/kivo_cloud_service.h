#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "PlumLoft/cloud/kivo_cloud_records.h"
#include "PlumLoft/cloud/kivo_database_service.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class AccountIdentity;
class Defaults;

// What the cloud service needs of the presence engine: its paired list and the way a listened-to focus session
// reaches it. The engine implements it and hands itself to KivoCloudService::startCloudListeners.
class KivoEngineLink {
public:
    virtual ~KivoEngineLink() = default;
    // The paired Kivos, published on the main thread.
    virtual Published<std::vector<Kivo>>& pairedKivos() = 0;
    // The focus session a Kivo's document now holds (none for a deleted document or one without a session).
    virtual void applyFocusSession(const std::optional<KivoFocusSession>& session, const QString& kivoId) = 0;
};

// What the last claim look-up of a Kivo seen while pairing found.
struct KivoClaimState {
    enum class Case {
        // The document has owners, and the signed-in user is one of the owners or members.
        claimedByMe,
        // The document has owners, and the user is neither, or nobody is signed in.
        claimedByOther,
        // The look-up failed; a new one is allowed.
        unknown,
        // No document, or one without owners.
        unclaimed,
    };
    Case state = Case::unknown;
    // The document, for the two claimed cases.
    std::optional<KivoCloudRecord> record;

    static KivoClaimState of(Case state, std::optional<KivoCloudRecord> record = std::nullopt) {
        return {state, std::move(record)};
    }
    // "claimedByMe", "claimedByOther", "unknown" or "unclaimed" (never the record: it carries the lock passcode).
    QString description() const;
    bool operator==(const KivoClaimState&) const = default;
};

// One member device of a cloud Kivo as the screens list it.
struct KivoMemberDisplay {
    // The device document's id.
    QString id;
    QString userId;
    // First name, a blank and last name of the user's profile; "Member" without a profile.
    QString personName;
    QString deviceName;
    QString platform;
    bool isOwner = false;
    bool isThisDevice = false;
    bool operator==(const KivoMemberDisplay&) const = default;
};

// The one object through which the presence engine and the Kivo screens reach the cloud. It writes nothing
// itself (KivoDatabaseService does), and adds the state the screens observe, the claim-or-join decision of a
// newly paired Kivo, the translation of documents back into Kivo records, the persisted set of pushes to retry
// and one live listener per synced Kivo while signed in.
//
// It lives on the main thread: its operations may be called only there, their database calls complete there
// and their completions run there. Operations never fail towards the caller: failures are logged (" NET",
// naming the Kivo id, never a record) and end in an unchanged Kivo, a missing outcome or an absent version.
// Busy marks, member rows and the retry set change shortly after the call that causes them, in call order.
class KivoCloudService : public ObservableObject {
public:
    // The outcome of refreshing one Kivo.
    struct RefreshOutcome {
        enum class Kind { record, notMember };
        Kind kind = Kind::record;
        // For `record`: the fetched document and whether the signed-in user owns it.
        std::optional<KivoCloudRecord> record;
        bool isOwner = false;
    };

    // Where a service keeps its state. Absent members stand for the process's: the shared suite and account.
    struct Environment {
        std::shared_ptr<DocumentDatabase> database;
        Defaults* defaults = nullptr;
        AccountIdentity* account = nullptr;
        // The name this computer gives its device documents; the host name by default.
        std::optional<QString> deviceName;
    };

    explicit KivoCloudService(Environment environment);
    ~KivoCloudService() override;
    KivoCloudService(const KivoCloudService&) = delete;
    KivoCloudService& operator=(const KivoCloudService&) = delete;

    // The process's service, created on first use over the process's cloud database.
    static KivoCloudService& shared();
    // Not owned; nullptr makes the next shared() create one.
    static void setShared(KivoCloudService* service);

    // This computer's device identifier: the id of its device documents and of the focus sessions it starts.
    // Created on first use as a random UUID under "macDeviceId" and never changed; any thread.
    static QString macDeviceId();
    static QString macDeviceId(Defaults& defaults);
    QString deviceId() const;

    const KivoDatabaseService& database() const { return database_; }

    // --- Published state (main thread) ---
    // Member devices per cloud Kivo, in the order of the device documents.
    Published<std::map<QString, std::vector<KivoMemberDisplay>>> membersByKivo{this};
    // Kivos whose registration or settings push is running.
    Published<std::set<QString>> busyKivoIds{this};
    // Kivos whose settings push failed and waits for a retry; kept under "macKivoPendingSyncIds".
    Published<std::set<QString>> pendingSyncIds{this};
    // The result of the last claim look-up per Kivo id.
    Published<std::map<QString, KivoClaimState>> claimStates{this};

    // --- Claim states, registration, refresh and members ---

    // Looks a Kivo seen while pairing up, unless a settled state is known or a look-up runs.
    void lookupClaimState(const QString& kivoId, const std::optional<QString>& userId);
    // Forgets every claim state, so each opening of the pairing sheet looks afresh.
    void resetClaimStates();
    // Registers a newly paired Kivo by claiming it, or joining it when it is claimed (also when a claim lost a
    // race), and gives the Kivo to store: taken over from the document, or unchanged when nothing registered.
    void registerKivo(const Kivo& kivo, const std::optional<QString>& userId, std::function<void(Kivo)> completion);
    // Fetches the documents of the given synced Kivos one after the other, rebuilds their member rows and gives
    // the outcomes by Kivo id (none for a Kivo whose fetch failed).
    void refresh(const std::vector<Kivo>& kivos, const std::optional<QString>& userId,
                 std::function<void(std::map<QString, RefreshOutcome>)> completion);
    void setBusyOnMain(const QString& kivoId, bool busy);
    void setMembersOnMain(const QString& kivoId, std::vector<KivoMemberDisplay> members);
    void buildMembers(const QString& kivoId, const KivoSyncResponse& response, const QString& deviceId);

    // --- Settings push, retry set, presence, streak, unregister and listeners ---

    // Pushes an owned Kivo's settings, then its name and location; gives the new settings version, or none when
    // nothing was pushed. A push that fails joins the retry set; a refused or skipped one (not the owner) leaves
    // it, so the owner's settings come back with the next refresh.
    void pushSettings(const Kivo& kivo, const std::optional<QString>& userId,
                      std::function<void(std::optional<qint64>)> completion);
    // Pushes again, one after the other, the given Kivos that wait in the retry set, skipping those whose push is
    // still running; `pushed` gets each new version, `done` runs at the end.
    void retryPendingPushes(const std::vector<Kivo>& kivos, const std::optional<QString>& userId,
                            std::function<void(const QString& kivoId, qint64 version)> pushed, std::function<void()> done);
    void markPendingOnMain(const QString& kivoId, bool pending);
    void setPendingSync(const QString& kivoId, bool pending);
    // Writes this computer's presence at a Kivo; `done` runs when the write ended either way.
    void reportPresence(const QString& kivoId, const QString& deviceId, DeviceStatusValue status,
                        std::function<void()> done = {});
    // Restarts the Kivo's streak in the cloud now; returns at once.
    void resetStreak(const QString& kivoId, const std::optional<QString>& userId);
    // Removes this computer's device from the Kivo (and the user, with their last device); returns at once. The
    // Kivo's member rows go when it ended, either way.
    void unregister(const QString& kivoId, const std::optional<QString>& userId);
    // Once per service: follows the engine's synced Kivos and every sign-in and sign-out, then resyncs.
    void startCloudListeners(KivoEngineLink& engine);
    // One live listener per synced Kivo while signed in, none while signed out.
    void syncKivoListeners();
    // The Kivo ids that have a live listener now.
    std::set<QString> listenedKivoIds() const;

private:
    // The defaults key of the Kivo ids whose settings have yet to reach the cloud.
    static const QString kPendingSyncKey;
    AccountIdentity& account() const;
    Defaults& defaults() const;
    struct RetryRun;
    // Runs `task` on the main loop while this service lives.
    void postToMain(std::function<void(KivoCloudService&)> task);
    // `function`, called only while this service lives: database completions may outlive it. Callable as const,
    // since the completions hold copies of one another.
    template <typename F>
    auto guarded(F function) const {
        return [alive = liveness_.watch(), function = std::move(function)](auto&&... args) {
            if (alive.alive()) {
                function(std::forward<decltype(args)>(args)...);
            }
        };
    }
    void retryNext(std::shared_ptr<RetryRun> run);
    void finishRegistration(const Kivo& kivo, const QString& userId, const KivoCloudRecord& record, bool claimed, bool raced,
                            const std::function<void(Kivo)>& completion);
    void refreshNext(std::vector<Kivo> kivos, size_t index, QString userId, QString deviceId,
                     std::shared_ptr<std::map<QString, RefreshOutcome>> outcomes,
                     std::function<void(std::map<QString, RefreshOutcome>)> completion);

    LivenessToken liveness_;
    std::shared_ptr<DocumentDatabase> databaseClient_;
    KivoDatabaseService database_;
    Defaults* defaults_;
    AccountIdentity* account_;
    QString deviceName_;
    std::set<QString> claimLookupsInFlight_;
    std::set<QString> pushesRunning_;
    KivoEngineLink* engine_ = nullptr;
    std::map<QString, ListenerRegistration> focusListeners_;
    // A listener that failed is attached again after a wait that doubles with each failure in a row.
    std::map<QString, int> listenerFailures_;
    std::map<QString, TimerHandle> relistenTimers_;
    std::optional<std::set<QString>> lastCloudIds_;
    Subscription kivosSubscription_;
    std::vector<ObserverToken> focusListenerTriggers_;
};

}  // namespace plumloft
