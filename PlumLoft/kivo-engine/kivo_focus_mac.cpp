#include "PlumLoft/kivo-engine/kivo_focus_mac.h"

#include <QLocale>
#include <QTime>
#include <QVariantMap>

#include "platform/analytics/logger.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

constexpr TimeInterval kFocusTickSeconds = 5;
constexpr TimeInterval kStopRetrySeconds = 30;
// A session's end older than this is not announced any more (after sleep, or a late cloud update).
constexpr TimeInterval kEndNoticeSeconds = 120;

const QString kSource = QStringLiteral("source");
const QString kKivo = QStringLiteral("kivo");
const QString kMacPanel = QStringLiteral("macPanel");

void logFocus(const QString& kivoId, const QString& rest) {
    log(LogCategory::KIVO, QStringLiteral("Focus: ") + kivoId + rest);
}

Date now() {
    return Clock::current().now();
}

Date dateOf(qint64 seconds) {
    return Date::fromSecondsSince1970(static_cast<double>(seconds));
}

// The session's unblock time, else its end, as a time of day in the short style.
QString timeText(const KivoFocusSession& session) {
    const DateComponents local = Calendar::current().components(dateOf(session.unblocksAt.value_or(session.endsAt)));
    return QLocale().toString(QTime(local.hour, local.minute), QLocale::ShortFormat);
}

std::optional<QString> headline(const KivoFocusSession& session) {
    return session.unblocksAt ? std::optional<QString>(QStringLiteral("Rest of day")) : std::nullopt;
}

void logEnded(const QString& reason, qint64 minutes) {
    Logger::logEvent(QStringLiteral("focusEnded"),
                     {{kSource, kKivo}, {QStringLiteral("reason"), reason}, {QStringLiteral("minutes"), minutes}});
}

void logAnswered(const QString& answer) {
    Logger::logEvent(QStringLiteral("focusAnswered"),
                     {{kSource, kKivo}, {QStringLiteral("channel"), kMacPanel}, {QStringLiteral("answer"), answer}});
}

}  // namespace

KivoFocusMac::KivoFocusMac(KivoFocusHost& host) : host_(host) {}

KivoFocusMac::~KivoFocusMac() {
    liveness_.invalidate();
}

QString KivoFocusMac::runningBody(const KivoFocusSession& session, bool away) {
    if (!away) {
        return QStringLiteral("Apps are blocked until ") + timeText(session) + QLatin1Char('.');
    }
    if (session.stopOnLeave) {
        return QStringLiteral("You left the Kivo. Apps stay blocked.");
    }
    return QStringLiteral("Apps are blocked until ") + timeText(session) + QStringLiteral(", even away from this Kivo.");
}

bool KivoFocusMac::isOwn(const KivoFocusSession& session) const {
    return session.deviceId == host_.deviceId();
}

bool KivoFocusMac::inRange(const QString& kivoId) const {
    return host_.isInRange(kivoId);
}

void KivoFocusMac::startTimer() {
    if (timer_) {
        return;
    }
    timer_ = RunLoop::main().scheduleRepeating(kFocusTickSeconds, liveness_.guard([this] { tick(now()); }));
}

void KivoFocusMac::tick(Date now) {
    const bool retryStops = now - lastStopRetry_ >= kStopRetrySeconds;
    if (retryStops) {
        lastStopRetry_ = now;
    }
    const qint64 nowSeconds = wholeSeconds(now);
    for (const Kivo& kivo : host_.kivos()) {
        if (retryStops) {
            retryPendingStop(kivo, now);
        }
        const std::optional<KivoFocusSession>& session = kivo.focusSession;
        if (!session || session->endedAt) {
            continue;
        }
        if (!kivo.isOutsideMode() && nowSeconds < session->endsAt) {
            tickRunningSession(kivo, *session);
            continue;
        }
        if (session->endsAt <= nowSeconds && endHandled_.insert(session->id).second) {
            handleTimeUp(kivo, *session, now);
        }
    }
}

