#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "PlumLoft/model/kivo.h"

namespace plumloft {

// How the settings page explains and lifts a Kivo's own settings lock.

// A timer lock's remaining time: "45s", "1m 15s", "2m".
QString lockCountdownText(int remainingSeconds);

// How to lift the lock: the passcode, the countdown (with `lockTimerRemaining`), or the side of the range to move
// to, which also asks to switch Bluetooth on while it is off.
QString kivoLockMessage(const Kivo& kivo, bool bluetoothEnabled, int lockTimerRemaining);

// The stored lock type, or `kivo` for an absent or unknown one.
KivoLockType lockType(const Kivo& kivo);
// "Kivo", "Passcode", "Timer".
QString kivoLockTypeTitle(KivoLockType type);
// "Settings lock stays on until ..." for a lock of `type` on `kivo`: a Kivo lock lifts on the side of the range
// where the Kivo does not block.
QString kivoLockExplanation(KivoLockType type, const Kivo& kivo);

// The lock configuration being set up before the lock is switched on, taken from the stored one: its type, its
// passcode and a timer length that is one of the offered options (15 seconds otherwise).
struct KivoLockDrafts {
    KivoLockType type = KivoLockType::kivo;
    QString passcode;
    KivoLockTimerOption timer = KivoLockTimerOption::fifteen;

    static KivoLockDrafts of(const Kivo& kivo);
    // A passcode lock without a passcode could never be lifted by entering it.
    bool isComplete() const { return type != KivoLockType::passcode || !passcode.isEmpty(); }
    // `kivo` with the lock switched on as drafted. Another type keeps the stored passcode (an absent one becomes
    // empty); the timer length is stored for every type.
    Kivo engaged(Kivo kivo) const;
    bool operator==(const KivoLockDrafts&) const = default;
};

// The seconds a timer lock counts down from. A missing or non-positive length would leave a lock that never
// lifts, so it counts as 15 seconds.
int lockTimerArmSeconds(const Kivo& kivo);

// What a click on the lock row does: a presence lock is switched off at once (the row only reacts from the
// unlocking side of the range); otherwise the lock sheet opens.
enum class KivoLockRowAction { switchOff, openLockSheet };
KivoLockRowAction lockRowAction(const Kivo& kivo);

// The ids whose passcode or timer lock is lifted for the current visit of a page (kept by the presence engine).
class KivoSessionUnlocks {
public:
    virtual ~KivoSessionUnlocks() = default;
    virtual bool isSessionUnlocked(const QString& kivoId) const = 0;
    virtual void setSessionUnlocked(const QString& kivoId, bool unlocked) = 0;
};

// The countdown of a timer lock while the settings page of one Kivo is shown. Once it runs out the Kivo is
// unlocked for the rest of the visit; leaving the page revokes that. The page calls appear(), tick() every second
// and disappear(); restart() when a lock has just been engaged from the lock sheet.
class KivoLockTimer {
public:
    using KivoLookup = std::function<std::optional<Kivo>()>;
    using EventSink = std::function<void(const QString& name, const QVariantMap& properties)>;

    KivoLockTimer(QString kivoId, KivoLookup kivo, KivoSessionUnlocks& unlocks, EventSink logEvent);
    KivoLockTimer(const KivoLockTimer&) = delete;
    KivoLockTimer& operator=(const KivoLockTimer&) = delete;

    // Seconds left; 0 while not armed.
    int remaining() const { return remaining_; }
    // A timer lock is switched on and not lifted for this visit.
    bool isCountingDown() const;

    void appear();
    void tick();
    void restart();
    void disappear();

private:
    bool timerLockOn() const;
    void arm();

    QString kivoId_;
    KivoLookup kivo_;
    KivoSessionUnlocks& unlocks_;
    EventSink logEvent_;
    int remaining_ = 0;
    bool wasTimerLockOn_ = false;
};

}  // namespace plumloft
