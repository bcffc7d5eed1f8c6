#pragma once

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QMetaType>
#include <memory>

#include "platform/cloud/secret_store.h"

class QDBusConnection;

namespace plumloft {

// The Secret Service's secret: the session it is coded for, the coding's parameters, the value, its type.
struct SecretServiceSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
QDBusArgument& operator<<(QDBusArgument& argument, const SecretServiceSecret& secret);
const QDBusArgument& operator>>(const QDBusArgument& argument, SecretServiceSecret& secret);
void registerSecretServiceTypes();

// The desktop keyring over the Secret Service D-Bus interface (a "plain" session on the user's own bus),
// items in the default collection, labelled "PlumLoft" and found by the attributes application=plumloft and
// key=<key>. Absent when no Secret Service runs or answers; a locked keyring that would need a prompt is an
// error, not a prompt.
std::unique_ptr<SecretStore> makeSecretServiceStore(const QDBusConnection& bus);
// The keyring where a Secret Service runs on the session bus, else the file only the user can read.
std::unique_ptr<SecretStore> makeDefaultSecretStore(const QString& fallbackFile);

}  // namespace plumloft

Q_DECLARE_METATYPE(plumloft::SecretServiceSecret)
