#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace plumloft {

// Writes `bytes` to `path` at once and atomically, readable and writable by the user alone (0600), creating
// the folder. False when it could not be written.
bool writePrivateFile(const QString& path, const QByteArray& bytes);
// Moves an unreadable file aside under a dated name, so that nothing overwrites it; the new name, or empty.
QString keepFileAside(const QString& path);

}  // namespace plumloft
