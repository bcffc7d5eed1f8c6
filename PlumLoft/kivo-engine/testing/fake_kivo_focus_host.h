#pragma once

#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "PlumLoft/kivo-engine/kivo_focus_mac.h"

namespace plumloft::testing {

// The presence engine, the panel, the account and the cloud as the focus engine sees them: Kivos and ranges a
// test sets, the cards shown, and cloud writes that wait until the test answers them.
class FakeKivoFocusHost final : public KivoFocusHost {
public:
    struct StartWrite {
        QString kivoId;
        KivoFocusSession session;
        Completion<KivoFocusSession> completion;
    };
    struct StopWrite {
        QString kivoId;
        QString sessionId;
        Date endTime;
        Completion<bool> completion;
    };

    std::vector<Kivo> kivos() const override { return kivos_; }
    std::optional<Kivo> kivo(const QString& kivoId) const override {
        for (const Kivo& kivo : kivos_) {
            if (kivo.id == kivoId) {
                return kivo;
            }
        }
        return std::nullopt;
    }
    bool isInRange(const QString& kivoId) const override { return inRange.count(kivoId) > 0; }
    void applyFocusSession(const QString& kivoId, const KivoFocusSession& session) override {
        if (Kivo* kivo = find(kivoId)) {
            kivo->applyCloudFocusSession(session);
        }
    }
    std::optional<KivoFocusSession> endFocusSession(const QString& kivoId, const QString& sessionId, Date now,
                                                    const std::optional<KivoFocusSession>& inFlight) override {
        Kivo* kivo = find(kivoId);
        return kivo ? kivo->stopFocusSession(sessionId, now, inFlight) : std::nullopt;
    }
    void clearPendingFocusStop(const QString& kivoId, const QString& sessionId) override {
        Kivo* kivo = find(kivoId);
        if (kivo && kivo->pendingFocusStop && kivo->pendingFocusStop->id == sessionId) {
            kivo->pendingFocusStop.reset();
        }
    }

    void showMoment(const KivoFocusMoment& moment) override {
        shown.push_back(moment);
        current = moment;
    }
    void hidePanel() override {
        ++hides;
        current.reset();
    }
    void dismissPanel(const QString& kivoId) override {
        dismissed.push_back(kivoId);
        if (current && current->kivoId == kivoId) {
            current.reset();
        }
    }
    bool panelShowsMoment() const override { return current.has_value(); }

    std::optional<QString> socialUserId() const override { return userId; }
    QString deviceId() const override { return QStringLiteral("MAC-1"); }

    void startFocusSession(const QString& kivoId, const KivoFocusSession& session,
                           Completion<KivoFocusSession> completion) override {
        starts.push_back({kivoId, session, std::move(completion)});
    }
    void stopFocusSession(const QString& kivoId, const QString& sessionId, Date endTime, Completion<bool> completion) override {
        stops.push_back({kivoId, sessionId, endTime, std::move(completion)});
    }
    void notifyMemberPhones(const Kivo& kivo, const KivoFocusSession& session, bool started, Date) override {
        notified.emplace_back(kivo.id + QLatin1Char('/') + session.id, started);
    }

    // Answers the oldest waiting write.
    void answerStart(CloudResult<KivoFocusSession> result) {
        StartWrite write = std::move(starts.front());
        starts.pop_front();
        write.completion(std::move(result));
    }
    void answerStop(CloudResult<bool> result) {
        StopWrite write = std::move(stops.front());
        stops.pop_front();
        write.completion(std::move(result));
    }

    Kivo* find(const QString& kivoId) {
        for (Kivo& kivo : kivos_) {
            if (kivo.id == kivoId) {
                return &kivo;
            }
        }
        return nullptr;
    }

    std::vector<Kivo> kivos_;
    std::set<QString> inRange;
    std::optional<QString> userId = QStringLiteral("U1");
    std::vector<KivoFocusMoment> shown;
    std::optional<KivoFocusMoment> current;
    std::vector<QString> dismissed;
    int hides = 0;
    std::deque<StartWrite> starts;
    std::deque<StopWrite> stops;
    std::vector<std::pair<QString, bool>> notified;
};

}  // namespace plumloft::testing
