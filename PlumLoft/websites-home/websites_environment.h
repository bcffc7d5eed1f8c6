#pragma once

#include <functional>
#include <memory>

#include "PlumLoft/ui-kit/group_drafts.h"
#include "platform/foundation/published.h"
#include "viewkit/binding.h"

namespace plumloft {

class Defaults;
class HostWindowState;
class NotificationCenter;
class PasswordGateManager;
class RizovOdurivGlobalSettings;
class RizovOdurivState;

// What the Websites page and its sheets read from the main window's environment: the engine, the app-wide
// settings, the main window's settings gate, the shared suite, the notification centre and the window itself.
// Set once by whoever makes the window; never published.
class WebsitesEnvironment final : public ObservableObject {
public:
    WebsitesEnvironment(RizovOdurivState& engine, RizovOdurivGlobalSettings& settings, PasswordGateManager& gate, Defaults& suite,
                        NotificationCenter& center, std::shared_ptr<const HostWindowState> window)
        : engine(engine), settings(settings), gate(gate), suite(suite), center(center), window(std::move(window)) {}

    RizovOdurivState& engine;
    RizovOdurivGlobalSettings& settings;
    PasswordGateManager& gate;
    Defaults& suite;
    NotificationCenter& center;
    std::shared_ptr<const HostWindowState> window;
    // Opens the settings window at its lock options; empty: the lock sheet's "Customize lock" does nothing.
    std::function<void()> openLockCustomization;
    // The change an open sheet of the group editor is still making, which the sidebar shows before it is made.
    std::shared_ptr<GroupDrafts> drafts = std::make_shared<GroupDrafts>();
};

// A two-way binding of a published property that outlives nothing it reads: the owner keeps the property alive.
template <typename T>
viewkit::Binding<T> bindingOf(Published<T>& property) {
    return viewkit::Binding<T>([&property] { return property.get(); }, [&property](T value) { property.set(std::move(value)); });
}

}  // namespace plumloft
