#include "PlumLoft/kivo-engine/kivo_focus_mac.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "PlumLoft/kivo-engine/testing/fake_kivo_focus_host.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/schedule_interval.h"

namespace plumloft {
namespace {

using Kind = KivoFocusMoment::Kind;

// Tuesday 14 November 2023, 23:13:20 in Berlin.
constexpr qint64 kFocusStart = 1'700'000'000;

class KivoFocusMacTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Calendar::setCurrentTimeZoneForTesting("Europe/Berlin");
        Logger::setClients(&profile_, &selfHosted_);
        Kivo kivo;
        kivo.id = QStringLiteral("K1");
        kivo.name = QStringLiteral("Desk");
        kivo.modeRaw = QStringLiteral("inside");
        kivo.radiusMeters = 2.4;
        kivo.cloudDocId = QStringLiteral("K1");
        kivo.focusEnabledRaw = true;
        host_.kivos_.push_back(kivo);
        host_.inRange.insert(QStringLiteral("K1"));
    }
    void TearDown() override {
        Logger::setClients(nullptr, nullptr);
        Calendar::setCurrentTimeZoneForTesting({});
        QLocale::setDefault(QLocale::c());
    }

    Kivo& desk() { return *host_.find(QStringLiteral("K1")); }
    qint64 nowSeconds() { return wholeSeconds(loop_.clock().now()); }

    // Starts a 25-minute session from the panel and lets its write reach the cloud.
    KivoFocusSession startWritten() {
        focus_.startFocus(QStringLiteral("K1"), 25, QStringLiteral("macPanel"));
        loop_.runUntilIdle();
        const KivoFocusSession session = host_.starts.front().session;
        host_.answerStart(session);
        return session;
    }
    // A session started on another device.
    KivoFocusSession phoneSession(qint64 minutes = 25) {
        KivoFocusSession session;
        session.id = QStringLiteral("PHONE-1");
        session.startedAt = nowSeconds();
        session.endsAt = session.startedAt + minutes * 60;
        session.lengthMinutes = minutes;
        session.startedBy = QStringLiteral("U2");
        session.deviceId = QStringLiteral("PHONE");
        return session;
    }
    std::vector<QString> eventNamesSent() { return eventNames(profile_.events()); }
    bool logged(const char* text) { return home_.readLog().contains(text); }
    void tickAfter(TimeInterval seconds) {
        loop_.advance(seconds);
        focus_.tick(loop_.clock().now());
        loop_.runUntilIdle();
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_{Date::fromSecondsSince1970(kFocusStart)};
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    testing::FakeKivoFocusHost host_;
    KivoFocusMac focus_{host_};
};

TEST_F(KivoFocusMacTest, AStartIsWrittenOnceAndAnnounced) {
    focus_.startFocus(QStringLiteral("K1"), 25, QStringLiteral("macPanel"));
    focus_.startFocus(QStringLiteral("K1"), 50, QStringLiteral("macPanel"));
    loop_.runUntilIdle();
    ASSERT_EQ(host_.starts.size(), 1u) << "one start per Kivo at a time";
    EXPECT_TRUE(logged("Focus: K1 start ignored: another is being written"));

    const KivoFocusSession session = host_.starts.front().session;
    EXPECT_EQ(session.lengthMinutes, 25);
    EXPECT_EQ(session.endsAt, session.startedAt + 25 * 60);
    EXPECT_EQ(session.startedAt, kFocusStart);
    EXPECT_TRUE(session.stopOnLeave);
    EXPECT_FALSE(session.stopOnHold);
    EXPECT_EQ(session.startedBy, QStringLiteral("U1"));
    EXPECT_EQ(session.deviceId, QStringLiteral("MAC-1"));
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].kind, Kind::running);
    EXPECT_EQ(host_.shown[0].body, QStringLiteral("Apps are blocked until 11:38 PM."));
    EXPECT_FALSE(host_.shown[0].stop);

    host_.answerStart(session);
    EXPECT_EQ(desk().focusSession, session);
    EXPECT_TRUE(
        logged(qPrintable(QStringLiteral("Focus: K1 session %1 started on this Mac (macPanel, 25 min)").arg(session.id))));
    EXPECT_EQ(eventNamesSent(), (std::vector<QString>{"focusAnswered", "focusStarted"}));
    EXPECT_EQ(profile_.events()[1].properties->value("trigger"), QStringLiteral("macPanel"));
    ASSERT_EQ(host_.notified.size(), 1u);
    EXPECT_TRUE(host_.notified[0].second);
}

TEST_F(KivoFocusMacTest, WithoutAnAccountOrAKivoTheStartHidesThePanel) {
    focus_.startFocus(QStringLiteral("K9"), 25, QStringLiteral("app"));
    host_.userId.reset();
    focus_.startFocus(QStringLiteral("K1"), 25, QStringLiteral("app"));
    loop_.runUntilIdle();
    EXPECT_EQ(host_.hides, 2);
    EXPECT_TRUE(host_.starts.empty());
}

