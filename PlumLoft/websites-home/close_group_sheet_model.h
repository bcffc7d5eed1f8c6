#pragma once

#include <QString>
#include <QUuid>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft {

class Defaults;
class NotificationCenter;
class QuickDisableDrawerState;
class RizovOdurivGlobalSettings;
class RizovOdurivState;

// The close-group sheet without its pixels: its title with the streak at stake, the quick-disable wait it arms
// and honours, disabling all blocking for a fixed time (restarting this group's streak), and deleting the group
// 0.3 s after the sheet was told to close. Main thread only.
class CloseGroupSheetModel {
public:
    static constexpr double kRemoveDelay = 0.3;
    // Offered lengths, in seconds, when the quick-disable table holds them.
    static constexpr std::array<double, 3> kDurationChoices = {600, 3600, 86400};

    // What the middle of the sheet shows at a moment.
    struct Middle {
        enum class Kind { wait, nothing, durations } kind = Kind::durations;
        // "Disable blocking available in 00:15" for the wait.
        QString waitText;
        // Seconds and "Disable all blocking for 1 hour" for the durations.
        std::vector<std::pair<double, QString>> durations;
    };

    CloseGroupSheetModel(QUuid groupId, RizovOdurivState& engine, RizovOdurivGlobalSettings& settings,
                         QuickDisableDrawerState& state, Defaults& suite, NotificationCenter& center,
                         std::function<void()> onClose);

    const QUuid& groupId() const { return groupId_; }
    QString titleText(Date now) const;
    static std::vector<double> offeredDurations();
    // Starts the quick-disable wait when the lock setting is on and no wait was recorded.
    void armDelay(Date now) const;
    Middle middleContent(Date at) const;
    void disableFor(double seconds) const;
    void deleteGroup() const;

    // Removes the group, if it is still there, and forgets that it was new.
    static void removeGroupNow(RizovOdurivState& engine, const QUuid& id);

private:
    QUuid groupId_;
    RizovOdurivState* engine_;
    RizovOdurivGlobalSettings* settings_;
    QuickDisableDrawerState* state_;
    Defaults* suite_;
    NotificationCenter* center_;
    std::function<void()> onClose_;
};

}  // namespace plumloft
