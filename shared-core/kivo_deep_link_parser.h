#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace plumloft::KivoDeepLinkParser {

// The Kivo identifier a link carries, in canonical form ("PL-" and upper case): from its first query item
// named "id" (any case), else from a path "/s/<code>" or "/s/q/<code>" ("/s/n/<code>"). The host and
// scheme are not examined. Absent when the link carries no identifier, or only a blank one.
std::optional<QString> parse(const QUrl& url);
// The canonical form of a code: cut at the first "?" or "&", trimmed, upper-cased, "PL-" prefixed once.
// Empty for a blank code.
QString normalize(const QString& code);

}  // namespace plumloft::KivoDeepLinkParser
