#include "platform/cloud/private_file.h"

#include <QDir>
#include <QFileInfo>

#include "platform/foundation/atomic_file.h"

namespace plumloft {

bool writePrivateFile(const QString& path, const QByteArray& bytes) {
    return QDir().mkpath(QFileInfo(path).absolutePath()) && writeFileAtomically(path, bytes, nullptr, FileAccess::ownerOnly);
}

}  // namespace plumloft
