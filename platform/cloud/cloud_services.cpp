#include "platform/cloud/cloud_services.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <mutex>

#include "platform/cloud/access_token_source.h"
#include "platform/cloud/blocking_http.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/cloud_settings.h"
#include "platform/cloud/document_database.h"
#include "platform/cloud/document_database_client.h"
#include "platform/cloud/private_file.h"
#include "platform/cloud/rest_cloud_auth.h"
#include "platform/cloud/rest_document_backend.h"
#include "platform/cloud/secret_service_store.h"
#include "platform/cloud/secret_store.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text_logger.h"
#include "platform/foundation/uuid.h"
#include "platform/network/http_client.h"

namespace plumloft {
namespace {

QString serviceText(CloudServiceErrorCode code) {
    switch (code) {
    case CloudServiceErrorCode::notConfigured:
        return QStringLiteral("The cloud is not configured.");
    case CloudServiceErrorCode::network:
        return QStringLiteral("The cloud service can't be reached. Check your connection.");
    case CloudServiceErrorCode::refused:
        return QStringLiteral("The cloud service refused the request.");
    case CloudServiceErrorCode::malformedAnswer:
        return QStringLiteral("The cloud service sent an answer that could not be read.");
    case CloudServiceErrorCode::unauthenticated:
        return QStringLiteral("You are not signed in.");
    case CloudServiceErrorCode::alreadyExists:
        return QStringLiteral("A file with that name is already stored.");
    }
    return QStringLiteral("The cloud service failed.");
}

template <typename T>
void complete(std::function<void(T)> completion, T result) {
    if (completion) {
        RunLoop::main().post(
            [completion = std::move(completion), result = std::move(result)]() mutable { completion(std::move(result)); });
    }
}

CloudError errorFor(const HttpResponse& response) {
    if (!response.hasAnswer()) {
        return cloudServiceError(CloudServiceErrorCode::network);
    }
    if (response.statusCode == 401 || response.statusCode == 403) {
        return cloudServiceError(CloudServiceErrorCode::unauthenticated);
    }
    // Only a request with a precondition gets 412; the storage's create-only uploads are the ones sent.
    if (response.statusCode == 412) {
        return cloudServiceError(CloudServiceErrorCode::alreadyExists);
    }
    if (response.statusCode >= 500) {
        return cloudServiceError(CloudServiceErrorCode::network, serviceText(CloudServiceErrorCode::network) +
                                                                     QStringLiteral(" (HTTP %1)").arg(response.statusCode));
    }
    return cloudServiceError(CloudServiceErrorCode::refused,
                             serviceText(CloudServiceErrorCode::refused) + QStringLiteral(" (HTTP %1)").arg(response.statusCode));
}

// Runs requests of one service on a worker, where the sign-in's token may be renewed first.
class WorkerService {
protected:
    WorkerService(HttpClient& http, std::shared_ptr<AccessTokenSource> tokens, std::string label)
        : http_(http), tokens_(std::move(tokens)), queue_(std::make_unique<SerialQueue>(std::move(label))) {}
    ~WorkerService() { shutDown(); }

    // Every derived destructor calls this first: queued work reads the derived members.
    void shutDown() {
        cancelled_ = true;
        queue_.reset();
    }

    // Adds the signed-in user's token under `scheme`, sends and waits.
    CloudResult<HttpResponse> send(HttpRequest request, const QByteArray& scheme) {
        if (tokens_) {
            const CloudResult<QString> token = tokens_->accessToken();
            if (!token) {
                return token.error();
            }
            if (!token->isEmpty()) {
                request.headers.append({QByteArray("Authorization"), scheme + ' ' + token->toUtf8()});
            }
        }
        HttpResponse response = sendAndWait(http_, std::move(request), cancelled_);
        if (!response.isSuccess()) {
            return errorFor(response);
        }
        return response;
    }

    HttpClient& http_;
    std::shared_ptr<AccessTokenSource> tokens_;
    std::atomic<bool> cancelled_{false};
    std::unique_ptr<SerialQueue> queue_;
};

class RestCloudStorage final : public CloudStorage, private WorkerService {
public:
    RestCloudStorage(HttpClient& http, QUrl baseUrl, QString bucket, std::shared_ptr<AccessTokenSource> tokens)
        : WorkerService(http, std::move(tokens), "com.plumloft.cloud-storage"),
          baseUrl_(std::move(baseUrl)),
          bucket_(std::move(bucket)) {}