TEST_F(KivoFocusMacTest, AStartThatFailsOrFindsAnotherSession) {
    focus_.startFocus(QStringLiteral("K1"), 25, QStringLiteral("app"));
    loop_.runUntilIdle();
    host_.answerStart(CloudError{QStringLiteral("net"), 1, QStringLiteral("offline")});
    EXPECT_TRUE(logged("Focus: K1 start not written: offline"));
    EXPECT_EQ(host_.current->kind, Kind::notStarted);
    EXPECT_EQ(desk().focusSession, std::nullopt);

    focus_.startFocus(QStringLiteral("K1"), 25, QStringLiteral("app"));
    loop_.runUntilIdle();
    const KivoFocusSession theirs = phoneSession();
    host_.answerStart(theirs);
    EXPECT_EQ(desk().focusSession, theirs) << "the cloud's running session is stored";
    EXPECT_TRUE(logged("Focus: K1 already had session PHONE-1; showing it"));
    EXPECT_EQ(host_.current->sessionId, QStringLiteral("PHONE-1"));
    EXPECT_TRUE(host_.notified.empty());
    EXPECT_EQ(eventNamesSent(), std::vector<QString>{}) << "no focusStarted for another's session";
}

TEST_F(KivoFocusMacTest, AwayCardFollowsTheRange) {
    host_.inRange.clear();
    focus_.startFocus(QStringLiteral("K1"), 25, QStringLiteral("app"));
    loop_.runUntilIdle();
    EXPECT_EQ(host_.current->body, QStringLiteral("You left the Kivo. Apps stay blocked."));
    EXPECT_TRUE(host_.current->stop) << "started away: the away card at once";
    host_.answerStart(host_.starts.front().session);

    host_.current.reset();
    tickAfter(5);
    ASSERT_TRUE(host_.current) << "closing the panel while away brings the card back within a tick";
    EXPECT_EQ(host_.current->body, QStringLiteral("You left the Kivo. Apps stay blocked."));

    host_.inRange.insert(QStringLiteral("K1"));
    focus_.kivoRangeChanged(QStringLiteral("K1"), true);
    EXPECT_TRUE(host_.current->body.startsWith(QStringLiteral("Apps are blocked until ")));
    EXPECT_FALSE(host_.current->stop);

    host_.inRange.clear();
    const size_t before = host_.shown.size();
    focus_.kivoRangeChanged(QStringLiteral("K1"), false);
    EXPECT_EQ(host_.shown.size(), before + 1);
    EXPECT_TRUE(host_.current->stop);
    focus_.kivoRangeChanged(QStringLiteral("K1"), false);
    EXPECT_EQ(host_.shown.size(), before + 1) << "no second card while the away state holds";
    EXPECT_EQ(desk().focusSession->endedAt, std::nullopt) << "leaving never stops a session";

    KivoFocusSession stays = *desk().focusSession;
    stays.stopOnLeave = false;
    EXPECT_EQ(KivoFocusMac::runningBody(stays, true),
              QStringLiteral("Apps are blocked until 11:38 PM, even away from this Kivo."));
}

TEST_F(KivoFocusMacTest, StoppingWhileTheStartIsWritten) {
    focus_.startFocus(QStringLiteral("K1"), 25, QStringLiteral("app"));
    loop_.runUntilIdle();
    const KivoFocusSession session = host_.starts.front().session;
    loop_.advance(90);
    focus_.stopFocus(QStringLiteral("K1"), session.id);
    loop_.runUntilIdle();
    EXPECT_EQ(host_.current->kind, Kind::ended);
    EXPECT_TRUE(host_.stops.empty()) << "the stop waits for its start";
    EXPECT_EQ(profile_.events().back().properties->value("minutes").toLongLong(), 1);

    host_.answerStart(session);
    EXPECT_TRUE(
        logged(qPrintable(QStringLiteral("Focus: K1 session %1 was stopped while its start was written").arg(session.id))));
    ASSERT_EQ(host_.stops.size(), 1u);
    EXPECT_EQ(host_.stops.front().endTime, Date::fromSecondsSince1970(kFocusStart + 90));
    host_.answerStop(true);
    EXPECT_TRUE(logged(qPrintable(QStringLiteral("Focus: K1 Stop of %1 written").arg(session.id))));
    EXPECT_EQ(desk().pendingFocusStop, std::nullopt);
    ASSERT_EQ(host_.notified.size(), 1u) << "only the stop is announced: the start was never seen running";
    EXPECT_FALSE(host_.notified[0].second);
}

