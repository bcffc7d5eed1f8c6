#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "PlumLoft/model/kivo.h"
#include "platform/cloud/cloud_error.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

// One card of the floating focus panel. This engine shows `running`, `ended` and `notStarted`; the panel's own
// offers and break cards come from elsewhere.
struct KivoFocusMoment {
    enum class Kind { offer, running, ended, notStarted, breakTime };
    Kind kind = Kind::running;
    // Empty for an `ended` card, which no dismissal of a Kivo takes down.
    QString kivoId;
    QString title;
    QString sessionId;
    std::optional<Date> endsAt;
    // "Rest of day" for a session that unblocks at a time of day.
    std::optional<QString> headline;
    QString body;
    // The card offers "Stop focus".
    bool stop = false;
    // A break's start, for `breakTime`.
    std::optional<Date> since;
    // The offered lengths in minutes (negative: the rest of the day), for `breakTime` and `offer`.
    std::vector<qint64> lengths;

    bool operator==(const KivoFocusMoment&) const = default;
};

// What the focus engine needs of the presence engine, the panel, the account and the cloud. The presence engine
// implements it; tests script it. Every call is on the main thread; the writes answer there too.
class KivoFocusHost {
public:
    template <typename T>
    using Completion = std::function<void(CloudResult<T>)>;

    virtual ~KivoFocusHost() = default;

    // --- The presence engine ---
    virtual std::vector<Kivo> kivos() const = 0;
    virtual std::optional<Kivo> kivo(const QString& kivoId) const = 0;
    virtual bool isInRange(const QString& kivoId) const = 0;
    // Stores a session the cloud holds on the Kivo.
    virtual void applyFocusSession(const QString& kivoId, const KivoFocusSession& session) = 0;
    // Ends the running session here (its `endedAt` set, kept as the Kivo's pending stop) and returns it; none when
    // it does not run. `inFlight` is the session whose start is still being written.
    virtual std::optional<KivoFocusSession> endFocusSession(const QString& kivoId, const QString& sessionId, Date now,
                                                            const std::optional<KivoFocusSession>& inFlight) = 0;
    virtual void clearPendingFocusStop(const QString& kivoId, const QString& sessionId) = 0;

    // --- The floating panel ---
    virtual void showMoment(const KivoFocusMoment& moment) = 0;
    virtual void hidePanel() = 0;
    // Takes the Kivo's card down; a card of another Kivo, or one without a Kivo, stays.
    virtual void dismissPanel(const QString& kivoId) = 0;
    virtual bool panelShowsMoment() const = 0;

    // --- The account and this computer ---
    // The signed-in account's user id; none when signed out.
    virtual std::optional<QString> socialUserId() const = 0;
    virtual QString deviceId() const = 0;

    // --- The cloud ---
    // Writes the session unless another runs there; answers with the session the document holds afterwards.
    virtual void startFocusSession(const QString& kivoId, const KivoFocusSession& session,
                                   Completion<KivoFocusSession> completion) = 0;
    // Writes the stop when the document's session is this one and still runs; answers whether it did.
    virtual void stopFocusSession(const QString& kivoId, const QString& sessionId, Date endTime, Completion<bool> completion) = 0;
    // Tells the members' phones that a session started (or stopped) here.
    virtual void notifyMemberPhones(const Kivo& kivo, const KivoFocusSession& session, bool started, Date now) = 0;
};

// Focus sessions from this computer's side: starts and stops them in the cloud (one start per Kivo at a time,
// unwritten stops retried), follows range changes, other devices' sessions and sessions running out, and tells
// the floating panel which card to show. It never decides blocking. Main thread only.
class KivoFocusMac {
public:
    explicit KivoFocusMac(KivoFocusHost& host);
    ~KivoFocusMac();
    KivoFocusMac(const KivoFocusMac&) = delete;
    KivoFocusMac& operator=(const KivoFocusMac&) = delete;

    // The 5-second tick on the main run loop; a second call does nothing.
    void startTimer();
    void tick(Date now);

    // A length in minutes, or -1 for the rest of the day; `channel` is "macPanel" or "app".
    void startFocus(const QString& kivoId, qint64 lengthMinutes, const QString& channel);
    void stopFocus(const QString& kivoId, const QString& sessionId);
    void answerNotNow(const QString& kivoId);
    void kivoRangeChanged(const QString& kivoId, bool inRange);
    // After the presence engine stored a changed session on `kivo` (as stored now); `previous` is the one before.
    void focusSessionChanged(const Kivo& kivo, const std::optional<KivoFocusSession>& previous);
    // Whether a Kivo card may offer to start a session.
    bool canOfferFocus(const Kivo& kivo, Date date) const;

    // The running card's body, for a session shown away from the Kivo or not.
    static QString runningBody(const KivoFocusSession& session, bool away);

private:
    bool isOwn(const KivoFocusSession& session) const;
    bool inRange(const QString& kivoId) const;
    void retryPendingStop(const Kivo& kivo, Date now);
    void tickRunningSession(const Kivo& kivo, const KivoFocusSession& session);
    void updateAwayState(bool left, const Kivo& kivo, const KivoFocusSession& session);
    void showRunningMoment(const Kivo& kivo, const KivoFocusSession& session, bool stop, bool away);
    void showMemberSession(const Kivo& kivo, const KivoFocusSession& session);
    void showEnded(const QString& title);
    void showNotStarted(const QString& kivoId, const QString& title);
    void handleTimeUp(const Kivo& kivo, const KivoFocusSession& session, Date now);
    void writeStart(const QString& kivoId, const Kivo& asked, const KivoFocusSession& session, const QString& channel);
    void sendStart(const QString& kivoId, const Kivo& asked, const KivoFocusSession& session, const QString& channel);
    void writeStop(const QString& kivoId, const KivoFocusSession& session, std::function<void()> then = {});
    KivoFocusHost& host_;
    std::set<QString> endHandled_;
    std::set<QString> awayShown_;
    std::set<QString> stopsInFlight_;
    Date lastStopRetry_ = Date::distantPast();
    std::map<QString, KivoFocusSession> startsInFlight_;
    std::set<QString> memberShown_;
    std::optional<TimerHandle> timer_;
    LivenessToken liveness_;
};

}  // namespace plumloft
