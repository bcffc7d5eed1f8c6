#pragma once

// The small squares beside a website's or an application's name in lists, at the same size for both.
//
//   SiteFavicon("https://www.Example.com/path", 28)   // the store's icon, or "E" on bgTertiary until it comes
//   AppIconView("org.mozilla.firefox", 28)           // the installed application's icon, or the laptop glyph

#include <QString>

#include "viewkit/environment.h"
#include "viewkit/view.h"

namespace plumloft {

class FaviconStore;
class Workspace;

// The workspace the application icons are looked up in; windows of the application set it, without one every
// application shows the laptop glyph.
struct WorkspaceEnvironmentKey {
    using Value = const Workspace*;
    static Value defaultValue() { return nullptr; }
};

// The favicon of `host` (a bare host or a site entry) from `store` (the shared one by default), or the key's first
// letter on bgTertiary until the store has it; clipped to a rounded square of radius 0.25 × `size`. Asks the store
// to load the key while shown; hidden from accessibility.
viewkit::View SiteFavicon(const QString& host, double size, FaviconStore* store = nullptr);

// The icon of the installed application `bundleId` fitted into `size`, or the laptop glyph in fgSecondary when it
// is not installed. Looked up on every redraw; hidden from accessibility.
viewkit::View AppIconView(const QString& bundleId, double size);

}  // namespace plumloft
