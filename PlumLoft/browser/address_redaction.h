#pragma once

#include <QString>
#include <QVariantMap>

namespace plumloft {

// Addresses that reach a log keep their scheme, host and path only: queries and fragments carry session
// tokens, search terms and one-time codes that have no business in a file the user may send with a bug report.

// The text before the first "?" or "#".
QString withoutQueryAndFragment(const QString& address);

// For free text that may hold an address: a value that begins with a scheme and "://" loses its query and
// fragment; anything else is kept as it is.
QString redactedLogValue(const QString& value);

// The same for every text value of a property map.
QVariantMap redactedLogProperties(const QVariantMap& properties);

}  // namespace plumloft
