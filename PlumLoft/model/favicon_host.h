#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// The host whose favicon stands for a site pattern: trimmed and lower-cased, without scheme, path, query,
// fragment or port, and without a leading "*." and "www.". None unless at least two non-empty labels remain
// and none holds a wildcard. The favicon store fetches and caches icons by this host.
std::optional<QString> normalizedFaviconHost(const QString& pattern);

}  // namespace plumloft
