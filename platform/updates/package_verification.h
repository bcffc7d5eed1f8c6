#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace plumloft {

struct UpdateFeedEntry;

// Whether `signature` is the Ed25519 signature of `message` by the holder of `publicKey` (32 raw bytes).
bool verifyEd25519(const QByteArray& publicKey, QByteArrayView message, const QByteArray& signature);
// The public key of a setting: 32 bytes in base64 or in 64 hexadecimal digits; absent when it is neither.
std::optional<QByteArray> parseEd25519PublicKey(const QString& text);

// Checks a downloaded package against its feed entry: its size, its SHA-256 and its signature. The reason it
// is refused, or none when it may be unpacked.
std::optional<QString> verifyUpdatePackage(QByteArrayView package, const UpdateFeedEntry& entry, const QByteArray& publicKey);
// The same for a package downloaded to a file; the file is mapped, not read into memory.
std::optional<QString> verifyUpdatePackageFile(const QString& path, const UpdateFeedEntry& entry, const QByteArray& publicKey);

}  // namespace plumloft