void KivoFocusMac::retryPendingStop(const Kivo& kivo, Date now) {
    if (!kivo.pendingFocusStop) {
        return;
    }
    const KivoFocusSession& pending = *kivo.pendingFocusStop;
    if (stopsInFlight_.count(pending.id)) {
        return;
    }
    const auto start = startsInFlight_.find(kivo.id);
    if (start != startsInFlight_.end() && start->second.id == pending.id) {
        // The start being written writes this stop after it.
        return;
    }
    if (wholeSeconds(now) < pending.endsAt) {
        writeStop(kivo.id, pending);
        return;
    }
    // The session is over anyway: nothing left to stop.
    endHandled_.insert(pending.id);
    host_.clearPendingFocusStop(kivo.id, pending.id);
}

void KivoFocusMac::tickRunningSession(const Kivo& kivo, const KivoFocusSession& session) {
    if (!isOwn(session)) {
        return;
    }
    const bool left = !inRange(kivo.id);
    if (left && session.stopOnLeave && awayShown_.count(session.id)) {
        // Keep the away card up: bring it back when the panel was closed.
        if (!host_.panelShowsMoment()) {
            showRunningMoment(kivo, session, true, true);
        }
        return;
    }
    updateAwayState(left, kivo, session);
}

void KivoFocusMac::updateAwayState(bool left, const Kivo& kivo, const KivoFocusSession& session) {
    if (!isOwn(session) || (awayShown_.count(session.id) > 0) == left) {
        return;
    }
    if (left) {
        awayShown_.insert(session.id);
    } else {
        awayShown_.erase(session.id);
    }
    showRunningMoment(kivo, session, left && session.stopOnLeave, left);
}

void KivoFocusMac::showRunningMoment(const Kivo& kivo, const KivoFocusSession& session, bool stop, bool away) {
    KivoFocusMoment moment;
    moment.kind = KivoFocusMoment::Kind::running;
    moment.kivoId = kivo.id;
    moment.title = kivo.name;
    moment.sessionId = session.id;
    moment.endsAt = dateOf(session.endsAt);
    moment.headline = headline(session);
    moment.body = runningBody(session, away);
    moment.stop = stop;
    host_.showMoment(moment);
}

void KivoFocusMac::showMemberSession(const Kivo& kivo, const KivoFocusSession& session) {
    if (isOwn(session) || !memberShown_.insert(session.id).second) {
        return;
    }
    showRunningMoment(kivo, session, false, false);
}

void KivoFocusMac::showEnded(const QString& title) {
    KivoFocusMoment moment;
    moment.kind = KivoFocusMoment::Kind::ended;
    moment.title = title;
    host_.showMoment(moment);
}

void KivoFocusMac::showNotStarted(const QString& kivoId, const QString& title) {
    KivoFocusMoment moment;
    moment.kind = KivoFocusMoment::Kind::notStarted;
    moment.kivoId = kivoId;
    moment.title = title;
    host_.showMoment(moment);
}

void KivoFocusMac::kivoRangeChanged(const QString& kivoId, bool inRange) {
    const auto kivo = host_.kivo(kivoId);
    if (!kivo) {
        return;
    }
    const auto running = kivo->runningFocusSession(now());
    if (!running) {
        return;
    }
    // Leaving never stops a session and arriving never starts one: only the card changes.
    updateAwayState(!inRange, *kivo, *running);
    if (inRange) {
        showMemberSession(*kivo, *running);
    }
}

void KivoFocusMac::focusSessionChanged(const Kivo& kivo, const std::optional<KivoFocusSession>& previous) {
    const std::optional<KivoFocusSession>& session = kivo.focusSession;
    if (!session || previous == session) {
        return;
    }
    const Date date = now();
    const bool sameAsBefore = previous && previous->id == session->id;
    if (!session->endedAt) {
        if (session->endsAt <= wholeSeconds(date) || sameAsBefore) {
            return;
        }
        if (inRange(kivo.id)) {
            showMemberSession(kivo, *session);
        }
        return;
    }
    if (static_cast<double>(*session->endedAt) <= date.timeIntervalSince1970() - kEndNoticeSeconds ||
        (sameAsBefore && previous->endedAt)) {
        return;
    }
    endHandled_.insert(session->id);
    if (!inRange(kivo.id) && !isOwn(*session)) {
        host_.dismissPanel(kivo.id);
    } else {
        showEnded(kivo.name);
    }
}

