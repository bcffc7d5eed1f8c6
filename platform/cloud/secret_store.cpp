#include "platform/cloud/secret_store.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/private_file.h"
#include "platform/foundation/keep_aside.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString path) : path_(std::move(path)) {}

    CloudResult<std::optional<QString>> read(const QString& key) override {
        std::lock_guard lock(mutex_);
        const auto values = load();
        if (!values) {
            return values.error();
        }
        const QJsonValue value = values->value(key);
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    }

    CloudStatus write(const QString& key, const QString& value) override {
        std::lock_guard lock(mutex_);
        auto values = load();
        if (!values) {
            return values.error();
        }
        values.value().insert(key, value);
        return save(values.value());
    }

    CloudStatus remove(const QString& key) override {
        std::lock_guard lock(mutex_);
        auto values = load();
        if (!values) {
            return values.error();
        }
        if (!values->contains(key)) {
            return cloudSuccess();
        }
        values.value().remove(key);
        if (values->isEmpty()) {
            if (QFile::exists(path_) && !QFile::remove(path_)) {
                return authError(AuthErrorCode::storage, QStringLiteral("The sign-in file could not be removed."));
            }
            return cloudSuccess();
        }
        return save(values.value());
    }

    QString description() const override { return QStringLiteral("a file only the user can read"); }

private:
    CloudResult<QJsonObject> load() {
        QFile file(path_);
        if (!file.exists()) {
            return QJsonObject();
        }
        if (!file.open(QIODevice::ReadOnly)) {
            return authError(AuthErrorCode::storage, QStringLiteral("The sign-in file could not be read."));
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        file.close();
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            const QString kept = keepFileAside(path_);
            log(LogCategory::APP,
                QStringLiteral("Sign-in file %1 was unreadable (%2); kept aside as %3")
                    .arg(path_, error.errorString(), kept.isEmpty() ? QStringLiteral("(could not move it)") : kept));
            if (kept.isEmpty()) {
                return authError(AuthErrorCode::storage, QStringLiteral("The sign-in file is unreadable."));
            }
            return QJsonObject();
        }
        return document.object();
    }

    CloudStatus save(const QJsonObject& values) {
        if (!writePrivateFile(path_, QJsonDocument(values).toJson(QJsonDocument::Indented))) {
            return authError(AuthErrorCode::storage, QStringLiteral("The sign-in could not be saved."));
        }
        return cloudSuccess();
    }

    const QString path_;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<SecretStore> makeFileSecretStore(const QString& path) {
    return std::make_unique<FileSecretStore>(path);
}

}  // namespace plumloft
