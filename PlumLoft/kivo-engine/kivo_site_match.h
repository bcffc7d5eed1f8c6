#pragma once

#include <QString>

namespace plumloft {

// Whether a Kivo's site entry covers a page address, case-insensitively. An entry with a dot is a host: it
// matches the page's host exactly or as a dot-suffix ("x.com" covers "www.x.com", not "netflix.com"), and when
// it carries a path, the page's path must start with it. An entry without a dot is a keyword found anywhere in
// the host and path. The query and fragment never match, so an address named in a query string counts for
// nothing. Empty entries match nothing. Any thread.
bool kivoSiteMatches(const QString& entry, const QString& address);

}  // namespace plumloft
