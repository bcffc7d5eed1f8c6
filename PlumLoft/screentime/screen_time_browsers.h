#pragma once

#include <QString>
#include <array>

namespace plumloft {

// The bundle identifiers of the sixteen browsers the program knows, in their fixed order: time in them is
// credited to the site of the front tab when there is a fresh report of it.
inline constexpr std::array<const char*, 16> kScreenTimeBrowserBundleIds = {
    "com.google.Chrome",       "com.apple.Safari",     "com.brave.Browser",        "com.microsoft.edgemac",
    "com.vivaldi.Vivaldi",     "company.thebrowser.Browser", "company.thebrowser.dia", "com.kagi.kagimacOS",
    "com.operasoftware.Opera", "com.operasoftware.OperaGX",  "org.mozilla.firefox",    "ai.perplexity.comet",
    "com.openai.atlas",        "net.imput.helium",     "com.google.Chrome.canary", "org.ecosia.browser",
};

// Front applications that stand for no use at all (the login window and the screen saver).
inline constexpr std::array<const char*, 2> kScreenTimeIgnoredBundleIds = {"com.apple.loginwindow",
                                                                           "com.apple.ScreenSaver.Engine"};

bool isScreenTimeBrowser(const QString& bundleId);
bool isScreenTimeIgnored(const QString& bundleId);

}  // namespace plumloft
