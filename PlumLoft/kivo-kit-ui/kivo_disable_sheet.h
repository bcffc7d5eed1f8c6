#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "PlumLoft/model/kivo.h"
#include "viewkit/component.h"

namespace plumloft {

class Calendar;
class KivoListEngine;
struct KivoMemberDisplay;

// The people among a Kivo's member devices: one per cloud user, however many devices each has.
int kivoPeopleCount(const std::vector<KivoMemberDisplay>& members);

// Stops one Kivo from blocking: a one-hour break, a break until tomorrow, or off until it is enabled again. Every
// choice looks the Kivo up afresh and, while its settings lock holds, hands the stored record to `onLocked`
// instead (the sheet stays open); otherwise the sheet is closed first and then the engine acts.
class KivoDisableSheet : public viewkit::Component {
public:
    KivoDisableSheet(std::shared_ptr<KivoListEngine> engine, Kivo kivo, bool hideStreaks, std::function<void()> onClose,
                     std::function<void(const Kivo&)> onLocked);
    viewkit::View body() override;

    // The text under the title: which streak the choice ends, counted in people rather than devices.
    static QString subtitleText(const Kivo& kivo, const std::vector<KivoMemberDisplay>& members, bool hideStreaks, Date now,
                                const Calendar& calendar);
    void runUnlessLocked(const std::function<void()>& action);

private:
    viewkit::View optionRow(const QString& title, std::function<void()> action);

    viewkit::ObservedObject<KivoListEngine> engine_;
    Kivo kivo_;
    bool hideStreaks_;
    std::function<void()> onClose_;
    std::function<void(const Kivo&)> onLocked_;
};

}  // namespace plumloft
