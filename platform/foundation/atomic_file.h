#pragma once

#include <QByteArray>
#include <QString>

namespace plumloft {

// Replaces the file at `path` with `bytes` in one step: the bytes go to a temporary file in the same folder,
// which is renamed over the target once complete, so a reader or a crash sees the old file or the new one,
// never a part. The folder must exist; nothing else is created. On failure the old file is untouched, false is
// returned and `error` (when given) says why. Safe from any thread; two writers of one path race as renames do.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace plumloft
