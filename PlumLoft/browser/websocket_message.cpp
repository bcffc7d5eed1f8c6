#include "PlumLoft/browser/websocket_message.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "platform/foundation/json.h"

namespace plumloft {
namespace {

// Present and not null.
bool has(const QJsonObject& object, const QString& key) {
    const auto it = object.constFind(key);
    return it != object.constEnd() && !it->isNull() && !it->isUndefined();
}

bool readOptionalString(const QJsonObject& object, const QString& key, std::optional<QString>& out, QString& error) {
    if (!has(object, key)) {
        return true;
    }
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        error = QStringLiteral("\"%1\" is not a string").arg(key);
        return false;
    }
    out = value.toString();
    return true;
}

bool isIdentifierCharacter(QChar c, bool first) {
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    return letter || (!first && c >= u'0' && c <= u'9');
}

}  // namespace

std::optional<WebsocketMessage> WebsocketMessage::parse(const QByteArray& text, QString* error) {
    const auto object = json::parseObject(text, error);
    return object ? fromJson(*object, error) : std::nullopt;
}

std::optional<WebsocketMessage> WebsocketMessage::fromJson(const QJsonObject& object, QString* error) {
    QString problem;
    const auto fail = [&](const QString& message) -> std::optional<WebsocketMessage> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    WebsocketMessage message;
    if (!has(object, QStringLiteral("type"))) {
        return fail(QStringLiteral("\"type\" is missing"));
    }
    if (!object.value(QStringLiteral("type")).isString()) {
        return fail(QStringLiteral("\"type\" is not a string"));
    }
    message.type = object.value(QStringLiteral("type")).toString();
    if (!readOptionalString(object, QStringLiteral("url"), message.url, problem) ||
        !readOptionalString(object, QStringLiteral("event"), message.event, problem)) {
        return fail(problem);
    }
    if (has(object, QStringLiteral("eventData"))) {
        const QJsonValue data = object.value(QStringLiteral("eventData"));
        if (!data.isObject()) {
            return fail(QStringLiteral("\"eventData\" is not an object"));
        }
        std::map<QString, QString> properties;
        const QJsonObject dataObject = data.toObject();
        for (auto it = dataObject.constBegin(); it != dataObject.constEnd(); ++it) {
            if (!it->isString()) {
                return fail(QStringLiteral("\"eventData.%1\" is not a string").arg(it.key()));
            }
            properties.emplace(it.key(), it->toString());
        }
        message.eventData = std::move(properties);
    }
    return message;
}

namespace WebsocketPayloads {

QByteArray accessible(const QString& url) {
    return QJsonDocument(QJsonObject{{QStringLiteral("isAccessible"), true}, {QStringLiteral("url"), url}})
        .toJson(QJsonDocument::Compact);
}

QByteArray refreshConfig() {
    return QByteArrayLiteral("{\"shouldRefreshConfig\":true}");
}

QByteArray scheduleInactive() {
    return QByteArrayLiteral("{\"blockScheduleIsInactive\":true}");
}

}  // namespace WebsocketPayloads

namespace RelayedEventLimits {

std::optional<QString> refusal(const QString& event, const std::map<QString, QString>& properties) {
    if (event.isEmpty() || event.size() > kMaxNameLength) {
        return QStringLiteral("the event name must have 1 to %1 characters").arg(kMaxNameLength);
    }
    for (qsizetype i = 0; i < event.size(); ++i) {
        if (!isIdentifierCharacter(event[i], i == 0)) {
            return QStringLiteral("the event name is not an identifier");
        }
    }
    if (properties.size() > static_cast<size_t>(kMaxPropertyCount)) {
        return QStringLiteral("more than %1 properties").arg(kMaxPropertyCount);
    }
    for (const auto& [name, value] : properties) {
        if (name.isEmpty() || name.size() > kMaxPropertyNameLength) {
            return QStringLiteral("a property name must have 1 to %1 characters").arg(kMaxPropertyNameLength);
        }
        if (value.toUtf8().size() > kMaxPropertyValueBytes) {
            return QStringLiteral("a property value is longer than %1 bytes").arg(kMaxPropertyValueBytes);
        }
    }
    return std::nullopt;
}

}  // namespace RelayedEventLimits
}  // namespace plumloft
