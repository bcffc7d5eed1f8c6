#pragma once

#include <QString>
#include <array>
#include <optional>

namespace plumloft {

// The browsers the program recognises, in their fixed order.
enum class KnownBrowser {
    chrome,
    safari,
    brave,
    edge,
    vivaldi,
    arc,
    dia,
    orion,
    opera,
    operaGX,
    firefox,
    comet,
    atlas,
    helium,
    chromeCanary,
    ecosia,
};

struct KnownBrowserEntry {
    KnownBrowser browser;
    // The application name the engine reports and the scripts address. Every browser's tabs are read through
    // PlumLoft's extension on this system, Firefox's too.
    const char* applicationName;
    const char* bundleId;
};

inline constexpr std::array<KnownBrowserEntry, 16> kKnownBrowsers = {{
    {KnownBrowser::chrome, "Google Chrome", "com.google.Chrome"},
    {KnownBrowser::safari, "Safari", "com.apple.Safari"},
    {KnownBrowser::brave, "Brave Browser", "com.brave.Browser"},
    {KnownBrowser::edge, "Microsoft Edge", "com.microsoft.edgemac"},
    {KnownBrowser::vivaldi, "Vivaldi", "com.vivaldi.Vivaldi"},
    {KnownBrowser::arc, "Arc", "company.thebrowser.Browser"},
    {KnownBrowser::dia, "Dia", "company.thebrowser.dia"},
    {KnownBrowser::orion, "Orion", "com.kagi.kagimacOS"},
    {KnownBrowser::opera, "Opera", "com.operasoftware.Opera"},
    {KnownBrowser::operaGX, "Opera GX", "com.operasoftware.OperaGX"},
    {KnownBrowser::firefox, "Firefox", "org.mozilla.firefox"},
    {KnownBrowser::comet, "Comet", "ai.perplexity.comet"},
    {KnownBrowser::atlas, "ChatGPT Atlas", "com.openai.atlas"},
    {KnownBrowser::helium, "Helium", "net.imput.helium"},
    {KnownBrowser::chromeCanary, "Google Chrome Canary", "com.google.Chrome.canary"},
    {KnownBrowser::ecosia, "Ecosia Browser", "org.ecosia.browser"},
}};

QString knownBrowserBundleId(KnownBrowser browser);

// The watcher's two lookups over the browsers with an application name (all sixteen); exact, case-sensitive.
// The name used inside the scripts for an application name, or none when the watcher does not serve it.
std::optional<QString> scriptNameForApplication(const QString& applicationName);
std::optional<QString> bundleIdForApplicationName(const QString& applicationName);

// Whether the bundle identifier is one of the browsers whose tabs the watcher reads (what the screen-time code
// calls the supported browsers).
bool isSupportedBrowserBundleId(const QString& bundleId);

}  // namespace plumloft
