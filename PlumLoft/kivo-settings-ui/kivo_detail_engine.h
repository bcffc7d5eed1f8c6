#pragma once

#include <QString>

#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"

namespace plumloft {

// What the older detail page of a Kivo needs of the presence engine beyond the settings screens: the streak
// setting, and the break, disable and remove operations. The break and the disable check
// the Kivo's settings lock again and refuse while it holds; enabling never refuses.
class KivoDetailEngine : public KivoSettingsEngine {
public:
    // The app-wide choice to hide streaks.
    virtual bool hideStreaks() const = 0;

    virtual void startBreak(const QString& kivoId, double seconds) = 0;
    virtual void disableKivo(const QString& kivoId) = 0;
    // Forgets the Kivo on this computer and leaves its cloud group.
    virtual void removeKivo(const QString& kivoId) = 0;
};

}  // namespace plumloft
