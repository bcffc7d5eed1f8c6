#pragma once

#include <QString>
#include <optional>

namespace plumloft::favicon {

// The host to fetch a key's icon from: the key in its ASCII (punycode) form without one trailing dot, when that is
// a plain host name (labels of a-z, 0-9 and "-" between dots, no empty label, at most 253 characters). None for
// anything else, so no key can add a port, a path, credentials or another scheme to an address.
std::optional<QString> fetchHost(const QString& key);

// The name of the key's file in the icon cache: a digest of the key, so no key can name a path.
QString cacheFileName(const QString& key);

}  // namespace plumloft::favicon
