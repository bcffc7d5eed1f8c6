#include "PlumLoft/browser/browser_connection_status.h"

#include <dirent.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>

namespace plumloft {
namespace {

// The socket inodes of the table's lines whose local address is `port` on 127.0.0.1 or on every address.
// Columns: sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode ...
QSet<QByteArray> socketInodes(const QString& table, uint16_t port) {
    QSet<QByteArray> inodes;
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly)) {
        return inodes;
    }
    const QByteArray suffix = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    static const QSet<QByteArray> addresses = {QByteArrayLiteral("0100007F"), QByteArrayLiteral("00000000"),
                                               // ::ffff:127.0.0.1 and :: in the IPv6 table.
                                               QByteArrayLiteral("0000000000000000FFFF00000100007F"),
                                               QByteArrayLiteral("00000000000000000000000000000000")};
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() <= 9 || !fields[1].endsWith(suffix)) {
            continue;
        }
        if (addresses.contains(fields[1].chopped(suffix.size())) && fields[9] != "0") {
            inodes.insert(fields[9]);
        }
    }
    return inodes;
}

}  // namespace

QString BrowserConnectionStatus::portTakenText(uint16_t port, const std::optional<QString>& program) {
    const QString who = program ? QStringLiteral("Another program on this computer, %1,").arg(*program)
                                : QStringLiteral("Another program on this computer");
    return QStringLiteral(
               "%1 is using port %2, through which your browsers reach PlumLoft. PlumLoft keeps trying and "
               "pauses websites again as soon as the port is free.")
        .arg(who)
        .arg(port);
}

QString BrowserConnectionStatus::listeningFailedText(uint16_t port, const QString& description) {
    return QStringLiteral("PlumLoft could not open port %1, through which your browsers reach it (%2). It keeps trying.")
        .arg(port)
        .arg(description);
}

std::optional<QString> programHoldingPort(uint16_t port, const QString& procRoot) {
    QSet<QByteArray> inodes = socketInodes(procRoot + QStringLiteral("/net/tcp"), port);
    inodes.unite(socketInodes(procRoot + QStringLiteral("/net/tcp6"), port));
    if (inodes.isEmpty()) {
        return std::nullopt;
    }
    QSet<QString> links;
    for (const QByteArray& inode : inodes) {
        links.insert(QStringLiteral("socket:[%1]").arg(QString::fromLatin1(inode)));
    }
    const QDir proc(procRoot);
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        pid.toUInt(&numeric);
        if (!numeric) {
            continue;
        }
        // Another user's descriptors cannot be listed: that process stays unknown.
        const QByteArray fdFolder = QFile::encodeName(procRoot + QLatin1Char('/') + pid + QStringLiteral("/fd"));
        DIR* folder = ::opendir(fdFolder.constData());
        if (!folder) {
            continue;
        }
        bool holds = false;
        while (const dirent* entry = ::readdir(folder)) {
            char target[64];
            const QByteArray link = fdFolder + '/' + entry->d_name;
            const ssize_t length = ::readlink(link.constData(), target, sizeof target);
            if (length > 0 && links.contains(QString::fromLatin1(target, length))) {
                holds = true;
                break;
            }
        }
        ::closedir(folder);
        if (!holds) {
            continue;
        }
        QFile comm(procRoot + QLatin1Char('/') + pid + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly)) {
            const QString name = QString::fromUtf8(comm.readAll()).trimmed();
            if (!name.isEmpty()) {
                return name;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace plumloft
