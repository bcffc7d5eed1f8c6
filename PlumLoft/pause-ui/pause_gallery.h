#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "PlumLoft/blocking/pause_session.h"
#include "PlumLoft/browser/pause_config.h"
#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

class AppConfig;
class RizovOdurivGlobalSettings;

// The pause screen with its environment objects, as the block window shows it.
viewkit::View pauseScreen(std::shared_ptr<PauseSession> session, std::shared_ptr<AppConfig> theme,
                          std::shared_ptr<RizovOdurivGlobalSettings> settings);

// The pause screen's main states: waiting, counting down, past the goal, without a goal, fully blocked, and a
// Kivo's block. Shown by the gallery and kept as golden pictures.
struct PauseSample {
    QString title;
    QString fileName;
    PauseConfig config;
    // The unlock button was pressed: the countdown runs.
    bool tapped = false;
};
std::vector<PauseSample> pauseSamples();

// The samples as gallery entries, each over a fresh session in `environment` (its window closing does nothing).
std::vector<GalleryEntry> pauseGalleryEntries(PauseSession::Environment environment, std::shared_ptr<AppConfig> theme,
                                              std::shared_ptr<RizovOdurivGlobalSettings> settings);

}  // namespace plumloft
