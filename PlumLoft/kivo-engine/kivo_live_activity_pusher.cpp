#include "PlumLoft/kivo-engine/kivo_live_activity_pusher.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/text_logger.h"
#include "platform/network/http_client.h"

namespace plumloft {
namespace {

constexpr TimeInterval kSeenWithin = 300;
constexpr TimeInterval kRequestTimeout = 60;
constexpr TimeInterval kStopStaleAfter = 60;
constexpr int kRelevanceScore = 90;

void logKivo(const QString& message) {
    log(LogCategory::KIVO, message);
}

QVariantMap endedContent(const Kivo& kivo, Date now) {
    return {{QStringLiteral("version"), 1},
            {QStringLiteral("revision"), 3},
            {QStringLiteral("kind"), QStringLiteral("focus")},
            {QStringLiteral("phase"), QStringLiteral("ended")},
            {QStringLiteral("title"), kivo.name},
            {QStringLiteral("body"), QStringLiteral("Focus is over.")},
            {QStringLiteral("expiresAt"), now.timeIntervalSince1970()}};
}

QByteArray requestBody(const KivoLiveActivityTarget& target, const Kivo& kivo, const KivoFocusSession& session,
                       const QVariantMap& content, bool stopped, Date now) {
    const QJsonObject source{{QStringLiteral("feature"), QStringLiteral("kivo")},
                             {QStringLiteral("subjectID"), kivo.id},
                             {QStringLiteral("detailID"), session.id}};
    const QJsonObject body{
        {QStringLiteral("pushToStartToken"), target.token},
        {QStringLiteral("bundleId"), target.bundleId},
        {QStringLiteral("attributesType"), QStringLiteral("PlumLoftActivityAttributes")},
        {QStringLiteral("activityAttributes"),
         QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                     {QStringLiteral("source"), source}}},
        {QStringLiteral("contentState"), QJsonObject::fromVariantMap(content)},
        {QStringLiteral("alertTitle"), QStringLiteral("Focus")},
        {QStringLiteral("alertBody"), stopped ? QStringLiteral("Focus is over.") : kivo.name},
        {QStringLiteral("relevanceScore"), kRelevanceScore},
        {QStringLiteral("staleDate"), stopped ? now.timeIntervalSince1970() + kStopStaleAfter : double(session.endsAt)},
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

bool delivered(const HttpResponse& response) {
    if (!response.hasAnswer()) {
        return false;
    }
    const QJsonDocument answer = QJsonDocument::fromJson(response.body);
    return answer.isObject() && answer.object().value(QStringLiteral("success")) == QJsonValue(true);
}

}  // namespace

std::optional<KivoLiveActivityTarget> liveActivityTarget(const QString& deviceId, const QVariantMap& fields,
                                                         const QString& thisDeviceId, Date now) {
    if (deviceId == thisDeviceId || fields.value(QStringLiteral("platform")) != QStringLiteral("ios")) {
        return std::nullopt;
    }
    const QVariant token = fields.value(QStringLiteral("liveActivityToken"));
    const QVariant bundle = fields.value(QStringLiteral("liveActivityBundleId"));
    if (token.typeId() != QMetaType::QString || token.toString().isEmpty() || bundle.typeId() != QMetaType::QString ||
        bundle.toString().isEmpty()) {
        return std::nullopt;
    }
    const QVariant status = fields.value(QStringLiteral("status"));
    if (status.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariantMap map = status.toMap();
    bool isNumber = false;
    const double lastSeen = map.value(QStringLiteral("lastSeen")).toDouble(&isNumber);
    const double age = now.timeIntervalSince1970() - lastSeen;
    // The phone stamps its own clock: one running a little ahead of ours still reported just now.
    if (map.value(QStringLiteral("value")) != QStringLiteral("inside") || !isNumber || age >= kSeenWithin) {
        return std::nullopt;
    }
    return KivoLiveActivityTarget{token.toString(), bundle.toString()};
}

KivoLiveActivityPusher::KivoLiveActivityPusher(Environment environment) : env_(std::move(environment)) {}

KivoLiveActivityPusher::~KivoLiveActivityPusher() {
    liveness_.invalidate();
}

void KivoLiveActivityPusher::notify(const Kivo& kivo, const KivoFocusSession& session, bool stopped, Date now) {
    if (env_.endpoint.isEmpty()) {
        if (!offLogged_) {
            offLogged_ = true;
            logKivo(QStringLiteral("Focus: live-activity pushes are off: no endpoint is set"));
        }
        return;
    }
    const QVariantMap content = stopped ? endedContent(kivo, now) : session.activityPayload(kivo.name);
    env_.fetchDevices(kivo.id, [this, alive = liveness_.watch(), kivo, session, content, stopped,
                                now](CloudResult<Devices> devices) {
        if (!alive.alive()) {
            return;
        }
        if (!devices) {
            logKivo(QStringLiteral("Focus: %1 devices not read: %2").arg(kivo.id, devices.error().description));
            return;
        }
        std::vector<QByteArray> bodies;
        for (const auto& [deviceId, fields] : devices.value()) {
            if (const auto target = liveActivityTarget(deviceId, fields, env_.thisDeviceId, now)) {
                bodies.push_back(requestBody(*target, kivo, session, content, stopped, now));
            }
        }
        const QString what = stopped ? QStringLiteral("end") : QStringLiteral("countdown");
        const QString kivoId = kivo.id;
        const auto report = [kivoId, what](int sent, size_t of) {
            logKivo(QStringLiteral("Focus: %1 %2 sent to %3 of %4 phone(s)").arg(kivoId, what).arg(sent).arg(of));
        };
        if (bodies.empty()) {
            report(0, 0);
            return;
        }
        // The token may need a refresh over the network: asked off the main thread.
        env_.worker->async([this, alive, bodies = std::move(bodies), report, tokenOf = env_.identityToken] {
            const CloudResult<QString> token = tokenOf();
            RunLoop::main().post([this, alive, bodies, report, token] {
                if (!alive.alive()) {
                    return;
                }
                if (!token) {
                    logKivo(
                        QStringLiteral("Focus: no identity token for the live-activity push: %1").arg(token.error().description));
                    report(0, bodies.size());
                    return;
                }
                auto remaining = std::make_shared<size_t>(bodies.size());
                auto sent = std::make_shared<int>(0);
                for (const QByteArray& body : bodies) {
                    HttpRequest request;
                    request.method = "POST";
                    request.url = env_.endpoint;
                    request.headers = {{"Content-Type", "application/json"},
                                       {"Authorization", "Bearer " + token.value().toUtf8()}};
                    request.body = body;
                    request.timeout = kRequestTimeout;
                    env_.http->send(std::move(request), [remaining, sent, report, total = bodies.size()](HttpResponse response) {
                        *sent += delivered(response) ? 1 : 0;
                        if (--*remaining == 0) {
                            report(*sent, total);
                        }
                    });
                }
            });
        });
    });
}

}  // namespace plumloft
