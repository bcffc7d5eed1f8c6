#pragma once

#include <memory>
#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"
#include "PlumLoft/ui-kit/shortcut_recorder.h"
#include "viewkit/component.h"

namespace plumloft {

class AppConfig;

namespace shortcutrecorderids {
inline constexpr char button[] = "shortcutRecorder.button";
inline constexpr char message[] = "shortcutRecorder.message";
inline constexpr char instructions[] = "shortcutRecorder.instructions";
}  // namespace shortcutrecorderids

// The settings pages' recorder of the show-window shortcut: a small outlined button that shows the stored
// combination, or "Press shortcut…" with an accent outline while it records; every key press goes to the
// recorder then. A refused combination's reason shows below it in red. Recording stops when the view goes
// and when a window stops being the key window. The theme (AppConfig) comes from the environment.
class ShortcutRecorderView final : public viewkit::Component {
public:
    explicit ShortcutRecorderView(std::shared_ptr<ShortcutRecorder> recorder);
    viewkit::View body() override;

private:
    viewkit::ObservedObject<ShortcutRecorder> recorder_;
    viewkit::EnvironmentObject<AppConfig> theme_{this};
    viewkit::FocusState<bool> focused_{this};
};

// The recorder idle and recording, on the theme's background, for the gallery.
std::vector<GalleryEntry> shortcutRecorderGalleryEntries(RizovOdurivGlobalSettings& settings, std::shared_ptr<AppConfig> theme);

}  // namespace plumloft
