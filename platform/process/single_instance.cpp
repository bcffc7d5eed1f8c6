#include "platform/process/single_instance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <algorithm>

#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

constexpr int kConnectTimeoutMs = 2000;
// Opening the main window for the first time builds all its screens: the answer may take a few seconds.
constexpr int kCommandAnswerTimeoutMs = 15000;
// "reopen " and a process id or "-", or "command ", a name and an activation token or "-", then a line feed:
// anything longer is not ours.
constexpr qint64 kLongestRequest = 512;
constexpr qsizetype kLongestToken = 400;
const QByteArray kRequestVerb = QByteArrayLiteral("reopen ");
const QByteArray kCommandVerb = QByteArrayLiteral("command ");
const QByteArray kDoneAnswer = QByteArrayLiteral("done");
const QByteArray kRefusedAnswer = QByteArrayLiteral("refused");

struct CommandName {
    SingleInstance::Command command;
    QByteArray name;
};
const CommandName kCommandNames[] = {
    {SingleInstance::Command::showWindow, QByteArrayLiteral("show-window")},
    {SingleInstance::Command::quit, QByteArrayLiteral("quit")},
};

QByteArray nameOf(SingleInstance::Command command) {
    for (const CommandName& entry : kCommandNames) {
        if (entry.command == command) {
            return entry.name;
        }
    }
    return {};
}

std::optional<SingleInstance::Command> commandNamed(const QByteArray& name) {
    for (const CommandName& entry : kCommandNames) {
        if (entry.name == name) {
            return entry.command;
        }
    }
    return std::nullopt;
}

// Activation tokens are opaque printable words; anything else (spaces, control characters) would break the line
// format or is not a token, and is not passed on.
bool isUsableToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > kLongestToken) {
        return false;
    }
    return std::all_of(token.begin(), token.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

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

SingleInstance::CommandResult SingleInstance::sendCommand(Command command, const QString& activationToken) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return CommandResult::notRunning;
    }
    const QByteArray token = activationToken.toLatin1();
    socket.write(kCommandVerb + nameOf(command) + ' ' + (isUsableToken(token) ? token : QByteArrayLiteral("-")) + '\n');
    if (!socket.waitForBytesWritten(kConnectTimeoutMs)) {
        return CommandResult::noAnswer;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kCommandAnswerTimeoutMs)) {
            return CommandResult::noAnswer;
        }
    }
    const QByteArray answer = socket.readLine(kLongestRequest).trimmed();
    socket.disconnectFromServer();
    if (answer == kDoneAnswer) {
        return CommandResult::done;
    }
    return answer == kRefusedAnswer ? CommandResult::refused : CommandResult::noAnswer;
}

void SingleInstance::setCommandHandler(std::function<bool(Command, const QString&)> handler) {
    commandHandler_ = std::move(handler);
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
            handleLine(*socket, socket->readLine(kLongestRequest + 1).trimmed());
        });
    }
}

void SingleInstance::handleLine(QLocalSocket& socket, const QByteArray& line) {
    if (line.startsWith(kRequestVerb)) {
        socket.disconnectFromServer();
        if (handler_) {
            handler_(parsePid(line.mid(kRequestVerb.size())));
        }
        return;
    }
    const QList<QByteArray> words =
        line.startsWith(kCommandVerb) ? line.mid(kCommandVerb.size()).split(' ') : QList<QByteArray>();
    const std::optional<Command> command = words.size() == 2 ? commandNamed(words[0]) : std::nullopt;
    if (!command) {
        socket.disconnectFromServer();
        return;
    }
    const QString token = words[1] != "-" && isUsableToken(words[1]) ? QString::fromLatin1(words[1]) : QString();
    const bool acted = commandHandler_ && commandHandler_(*command, token);
    log(LogCategory::APP, QStringLiteral("Command from the command line: %1, %2")
                              .arg(QString::fromLatin1(words[0]), acted ? QStringLiteral("done") : QStringLiteral("refused")));
    socket.write((acted ? kDoneAnswer : kRefusedAnswer) + '\n');
    socket.flush();
    socket.disconnectFromServer();
}

}  // namespace plumloft
