#include "PlumLoft/kivo-engine/kivo_engine_focus_host.h"

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-engine/kivo_engine_cloud.h"
#include "PlumLoft/kivo-engine/kivo_live_activity_pusher.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

KivoEngineFocusHost::KivoEngineFocusHost(KivoMacEngine& engine, KivoEngineCloud& cloud) : engine_(engine), cloud_(cloud) {}

void KivoEngineFocusHost::setPanel(KivoFocusPanelPresenter* panel) {
    panel_ = panel;
    if (panel_ && moment_) {
        panel_->show(*moment_);
    }
}

std::vector<Kivo> KivoEngineFocusHost::kivos() const {
    return engine_.kivoList.get();
}

std::optional<Kivo> KivoEngineFocusHost::kivo(const QString& kivoId) const {
    return engine_.kivo(kivoId);
}

bool KivoEngineFocusHost::isInRange(const QString& kivoId) const {
    return engine_.isInRange(kivoId);
}

void KivoEngineFocusHost::applyFocusSession(const QString& kivoId, const KivoFocusSession& session) {
    engine_.applyFocusSession(session, kivoId);
}

std::optional<KivoFocusSession> KivoEngineFocusHost::endFocusSession(const QString& kivoId, const QString& sessionId, Date now,
                                                                     const std::optional<KivoFocusSession>& inFlight) {
    return engine_.stopFocusSession(kivoId, sessionId, now, inFlight);
}

void KivoEngineFocusHost::clearPendingFocusStop(const QString& kivoId, const QString& sessionId) {
    engine_.clearPendingFocusStop(kivoId, sessionId);
}

void KivoEngineFocusHost::showMoment(const KivoFocusMoment& moment) {
    moment_ = moment;
    if (panel_) {
        panel_->show(moment);
    } else {
        log(LogCategory::KIVO, QStringLiteral("Focus card for %1: %2").arg(moment.kivoId, moment.title));
    }
}

void KivoEngineFocusHost::hidePanel() {
    moment_.reset();
    if (panel_) {
        panel_->hide();
    }
}

bool KivoEngineFocusHost::panelShowsMoment() const {
    // The kept card is what the panel shows only until the panel takes it down on its own.
    return panel_ ? panel_->showsMoment() : moment_.has_value();
}

void KivoEngineFocusHost::dismissPanel(const QString& kivoId) {
    if (moment_ && !moment_->kivoId.isEmpty() && moment_->kivoId == kivoId) {
        hidePanel();
    }
}

std::optional<QString> KivoEngineFocusHost::socialUserId() const {
    return cloud_.socialUserId();
}

QString KivoEngineFocusHost::deviceId() const {
    return cloud_.deviceId();
}

void KivoEngineFocusHost::startFocusSession(const QString& kivoId, const KivoFocusSession& session,
                                            Completion<KivoFocusSession> completion) {
    KivoCloudService::shared().database().startFocusSession(kivoId, session, std::move(completion));
}

void KivoEngineFocusHost::stopFocusSession(const QString& kivoId, const QString& sessionId, Date endTime,
                                           Completion<bool> completion) {
    KivoCloudService::shared().database().stopFocusSession(kivoId, sessionId, endTime, std::move(completion));
}

void KivoEngineFocusHost::notifyMemberPhones(const Kivo& kivo, const KivoFocusSession& session, bool started, Date now) {
    if (pusher_) {
        pusher_->notify(kivo, session, !started, now);
    }
}

}  // namespace plumloft