    void putData(const QString& path, const QByteArray& data, const QString& contentType, StorageWrite write,
                 std::function<void(CloudResult<QUrl>)> completion) override {
        queue_->async([this, path, data, contentType, write, completion = std::move(completion)]() mutable {
            complete(std::move(completion), upload(path, data, contentType, write));
        });
    }

    ~RestCloudStorage() override { shutDown(); }

private:
    QByteArray objectsAddress() const { return baseUrl_.toEncoded() + "b/" + QUrl::toPercentEncoding(bucket_) + "/o"; }

    CloudResult<QUrl> upload(const QString& path, const QByteArray& data, const QString& contentType, StorageWrite write) {
        HttpRequest request;
        request.method = "POST";
        // Generation 0 means "no live object": the service refuses the upload with 412 when one exists.
        const QByteArray precondition = write == StorageWrite::createOnly ? "&ifGenerationMatch=0" : "";
        request.url = QUrl::fromEncoded(
            objectsAddress() + "?uploadType=media&name=" + QUrl::toPercentEncoding(path) + precondition, QUrl::StrictMode);
        request.headers = {{"Content-Type", contentType.toUtf8()}};
        request.body = data;
        request.timeout = 120;
        const CloudResult<HttpResponse> response = send(std::move(request), "Firebase");
        if (!response) {
            return response.error();
        }
        const QJsonObject metadata = QJsonDocument::fromJson(response->body).object();
        const QString token = metadata.value(QStringLiteral("downloadTokens")).toString().section(QLatin1Char(','), 0, 0);
        if (token.isEmpty()) {
            return cloudServiceError(CloudServiceErrorCode::malformedAnswer);
        }
        return QUrl::fromEncoded(
            objectsAddress() + '/' + QUrl::toPercentEncoding(path) + "?alt=media&token=" + QUrl::toPercentEncoding(token),
            QUrl::StrictMode);
    }

    const QUrl baseUrl_;
    const QString bucket_;
};

class HttpsCloudFunctions final : public CloudFunctions, private WorkerService {
public:
    HttpsCloudFunctions(HttpClient& http, QString host, std::shared_ptr<AccessTokenSource> tokens)
        : WorkerService(http, std::move(tokens), "com.plumloft.cloud-functions"), host_(std::move(host)) {}

    void call(const QString& name, const QJsonValue& body, std::function<void(CloudResult<QJsonValue>)> completion) override {
        queue_->async([this, name, body, completion = std::move(completion)]() mutable {
            complete(std::move(completion), run(name, body));
        });
    }

    ~HttpsCloudFunctions() override { shutDown(); }

private:
    CloudResult<QJsonValue> run(const QString& name, const QJsonValue& body) {
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(host_ + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name)));
        request.headers = {{"Content-Type", "application/json"}};
        request.body = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                      : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
        request.timeout = 60;
        const CloudResult<HttpResponse> response = send(std::move(request), "Bearer");
        if (!response) {
            return response.error();
        }
        if (response->body.trimmed().isEmpty()) {
            return QJsonValue();
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(response->body, &error);
        if (error.error != QJsonParseError::NoError) {
            return cloudServiceError(CloudServiceErrorCode::malformedAnswer);
        }
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }

    const QString host_;
};

class RestRemoteConfig final : public RemoteConfig, private WorkerService {
public:
    RestRemoteConfig(HttpClient& http, QUrl baseUrl, const CloudSettings& settings, QString cacheFile)
        : WorkerService(http, nullptr, "com.plumloft.remote-config"),
          baseUrl_(std::move(baseUrl)),
          projectId_(settings.projectId),
          apiKey_(settings.apiKey),
          appId_(settings.appId),
          cacheFile_(std::move(cacheFile)) {
        QFile file(cacheFile_);
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonObject cached = QJsonDocument::fromJson(file.readAll()).object();
            active_ = cached.value(QStringLiteral("entries")).toObject().toVariantMap();
            instanceId_ = cached.value(QStringLiteral("appInstanceId")).toString();
        }
        if (instanceId_.isEmpty()) {
            instanceId_ = uuidString(makeUuid()).toLower();
        }
    }

