#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace plumloft {

// A new random UUID.
QUuid makeUuid();
// The canonical text form: 36 characters, upper case, no braces ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
QString uuidString(const QUuid& uuid);
// Parses the 36-character form in either case; anything else is not a UUID.
std::optional<QUuid> uuidFromString(const QString& text);

}  // namespace plumloft
