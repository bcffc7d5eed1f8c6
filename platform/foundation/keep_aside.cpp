#include "platform/foundation/keep_aside.h"

#include <QFile>
#include <QFileInfo>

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
    const QString target = datedName(prefix, [](const QString& name) { return QFileInfo::exists(name); });
    return QFile::rename(path, target) ? target : QString();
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
