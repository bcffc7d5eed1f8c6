#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "viewkit/binding.h"

namespace plumloft {

// How the user's request to turn PlumLoft's GNOME Shell extension on stands.
enum class ShellExtensionRequest { notAsked, waiting, turnedOn, refused };

// What the General page's "This desktop" row shows: its text and whether it offers to turn the extension on.
struct ThisDesktopRow {
    QString text;
    bool offersTurnOn = false;
    // Pressed once, the button waits for GNOME Shell's answer instead of asking again.
    bool turnOnEnabled = false;

    bool operator==(const ThisDesktopRow&) const = default;
};

// `summary` is what works on this desktop; `extensionOff` says the extension is off or not yet loaded, the one
// state in which turning it on helps. Once the extension answers, the summary alone says how things stand.
ThisDesktopRow thisDesktopRow(const QString& summary, bool extensionOff, ShellExtensionRequest request);

// What "Turn On Extension" does: asks GNOME Shell through `enable` once, and keeps its answer in `request` while
// the view that shows the button lives (`alive`); GNOME Shell may answer after it closed.
std::function<void()> turnOnShellExtension(viewkit::Binding<ShellExtensionRequest> request, std::weak_ptr<const bool> alive,
                                           std::function<void(std::function<void(bool enabled)> done)> enable);

}  // namespace plumloft
