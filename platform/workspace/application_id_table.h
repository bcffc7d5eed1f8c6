#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// The identity an application gets from its desktop-file id. Linux desktop ids of browsers and of the common
// applications the product names are mapped onto the identifiers the product's tables use (so "google-chrome"
// is "com.google.Chrome"); browsers also get the product's name for them, which the browser tables key on.
// Chrome application shortcuts ("chrome-<app id>-<profile>") become "com.google.Chrome.app.<app id>". Every
// other id stays as it is.
struct MappedIdentity {
    QString bundleIdentifier;
    // The name to show instead of the entry's own; absent keeps the entry's name.
    std::optional<QString> name;
};

MappedIdentity mappedIdentityForDesktopId(const QString& desktopId);

// The name of the product a desktop id belongs to where its identity is another product's ("Chromium" for the
// Chromium ids, which stand for Chrome), for screens that name the browser the user has; none for every other id.
std::optional<QString> ownProductName(const QString& desktopId);

}  // namespace plumloft
