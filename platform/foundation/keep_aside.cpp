#include "platform/foundation/keep_aside.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <cerrno>
#include <cstdio>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"

namespace plumloft {
namespace {

const QString kUnreadable = QStringLiteral(".unreadable-");

// The first dated name after `prefix` that `taken` does not claim.
template <typename Taken>
QString datedName(const QString& prefix, Taken taken) {
    const QString base = prefix + Calendar::current().format(Clock::current().now(), QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; taken(name); ++n) {
        name = base + QLatin1Char('-') + QString::number(n);
    }
    return name;
}

}  // namespace

QString keepFileAside(const QString& path, const QString& why) {
    const QString prefix = path + QLatin1Char('.') + why + QLatin1Char('-');
    // Whatever is there counts, a link that names nothing included: an earlier copy is never written over.
    const auto taken = [](const QString& name) {
        struct stat entry {};
        return ::lstat(QFile::encodeName(name).constData(), &entry) == 0;
    };
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString target = datedName(prefix, taken);
        // The entry itself moves, whatever it is: a symbolic link (even one that loops or names nothing) stays the
        // link it was, a folder the folder.
        if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                        RENAME_NOREPLACE) == 0) {
            return target;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system that cannot refuse to replace: the name was free a moment ago.
            return std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0 ? target
                                                                                                                : QString();
        }
        if (errno != EEXIST) {
            return QString();
        }
        // Taken between the look and the move: the next free name.
    }
    return QString();
}

QString keepValueAside(Defaults& suite, const QString& key, const QVariant& value) {
    const QString keyPrefix = key + kUnreadable;
    for (const QString& existing : suite.allKeys()) {
        if (existing.startsWith(keyPrefix) && suite.object(existing) == value) {
            return existing;
        }
    }
    const QString backup = datedName(keyPrefix, [&](const QString& name) { return suite.contains(name); });
    suite.setObject(backup, value);
    return suite.object(backup) == value ? backup : QString();
}

}  // namespace plumloft
