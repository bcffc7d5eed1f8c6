#pragma once

#include <QString>
#include <QStringList>

namespace plumloft::NativeHostRegistration {

// The bridge secret, made when missing, and this user's manifests for the host at `hostPath` in every browser
// that exists, written when missing or naming another host: the extension then reaches this installation's host
// however PlumLoft was started, from a build tree too. Each outcome is logged.
void registerForUser(const QString& hostPath, const QString& home, const QString& configHome);

// Removes this user's manifests that name `hostPath`, and answers what it removed, for uninstall's summary.
QStringList unregisterForUser(const QString& hostPath, const QString& home, const QString& configHome);

// Removes the same manifests and also those of ours whose host is gone (a purged package's, a deleted build
// tree's), which only make the browser fail to start a host; answers the paths it removed. Manifests naming
// another installation's host that is still there stay.
QStringList removeLeftoversForUser(const QString& hostPath, const QString& home, const QString& configHome);

}  // namespace plumloft::NativeHostRegistration
