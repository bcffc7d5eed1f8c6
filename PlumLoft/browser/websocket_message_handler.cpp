#include "PlumLoft/browser/websocket_message_handler.h"

#include <QVariantMap>

#include "PlumLoft/browser/address_redaction.h"
#include "PlumLoft/browser/browser_notifications.h"
#include "PlumLoft/browser/console_trace.h"
#include "PlumLoft/browser/site_blocker_engine.h"
#include "PlumLoft/browser/websocket_message.h"
#include "platform/analytics/logger.h"
#include "platform/browser-bridge/extension_browser_scripting.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

WebSocketMessageHandler::WebSocketMessageHandler(NotificationCenter& center) : center_(center) {}

std::optional<QByteArray> WebSocketMessageHandler::handle(uint64_t connection, const QByteArray& text, bool fromBridge) {
    QString error;
    const auto object = json::parseObject(text, &error);
    if (object && BridgeProtocol::isBridgeType(object->value(QStringLiteral("type")).toString())) {
        if (!fromBridge || !bridge_) {
            log(LogCategory::APP,
                QStringLiteral("Refused a browser-bridge message from a connection that is not PlumLoft's extension"));
            return std::nullopt;
        }
        bridge_->messageReceived(connection, *object);
        return std::nullopt;
    }
    ConsoleTrace::writeLazily([&] { return QStringLiteral("🔌 [WebSocket] Received message (%1 bytes)").arg(text.size()); });
    const auto message = object ? WebsocketMessage::fromJson(*object, &error) : std::nullopt;
    if (!message) {
        ConsoleTrace::write(QStringLiteral("❌ [WebSocket] Error decoding JSON: ") + error);
        return std::nullopt;
    }
    ConsoleTrace::writeLazily([&] {
        return QStringLiteral("🔌 [WebSocket] Parsed message: type ") + message->type + QStringLiteral(", url ") +
               (message->url ? withoutQueryAndFragment(*message->url) : QStringLiteral("none"));
    });
    if (!message->url) {
        ConsoleTrace::write(QStringLiteral("❌ [WebSocket] Missing 'url' for ") + message->type);
        return std::nullopt;
    }
    const QString& url = *message->url;
    const QString shownUrl = withoutQueryAndFragment(url);

    if (message->type == QLatin1String("getConfig")) {
        const auto reply = getConfig(connection, url);
        ConsoleTrace::writeLazily([&] {
            return QStringLiteral("🔌 [WebSocket] Sent getConfig response: ") +
                   QString::fromUtf8(reply->startsWith("{\"isAccessible\"") ? WebsocketPayloads::accessible(shownUrl) : *reply);
        });
        return reply;
    }
    if (message->type == QLatin1String("unlockPressed")) {
        unlockPressed(connection, url);
        return std::nullopt;
    }
    if (message->type == QLatin1String("logEvent")) {
        if (!message->event) {
            return std::nullopt;
        }
        const std::map<QString, QString> properties = message->eventData.value_or(std::map<QString, QString>{});
        if (const auto refusal = RelayedEventLimits::refusal(*message->event, properties)) {
            log(LogCategory::APP, QStringLiteral("Refused a relayed analytics event: ") + *refusal);
            return std::nullopt;
        }
        QVariantMap eventProperties;
        for (const auto& [key, value] : properties) {
            eventProperties.insert(key, value);
        }
        Logger::logEvent(*message->event, redactedLogProperties(eventProperties), true);
        return std::nullopt;
    }
    if (message->type == QLatin1String("closeTab")) {
        ConsoleTrace::write(QStringLiteral("🗂️ [WebSocket] Processing closeTab for: '") + shownUrl + QLatin1Char('\''));
        center_.post(QString::fromLatin1(BrowserNotifications::websiteCloseTab),
                     {{QString::fromLatin1(BrowserNotifications::urlKey), url}});
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QByteArray> WebSocketMessageHandler::getConfig(uint64_t connection, const QString& url) {
    ConsoleTrace::writeLazily(
        [&] { return QStringLiteral("🎚️ [WebSocket] Getting pause config for URL: ") + withoutQueryAndFragment(url); });
    SiteBlockerEngine* engine = engine_.load();
    const MonotonicTime now = Clock::current().monotonicNow();
    if (engine && engine->isBlockingSuspended()) {
        ConsoleTrace::write(QStringLiteral("⏸️ [WebSocket] Blocking is temporarily disabled via Quick Disable"));
        unlockGate_.noteAnswer(connection, url, std::nullopt, now);
        return WebsocketPayloads::accessible(url);
    }
    const std::optional<PauseConfig> config = engine ? engine->blockingConfigForSite(url) : std::nullopt;
    unlockGate_.noteAnswer(connection, url, config, now);
    if (!config) {
        ConsoleTrace::writeLazily([&] {
            return QStringLiteral("✅ [WebSocket] No pause config for URL. URL is accessible: ") + withoutQueryAndFragment(url);
        });
        return WebsocketPayloads::accessible(url);
    }
    Logger::logEvent(QStringLiteral("websiteBlocked"), redactedLogProperties(config->analyticsProperties()), true);
    ConsoleTrace::write(QStringLiteral("🎚️ [WebSocket] Got pause config"));
    return config->toJsonBytes();
}

void WebSocketMessageHandler::unlockPressed(uint64_t connection, const QString& url) {
    const QString shownUrl = withoutQueryAndFragment(url);
    ConsoleTrace::write(QStringLiteral("🔓 [WebSocket] Processing unlock for: '") + shownUrl + QLatin1Char('\''));
    SiteBlockerEngine* engine = engine_.load();
    std::optional<PauseConfig> current;
    if (engine && !engine->isBlockingSuspended()) {
        current = engine->blockingConfigForSite(url);
    }
    const auto verdict = unlockGate_.check(connection, url, current, Clock::current().monotonicNow());
    if (verdict != UnlockGate::Verdict::accepted) {
        log(LogCategory::APP,
            QStringLiteral("Refused unlock for ") + shownUrl + QStringLiteral(": ") + UnlockGate::describe(verdict));
        return;
    }
    Logger::logEvent(QStringLiteral("websiteUnlocked"), {{QStringLiteral("url"), shownUrl}}, true);
    center_.post(QString::fromLatin1(BrowserNotifications::websiteUnlocked),
                 {{QString::fromLatin1(BrowserNotifications::urlKey), url}});
    ConsoleTrace::write(QStringLiteral("🔓 [WebSocket] Unlock notification posted for: '") + shownUrl + QLatin1Char('\''));
}

}  // namespace plumloft
