#pragma once

#include <optional>

#include "PlumLoft/kivo-engine/kivo_focus_mac.h"

namespace plumloft {

class KivoEngineCloud;
class KivoLiveActivityPusher;
class KivoMacEngine;

// Where the focus cards appear: the floating panel installs itself here; until then cards are only logged.
class KivoFocusPanelPresenter {
public:
    virtual ~KivoFocusPanelPresenter() = default;
    virtual void show(const KivoFocusMoment& moment) = 0;
    virtual void hide() = 0;
    // Whether a card is up now: the panel also takes cards down by itself (after their delay, from their buttons).
    virtual bool showsMoment() const = 0;
};

// The focus engine's host in the running program: the presence engine, the account and the process's cloud
// documents (reached at each call, so the cloud may be configured after start).
// The panel's card is kept here, so dismissals by Kivo work whether or not a panel is installed. Main thread.
class KivoEngineFocusHost final : public KivoFocusHost {
public:
    KivoEngineFocusHost(KivoMacEngine& engine, KivoEngineCloud& cloud);

    // Not owned; nullptr takes the panel away.
    void setPanel(KivoFocusPanelPresenter* panel);
    const std::optional<KivoFocusMoment>& moment() const { return moment_; }

    std::vector<Kivo> kivos() const override;
    std::optional<Kivo> kivo(const QString& kivoId) const override;
    bool isInRange(const QString& kivoId) const override;
    void applyFocusSession(const QString& kivoId, const KivoFocusSession& session) override;
    std::optional<KivoFocusSession> endFocusSession(const QString& kivoId, const QString& sessionId, Date now,
                                                    const std::optional<KivoFocusSession>& inFlight) override;
    void clearPendingFocusStop(const QString& kivoId, const QString& sessionId) override;
    void showMoment(const KivoFocusMoment& moment) override;
    void hidePanel() override;
    void dismissPanel(const QString& kivoId) override;
    bool panelShowsMoment() const override;
    std::optional<QString> socialUserId() const override;
    QString deviceId() const override;
    void startFocusSession(const QString& kivoId, const KivoFocusSession& session,
                           Completion<KivoFocusSession> completion) override;
    void stopFocusSession(const QString& kivoId, const QString& sessionId, Date endTime, Completion<bool> completion) override;
    void notifyMemberPhones(const Kivo& kivo, const KivoFocusSession& session, bool started, Date now) override;
    // Not owned; nullptr sends nothing to the members' phones.
    void setLiveActivityPusher(KivoLiveActivityPusher* pusher) { pusher_ = pusher; }

private:
    KivoMacEngine& engine_;
    KivoEngineCloud& cloud_;
    KivoFocusPanelPresenter* panel_ = nullptr;
    KivoLiveActivityPusher* pusher_ = nullptr;
    std::optional<KivoFocusMoment> moment_;
};

}  // namespace plumloft
