#pragma once

#include <QString>
#include <optional>

#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"

namespace plumloft {

// What the older detail page of a Kivo needs of the presence engine beyond the settings screens: where this
// computer is relative to the Kivo, and the break, disable and remove operations. The break and the disable check
// the Kivo's settings lock again and refuse while it holds; enabling never refuses.
class KivoDetailEngine : public KivoSettingsEngine {
public:
    virtual bool isUpdatingPosition(const QString& kivoId) const = 0;
    // Where this computer is relative to the Kivo; none when there is nothing to say.
    virtual std::optional<QString> positionText(const Kivo& kivo) const = 0;
    // The smoothed distance in metres of a fresh reading, none without one.
    virtual std::optional<double> distance(const QString& kivoId) const = 0;
    virtual bool isInRange(const QString& kivoId) const = 0;
    // The app-wide choice to hide streaks.
    virtual bool hideStreaks() const = 0;

    virtual void startBreak(const QString& kivoId, double seconds) = 0;
    virtual void disableKivo(const QString& kivoId) = 0;
    // Forgets the Kivo on this computer and leaves its cloud group.
    virtual void removeKivo(const QString& kivoId) = 0;
};

}  // namespace plumloft
