#include "platform/cloud/secret_service_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QObject>
#include <future>
#include <map>

#include "platform/dbus/testing/private_session_bus.h"

namespace plumloft {
namespace {

using StringMap = QMap<QString, QString>;
using SecretMap = QMap<QDBusObjectPath, SecretServiceSecret>;

struct StoredItem {
    StringMap attributes;
    QString label;
    QByteArray value;
};

class FakeItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Item")

public:
    FakeItem(std::map<QString, StoredItem>& items, QString path) : items_(items), path_(std::move(path)) {}

public Q_SLOTS:
    QDBusObjectPath Delete() {
        items_.erase(path_);
        return QDBusObjectPath("/");
    }

private:
    std::map<QString, StoredItem>& items_;
    QString path_;
};

// The parts of a keyring daemon's Secret Service that the store uses, on the test's own bus.
class FakeSecretService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Service")

public:
    explicit FakeSecretService(QDBusConnection bus) : bus_(std::move(bus)) {}
    std::map<QString, StoredItem> items;
    bool locked = false;

public Q_SLOTS:
    // Answers (v output, o session), in that order.
    void OpenSession(const QString& algorithm, const QDBusVariant& input) {
        Q_UNUSED(input);
        EXPECT_EQ(algorithm, "plain");
        setDelayedReply(true);
        connection().send(message().createReply({QVariant::fromValue(QDBusVariant(QString())),
                                                 QVariant::fromValue(QDBusObjectPath("/org/freedesktop/secrets/session/1"))}));
    }
    QList<QDBusObjectPath> SearchItems(const QMap<QString, QString>& attributes, QList<QDBusObjectPath>& lockedItems) {
        QList<QDBusObjectPath> found;
        for (const auto& [path, item] : items) {
            if (item.attributes == attributes) {
                (locked ? lockedItems : found).append(QDBusObjectPath(path));
            }
        }
        return found;
    }
    QList<QDBusObjectPath> Unlock(const QList<QDBusObjectPath>&, QDBusObjectPath& prompt) {
        prompt = QDBusObjectPath("/org/freedesktop/secrets/prompt/1");
        return {};
    }
    SecretMap GetSecrets(const QList<QDBusObjectPath>& paths, const QDBusObjectPath& session) {
        SecretMap secrets;
        for (const QDBusObjectPath& path : paths) {
            secrets.insert(path, SecretServiceSecret{session, {}, items.at(path.path()).value, "text/plain"});
        }
        return secrets;
    }

public:
    // The default collection's CreateItem.
    QDBusObjectPath create(const QVariantMap& properties, const SecretServiceSecret& secret, bool replace) {
        const StringMap attributes = qdbus_cast<StringMap>(properties.value("org.freedesktop.Secret.Item.Attributes"));
        for (auto& [path, item] : items) {
            if (replace && item.attributes == attributes) {
                item.value = secret.value;
                return QDBusObjectPath(path);
            }
        }
        const QString path = QStringLiteral("/org/freedesktop/secrets/collection/login/%1").arg(++next_);
        items[path] = StoredItem{attributes, properties.value("org.freedesktop.Secret.Item.Label").toString(), secret.value};
        objects_.push_back(std::make_unique<FakeItem>(items, path));
        bus_.registerObject(path, objects_.back().get(), QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection bus_;
    int next_ = 0;
    std::vector<std::unique_ptr<FakeItem>> objects_;
};

class FakeCollection : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Collection")

public:
    explicit FakeCollection(FakeSecretService& service) : service_(service) {}

public Q_SLOTS:
    QDBusObjectPath CreateItem(const QVariantMap& properties, const plumloft::SecretServiceSecret& secret, bool replace,
                               QDBusObjectPath& prompt) {
        prompt = QDBusObjectPath("/");
        return service_.create(properties, secret, replace);
    }

private:
    FakeSecretService& service_;
};

class SecretServiceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = testing::PrivateSessionBus::missingDaemon()) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(bus_.start(&error)) << error.toStdString();
        registerSecretServiceTypes();
    }
    // Qt keeps a named connection for the whole process: the next test's bus is another one.
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("secret-client")); }
    void offerService() {
        QDBusConnection service = bus_.connection();
        service_ = std::make_unique<FakeSecretService>(service);
        collection_ = std::make_unique<FakeCollection>(*service_);
        ASSERT_TRUE(service.registerObject("/org/freedesktop/secrets", service_.get(), QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerObject("/org/freedesktop/secrets/aliases/default", collection_.get(),
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService("org.freedesktop.secrets"));
    }
    // The store blocks on its calls, as on the worker threads that use it; the service answers on this thread.
    template <typename F>
    auto onWorker(F call) {
        auto result = std::async(std::launch::async, call);
        while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            QCoreApplication::processEvents();
        }
        return result.get();
    }
    QDBusConnection client() { return QDBusConnection::connectToBus(bus_.address(), "secret-client"); }

    testing::PrivateSessionBus bus_;
    std::unique_ptr<FakeSecretService> service_;
    std::unique_ptr<FakeCollection> collection_;
};

TEST_F(SecretServiceStoreTest, SecretsAreWrittenReplacedReadAndRemovedInTheKeyring) {
    offerService();
    std::unique_ptr<SecretStore> store = onWorker([this] { return makeSecretServiceStore(client()); });
    ASSERT_TRUE(store);
    ASSERT_TRUE(onWorker([&] { return store->write("cloudAuth.session", "first"); }).ok());
    ASSERT_TRUE(onWorker([&] { return store->write("cloudAuth.session", "second"); }).ok());
    ASSERT_EQ(service_->items.size(), 1u) << "written again, not added twice";
    const StoredItem& item = service_->items.begin()->second;
    EXPECT_EQ(item.attributes, (StringMap{{"application", "plumloft"}, {"key", "cloudAuth.session"}}));
    EXPECT_EQ(item.label, "PlumLoft");

    const auto read = onWorker([&] { return store->read("cloudAuth.session"); });
    ASSERT_TRUE(read.ok()) << read.error().description.toStdString();
    EXPECT_EQ(read.value(), QStringLiteral("second"));
    EXPECT_EQ(onWorker([&] { return store->read("other"); }).value(), std::nullopt);

    ASSERT_TRUE(onWorker([&] { return store->remove("cloudAuth.session"); }).ok());
    EXPECT_TRUE(service_->items.empty());
    EXPECT_EQ(onWorker([&] { return store->read("cloudAuth.session"); }).value(), std::nullopt);

    ASSERT_TRUE(onWorker([&] { return store->write("cloudAuth.session", "third"); }).ok());
    service_->locked = true;
    const auto locked = onWorker([&] { return store->read("cloudAuth.session"); });
    ASSERT_FALSE(locked.ok()) << "a locked keyring is an error, never a prompt";
}

TEST_F(SecretServiceStoreTest, WithoutASecretServiceThereIsNoKeyringStore) {
    EXPECT_FALSE(onWorker([this] { return makeSecretServiceStore(client()); }));
}

}  // namespace
}  // namespace plumloft

#include "secret_service_store_test.moc"
