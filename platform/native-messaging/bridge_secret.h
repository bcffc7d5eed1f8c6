#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace plumloft::BridgeSecret {

// The key the app and its browser extension prove to each other over the local socket. Another user on this
// computer can open the socket but cannot read this file, so cannot prove it.
inline constexpr qsizetype kSecretBytes = 32;

// <config home>/PlumLoft/bridge-secret: the app and the native host find it under the same environment.
QString defaultPath();

// The app's side: the secret at `path`, made (random, 0600) when missing. A file that is readable by others,
// owned by someone else or of the wrong size is not trusted: it is replaced by a fresh secret.
std::optional<QByteArray> ensure(const QString& path, QString* error = nullptr);

// The host's side: the secret at `path`, only when the file is ours, 0600 and well formed. It never makes one:
// a missing secret means the app has not run yet.
std::optional<QByteArray> read(const QString& path, QString* error = nullptr);

}  // namespace plumloft::BridgeSecret