void KivoFocusMac::handleTimeUp(const Kivo& kivo, const KivoFocusSession& session, Date now) {
    if (isOwn(session)) {
        logEnded(QStringLiteral("time"), session.lengthMinutes);
    }
    const Calendar calendar = Calendar::current();
    const Date end = dateOf(session.endsAt);
    if (kivo.isActive(end, calendar) && blockIntervalsCover(kivo.blockIntervals(), kivo.isFocusEnabled(), end, calendar)) {
        // The schedule goes on blocking: an "ended" card would mislead.
        host_.dismissPanel(kivo.id);
        return;
    }
    if (!session.expiredWithin(kEndNoticeSeconds, now)) {
        return;
    }
    if (!inRange(kivo.id) && !isOwn(session)) {
        host_.dismissPanel(kivo.id);
    } else {
        showEnded(kivo.name);
    }
}

void KivoFocusMac::startFocus(const QString& kivoId, qint64 lengthMinutes, const QString& channel) {
    const auto kivo = host_.kivo(kivoId);
    const auto userId = host_.socialUserId();
    if (!kivo || !userId) {
        host_.hidePanel();
        return;
    }
    if (startsInFlight_.count(kivoId)) {
        logFocus(kivoId, QStringLiteral(" start ignored: another is being written"));
        return;
    }
    KivoFocusSession session;
    session.id = uuidString(makeUuid());
    session.startedAt = wholeSeconds(now());
    const KivoFocusSessionEnd end = kivo->focusSessionEnd(lengthMinutes, session.startedAt, Calendar::current());
    session.lengthMinutes = end.lengthMinutes;
    session.endsAt = session.startedAt + 60 * end.lengthMinutes;
    session.stopOnLeave = true;
    session.stopOnHold = false;
    session.startedBy = *userId;
    session.deviceId = host_.deviceId();
    session.unblocksAt = end.unblocksAt;
    startsInFlight_[kivoId] = session;
    if (channel == kMacPanel) {
        logAnswered(QStringLiteral("start"));
    }
    RunLoop::main().post(
        liveness_.guard([this, kivoId, asked = *kivo, session, channel] { writeStart(kivoId, asked, session, channel); }));
}

void KivoFocusMac::writeStart(const QString& kivoId, const Kivo& asked, const KivoFocusSession& session, const QString& channel) {
    const auto kivo = host_.kivo(kivoId);
    if (!kivo || !kivo->pendingFocusStop) {
        sendStart(kivoId, asked, session, channel);
        return;
    }
    // An older stop goes first, so the new session cannot be mistaken for the stopped one.
    const QString pendingId = kivo->pendingFocusStop->id;
    writeStop(kivoId, *kivo->pendingFocusStop, [this, kivoId, asked, session, channel, pendingId] {
        const auto now = host_.kivo(kivoId);
        if (now && now->pendingFocusStop && now->pendingFocusStop->id == pendingId) {
            startsInFlight_.erase(kivoId);
            logFocus(kivoId, QStringLiteral(" start not written: the Stop before it isn't written yet"));
            showNotStarted(kivoId, now->name);
            return;
        }
        sendStart(kivoId, asked, session, channel);
    });
}

