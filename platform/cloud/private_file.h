#pragma once

#include <QByteArray>
#include <QString>

namespace plumloft {

// Writes `bytes` to `path` at once and atomically, readable and writable by the user alone (0600), creating
// the folder. False when it could not be written.
bool writePrivateFile(const QString& path, const QByteArray& bytes);

}  // namespace plumloft
