#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class Defaults;
class HostWindowState;
class PasswordGateManager;
class QuickDisableDrawerState;
class RizovOdurivGlobalSettings;

// The shared-suite keys of the Kivo question: quick disable also suspends Kivo blocking; the user answered.
inline constexpr char kQuickDisableKivosEnabledKey[] = "quickDisableKivosEnabled";
inline constexpr char kQuickDisableKivosPromptAnsweredKey[] = "quickDisableKivosPromptAnswered";

// The Kivo that holds the settings lock now, when quick disable covers Kivos; none otherwise.
std::optional<Kivo> quickDisableLockingKivo(const Defaults& suite);
// Kivos are paired and the user never said whether quick disable covers them.
bool needsQuickDisableKivoPrompt(const Defaults& suite);
// Stores the answer, marks the question answered and sends "quickDisableKivosAnswered".
void setQuickDisableCoversKivos(Defaults& suite, bool applies);

// The tile's label of a quick-disable length (table index clamped): "24 hours", "60 mins", "1 min".
QString quickDisableDurationLabel(double seconds);

// The quick-disable tile without its pixels: which face it shows, how it consumes a pending request, the gate in
// front of the drawer, the wait it arms, and the cancel of a running suspension. Main thread only.
class QuickDisableSquareModel final : public ObservableObject {
public:
    enum class Face { running, waiting, ready };

    // Every request raised on `state` (one pending now included) is looked at on the next turn of the main loop.
    QuickDisableSquareModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate, QuickDisableDrawerState& state,
                            Defaults& suite);

    // Taps refused so far; each one shakes the tile.
    Published<int> refusedTaps{this};

    Face face(Date now) const;
    // The second line of the face at `now`: "Cancel", "Opens in 00:15", or the chosen length.
    QString status(Date now) const;
    QString durationLabel() const;
    // What is left of the running suspension: "12 mins".
    QString remainingText() const;

    // The window hosting the tile; a pending request is looked at right away.
    void setHostWindow(std::weak_ptr<const HostWindowState> window);
    // The host window became key.
    void hostWindowBecameKey() { handleRequest(); }

    void handleRequest();
    void requestDrawer();
    void armDelay();
    void refuseTap();
    void cancelDisable();
    // The action of a tap on the face shown at `now`.
    void tap(Date now);

private:
    RizovOdurivGlobalSettings& settings_;
    PasswordGateManager& gate_;
    QuickDisableDrawerState& state_;
    Defaults& suite_;
    std::weak_ptr<const HostWindowState> host_;
    Subscription requested_;
    LivenessToken liveness_;
};

// The quick-disable drawer without its pixels: the Kivo question, starting the suspension, the chosen length and
// the lock of the quick-disable button with its confirmation of long waits. Main thread only.
class QuickDisableDrawerModel final : public ObservableObject {
public:
    QuickDisableDrawerModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate, Defaults& suite,
                            std::function<void()> onClose);

    Published<bool> showDurations{this};
    Published<std::optional<int>> pendingDelayIndex{this};
    Published<bool> showLongWait{this};
    Published<bool> showKivoQuestion{this};

    QString headline() const;
    QString currentDurationLabel() const;
    // The message of the long-wait alert for the pending index.
    QString longWaitMessage() const;

    void disableTapped();
    void performDisable();
    void declineKivoQuestion();
    void answerKivoQuestion();
    void selectDuration(int index);
    void setLockEnabled(bool enabled);
    void chooseLockWait(int index);
    void saveLockWaitIndex(int index);
    void close() const { onClose_(); }

private:
    RizovOdurivGlobalSettings& settings_;
    PasswordGateManager& gate_;
    Defaults& suite_;
    std::function<void()> onClose_;
    LivenessToken liveness_;
};

}  // namespace plumloft
