#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/native-messaging/extension_presence.h"

namespace plumloft {

// What the native host does with the messages of one browser connection, apart from the pipes.
//
//   {"type":"getSecret"}                                  -> {"type":"secret","secret": hex}
//                                                          | {"type":"noSecret"} while the app has never run
//   {"type":"presence","profile": id,"version": v,
//    "handshake": true}                                   -> {"type":"presenceRecorded"}
//
// Anything else ends the connection: the extension is ours and never sends it.
class NativeHostSession {
public:
    struct Caller {
        bool firefox = false;
        QString extensionId;
    };

    struct Settings {
        QStringList chromiumExtensionIds;
        QStringList firefoxExtensionIds;
        QString secretPath;
        QString presenceDirectory;
        QString browser;  // from the parent process; empty when unknown
        qint64 hostPid = 0;
        QString bootId;
    };

    // Who started the host, from its arguments: Chromium browsers pass the caller's origin, Firefox the
    // manifest's path and the add-on's id. Nothing when the caller is not one of our extensions; `why` says so.
    static std::optional<Caller> callerOf(const QStringList& arguments, const Settings& settings, QString* why);
    // Our name for a browser's program file ("chromium", "google-chrome", "firefox-esr", ...); empty when unknown.
    static QString browserOfProgram(const QString& programPath);

    NativeHostSession(Settings settings, Caller caller);
    ~NativeHostSession();
    NativeHostSession(const NativeHostSession&) = delete;
    NativeHostSession& operator=(const NativeHostSession&) = delete;

    // The reply to a message; nothing, with `failure()` set, when the connection must end.
    std::optional<QJsonObject> handle(const QJsonObject& message);
    const QString& failure() const { return failure_; }
    // The browser closed the pipe (the extension was disabled or removed, or the browser quit).
    void end();

private:
    std::optional<QJsonObject> fail(const QString& why);

    Settings settings_;
    Caller caller_;
    std::optional<ExtensionPresence> presence_;
    QString failure_;
};

}  // namespace plumloft
