#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/cloud/cloud_error.h"

namespace plumloft {

// Where secrets (the sign-in's refresh token) are kept between launches. Thread-safe.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual CloudResult<std::optional<QString>> read(const QString& key) = 0;
    virtual CloudStatus write(const QString& key, const QString& value) = 0;
    virtual CloudStatus remove(const QString& key) = 0;
    // For the log: "the Secret Service" or "a file only the user can read".
    virtual QString description() const = 0;
};

// A JSON file that only the user can read or write (mode 0600), written atomically.
std::unique_ptr<SecretStore> makeFileSecretStore(const QString& path);

}  // namespace plumloft
