#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace plumloft {

struct UpdateFeedEntry;

// Whether `signature` is the Ed25519 signature of `message` by the holder of `publicKey` (32 raw bytes).
bool verifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);
// The public key of a setting: 32 bytes in base64 or in 64 hexadecimal digits; absent when it is neither.
std::optional<QByteArray> parseEd25519PublicKey(const QString& text);

// Checks a downloaded package against its feed entry: its size, its SHA-256 and its signature. The reason it
// is refused, or none when it may be unpacked.
std::optional<QString> verifyUpdatePackage(const QByteArray& package, const UpdateFeedEntry& entry, const QByteArray& publicKey);

}  // namespace plumloft
