#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace plumloft {

// The remote configuration as start-up reads it: whether the cloud services are configured, a fetch at launch
// and on activation, and Boolean flags. The cloud layer installs the real source; until then (and whenever
// no project is configured) nothing is configured and every flag reads as on.
class RemoteConfigSource {
public:
    using FetchCompletion = std::function<void(std::optional<QString> error)>;

    virtual ~RemoteConfigSource() = default;

    virtual bool isConfigured() const { return false; }
    // Fetches and activates; `completion` runs on the main run loop with the error text, if any.
    virtual void fetchAndActivate(FetchCompletion completion) { completion(QStringLiteral("remote configuration is off")); }
    // The flag's fetched or in-app default value; absent when it has neither.
    virtual std::optional<bool> boolValue(const QString& /*key*/) const { return std::nullopt; }

    // True while the cloud services are not configured or the flag has neither a fetched nor a default value;
    // otherwise the flag's value.
    bool remoteConfigBool(const QString& key) const {
        if (!isConfigured()) {
            return true;
        }
        return boolValue(key).value_or(true);
    }

    // The installed source, or the one that is never configured.
    static RemoteConfigSource& shared();
    // Not owned; nullptr restores the default.
    static void setShared(RemoteConfigSource* source);
};

}  // namespace plumloft