    void setDefaults(const QVariantMap& defaults) override {
        std::lock_guard lock(mutex_);
        defaults_ = defaults;
    }

    void fetchAndActivate(std::function<void(CloudStatus)> completion) override {
        queue_->async([this, completion = std::move(completion)]() mutable { complete(std::move(completion), fetch()); });
    }

    bool boolValue(const QString& key) const override {
        const QVariant value = valueOf(key);
        if (value.typeId() == QMetaType::Bool) {
            return value.toBool();
        }
        static const QStringList truthy{"1", "true", "t", "yes", "y", "on"};
        return truthy.contains(value.toString().trimmed().toLower());
    }

    QString stringValue(const QString& key) const override { return valueOf(key).toString(); }

    ~RestRemoteConfig() override { shutDown(); }

private:
    QVariant valueOf(const QString& key) const {
        std::lock_guard lock(mutex_);
        if (active_.contains(key)) {
            return active_.value(key);
        }
        return defaults_.value(key);
    }

    CloudStatus fetch() {
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl::fromEncoded(baseUrl_.toEncoded() + "projects/" + QUrl::toPercentEncoding(projectId_) +
                                            "/namespaces/firebase:fetch?key=" + QUrl::toPercentEncoding(apiKey_),
                                        QUrl::StrictMode);
        request.headers = {{"Content-Type", "application/json"}};
        const QJsonObject body{{QStringLiteral("appId"), appId_},
                               {QStringLiteral("appInstanceId"), instanceId_},
                               {QStringLiteral("platformVersion"), QStringLiteral("linux")}};
        request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        const CloudResult<HttpResponse> response = send(std::move(request), "Bearer");
        if (!response) {
            return response.error();
        }
        const QJsonObject answer = QJsonDocument::fromJson(response->body).object();
        const QString state = answer.value(QStringLiteral("state")).toString();
        if (state == QLatin1String("NO_CHANGE")) {
            return cloudSuccess();
        }
        if (state != QLatin1String("UPDATE") && state != QLatin1String("NO_TEMPLATE") && state != QLatin1String("EMPTY_CONFIG")) {
            return cloudServiceError(CloudServiceErrorCode::malformedAnswer);
        }
        const QJsonObject entries = answer.value(QStringLiteral("entries")).toObject();
        {
            std::lock_guard lock(mutex_);
            active_ = entries.toVariantMap();
        }
        const QJsonObject cache{{QStringLiteral("entries"), entries}, {QStringLiteral("appInstanceId"), instanceId_}};
        if (!writePrivateFile(cacheFile_, QJsonDocument(cache).toJson(QJsonDocument::Indented))) {
            log(LogCategory::NET, QStringLiteral("Remote config could not be kept for the next launch"));
        }
        return cloudSuccess();
    }

    const QUrl baseUrl_;
    const QString projectId_;
    const QString apiKey_;
    const QString appId_;
    const QString cacheFile_;
    QString instanceId_;
    mutable std::mutex mutex_;
    QVariantMap defaults_;
    QVariantMap active_;
};

class UnconfiguredStorage final : public CloudStorage {
public:
    void putData(const QString&, const QByteArray&, const QString&, StorageWrite,
                 std::function<void(CloudResult<QUrl>)> completion) override {
        complete(std::move(completion), CloudResult<QUrl>(cloudServiceError(CloudServiceErrorCode::notConfigured)));
    }
};

class UnconfiguredFunctions final : public CloudFunctions {
public:
    void call(const QString&, const QJsonValue&, std::function<void(CloudResult<QJsonValue>)> completion) override {
        complete(std::move(completion), CloudResult<QJsonValue>(cloudServiceError(CloudServiceErrorCode::notConfigured)));
    }
};

// Answers the in-app defaults; a fetch fails as not configured.
class DefaultsRemoteConfig final : public RemoteConfig {
public:
    void setDefaults(const QVariantMap& defaults) override {
        std::lock_guard lock(mutex_);
        defaults_ = defaults;
    }
    void fetchAndActivate(std::function<void(CloudStatus)> completion) override {
        complete(std::move(completion), CloudStatus(cloudServiceError(CloudServiceErrorCode::notConfigured)));
    }
    bool boolValue(const QString& key) const override {
        std::lock_guard lock(mutex_);
        return defaults_.value(key).toBool();
    }
    QString stringValue(const QString& key) const override {
        std::lock_guard lock(mutex_);
        return defaults_.value(key).toString();
    }

private:
    mutable std::mutex mutex_;
    QVariantMap defaults_;
};

