#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "platform/cloud/cloud_error.h"

namespace plumloft {

class CloudAuth;
class DocumentDatabase;

// The errors of storage, functions and remote configuration: domain kCloudServiceErrorDomain.
enum class CloudServiceErrorCode {
    notConfigured = 1,
    network = 2,
    refused = 3,
    malformedAnswer = 4,
    unauthenticated = 5,
    // A create-only upload found the object already there.
    alreadyExists = 6,
};
inline constexpr char kCloudServiceErrorDomain[] = "CloudService";
CloudError cloudServiceError(CloudServiceErrorCode code, const QString& detail = {});

// Whether an upload may replace an object already stored under its path.
enum class StorageWrite { replace, createOnly };

// File storage: data uploaded to a path of the project's bucket, and the address it can be downloaded from.
class CloudStorage {
public:
    virtual ~CloudStorage() = default;
    // Completes on the main run loop with the download address of the stored file. A create-only upload to a
    // path that is taken fails with `alreadyExists` and leaves the stored object as it was.
    virtual void putData(const QString& path, const QByteArray& data, const QString& contentType, StorageWrite write,
                         std::function<void(CloudResult<QUrl>)> completion) = 0;
};

// HTTPS functions of the project: a JSON body posted to "<host>/<name>", its JSON answer back.
class CloudFunctions {
public:
    virtual ~CloudFunctions() = default;
    virtual void call(const QString& name, const QJsonValue& body, std::function<void(CloudResult<QJsonValue>)> completion) = 0;
};

// Values the project sets remotely, over in-app defaults. Values fetched are active only after activation;
// the activated ones are kept for the next launch.
class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;
    virtual void setDefaults(const QVariantMap& defaults) = 0;
    // Fetches and activates; completes on the main run loop.
    virtual void fetchAndActivate(std::function<void(CloudStatus)> completion) = 0;
    // The activated value, else the default, else false / empty.
    virtual bool boolValue(const QString& key) const = 0;
    virtual QString stringValue(const QString& key) const = 0;
};

// Proves to the cloud services that requests come from the genuine application.
class AppAttestation {
public:
    virtual ~AppAttestation() = default;
    virtual bool isAvailable() const = 0;
    virtual void start() = 0;
};

// No attestation provider exists on this platform: says so once in the log, attests nothing.
std::unique_ptr<AppAttestation> makeUnavailableAppAttestation();

// The cloud services of the process. Every member is usable: without a configured project they fail with
// "not configured" and the remote configuration answers its defaults.
struct CloudServices {
    bool configured = false;
    // Kept first so that it outlives the clients that send through it.
    std::shared_ptr<class HttpClient> http;
    std::shared_ptr<CloudAuth> auth;
    std::shared_ptr<DocumentDatabase> database;
    std::shared_ptr<CloudStorage> storage;
    std::shared_ptr<CloudFunctions> functions;
    std::shared_ptr<RemoteConfig> remoteConfig;
    std::shared_ptr<AppAttestation> attestation;

    // The services in use: unconfigured ones until start-up or a test installs others.
    static CloudServices& shared();
    static void setShared(CloudServices* services);
    static CloudServices unconfigured();
};

// The database of the process's cloud services as they stand at each call: a process-wide object made before
// start-up configured the cloud still reaches the configured database afterwards.
std::shared_ptr<DocumentDatabase> makeProcessDocumentDatabase();

}  // namespace plumloft
