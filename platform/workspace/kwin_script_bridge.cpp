#include "platform/workspace/kwin_script_bridge.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "platform/foundation/locations.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

namespace {

const QString kKWinService = QStringLiteral("org.kde.KWin");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString kErrorAccessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
const QString kErrorInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kErrorUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kErrorUnknownWindow = QStringLiteral("org.plumloft.KWinBridge1.Error.UnknownWindow");

void logBridge(const QString& message) {
    log(LogCategory::APP, QStringLiteral("KWin script: ") + message);
}

// The argument types of a call, one letter each as D-Bus writes them; a number may arrive as an integer or as a
// double, as the script's engine chooses.
bool hasTypes(const QDBusMessage& message, const QList<QMetaType::Type>& types) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != types.size()) {
        return false;
    }
    for (qsizetype i = 0; i < types.size(); ++i) {
        const int actual = arguments[i].metaType().id();
        if (types[i] == QMetaType::Double) {
            if (actual != QMetaType::Int && actual != QMetaType::Double && actual != QMetaType::LongLong &&
                actual != QMetaType::UInt) {
                return false;
            }
        } else if (actual != types[i]) {
            return false;
        }
    }
    return true;
}

QString bounded(const QVariant& value) {
    return value.toString().left(KWinScriptBridge::kMaximumTextLength);
}

}  // namespace

KWinScriptBridge::KWinScriptBridge(QDBusConnection connection, Options options)
    : connection_(std::move(connection)), options_(std::move(options)) {}