class UnconfiguredAuth final : public CloudAuth {
public:
    std::optional<AuthUser> currentUser() const override { return std::nullopt; }
    void signIn(const AuthCredential&, SignInCompletion completion) override {
        RunLoop::main().post(
            [completion = std::move(completion)] { completion(std::nullopt, authError(AuthErrorCode::notConfigured)); });
    }
    CloudStatus signOut() override { return cloudSuccess(); }
};

class UnavailableAppAttestation final : public AppAttestation {
public:
    bool isAvailable() const override { return false; }
    void start() override {
        logOnce(LogCategory::APP, QStringLiteral("appAttestationUnavailable"),
                QStringLiteral("App attestation is unavailable on this system"));
    }
};

std::atomic<CloudServices*> g_shared{nullptr};

QUrl orDefault(const QUrl& url, const char* fallback) {
    return url.isEmpty() ? QUrl(QString::fromLatin1(fallback)) : url;
}

QUrl urlSetting(const char* name) {
    return QUrl(serviceSetting(QString::fromLatin1(name)));
}

}  // namespace

CloudError cloudServiceError(CloudServiceErrorCode code, const QString& detail) {
    return CloudError{QString::fromLatin1(kCloudServiceErrorDomain), int(code), detail.isEmpty() ? serviceText(code) : detail};
}

std::unique_ptr<AppAttestation> makeUnavailableAppAttestation() {
    return std::make_unique<UnavailableAppAttestation>();
}

CloudServices CloudServices::unconfigured() {
    CloudServices services;
    services.auth = std::make_shared<UnconfiguredAuth>();
    services.database = makeUnconfiguredDocumentDatabase();
    services.storage = std::make_shared<UnconfiguredStorage>();
    services.functions = std::make_shared<UnconfiguredFunctions>();
    services.remoteConfig = std::make_shared<DefaultsRemoteConfig>();
    services.attestation = makeUnavailableAppAttestation();
    return services;
}

CloudServices& CloudServices::shared() {
    if (CloudServices* services = g_shared.load()) {
        return *services;
    }
    static CloudServices fallback = unconfigured();
    return fallback;
}

void CloudServices::setShared(CloudServices* services) {
    g_shared.store(services);
}

namespace {

class ProcessDocumentDatabase final : public DocumentDatabase {
public:
    void getDocument(const DocumentRef& document, Completion<DocumentSnapshot> completion) override {
        current()->getDocument(document, std::move(completion));
    }
    void getDocuments(const Query& query, Completion<QuerySnapshot> completion) override {
        current()->getDocuments(query, std::move(completion));
    }
    void setData(const DocumentRef& document, const DocumentData& data, SetOptions options,
                 Completion<std::monostate> completion) override {
        current()->setData(document, data, options, std::move(completion));
    }
    void updateData(const DocumentRef& document, const DocumentData& data, Completion<std::monostate> completion) override {
        current()->updateData(document, data, std::move(completion));
    }
    void deleteDocument(const DocumentRef& document, Completion<std::monostate> completion) override {
        current()->deleteDocument(document, std::move(completion));
    }
    void runTransaction(TransactionBody body, Completion<QVariant> completion) override {
        current()->runTransaction(std::move(body), std::move(completion));
    }
    ListenerRegistration addSnapshotListener(const DocumentRef& document, DocumentListener listener) override {
        return current()->addSnapshotListener(document, std::move(listener));
    }
    ListenerRegistration addSnapshotListener(const Query& query, QueryListener listener) override {
        return current()->addSnapshotListener(query, std::move(listener));
    }

private:
    // A copy, so that the database outlives the call even if start-up swaps the services meanwhile.
    static std::shared_ptr<DocumentDatabase> current() { return CloudServices::shared().database; }
};

}  // namespace

std::shared_ptr<DocumentDatabase> makeProcessDocumentDatabase() {
    return std::make_shared<ProcessDocumentDatabase>();
}