void KivoFocusMac::sendStart(const QString& kivoId, const Kivo& asked, const KivoFocusSession& session, const QString& channel) {
    const Kivo shown = host_.kivo(kivoId).value_or(asked);
    if (!inRange(kivoId)) {
        awayShown_.insert(session.id);
        showRunningMoment(shown, session, session.stopOnLeave, true);
    } else {
        showRunningMoment(shown, session, false, false);
    }
    host_.startFocusSession(
        kivoId, session, liveness_.guard([this, kivoId, asked, session, channel](CloudResult<KivoFocusSession> result) {
            startsInFlight_.erase(kivoId);
            if (!result) {
                logFocus(kivoId, QStringLiteral(" start not written: ") + result.error().description);
                const auto kivo = host_.kivo(kivoId);
                if (kivo && kivo->pendingFocusStop && kivo->pendingFocusStop->id == session.id) {
                    // Stopped while it was being written: the ended card is up already.
                    host_.dismissPanel(kivoId);
                    return;
                }
                showNotStarted(kivoId, kivo ? kivo->name : asked.name);
                return;
            }
            const KivoFocusSession& held = result.value();
            host_.applyFocusSession(kivoId, held);
            if (held.id == session.id) {
                logFocus(kivoId, QStringLiteral(" session %1 started on this Mac (%2, %3 min)")
                                     .arg(session.id, channel)
                                     .arg(session.lengthMinutes));
                Logger::logEvent(
                    QStringLiteral("focusStarted"),
                    {{kSource, kKivo}, {QStringLiteral("trigger"), channel}, {QStringLiteral("minutes"), session.lengthMinutes}});
            }
            const auto kivo = host_.kivo(kivoId);
            if (kivo && kivo->pendingFocusStop && kivo->pendingFocusStop->id == session.id) {
                logFocus(kivoId, QStringLiteral(" session %1 was stopped while its start was written").arg(session.id));
                writeStop(kivoId, *kivo->pendingFocusStop);
                return;
            }
            if (held.id != session.id) {
                logFocus(kivoId, QStringLiteral(" already had session %1; showing it").arg(held.id));
                showRunningMoment(kivo.value_or(asked), held, false, false);
                return;
            }
            host_.notifyMemberPhones(asked, session, true, now());
        }));
}

void KivoFocusMac::stopFocus(const QString& kivoId, const QString& sessionId) {
    const auto kivo = host_.kivo(kivoId);
    if (kivo && kivo->pendingFocusStop && kivo->pendingFocusStop->id == sessionId) {
        return;
    }
    std::optional<KivoFocusSession> inFlight;
    if (const auto start = startsInFlight_.find(kivoId); start != startsInFlight_.end() && start->second.id == sessionId) {
        inFlight = start->second;
    }
    const Date date = now();
    const auto stopped = host_.endFocusSession(kivoId, sessionId, date, inFlight);
    if (!stopped) {
        return;
    }
    logEnded(QStringLiteral("stop"),
             static_cast<qint64>((date.timeIntervalSince1970() - static_cast<double>(stopped->startedAt)) / 60));
    endHandled_.insert(sessionId);
    awayShown_.erase(sessionId);
    showEnded(kivo ? kivo->name : QString());
    if (inFlight) {
        // The start, once written, writes this stop.
        return;
    }
    RunLoop::main().post(liveness_.guard([this, kivoId, session = *stopped] { writeStop(kivoId, session); }));
}

void KivoFocusMac::writeStop(const QString& kivoId, const KivoFocusSession& session, std::function<void()> then) {
    stopsInFlight_.insert(session.id);
    const Date endTime = session.endedAt ? dateOf(*session.endedAt) : dateOf(wholeSeconds(now()));
    host_.stopFocusSession(kivoId, session.id, endTime, liveness_.guard([this, kivoId, session, then](CloudResult<bool> result) {
        if (!result) {
            logFocus(kivoId, QStringLiteral(" Stop not written (%1); retried").arg(result.error().description));
            stopsInFlight_.erase(session.id);
        } else {
            host_.clearPendingFocusStop(kivoId, session.id);
            const auto kivo = host_.kivo(kivoId);
            if (result.value() && kivo) {
                logFocus(kivoId, QStringLiteral(" Stop of %1 written").arg(session.id));
                host_.notifyMemberPhones(*kivo, session, false, now());
            } else {
                logFocus(kivoId, QStringLiteral(" Stop found a different or ended session"));
            }
            stopsInFlight_.erase(session.id);
        }
        if (then) {
            then();
        }
    }));
}

void KivoFocusMac::answerNotNow(const QString& kivoId) {
    logAnswered(QStringLiteral("notNow"));
    host_.dismissPanel(kivoId);
}

bool KivoFocusMac::canOfferFocus(const Kivo& kivo, Date date) const {
    const auto userId = host_.socialUserId();
    return kivo.canOfferFocus(inRange(kivo.id), date) && userId && !userId->isEmpty() && kivo.cloudDocId.has_value();
}

}  // namespace plumloft