KWinScriptBridge::~KWinScriptBridge() {
    *alive_ = false;
    stop();
    if (published_) {
        connection_.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

bool KWinScriptBridge::isKWinOn(const QDBusConnection& connection) {
    return connection.isConnected() && connection.interface() &&
           connection.interface()->isServiceRegistered(kKWinService).value();
}

bool KWinScriptBridge::start() {
    if (!connection_.isConnected() || !connection_.interface()) {
        logBridge(QStringLiteral("no session bus"));
        return false;
    }
    kwinOwner_ = connection_.interface()->serviceOwner(kKWinService).value();
    if (kwinOwner_.isEmpty()) {
        logBridge(QStringLiteral("KWin is not on the session bus"));
        return false;
    }
    watcher_ = std::make_unique<QDBusServiceWatcher>(kKWinService, connection_, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                     [this](const QString&, const QString&, const QString& newOwner) { handleKWinOwnerChanged(newOwner); });
    if (!published_) {
        published_ = connection_.registerVirtualObject(QString::fromLatin1(kObjectPath), this);
        if (!published_) {
            logBridge(QStringLiteral("cannot publish %1").arg(QString::fromLatin1(kObjectPath)));
            return false;
        }
    }
    return loadScript();
}

bool KWinScriptBridge::loadScript() {
    QString templatePath = options_.scriptPath;
    if (templatePath.isEmpty()) {
        const auto resources = locations::resourcesDirectory();
        if (!resources) {
            logBridge(QStringLiteral("no resources directory"));
            return false;
        }
        templatePath = *resources + QStringLiteral("/kwin-script/plumloft-bridge.js");
    }
    QFile source(templatePath);
    if (!source.open(QIODevice::ReadOnly)) {
        logBridge(QStringLiteral("cannot read %1").arg(templatePath));
        return false;
    }
    QByteArray text = source.readAll();
    text.replace("@BRIDGE_SERVICE@", connection_.baseService().toUtf8());
    const QString directory =
        options_.runtimeDirectory.isEmpty() ? qEnvironmentVariable("XDG_RUNTIME_DIR") : options_.runtimeDirectory;
    if (directory.isEmpty() || !QDir(directory).exists()) {
        logBridge(QStringLiteral("no runtime directory to hand the script to KWin"));
        return false;
    }
    // One name per process: a second PlumLoft (or a leftover of one that crashed) keeps its own script.
    scriptName_ = QStringLiteral("plumloft-bridge-%1").arg(::getpid());
    scriptFile_ = directory + QLatin1Char('/') + scriptName_ + QStringLiteral(".js");
    QSaveFile file(scriptFile_);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        logBridge(QStringLiteral("cannot write %1").arg(scriptFile_));
        return false;
    }
    QFile::setPermissions(scriptFile_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QDBusMessage load = QDBusMessage::createMethodCall(kKWinService, QStringLiteral("/Scripting"), kScriptingInterface,
                                                       QStringLiteral("loadScript"));
    load << scriptFile_ << scriptName_;
    auto* loading = new QDBusPendingCallWatcher(connection_.asyncCall(load));
    const std::weak_ptr<bool> alive = alive_;
    QObject::connect(loading, &QDBusPendingCallWatcher::finished, [this, alive, loading] {
        loading->deleteLater();
        if (alive.expired()) {
            return;
        }
        const QDBusMessage reply = loading->reply();
        const int id = reply.arguments().value(0).toInt();
        if (reply.type() != QDBusMessage::ReplyMessage || id < 0) {
            logBridge(QStringLiteral("KWin refused the script: %1").arg(reply.errorMessage()));
            disconnectScript();
            return;
        }
        // KWin 5 publishes a loaded script as /<id>, Plasma 6 as /Scripting/Script<id>: try both in that order.
        auto run = std::make_shared<std::function<void(int)>>();
        *run = [this, alive, id, run](int attempt) {
            const QString path = attempt == 0 ? QStringLiteral("/%1").arg(id) : QStringLiteral("/Scripting/Script%1").arg(id);
            const QDBusMessage call =
                QDBusMessage::createMethodCall(kKWinService, path, QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
            auto* running = new QDBusPendingCallWatcher(connection_.asyncCall(call));
            QObject::connect(running, &QDBusPendingCallWatcher::finished, [this, alive, running, run, attempt] {
                running->deleteLater();
                if (alive.expired()) {
                    return;
                }
                if (!running->isError()) {
                    logBridge(QStringLiteral("loaded and running"));
                    return;
                }
                if (attempt == 0) {
                    (*run)(1);
                    return;
                }
                logBridge(QStringLiteral("KWin did not run the script: %1").arg(running->error().message()));
                disconnectScript();
            });
        };
        (*run)(0);
    });
    return true;
}

void KWinScriptBridge::stop() {
    if (scriptName_.isEmpty()) {
        return;
    }
    answerPoll(QStringLiteral("quit"), QString());
    if (!kwinOwner_.isEmpty() && connection_.isConnected()) {
        QDBusMessage unload = QDBusMessage::createMethodCall(kKWinService, QStringLiteral("/Scripting"), kScriptingInterface,
                                                             QStringLiteral("unloadScript"));
        unload << scriptName_;
        // At quit there is no loop left to wait for an answer: the call is sent, not awaited.
        connection_.send(unload);
    }
    QFile::remove(scriptFile_);
    scriptName_.clear();
    connected_ = false;
}

void KWinScriptBridge::request(const QString& action, const QString& id) {
    if (!connected_) {
        return;
    }
    if (poll_) {
        answerPoll(action, id);
        return;
    }
    requests_.emplace_back(action, id);
}

void KWinScriptBridge::answerPoll(const QString& action, const QString& id) {
    if (!poll_) {
        return;
    }
    pollTimer_.cancel();
    connection_.send(poll_->createReply(QVariantList{action, id}));
    poll_.reset();
}

void KWinScriptBridge::handleKWinOwnerChanged(const QString& newOwner) {
    if (newOwner == kwinOwner_) {
        return;
    }
    logBridge(newOwner.isEmpty() ? QStringLiteral("KWin left the session bus")
                                 : QStringLiteral("KWin was replaced; loading the script into the new one"));
    kwinOwner_ = newOwner;
    disconnectScript();
    // A KWin that restarted (after a crash, or replaced by the user) knows nothing of the old script.
    if (!newOwner.isEmpty() && !scriptName_.isEmpty()) {
        loadScript();
    }
}

void KWinScriptBridge::disconnectScript() {
    const bool was = connected_ || !windows_.empty();
    connected_ = false;
    windows_.clear();
    active_.reset();
    requests_.clear();
    poll_.reset();
    pollTimer_.cancel();
    if (was || scriptName_.size()) {
        didDisconnect.send();
    }
}

void KWinScriptBridge::flushActive() {
    activePending_ = false;
    activeWindowChanged.send(active_);
}

QString KWinScriptBridge::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"org.plumloft.KWinBridge1\">"
        "<method name=\"Hello\"><arg name=\"version\" type=\"i\" direction=\"in\"/>"
        "<arg name=\"plasma\" type=\"s\" direction=\"in\"/></method>"
        "<method name=\"WindowAdded\"><arg name=\"id\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"resourceClass\" type=\"s\" direction=\"in\"/><arg name=\"desktopFileName\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"caption\" type=\"s\" direction=\"in\"/><arg name=\"pid\" type=\"d\" direction=\"in\"/>"
        "<arg name=\"minimized\" type=\"b\" direction=\"in\"/></method>"
        "<method name=\"WindowRemoved\"><arg name=\"id\" type=\"s\" direction=\"in\"/></method>"
        "<method name=\"WindowActivated\"><arg name=\"id\" type=\"s\" direction=\"in\"/></method>"
        "<method name=\"NextRequest\"><arg name=\"action\" type=\"s\" direction=\"out\"/>"
        "<arg name=\"id\" type=\"s\" direction=\"out\"/></method>"
        "</interface>");
}

bool KWinScriptBridge::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage) {
        return false;
    }
    auto fail = [&](const QString& name, const QString& text) {
        connection_.send(message.createErrorReply(name, text));
        return true;
    };
    if (kwinOwner_.isEmpty() || message.service() != kwinOwner_) {
        return fail(kErrorAccessDenied, QStringLiteral("Only KWin may call this interface"));
    }
    if (!message.interface().isEmpty() && message.interface() != QLatin1String(kInterface)) {
        return fail(kErrorUnknownMethod, QStringLiteral("Unknown interface %1").arg(message.interface()));
    }
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    auto ok = [&] {
        if (!message.isReplyRequired()) {
            return true;
        }
        connection_.send(message.createReply());
        return true;
    };
    if (member == QLatin1String("Hello")) {
        if (!hasTypes(message, {QMetaType::Double, QMetaType::QString})) {
            return fail(kErrorInvalidArgs, QStringLiteral("Hello takes (i version, s plasma)"));
        }
        const int version = arguments[0].toInt();
        if (version < kOldestVersion || version > kVersion) {
            logBridge(QStringLiteral("the script speaks version %1, PlumLoft %2").arg(version).arg(kVersion));
            return fail(kErrorInvalidArgs, QStringLiteral("PlumLoft speaks version %1").arg(kVersion));
        }
        scriptVersion_ = version;
        // A second Hello is the script started again: what the first one reported is stale.
        windows_.clear();
        active_.reset();
        connected_ = true;
        logBridge(QStringLiteral("connected (Plasma %1)").arg(bounded(arguments[1])));
        ok();
        didConnect.send();
        return true;
    }
    if (!connected_) {
        return fail(kErrorAccessDenied, QStringLiteral("Hello first"));
    }
    if (member == QLatin1String("WindowAdded")) {
        if (!hasTypes(message, {QMetaType::QString, QMetaType::QString, QMetaType::QString, QMetaType::QString, QMetaType::Double,
                                QMetaType::Bool})) {
            return fail(kErrorInvalidArgs,
                        QStringLiteral("WindowAdded takes (s id, s class, s desktop file, s caption, i pid, b minimized)"));
        }
        Window window{bounded(arguments[0]),
                      bounded(arguments[1]),
                      bounded(arguments[2]),
                      bounded(arguments[3]),
                      static_cast<int64_t>(arguments[4].toDouble()),
                      arguments[5].toBool()};
        if (window.id.isEmpty()) {
            return fail(kErrorInvalidArgs, QStringLiteral("A window needs an id"));
        }
        if (window.pid < 0 || window.pid > 0x7fffffff) {
            window.pid = 0;
        }
        const auto found = windows_.find(window.id);
        if (found == windows_.end() && windows_.size() >= kMaximumWindows) {
            return fail(kErrorInvalidArgs, QStringLiteral("Too many windows"));
        }
        if (found != windows_.end() && found->second == window) {
            return ok();
        }
        windows_[window.id] = window;
        ok();
        windowChanged.send(window);
        return true;
    }
    if (member == QLatin1String("WindowRemoved")) {
        if (!hasTypes(message, {QMetaType::QString})) {
            return fail(kErrorInvalidArgs, QStringLiteral("WindowRemoved takes (s id)"));
        }
        const QString id = arguments[0].toString();
        if (windows_.erase(id) == 0) {
            return ok();
        }
        if (active_ == id) {
            active_.reset();
        }
        ok();
        windowRemoved.send(id);
        return true;
    }
    if (member == QLatin1String("WindowActivated")) {
        if (!hasTypes(message, {QMetaType::QString})) {
            return fail(kErrorInvalidArgs, QStringLiteral("WindowActivated takes (s id)"));
        }
        const QString id = arguments[0].toString();
        if (!id.isEmpty() && !windows_.contains(id)) {
            return fail(kErrorUnknownWindow, QStringLiteral("No window %1").arg(id.left(64)));
        }
        active_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        ok();
        // A burst of activations is one change: what follows acts on the last.
        if (!activePending_) {
            activePending_ = true;
            const std::weak_ptr<bool> alive = alive_;
            RunLoop::main().post([this, alive] {
                if (!alive.expired()) {
                    flushActive();
                }
            });
        }
        return true;
    }
    if (member == QLatin1String("NextRequest")) {
        if (!arguments.isEmpty()) {
            return fail(kErrorInvalidArgs, QStringLiteral("NextRequest takes no arguments"));
        }
        // One poll at a time: an older one is answered empty so that its caller does not wait for nothing.
        answerPoll(QStringLiteral("none"), QString());
        message.setDelayedReply(true);
        poll_ = message;
        if (!requests_.empty()) {
            const auto [action, id] = requests_.front();
            requests_.pop_front();
            answerPoll(action, id);
            return true;
        }
        const std::weak_ptr<bool> alive = alive_;
        pollTimer_ = RunLoop::main().scheduleOnce(options_.pollHold, [this, alive] {
            if (!alive.expired()) {
                answerPoll(QStringLiteral("none"), QString());
            }
        });
        return true;
    }
    return fail(kErrorUnknownMethod, QStringLiteral("Unknown method %1").arg(member.left(64)));
}

}  // namespace plumloft