TEST_F(KivoFocusMacTest, AStoppedStartThatFailsShowsNoNotStartedCard) {
    focus_.startFocus(QStringLiteral("K1"), 25, QStringLiteral("app"));
    loop_.runUntilIdle();
    focus_.stopFocus(QStringLiteral("K1"), host_.starts.front().session.id);
    host_.answerStart(CloudError{QStringLiteral("net"), 1, QStringLiteral("offline")});
    EXPECT_EQ(host_.dismissed, std::vector<QString>{QStringLiteral("K1")});
    for (const KivoFocusMoment& moment : host_.shown) {
        EXPECT_NE(moment.kind, Kind::notStarted);
    }
}

TEST_F(KivoFocusMacTest, AnUnwrittenStopIsRetriedUntilTheSessionIsOver) {
    const KivoFocusSession session = startWritten();
    focus_.stopFocus(QStringLiteral("K1"), session.id);
    loop_.runUntilIdle();
    ASSERT_EQ(host_.stops.size(), 1u);
    host_.answerStop(CloudError{QStringLiteral("net"), 1, QStringLiteral("offline")});
    EXPECT_TRUE(logged("Focus: K1 Stop not written (offline); retried"));
    ASSERT_TRUE(desk().pendingFocusStop);
    const size_t cards = host_.shown.size();

    tickAfter(5);
    ASSERT_EQ(host_.stops.size(), 1u) << "the first tick retries";
    host_.answerStop(CloudError{QStringLiteral("net"), 1, QStringLiteral("offline")});
    tickAfter(25);
    EXPECT_TRUE(host_.stops.empty()) << "retries are 30 s apart";
    tickAfter(5);
    ASSERT_EQ(host_.stops.size(), 1u);
    focus_.tick(loop_.clock().now() + 60);
    EXPECT_EQ(host_.stops.size(), 1u) << "a stop being written is not written twice";
    host_.answerStop(CloudError{QStringLiteral("net"), 1, QStringLiteral("offline")});

    tickAfter(25 * 60);
    EXPECT_TRUE(host_.stops.empty()) << "after the end time the stop is dropped unwritten";
    EXPECT_EQ(desk().pendingFocusStop, std::nullopt);
    EXPECT_EQ(host_.shown.size(), cards) << "no second ended card";
}

TEST_F(KivoFocusMacTest, AStartWritesAnOlderStopFirst) {
    const KivoFocusSession first = startWritten();
    focus_.stopFocus(QStringLiteral("K1"), first.id);
    loop_.runUntilIdle();
    host_.answerStop(CloudError{QStringLiteral("net"), 1, QStringLiteral("offline")});

    focus_.startFocus(QStringLiteral("K1"), 25, QStringLiteral("app"));
    loop_.runUntilIdle();
    ASSERT_EQ(host_.stops.size(), 1u);
    EXPECT_EQ(host_.stops.front().sessionId, first.id);
    host_.answerStop(CloudError{QStringLiteral("net"), 1, QStringLiteral("offline")});
    EXPECT_TRUE(logged("Focus: K1 start not written: the Stop before it isn't written yet"));
    EXPECT_EQ(host_.current->kind, Kind::notStarted);
    EXPECT_TRUE(host_.starts.empty());

    focus_.startFocus(QStringLiteral("K1"), 25, QStringLiteral("app"));
    loop_.runUntilIdle();
    host_.answerStop(true);
    EXPECT_EQ(host_.starts.size(), 1u) << "once the stop is written the start follows";
}

TEST_F(KivoFocusMacTest, APhoneSessionIsShownOnceOnArrival) {
    host_.inRange.clear();
    const KivoFocusSession theirs = phoneSession();
    desk().focusSession = theirs;
    focus_.focusSessionChanged(desk(), std::nullopt);
    EXPECT_TRUE(host_.shown.empty()) << "away from the Kivo nothing shows";

    host_.inRange.insert(QStringLiteral("K1"));
    focus_.kivoRangeChanged(QStringLiteral("K1"), true);
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].sessionId, theirs.id);
    EXPECT_FALSE(host_.shown[0].stop);
    focus_.kivoRangeChanged(QStringLiteral("K1"), false);
    focus_.kivoRangeChanged(QStringLiteral("K1"), true);
    tickAfter(5);
    EXPECT_EQ(host_.shown.size(), 1u) << "later arrivals and ticks do not show it again";
}

