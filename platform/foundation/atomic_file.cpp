#include "platform/foundation/atomic_file.h"

#include <QSaveFile>

namespace plumloft {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error, FileAccess access) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        (access == FileAccess::standard || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) &&
        file.write(bytes) == bytes.size() && file.commit()) {
        return true;
    }
    if (error) {
        *error = file.errorString();
    }
    file.cancelWriting();
    return false;
}

}  // namespace plumloft
