#include "platform/workspace/application_id_table.h"

#include <QRegularExpression>
#include <array>

namespace plumloft {
namespace {

struct KnownDesktopId {
    const char* desktopId;
    const char* bundleIdentifier;
    // Null keeps the entry's own name.
    const char* name;
    // The product's own name where the identifier is another product's; null where it is the same product.
    const char* ownName = nullptr;
};

// Distribution packages, Flatpak and Snap ids of the same application map to one identifier; ids of distinct
// products (a beta channel, a fork) are deliberately left out so that two products never share one. Chromium,
// the open build of Chrome that distributions ship in its place, has no identifier of its own and stands for
// Chrome.
constexpr std::array kKnownDesktopIds = {
    KnownDesktopId{"google-chrome", "com.google.Chrome", "Google Chrome"},
    KnownDesktopId{"com.google.Chrome", "com.google.Chrome", "Google Chrome"},
    KnownDesktopId{"chromium", "com.google.Chrome", "Google Chrome", "Chromium"},
    KnownDesktopId{"chromium-browser", "com.google.Chrome", "Google Chrome", "Chromium"},
    KnownDesktopId{"chromium_chromium", "com.google.Chrome", "Google Chrome", "Chromium"},
    KnownDesktopId{"org.chromium.Chromium", "com.google.Chrome", "Google Chrome", "Chromium"},
    KnownDesktopId{"google-chrome-canary", "com.google.Chrome.canary", "Google Chrome Canary"},
    KnownDesktopId{"brave-browser", "com.brave.Browser", "Brave Browser"},
    KnownDesktopId{"com.brave.Browser", "com.brave.Browser", "Brave Browser"},
    KnownDesktopId{"microsoft-edge", "com.microsoft.edgemac", "Microsoft Edge"},
    KnownDesktopId{"com.microsoft.Edge", "com.microsoft.edgemac", "Microsoft Edge"},
    KnownDesktopId{"vivaldi-stable", "com.vivaldi.Vivaldi", "Vivaldi"},
    KnownDesktopId{"com.vivaldi.Vivaldi", "com.vivaldi.Vivaldi", "Vivaldi"},
    KnownDesktopId{"opera", "com.operasoftware.Opera", "Opera"},
    KnownDesktopId{"com.opera.Opera", "com.operasoftware.Opera", "Opera"},
    KnownDesktopId{"firefox", "org.mozilla.firefox", "Firefox"},
    KnownDesktopId{"firefox-esr", "org.mozilla.firefox", "Firefox"},
    KnownDesktopId{"firefox_firefox", "org.mozilla.firefox", "Firefox"},
    KnownDesktopId{"org.mozilla.firefox", "org.mozilla.firefox", "Firefox"},
    KnownDesktopId{"code", "com.microsoft.VSCode", nullptr},
    KnownDesktopId{"com.visualstudio.code", "com.microsoft.VSCode", nullptr},
    KnownDesktopId{"cursor", "com.todesktop.230313mzl4w4u92", nullptr},
    KnownDesktopId{"slack", "com.tinyspeck.slackmacgap", nullptr},
    KnownDesktopId{"com.slack.Slack", "com.tinyspeck.slackmacgap", nullptr},
    KnownDesktopId{"Zoom", "us.zoom.xos", nullptr},
    KnownDesktopId{"us.zoom.Zoom", "us.zoom.xos", nullptr},
    KnownDesktopId{"obsidian", "md.obsidian", nullptr},
    KnownDesktopId{"md.obsidian.Obsidian", "md.obsidian", nullptr},
};

const KnownDesktopId* knownDesktopId(const QString& desktopId) {
    for (const auto& known : kKnownDesktopIds) {
        if (desktopId == QLatin1String(known.desktopId)) {
            return &known;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<QString> ownProductName(const QString& desktopId) {
    const KnownDesktopId* known = knownDesktopId(desktopId);
    if (!known || !known->ownName) {
        return std::nullopt;
    }
    return QString::fromLatin1(known->ownName);
}

MappedIdentity mappedIdentityForDesktopId(const QString& desktopId) {
    if (const KnownDesktopId* known = knownDesktopId(desktopId)) {
        MappedIdentity identity{QString::fromLatin1(known->bundleIdentifier), std::nullopt};
        if (known->name) {
            identity.name = QString::fromLatin1(known->name);
        }
        return identity;
    }
    // Chrome names its application ids with 32 letters from a to p.
    static const QRegularExpression chromeApp(QStringLiteral("^chrome-([a-p]{32})-[^-].*$"));
    if (const auto match = chromeApp.match(desktopId); match.hasMatch()) {
        return {QStringLiteral("com.google.Chrome.app.") + match.captured(1), std::nullopt};
    }
    return {desktopId, std::nullopt};
}

}  // namespace plumloft
