#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

#include "PlumLoft/kivo-settings-ui/kivo_settings_lock.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/date.h"
#include "viewkit/view.h"

namespace plumloft {

class AppConfig;
class Calendar;

// The timer-lock countdown of the older detail page. It counts the page's ticks, not wall-clock time: it starts
// at the lock's full length when the page appears, a lock was just engaged, or a timer lock began to hold while the
// page is shown (a cloud update), and once it runs out the Kivo is unlocked on this computer until a lock is
// engaged again. Main thread.
class KivoDetailLockCountdown {
public:
    using EventSink = std::function<void(const QString& name, const QVariantMap& properties)>;

    KivoDetailLockCountdown(KivoSessionUnlocks& unlocks, EventSink logEvent);
    KivoDetailLockCountdown(const KivoDetailLockCountdown&) = delete;
    KivoDetailLockCountdown& operator=(const KivoDetailLockCountdown&) = delete;

    // Seconds left; 0 while idle.
    int remaining() const { return remaining_; }
    // A timer lock is switched on and not lifted on this computer.
    bool timerLockApplies(const Kivo& kivo) const;

    void startIfNeeded(const Kivo& kivo);
    // One tick of the page's one-second timer; starts the countdown of a timer lock that holds without one.
    void advance(const Kivo& kivo);
    void unlockedWithPasscode(const Kivo& kivo);
    // `kivo`: the record as the lock section stored it.
    void lockEngaged(const Kivo& kivo);

private:
    KivoSessionUnlocks& unlocks_;
    EventSink logEvent_;
    int remaining_ = 0;
};

// The break notice: until when the Kivo is off ("Kivo disabled until 3:30 PM.\n…", the end as a short time today,
// else as "Mar 5"), or that it is on break without an end.
QString kivoBreakNoticeText(const Kivo& kivo, Date now, const Calendar& calendar);

// The disable dialog's message: the streak it would end, "your" for a Kivo of fewer than two people and "the group's"
// otherwise, unless streaks are hidden or there is none.
QString kivoDisableDialogMessage(const Kivo& kivo, int people, bool hideStreaks, Date now, const Calendar& calendar);

// The banner over a locked Kivo's page: a lock and how to lift it.
viewkit::View KivoDetailLockBanner(const AppConfig& theme, const QString& text);

// The notice while a Kivo is off or on a break, with "Re-enable".
viewkit::View KivoDetailBreakNotice(const AppConfig& theme, const QString& text, std::function<void()> onReenable);

// The dialog the enable switch opens: two breaks, "Cancel" and "Yes, disable". The opener closes it before it
// runs the chosen action.
struct KivoDisableDialogActions {
    std::function<void()> breakForAnHour;
    std::function<void()> breakUntilTomorrow;
    std::function<void()> cancel;
    std::function<void()> disable;
};
viewkit::View KivoDetailDisableDialog(const AppConfig& theme, const QString& message, KivoDisableDialogActions actions);

}  // namespace plumloft
