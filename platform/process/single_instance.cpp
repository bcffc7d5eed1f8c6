#include "platform/process/single_instance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

constexpr int kConnectTimeoutMs = 2000;
// "reopen " and a process id or "-", then a line feed: anything longer is not ours.
constexpr qint64 kLongestRequest = 40;
const QByteArray kRequestVerb = QByteArrayLiteral("reopen ");

bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::getuid();
}

std::optional<ProcessId> parsePid(const QByteArray& text) {
    bool ok = false;
    const ProcessId pid = text.toLongLong(&ok);
    return ok && pid > 0 ? std::optional<ProcessId>(pid) : std::nullopt;
}

}  // namespace

SingleInstance::SingleInstance(const QString& directory) {
    const QString base = directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : directory;
    lockPath_ = base + QStringLiteral("/plumloft.lock");
    socketPath_ = base + QStringLiteral("/plumloft.socket");
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::claim() {
    if (!QDir().mkpath(QFileInfo(lockPath_).path())) {
        log(LogCategory::APP, QStringLiteral("Single instance: no runtime directory, running without the check"));
        return Role::unavailable;
    }
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // Only a lock whose process is gone is stale, however long an instance runs.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        const QLockFile::LockError error = lock_->error();
        lock_.reset();
        if (error == QLockFile::LockFailedError) {
            return Role::secondary;
        }
        log(LogCategory::APP, QStringLiteral("Single instance: cannot write %1, running without the check").arg(lockPath_));
        return Role::unavailable;
    }
    // A socket file left by an instance that crashed would block listening.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(socketPath_)) {
        QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { acceptConnections(); });
    } else {
        log(LogCategory::APP, QStringLiteral("Single instance: cannot listen for reopen requests: ") + server_->errorString());
        server_.reset();
    }
    return Role::primary;
}

bool SingleInstance::sendReopenRequest(std::optional<ProcessId> opener) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        log(LogCategory::APP, QStringLiteral("Single instance: the running instance did not answer: ") + socket.errorString());
        return false;
    }
    socket.write(kRequestVerb + (opener ? QByteArray::number(*opener) : QByteArrayLiteral("-")) + '\n');
    const bool written = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return written;
}

void SingleInstance::setReopenHandler(std::function<void(std::optional<ProcessId>)> handler) {
    handler_ = std::move(handler);
}

std::optional<ProcessId> SingleInstance::openerFromEnvironment() {
    return parsePid(qgetenv(Processes::kOpenerProcessIdVariable));
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestRequest) {
                    socket->abort();
                }
                return;
            }
            const QByteArray line = socket->readLine(kLongestRequest + 1).trimmed();
            socket->disconnectFromServer();
            if (!line.startsWith(kRequestVerb)) {
                return;
            }
            if (handler_) {
                handler_(parsePid(line.mid(kRequestVerb.size())));
            }
        });
    }
}

}  // namespace plumloft
