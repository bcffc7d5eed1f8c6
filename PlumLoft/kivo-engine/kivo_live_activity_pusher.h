#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/cloud/cloud_error.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"

namespace plumloft {

class HttpClient;
class SerialQueue;
struct Kivo;
struct KivoFocusSession;

// A member phone that shows focus sessions as live activities: its push-to-start token and app bundle id.
struct KivoLiveActivityTarget {
    QString token;
    QString bundleId;
    bool operator==(const KivoLiveActivityTarget&) const = default;
};

// The phone of one member-device document (its id and fields) that may get a live activity at `now`: another
// device than this computer, "ios", with a token and a bundle id, at the Kivo ("inside") and seen in the last
// 300 seconds; a "lastSeen" in the future does not count.
std::optional<KivoLiveActivityTarget> liveActivityTarget(const QString& deviceId, const QVariantMap& fields,
                                                         const QString& thisDeviceId, Date now);

// Tells the members' phones at the Kivo that a focus session started here (a countdown) or stopped ("Focus is
// over."), one request per phone to the live-activity endpoint, authorised with the signed-in user's identity
// token. Off while no endpoint is set. Failures only lower the count in the log line. Main thread.
class KivoLiveActivityPusher {
public:
    using Devices = std::vector<std::pair<QString, QVariantMap>>;
    struct Environment {
        HttpClient* http = nullptr;
        // The endpoint's address; empty: pushes are off.
        QUrl endpoint;
        QString thisDeviceId;
        // Reads a Kivo's member-device documents; the error's description is logged.
        std::function<void(const QString& kivoId, std::function<void(CloudResult<Devices>)>)> fetchDevices;
        // The identity token; may block, so it is asked on `worker`.
        std::function<CloudResult<QString>()> identityToken;
        SerialQueue* worker = nullptr;
    };

    explicit KivoLiveActivityPusher(Environment environment);
    ~KivoLiveActivityPusher();

    void notify(const Kivo& kivo, const KivoFocusSession& session, bool stopped, Date now);

private:
    Environment env_;
    bool offLogged_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
