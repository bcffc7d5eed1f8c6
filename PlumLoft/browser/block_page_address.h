#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace plumloft {

struct RunningApplication;

// Where a blocked page is sent: the block page shipped in the resources, with the blocked address in its query
// ("?targetURL=", RFC 3986 unreserved characters kept, everything else percent-encoded per UTF-8 byte),
// optionally followed by the fragment "#design=2" that the watcher adds.
namespace BlockPage {
inline constexpr char kFolderName[] = "PlumLoftFirefoxExtension";
inline constexpr char kFileName[] = "block.html";
inline constexpr char kTargetQueryPrefix[] = "?targetURL=";
inline constexpr char kDesignFragment[] = "#design=2";
}  // namespace BlockPage

// The block page's file address in the application's resources; none when there is no resources directory.
std::optional<QUrl> blockPageURL();
std::optional<QUrl> blockPageURL(const std::optional<QString>& resourcesDirectory);

// The address percent-encoded with only the unreserved characters kept; none for text that is not valid
// UTF-16 (an unpaired surrogate).
std::optional<QString> percentEncodedTarget(const QString& address);

// The block page address for a blocked address: the page's absolute address, "?targetURL=" and the encoded
// address; none without a page or when the result does not parse. The caller appends any fragment.
std::optional<QString> blockURL(const QString& blockedAddress, const std::optional<QUrl>& blockPage);

// Whether the address is the block page: a file address (no host, or "localhost") whose cleaned path is the
// given page's, or that of the block page of any installed copy of the application
// (".../share/plumloft/Resources/PlumLoftFirefoxExtension/block.html"). Query and fragment do not matter.
bool isOwnBlockPage(const QString& address, const std::optional<QUrl>& blockPage);

// The start address of a browser web application (a site installed as its own application), as its launcher
// names it; none for every other application.
std::optional<QString> webAppURL(const RunningApplication& application);

}  // namespace plumloft
