#pragma once

#include <QString>
#include <array>

#include "PlumLoft/browser/known_browser.h"

namespace plumloft {

// Front applications that stand for no use at all (the login window and the screen saver).
inline constexpr std::array<const char*, 2> kScreenTimeIgnoredBundleIds = {"com.apple.loginwindow",
                                                                           "com.apple.ScreenSaver.Engine"};

// One of the sixteen known browsers (Firefox included): time in them is credited to the site of the front
// tab when there is a fresh report of it.
bool isScreenTimeBrowser(const QString& bundleId);
bool isScreenTimeIgnored(const QString& bundleId);

}  // namespace plumloft
