#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "PlumLoft/settings-lock/lock_drawer_support.h"
#include "platform/foundation/published.h"

namespace plumloft {

class PasswordGateManager;
class RizovOdurivGlobalSettings;

// The lock sheet's timer drawer without drawing: the timer length, choosing the timer as a method and removing
// it. Three steps are confirmed first: lengthening a listed timer past two minutes, choosing the timer at more
// than two minutes, and removing it when it is the lock's only method. After arming or removing through a
// confirmation the drawer closes, but only once the confirmation has gone. Main thread.
class LockTimerDrawerModel final : public ObservableObject {
public:
    struct Confirm {
        enum class Kind { lengthen, arm, remove };
        Kind kind = Kind::arm;
        // The chosen length's index, for `lengthen`.
        int index = 0;
        // "lengthen-5", "arm", "remove".
        QString id() const;
        bool operator==(const Confirm&) const = default;
    };

    static constexpr double kConfirmAbove = 120;

    LockTimerDrawerModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate, std::function<void()> onClose);

    Published<std::optional<Confirm>> confirm{this};

    static QString title() { return QStringLiteral("Timer"); }
    static QString description() { return QStringLiteral("Wait out a countdown to get into settings."); }
    // The picker's options, 15 seconds to 3 hours, and the chosen one.
    static QStringList lengthOptions();
    int selection() const;
    bool isTimerListed() const;
    LockDrawerFooter footer() const { return isTimerListed() ? LockDrawerFooter::armed : LockDrawerFooter::use; }

    // The picker's choice.
    void chooseLength(int index);
    // "Use this timer".
    void use();
    // The footer's "Remove".
    void remove();
    // The footer's "Done" and the header's close button.
    void close();

    // The card for the current confirmation.
    std::optional<LockConfirmContent> confirmation() const;
    void confirmConfirmation();
    void cancelConfirmation() { confirm.set(std::nullopt); }
    // The confirmation's sheet has gone.
    void confirmationDismissed();

private:
    double lengthOf(int index) const;
    QString waitSentence(int index) const;

    RizovOdurivGlobalSettings& settings_;
    PasswordGateManager& gate_;
    std::function<void()> onClose_;
    bool closesAfterConfirm_ = false;
};

}  // namespace plumloft
