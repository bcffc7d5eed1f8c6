#pragma once

#include <memory>

#include "PlumLoft/pause-ui/tower_animation.h"
#include "viewkit/component.h"

namespace plumloft {

class AppConfig;
class PauseSession;
class RizovOdurivGlobalSettings;

// Accessibility identifiers of the pause screen's parts.
namespace pauseids {
inline constexpr char tower[] = "pause.tower";
inline constexpr char opens[] = "pause.opens";
inline constexpr char limit[] = "pause.limit";
inline constexpr char unlock[] = "pause.unlock";
inline constexpr char close[] = "pause.close";
}  // namespace pauseids

// The screen inside the block window: the tower picture for today's opens, what is paused and why, the opens
// and streak lines, the unlock button with its countdown (or "Fully blocked") and the close button. Its
// behaviour is the window's PauseSession; the theme (AppConfig) and the settings (for hidden streaks) come
// from the environment.
class PauseView final : public viewkit::Component {
public:
    explicit PauseView(std::shared_ptr<PauseSession> session);
    viewkit::View body() override;

private:
    viewkit::View message(const AppConfig& theme) const;
    viewkit::View unlockRow(const AppConfig& theme) const;
    viewkit::View closeButton(const AppConfig& theme) const;

    viewkit::ObservedObject<PauseSession> session_;
    viewkit::EnvironmentObject<AppConfig> theme_{this};
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    viewkit::StateObject<TowerAnimation> tower_;
};

}  // namespace plumloft
