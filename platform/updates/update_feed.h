#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace plumloft {

// One release as the update feed lists it: a JSON object
//   {"version": "1.2.0", "url": "https://…/plumloft-1.2.0.tar.gz", "size": 1234567,
//    "sha256": "<64 hex digits>", "signature": "<base64 of the 64-byte Ed25519 signature of the package>"}
// The package is a gzip-compressed tar archive of an install prefix.
struct UpdateFeedEntry {
    QString version;
    QUrl packageURL;
    qint64 size = 0;
    // The digest and the signature as raw bytes (32 and 64).
    QByteArray sha256;
    QByteArray signature;

    bool operator==(const UpdateFeedEntry&) const = default;
};

// The largest feed document and package read.
inline constexpr qint64 kMaxUpdateFeedBytes = 64 * 1024;
inline constexpr qint64 kMaxUpdatePackageBytes = 512LL * 1024 * 1024;

// Strict: every key present with its type, the version dotted numbers, the address one we fetch from, the
// size within bounds, the digest and signature of their exact lengths. Unknown keys are ignored.
std::optional<UpdateFeedEntry> parseUpdateFeed(const QByteArray& document, QString* error = nullptr);

// Dotted numeric versions ("1.10.2"); absent when either is not one. Missing parts count as 0.
std::optional<int> compareVersions(const QString& a, const QString& b);

// Updates come over HTTPS only; plain HTTP only from this machine's loopback address.
bool isAllowedUpdateURL(const QUrl& url);

}  // namespace plumloft
