#pragma once

#include <QByteArray>
#include <QString>

namespace plumloft {

// Who may read a file written by `writeFileAtomically`.
enum class FileAccess {
    standard,   // as the process's umask allows
    ownerOnly,  // 0600, set on the temporary file before any byte is in it
};

// Replaces the file at `path` with `bytes` in one step: the bytes go to a temporary file in the same folder,
// which is renamed over the target once complete, so a reader or a crash sees the old file or the new one,
// never a part. The folder must exist; nothing else is created. On failure the old file is untouched, false is
// returned and `error` (when given) says why. Safe from any thread; two writers of one path race as renames do.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         FileAccess access = FileAccess::standard);

}  // namespace plumloft
