#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// Which browser origins may open the local WebSocket that the block page and the browser extensions ask for
// their configuration. Web pages are refused; the block page (a file, origin "null"), PlumLoft's own extension
// (the bridge extension), the companion extension and extensions of the Firefox family are let in.
namespace BrowserSocketOrigin {

// The bridge extension's identifier in Chromium browsers, fixed by the "key" of its manifest in
// Resources/PlumLoftFirefoxExtension/manifest.json (the first 128 bits of the SHA-256 of that public key, written
// with the letters a to p).
inline constexpr char bridgeExtensionID[] = "jpiahoepcepnapippjdfngjchjocaaig";
// The bridge extension's identifier in Firefox ("browser_specific_settings.gecko.id" of the same manifest). Firefox
// gives each installation a random origin; the profile maps this identifier to it.
inline constexpr char bridgeGeckoID[] = "blocker@plumloft.app";

// The companion (feed-trimming) extension's store identifier: the setting "companion_extension_id" when it is 32
// letters from a to p, else empty (then no companion origin is let in).
QString companionExtensionID();

// Absent, empty or blank, "null", "file://", the bridge extension, the companion extension, or any
// "moz-extension://" origin. Spaces and tabs around the value are ignored and case does not matter; a line break
// is not trimmed.
bool isAllowed(const std::optional<QString>& origin);

// Who stands behind an allowed origin, as far as the origin tells.
enum class Sender {
    // A page: the block page, another extension, or a program that sends no origin.
    page,
    // The bridge extension in a Chromium browser (its fixed origin).
    bridgeExtension,
    // Some extension in a Firefox browser; whether it is the bridge extension takes a look at the profile.
    firefoxExtension,
};
Sender sender(const std::optional<QString>& origin);
// The installation's identifier of a "moz-extension://" origin (lower case), or empty.
QString firefoxInstallationID(const std::optional<QString>& origin);

}  // namespace BrowserSocketOrigin
}  // namespace plumloft
