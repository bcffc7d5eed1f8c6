// plumloft-native-host: started by a browser for PlumLoft's extension (runtime.connectNative). It hands the
// extension the secret the app made for this user and records that the extension runs in this browser profile
// for as long as the browser keeps the pipe open. It never reaches the network and never starts the app.
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/native-messaging/bridge_secret.h"
#include "platform/native-messaging/native_host_manifest.h"
#include "platform/native-messaging/native_host_session.h"
#include "platform/native-messaging/native_message_reader.h"

namespace {

using namespace plumloft;

// Browsers keep a host's stderr in their own log; that is where a refusal is seen.
void logLine(const QString& text) {
    std::fprintf(stderr, "plumloft-native-host: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool writeAll(const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += n;
    }
    return true;
}

NativeHostSession::Settings hostSettings() {
    NativeHostSession::Settings settings;
    settings.chromiumExtensionIds = {QString::fromLatin1(BrowserSocketOrigin::bridgeExtensionID)};
    settings.firefoxExtensionIds = {QString::fromLatin1(BrowserSocketOrigin::bridgeGeckoID)};
    settings.secretPath = BridgeSecret::defaultPath();
    settings.presenceDirectory = ExtensionPresenceRecords::defaultDirectory();
    settings.browser =
        NativeHostSession::browserOfProgram(QFileInfo(QStringLiteral("/proc/%1/exe").arg(::getppid())).symLinkTarget());
    settings.hostPid = ::getpid();
    settings.bootId = ExtensionPresenceRecords::currentBootId();
    return settings;
}

// `--write-manifest chromium|firefox <host path> <file>`: the manifest an installation ships, so the ids are
// written in one place.
int writeManifest(const QStringList& arguments) {
    if (arguments.size() != 5 || (arguments[2] != QStringLiteral("chromium") && arguments[2] != QStringLiteral("firefox"))) {
        logLine(QStringLiteral("usage: --write-manifest chromium|firefox <host path> <file>"));
        return 2;
    }
    const bool chromium = arguments[2] == QStringLiteral("chromium");
    const auto settings = hostSettings();
    const QByteArray manifest =
        NativeHostManifest::manifest(chromium ? NativeHostManifest::Family::chromium : NativeHostManifest::Family::firefox,
                                     arguments[3], chromium ? settings.chromiumExtensionIds : settings.firefoxExtensionIds);
    QFile file(arguments[4]);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(manifest) != manifest.size()) {
        logLine(QStringLiteral("cannot write %1").arg(arguments[4]));
        return 1;
    }
    return 0;
}

int serve(const QStringList& arguments) {
    const auto settings = hostSettings();
    QString why;
    const auto caller = NativeHostSession::callerOf(arguments.mid(1), settings, &why);
    if (!caller) {
        logLine(QStringLiteral("refused: %1").arg(why));
        return 1;
    }
    NativeHostSession session(settings, *caller);
    NativeMessageReader reader;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            logLine(QStringLiteral("cannot read from the browser: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
            return 1;
        }
        if (n == 0) {
            reader.finish();
            session.end();
            if (reader.failed()) {
                logLine(QStringLiteral("ended: %1").arg(describe(reader.error())));
                return 1;
            }
            return 0;
        }
        reader.append(QByteArray(buffer, n));
        while (auto message = reader.next()) {
            const auto reply = session.handle(*message);
            if (!reply) {
                logLine(QStringLiteral("ended: %1").arg(session.failure()));
                return 1;
            }
            if (!writeAll(frameNativeMessage(*reply))) {
                session.end();
                logLine(QStringLiteral("ended: the browser closed the pipe"));
                return 1;
            }
        }
        if (reader.failed()) {
            session.end();
            logLine(QStringLiteral("ended: %1").arg(describe(reader.error())));
            return 1;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A browser that went away leaves a closed pipe: a write then fails with EPIPE instead of killing the host
    // before it removes its record.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && arguments[1] == QStringLiteral("--write-manifest")) {
        return writeManifest(arguments);
    }
    return serve(arguments);
}