CloudSettings CloudSettings::load() {
    CloudSettings settings;
    settings.projectId = serviceSetting(QStringLiteral("cloud_project_id"));
    settings.apiKey = serviceSetting(QStringLiteral("cloud_api_key"));
    settings.appId = serviceSetting(QStringLiteral("cloud_app_id"));
    settings.storageBucket = serviceSetting(QStringLiteral("cloud_storage_bucket"));
    settings.functionsHost = serviceSetting(QStringLiteral("cloud_functions_host"));
    settings.googleClientId = serviceSetting(QStringLiteral("google_client_id"));
    settings.googleClientSecret = serviceSetting(QStringLiteral("google_client_secret"));
    settings.appleSignInPage = serviceSetting(QStringLiteral("apple_sign_in_page"));
    settings.authDomain = serviceSetting(QStringLiteral("cloud_auth_domain"));
    settings.appleAccountHost = serviceSetting(QStringLiteral("apple_account_host"));
    settings.databaseUrl = urlSetting("cloud_database_url");
    settings.identityUrl = urlSetting("cloud_identity_url");
    settings.tokenUrl = urlSetting("cloud_token_url");
    settings.storageUrl = urlSetting("cloud_storage_url");
    settings.remoteConfigUrl = urlSetting("cloud_remote_config_url");
    settings.googleAuthUrl = urlSetting("google_auth_url");
    settings.googleTokenUrl = urlSetting("google_token_url");
    return settings;
}

std::shared_ptr<CloudStorage> makeRestCloudStorage(HttpClient& http, const QUrl& baseUrl, const QString& bucket,
                                                   std::shared_ptr<AccessTokenSource> tokens) {
    return std::make_shared<RestCloudStorage>(http, baseUrl, bucket, std::move(tokens));
}

std::shared_ptr<CloudFunctions> makeHttpsCloudFunctions(HttpClient& http, const QString& host,
                                                        std::shared_ptr<AccessTokenSource> tokens) {
    return std::make_shared<HttpsCloudFunctions>(http, host, std::move(tokens));
}

std::shared_ptr<RemoteConfig> makeRestRemoteConfig(HttpClient& http, const QUrl& baseUrl, const CloudSettings& settings,
                                                   const QString& cacheFile) {
    return std::make_shared<RestRemoteConfig>(http, baseUrl, settings, cacheFile);
}

CloudServices makeCloudServices(const CloudSettings& settings, std::shared_ptr<HttpClient> http, const QString& secretFile) {
    CloudServices services = CloudServices::unconfigured();
    if (!settings.isConfigured() || !http) {
        return services;
    }
    services.configured = true;
    services.http = http;
    RestCloudAuth::Options authOptions;
    authOptions.apiKey = settings.apiKey;
    authOptions.identityBaseUrl = orDefault(settings.identityUrl, "https://identitytoolkit.googleapis.com/v1/");
    authOptions.tokenBaseUrl = orDefault(settings.tokenUrl, "https://securetoken.googleapis.com/v1/");
    auto auth = std::make_shared<RestCloudAuth>(*http, authOptions, makeDefaultSecretStore(secretFile));
    services.auth = auth;

    RestDocumentBackend::Options databaseOptions;
    databaseOptions.baseUrl = orDefault(settings.databaseUrl, "https://firestore.googleapis.com/v1/");
    databaseOptions.projectId = settings.projectId;
    databaseOptions.apiKey = settings.apiKey;
    services.database =
        std::make_shared<DocumentDatabaseClient>(std::make_shared<RestDocumentBackend>(*http, databaseOptions, auth));
    if (!settings.storageBucket.isEmpty()) {
        services.storage = makeRestCloudStorage(
            *http, orDefault(settings.storageUrl, "https://firebasestorage.googleapis.com/v0/"), settings.storageBucket, auth);
    }
    if (!settings.functionsHost.isEmpty()) {
        services.functions = makeHttpsCloudFunctions(*http, settings.functionsHost, auth);
    }
    if (!settings.appId.isEmpty()) {
        services.remoteConfig =
            makeRestRemoteConfig(*http, orDefault(settings.remoteConfigUrl, "https://firebaseremoteconfig.googleapis.com/v1/"),
                                 settings, QFileInfo(secretFile).absolutePath() + QStringLiteral("/remote-config.json"));
    }
    return services;
}

}  // namespace plumloft
