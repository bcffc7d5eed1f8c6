#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace plumloft {

// What a native host knows while its browser's extension holds it open: the extension is installed and enabled
// in that browser profile right now. The host writes the record when the extension says hello and removes it
// when the browser closes the pipe, so a record on disk means "running now"; one whose host died without
// cleaning up (its process is gone, or it is from before a restart) is ignored and removed by the reader.
struct ExtensionPresence {
    QString browser;           // as the host found its parent browser: "chromium", "chrome", "brave", "edge", "firefox"
    QString profile;           // the extension's own id for its profile (random, kept in the profile's storage)
    QString extensionVersion;  // the extension's manifest version
    bool handshake = false;    // the extension speaks the authenticated handshake
    qint64 hostPid = 0;
    QString bootId;

    QByteArray toJson() const;
    static std::optional<ExtensionPresence> fromJson(const QByteArray& bytes);

    bool operator==(const ExtensionPresence&) const = default;
};

namespace ExtensionPresenceRecords {

// <config home>/PlumLoft/extension-presence: written by the host, read by the app.
QString defaultDirectory();
// This boot's id, so a record from before a restart is recognised even when its process id is reused.
QString currentBootId();

// The record's file for its browser and profile; false when it cannot be written.
bool write(const QString& directory, const ExtensionPresence& record, QString* error = nullptr);
void remove(const QString& directory, const ExtensionPresence& record);
// Every live record. `alive` says whether a process id still runs (the real check by default).
std::vector<ExtensionPresence> readLive(const QString& directory, bool (*alive)(qint64 pid) = nullptr);

}  // namespace ExtensionPresenceRecords

}  // namespace plumloft
