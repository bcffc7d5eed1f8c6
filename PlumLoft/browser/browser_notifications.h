#pragma once

namespace plumloft {

// The in-process notifications that cross the engine and the browser side, and their user-info keys.
namespace BrowserNotifications {
// Engine, for every activation: {"appName", "bundleId"}.
inline constexpr char appOpened[] = "appOpened";
// WebSocket server, after an accepted unlock of a page: {"url"}.
inline constexpr char websiteUnlocked[] = "websiteUnlocked";
// WebSocket server, when a block page asks to close its tab: {"url"}.
inline constexpr char websiteCloseTab[] = "websiteCloseTab";

inline constexpr char appNameKey[] = "appName";
inline constexpr char bundleIdKey[] = "bundleId";
inline constexpr char urlKey[] = "url";
}  // namespace BrowserNotifications

}  // namespace plumloft
