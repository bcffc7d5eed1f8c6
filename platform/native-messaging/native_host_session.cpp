#include "platform/native-messaging/native_host_session.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/native-messaging/bridge_secret.h"

namespace plumloft {

std::optional<NativeHostSession::Caller> NativeHostSession::callerOf(const QStringList& arguments, const Settings& settings,
                                                                     QString* why) {
    const auto refuse = [&](const QString& text) -> std::optional<Caller> {
        if (why) {
            *why = text;
        }
        return std::nullopt;
    };
    if (arguments.isEmpty()) {
        return refuse(QStringLiteral("started without a caller"));
    }
    static const QRegularExpression chromiumOrigin(QStringLiteral("^chrome-extension://([a-p]{32})/$"));
    const auto origin = chromiumOrigin.match(arguments.first());
    if (origin.hasMatch()) {
        if (!settings.chromiumExtensionIds.contains(origin.captured(1))) {
            return refuse(QStringLiteral("unknown extension origin %1").arg(arguments.first()));
        }
        return Caller{false, origin.captured(1)};
    }
    // Firefox: <manifest path> <add-on id>.
    if (arguments.size() >= 2 && arguments.first().endsWith(QStringLiteral(".json"))) {
        if (!settings.firefoxExtensionIds.contains(arguments.at(1))) {
            return refuse(QStringLiteral("unknown add-on %1").arg(arguments.at(1).left(200)));
        }
        return Caller{true, arguments.at(1)};
    }
    return refuse(QStringLiteral("unknown caller %1").arg(arguments.first().left(200)));
}

QString NativeHostSession::browserOfProgram(const QString& programPath) {
    const QString name = QFileInfo(programPath).fileName();
    struct Known {
        const char* program;
        const char* browser;
    };
    static const Known known[] = {
        {"chromium", "chromium"},   {"chrome", "chrome"},       {"google-chrome", "chrome"}, {"brave", "brave"},
        {"brave-browser", "brave"}, {"msedge", "edge"},         {"microsoft-edge", "edge"},  {"firefox", "firefox"},
        {"firefox-esr", "firefox"}, {"firefox-bin", "firefox"},
    };
    for (const Known& entry : known) {
        if (name == QLatin1String(entry.program)) {
            return QString::fromLatin1(entry.browser);
        }
    }
    return {};
}

NativeHostSession::NativeHostSession(Settings settings, Caller caller)
    : settings_(std::move(settings)), caller_(std::move(caller)) {}

NativeHostSession::~NativeHostSession() {
    end();
}

std::optional<QJsonObject> NativeHostSession::fail(const QString& why) {
    failure_ = why;
    end();
    return std::nullopt;
}

std::optional<QJsonObject> NativeHostSession::handle(const QJsonObject& message) {
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("getSecret")) {
        QString why;
        const auto secret = BridgeSecret::read(settings_.secretPath, &why);
        if (!secret) {
            return QJsonObject{{QStringLiteral("type"), QStringLiteral("noSecret")}};
        }
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("secret")},
                           {QStringLiteral("secret"), QString::fromLatin1(secret->toHex())}};
    }
    if (type == QStringLiteral("presence")) {
        static const QRegularExpression profileId(QStringLiteral("^[A-Za-z0-9-]{8,64}$"));
        static const QRegularExpression version(QStringLiteral("^[0-9]{1,5}(\\.[0-9]{1,5}){0,3}$"));
        const QString profile = message.value(QStringLiteral("profile")).toString();
        const QString extensionVersion = message.value(QStringLiteral("version")).toString();
        if (!profileId.match(profile).hasMatch() || !version.match(extensionVersion).hasMatch()) {
            return fail(QStringLiteral("a presence message without a valid profile or version"));
        }
        if (presence_ && presence_->profile != profile) {
            return fail(QStringLiteral("a connection changed its profile"));
        }
        ExtensionPresence record;
        record.browser = settings_.browser.isEmpty() ? (caller_.firefox ? QStringLiteral("firefox") : QStringLiteral("chromium"))
                                                     : settings_.browser;
        record.profile = profile;
        record.extensionVersion = extensionVersion;
        record.handshake = message.value(QStringLiteral("handshake")).toBool();
        record.hostPid = settings_.hostPid;
        record.bootId = settings_.bootId;
        QString why;
        if (!ExtensionPresenceRecords::write(settings_.presenceDirectory, record, &why)) {
            return fail(QStringLiteral("cannot record the extension's presence: %1").arg(why));
        }
        presence_ = record;
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("presenceRecorded")}};
    }
    return fail(QStringLiteral("unknown message type \"%1\"").arg(type.left(40)));
}

void NativeHostSession::end() {
    if (presence_) {
        ExtensionPresenceRecords::remove(settings_.presenceDirectory, *presence_);
        presence_.reset();
    }
}

}  // namespace plumloft
