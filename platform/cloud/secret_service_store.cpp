#include "platform/cloud/secret_service_store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <mutex>

#include "platform/cloud/cloud_auth.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kDefaultCollection = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString kNoPrompt = QStringLiteral("/");

using StringMap = QMap<QString, QString>;
using SecretMap = QMap<QDBusObjectPath, SecretServiceSecret>;

CloudError keyringError(const QString& detail) {
    return authError(AuthErrorCode::storage, QStringLiteral("The keyring refused: ") + detail);
}

class SecretServiceStore final : public SecretStore {
public:
    SecretServiceStore(QDBusConnection bus, QDBusObjectPath session) : bus_(std::move(bus)), session_(std::move(session)) {}

    CloudResult<std::optional<QString>> read(const QString& key) override {
        std::lock_guard lock(mutex_);
        const auto items = unlockedItems(key);
        if (!items) {
            return items.error();
        }
        if (items->isEmpty()) {
            return std::optional<QString>();
        }
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kServicePath, kServiceInterface, QStringLiteral("GetSecrets"));
        call << QVariant::fromValue(items.value()) << QVariant::fromValue(session_);
        const QDBusReply<SecretMap> reply = bus_.call(call);
        if (!reply.isValid()) {
            return keyringError(reply.error().message());
        }
        const SecretMap secrets = reply.value();
        if (secrets.isEmpty()) {
            return std::optional<QString>();
        }
        return std::optional<QString>(QString::fromUtf8(secrets.first().value));
    }

    CloudStatus write(const QString& key, const QString& value) override {
        std::lock_guard lock(mutex_);
        const QVariantMap properties{
            {QStringLiteral("org.freedesktop.Secret.Item.Label"), QStringLiteral("PlumLoft")},
            {QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes(key))}};
        const SecretServiceSecret secret{session_, {}, value.toUtf8(), QStringLiteral("text/plain; charset=utf8")};
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kDefaultCollection, kCollectionInterface, QStringLiteral("CreateItem"));
        call << properties << QVariant::fromValue(secret) << true;
        const QDBusMessage reply = bus_.call(call);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
            return keyringError(reply.errorMessage());
        }
        if (reply.arguments().at(1).value<QDBusObjectPath>().path() != kNoPrompt) {
            return keyringError(QStringLiteral("the keyring is locked"));
        }
        return cloudSuccess();
    }

    CloudStatus remove(const QString& key) override {
        std::lock_guard lock(mutex_);
        const auto items = unlockedItems(key);
        if (!items) {
            return items.error();
        }
        for (const QDBusObjectPath& item : items.value()) {
            const QDBusMessage reply =
                bus_.call(QDBusMessage::createMethodCall(kService, item.path(), kItemInterface, QStringLiteral("Delete")));
            if (reply.type() != QDBusMessage::ReplyMessage) {
                return keyringError(reply.errorMessage());
            }
        }
        return cloudSuccess();
    }

    QString description() const override { return QStringLiteral("the Secret Service keyring"); }

private:
    static StringMap attributes(const QString& key) {
        return {{QStringLiteral("application"), QStringLiteral("plumloft")}, {QStringLiteral("key"), key}};
    }

    // The items of `key`, unlocked; a locked one that would need a prompt is an error.
    CloudResult<QList<QDBusObjectPath>> unlockedItems(const QString& key) {
        QDBusMessage search =
            QDBusMessage::createMethodCall(kService, kServicePath, kServiceInterface, QStringLiteral("SearchItems"));
        search << QVariant::fromValue(attributes(key));
        const QDBusMessage found = bus_.call(search);
        if (found.type() != QDBusMessage::ReplyMessage || found.arguments().size() != 2) {
            return keyringError(found.errorMessage());
        }
        QList<QDBusObjectPath> unlocked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(0));
        const QList<QDBusObjectPath> locked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(1));
        if (locked.isEmpty()) {
            return unlocked;
        }
        QDBusMessage unlock = QDBusMessage::createMethodCall(kService, kServicePath, kServiceInterface, QStringLiteral("Unlock"));
        unlock << QVariant::fromValue(locked);
        const QDBusMessage opened = bus_.call(unlock);
        if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2) {
            return keyringError(opened.errorMessage());
        }
        if (opened.arguments().at(1).value<QDBusObjectPath>().path() != kNoPrompt) {
            return keyringError(QStringLiteral("the keyring is locked"));
        }
        unlocked += qdbus_cast<QList<QDBusObjectPath>>(opened.arguments().at(0));
        return unlocked;
    }

    QDBusConnection bus_;
    const QDBusObjectPath session_;
    std::mutex mutex_;
};

}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const SecretServiceSecret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SecretServiceSecret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

void registerSecretServiceTypes() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        qDBusRegisterMetaType<SecretServiceSecret>();
        qDBusRegisterMetaType<SecretMap>();
        qDBusRegisterMetaType<StringMap>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    });
}

std::unique_ptr<SecretStore> makeSecretServiceStore(const QDBusConnection& bus) {
    registerSecretServiceTypes();
    if (!bus.isConnected() || !bus.interface()) {
        return nullptr;
    }
    const QDBusConnectionInterface* names = bus.interface();
    if (!names->isServiceRegistered(kService).value() && !names->activatableServiceNames().value().contains(kService)) {
        return nullptr;
    }
    QDBusMessage open = QDBusMessage::createMethodCall(kService, kServicePath, kServiceInterface, QStringLiteral("OpenSession"));
    open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage reply = bus.call(open, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        return nullptr;
    }
    return std::make_unique<SecretServiceStore>(bus, reply.arguments().at(1).value<QDBusObjectPath>());
}

std::unique_ptr<SecretStore> makeDefaultSecretStore(const QString& fallbackFile) {
    if (auto keyring = makeSecretServiceStore(QDBusConnection::sessionBus())) {
        return keyring;
    }
    log(LogCategory::APP,
        QStringLiteral("No Secret Service keyring: the cloud sign-in is kept in a file only the user can read"));
    return makeFileSecretStore(fallbackFile);
}

}  // namespace plumloft
