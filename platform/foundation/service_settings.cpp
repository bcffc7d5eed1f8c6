#include "platform/foundation/service_settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/foundation/locations.h"

namespace plumloft {

QString serviceSetting(const QString& name) {
    const QByteArray variable = "PLUMLOFT_" + name.toUpper().toLatin1();
    const QString fromEnvironment = qEnvironmentVariable(variable.constData());
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    QFile file(locations::defaultsDirectory() + QStringLiteral("/services.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.object().value(name).toString();
}

}  // namespace plumloft