TEST_F(KivoFocusMacTest, EndsReportedByTheCloud) {
    KivoFocusSession theirs = phoneSession();
    desk().focusSession = theirs;
    const KivoFocusSession running = theirs;
    theirs.endedAt = nowSeconds();
    desk().focusSession = theirs;
    focus_.focusSessionChanged(desk(), running);
    EXPECT_EQ(host_.current->kind, Kind::ended);
    EXPECT_EQ(host_.current->title, QStringLiteral("Desk"));
    EXPECT_TRUE(host_.current->kivoId.isEmpty()) << "no dismissal of the Kivo takes it down";

    host_.shown.clear();
    focus_.focusSessionChanged(desk(), theirs);
    KivoFocusSession edited = theirs;
    edited.lengthMinutes = 99;
    focus_.focusSessionChanged(desk(), edited);
    EXPECT_TRUE(host_.shown.empty()) << "an end already seen is not shown again";

    KivoFocusSession late = phoneSession();
    late.id = QStringLiteral("PHONE-2");
    late.endedAt = nowSeconds() - 120;
    desk().focusSession = late;
    focus_.focusSessionChanged(desk(), std::nullopt);
    EXPECT_TRUE(host_.shown.empty()) << "an end 120 s old is ignored";

    host_.inRange.clear();
    late.endedAt = nowSeconds() - 10;
    desk().focusSession = late;
    focus_.focusSessionChanged(desk(), std::nullopt);
    EXPECT_EQ(host_.dismissed, std::vector<QString>{QStringLiteral("K1")}) << "away, another device's end only clears its card";
}

TEST_F(KivoFocusMacTest, RunningOut) {
    struct Case {
        const char* name;
        TimeInterval afterEnd;
        bool blockedAtEnd;
        const char* mode;
        bool endedCard;
        bool dismissed;
    };
    const Case cases[] = {
        {"ended card", 4, false, "inside", true, false},
        {"after a long sleep", 180, false, "inside", false, false},
        {"the schedule goes on", 4, true, "inside", false, true},
        {"outside mode runs out under its schedule", 4, false, "outside", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeKivoFocusHost host;
        host.kivos_.push_back(desk());
        host.inRange.insert(QStringLiteral("K1"));
        Kivo& kivo = host.kivos_.front();
        kivo.modeRaw = QString::fromLatin1(c.mode);
        if (c.blockedAtEnd) {
            kivo.blockIntervalsRaw = std::vector<ScheduleInterval>{ScheduleInterval::allDay()};
        }
        KivoFocusMac focus(host);
        const qint64 start = wholeSeconds(loop_.clock().now());
        KivoFocusSession session = phoneSession(25);
        session.deviceId = QStringLiteral("MAC-1");
        kivo.focusSession = session;
        const size_t eventsBefore = profile_.events().size();

        // Away from the Kivo a tick puts up the away card, but only for a session that is not outside mode's.
        host.inRange.clear();
        focus.tick(Date::fromSecondsSince1970(start + 60));
        EXPECT_EQ(host.shown.empty(), std::string(c.mode) == "outside");
        host.inRange.insert(QStringLiteral("K1"));
        host.shown.clear();
        focus.tick(Date::fromSecondsSince1970(session.endsAt + c.afterEnd));
        focus.tick(Date::fromSecondsSince1970(session.endsAt + c.afterEnd + 5));
        EXPECT_EQ(!host.shown.empty() && host.shown.back().kind == Kind::ended, c.endedCard);
        EXPECT_EQ(host.shown.size(), c.endedCard ? 1u : 0u) << "an end is handled once";
        EXPECT_EQ(!host.dismissed.empty(), c.dismissed);
        std::vector<TrackedEvent> events = profile_.events();
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(eventsBefore));
        ASSERT_EQ(eventNames(events), std::vector<QString>{"focusEnded"}) << "an own session's end is sent whatever is shown";
        EXPECT_EQ(events[0].properties->value("reason"), QStringLiteral("time"));
        EXPECT_EQ(events[0].properties->value("minutes").toLongLong(), 25);
    }
}

TEST_F(KivoFocusMacTest, OffersAndNotNow) {
    focus_.answerNotNow(QStringLiteral("K1"));
    EXPECT_EQ(host_.dismissed, std::vector<QString>{QStringLiteral("K1")});
    EXPECT_EQ(profile_.events().back().properties->value("answer"), QStringLiteral("notNow"));
}

TEST_F(KivoFocusMacTest, FocusIsOfferedInRangeToASignedInUserOfASyncedFocusKivo) {
    desk().focusEnabledRaw = true;
    desk().cloudDocId = QStringLiteral("K1");
    host_.inRange.insert(QStringLiteral("K1"));
    const Date now = loop_.clock().now();
    EXPECT_TRUE(focus_.canOfferFocus(desk(), now));

    Kivo unsynced = desk();
    unsynced.cloudDocId.reset();
    EXPECT_FALSE(focus_.canOfferFocus(unsynced, now));
    host_.userId = QString();
    EXPECT_FALSE(focus_.canOfferFocus(desk(), now)) << "an account without a user id";
    host_.userId = QStringLiteral("U1");
    host_.inRange.clear();
    EXPECT_FALSE(focus_.canOfferFocus(desk(), now));
}

}  // namespace
}  // namespace plumloft
