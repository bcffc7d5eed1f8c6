#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// Which browser origins may open the local WebSocket that the block page and the browser extensions ask for
// their configuration. Web pages are refused; the block page (a file, origin "null"), the companion extension
// and extensions of the Firefox family are let in.
namespace BrowserSocketOrigin {

// The companion extension's identifier, fixed by the "key" of its manifest in
// Resources/PlumLoftFirefoxExtension/manifest.json (the first 128 bits of the SHA-256 of that public key, written
// with the letters a to p).
inline constexpr char trimlyExtensionID[] = "jpiahoepcepnapippjdfngjchjocaaig";

// Absent, empty or blank, "null", "file://", the companion extension, or any "moz-extension://" origin.
// Spaces and tabs around the value are ignored and case does not matter; a line break is not trimmed.
bool isAllowed(const std::optional<QString>& origin);

}  // namespace BrowserSocketOrigin
}  // namespace plumloft
