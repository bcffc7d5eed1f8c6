#include "PlumLoft/main-window/this_desktop_row.h"

namespace plumloft {

ThisDesktopRow thisDesktopRow(const QString& summary, bool extensionOff, ShellExtensionRequest request) {
    if (!extensionOff) {
        return {summary, false, false};
    }
    switch (request) {
    case ShellExtensionRequest::notAsked:
        return {summary, true, true};
    case ShellExtensionRequest::waiting:
        return {summary, true, false};
    case ShellExtensionRequest::turnedOn:
        // GNOME Shell loads extensions only at log-in, so the extension stays silent until then.
        return {QStringLiteral("The PlumLoft extension is turned on. Log out and back in to start it."), false, false};
    case ShellExtensionRequest::refused:
        // Asking again would meet the same refusal; the Extensions app is the way left.
        return {QStringLiteral("GNOME Shell did not turn the extension on. Open Extensions and turn on PlumLoft, "
                               "then log out and back in."),
                false, false};
    }
    return {summary, false, false};
}

std::function<void()> turnOnShellExtension(viewkit::Binding<ShellExtensionRequest> request, std::weak_ptr<const bool> alive,
                                           std::function<void(std::function<void(bool enabled)> done)> enable) {
    return [request = std::move(request), alive = std::move(alive), enable = std::move(enable)] {
        if (request.get() != ShellExtensionRequest::notAsked) {
            return;
        }
        request.set(ShellExtensionRequest::waiting);
        enable([request, alive](bool enabled) {
            if (!alive.expired()) {
                request.set(enabled ? ShellExtensionRequest::turnedOn : ShellExtensionRequest::refused);
            }
        });
    };
}

}  // namespace plumloft
