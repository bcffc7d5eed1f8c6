#include "PlumLoft/bug-report/device_diagnostics.h"

#include <QFile>
#include <QSysInfo>

namespace plumloft {

std::optional<QString> hardwareModel(const QString& dmiProductNameFile) {
    QFile file(dmiProductNameFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString model = QString::fromUtf8(file.readAll()).trimmed();
    return model.isEmpty() ? std::nullopt : std::optional<QString>(model);
}

QString osVersionString(const QString& osReleaseFile) {
    QFile file(osReleaseFile);
    QString name;
    QString version;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals <= 0) {
                continue;
            }
            const QByteArray key = line.left(equals).trimmed();
            QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
            if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) &&
                value.endsWith(value.front())) {
                value = value.mid(1, value.size() - 2);
            }
            if (key == "NAME") {
                name = value;
            } else if (key == "VERSION_ID") {
                version = value;
            }
        }
    }
    if (name.isEmpty()) {
        return QStringLiteral("Linux ") + QSysInfo::kernelVersion();
    }
    return version.isEmpty() ? name : name + QLatin1Char(' ') + version;
}

QString makeSystemInfo(const QString& version, const QString& build, const QString& os) {
    const auto shown = [](const QString& text) { return text.isEmpty() ? QStringLiteral("?") : text; };
    return QStringLiteral("v%1 (%2) \u2022 %3 \u2022 Direct").arg(shown(version), shown(build), os);
}

}  // namespace plumloft
