#include "PlumLoft/kivo-kit-ui/kivo_focus_controls.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-engine/testing/fake_kivo_focus_host.h"
#include "PlumLoft/kivo-kit-ui/kivo_list_card.h"
#include "PlumLoft/model/testing/kivo_test_support.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/manual_run_loop.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using namespace viewkit;
using viewkit::testing::HeadlessHost;
using Action = KivoFocusSheetButton::Action;

// Offers focus on the Kivos it is told to and records the starts it is asked for.
class RecordingStarter final : public KivoFocusStarter {
public:
    bool canOfferFocus(const Kivo& kivo, Date) const override { return offering.contains(kivo.id); }
    void startFocus(const QString& kivoId, qint64 minutes, const QString& channel) override {
        starts.push_back(QStringLiteral("%1 %2 %3").arg(kivoId).arg(minutes).arg(channel));
    }
    std::set<QString> offering;
    std::vector<QString> starts;
};

// The focus engine behind the pill, handed over as the list page's engine hands it: the offer is asked about the
// Kivo as stored now.
class EngineStarter final : public KivoFocusStarter {
public:
    EngineStarter(KivoFocusMac& focus, const KivoFocusHost& host) : focus_(focus), host_(host) {}
    bool canOfferFocus(const Kivo& kivo, Date date) const override {
        return focus_.canOfferFocus(host_.kivo(kivo.id).value_or(kivo), date);
    }
    void startFocus(const QString& kivoId, qint64 minutes, const QString& channel) override {
        focus_.startFocus(kivoId, minutes, channel);
    }

private:
    KivoFocusMac& focus_;
    const KivoFocusHost& host_;
};

class KivoFocusControlsTest : public plumloft::testing::KivoTimeTest {
protected:
    void SetUp() override {
        KivoTimeTest::SetUp();
        plumloft::testing::registerScreenResources();
        setNow(at(3, 14, 12));
        loop_ = std::make_unique<ManualRunLoop>(at(3, 14, 12));
    }
    void TearDown() override {
        host_.reset();
        loop_.reset();
        KivoTimeTest::TearDown();
    }
    HeadlessHost& host(std::function<View()> root, QSizeF size) {
        host_ = std::make_unique<HeadlessHost>(std::move(root), size, plumloft::testing::appEnvironment(ColorScheme::Dark));
        host_->update();
        return *host_;
    }
    qint64 seconds(Date date) const { return wholeSeconds(date); }
    KivoFocusSession session(qint64 minutes, std::optional<qint64> unblocksAt = std::nullopt) const {
        KivoFocusSession s;
        s.id = QStringLiteral("S1");
        s.startedAt = seconds(at(3, 14, 11, 50));
        s.endsAt = s.startedAt + minutes * 60;
        s.lengthMinutes = minutes;
        s.unblocksAt = unblocksAt;
        return s;
    }
    // The "Focus" sheet over one stored Kivo (none when `kivo` is empty); `changes` hears onChange when given.
    HeadlessHost& focusSheet(std::optional<Kivo> kivo, std::vector<QString>* changes, double height = 640) {
        return host(
            [this, kivo, changes] {
                std::function<void(bool)> onChange;
                if (changes) {
                    onChange = [changes](bool on) { changes->push_back(on ? QStringLiteral("on") : QStringLiteral("off")); };
                }
                return Make<KivoFocusSheet>(
                    engine_, std::function<std::optional<Kivo>(const QString&)>([kivo](const QString&) { return kivo; }),
                    QStringLiteral("K1"), onChange, std::function<void()>([this] { closes_++; }));
            },
            QSizeF(400, height));
    }

    std::unique_ptr<ManualRunLoop> loop_;
    std::unique_ptr<HeadlessHost> host_;
    std::shared_ptr<ObservableObject> engine_ = std::make_shared<ObservableObject>();
    int closes_ = 0;
};

TEST_F(KivoFocusControlsTest, TheOfferedLengthsFollowTheStoredOnesAndTheRoom) {
    struct Case {
        const char* name;
        std::optional<std::vector<qint64>> stored;
        std::optional<QString> location;
        std::vector<qint64> offered;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, {25, 50}},
        {"a bedroom", std::nullopt, QStringLiteral("bedroom"), {25, -1}},
        {"outside 1 to 480 dropped", std::vector<qint64>{10, 0, 600, 45}, QStringLiteral("workspace"), {10, 45}},
        {"at most two", std::vector<qint64>{15, 30, 45}, std::nullopt, {15, 30}},
        {"a bedroom keeps the first", std::vector<qint64>{15, 30}, QStringLiteral("bedroom"), {15, -1}},
        {"nothing usable stored", std::vector<qint64>{0, 481}, std::nullopt, {25, 50}},
    };
    for (const Case& c : cases) {
        Kivo kivo = plumloft::testing::makeKivo();
        kivo.focusLengthsRaw = c.stored;
        kivo.locationTypeRaw = c.location;
        EXPECT_EQ(kivoFocusLengthChoices(kivo), c.offered) << c.name;
    }
}

TEST_F(KivoFocusControlsTest, TheFocusSheetsButtonsFollowHoldsAndWhoMayChangeThem) {
    const KivoFocusSheetButtons turnOn{{QStringLiteral("Turn on focus"), Action::turnOn},
                                       KivoFocusSheetButton{QStringLiteral("Not now"), Action::close}};
    const KivoFocusSheetButtons turnOff{{QStringLiteral("Done"), Action::close},
                                        KivoFocusSheetButton{QStringLiteral("Turn off focus"), Action::turnOff}};
    const KivoFocusSheetButtons doneOnly{{QStringLiteral("Done"), Action::close}, std::nullopt};
    struct Case {
        const char* name;
        std::optional<bool> holds;
        std::optional<QString> location;
        bool paired;
        bool mayChange;
        KivoFocusSheetButtons buttons;
    };
    const Case cases[] = {
        {"a workspace holds by default", std::nullopt, QStringLiteral("workspace"), true, true, turnOff},
        {"a living room holds by default", std::nullopt, QStringLiteral("living_room"), true, true, turnOff},
        {"a bedroom does not", std::nullopt, QStringLiteral("bedroom"), true, true, turnOn},
        {"no location does not", std::nullopt, std::nullopt, true, true, turnOn},
        {"stored off wins over the room", false, QStringLiteral("workspace"), true, true, turnOn},
        {"stored on wins over the room", true, QStringLiteral("bedroom"), true, true, turnOff},
        {"no longer paired", true, QStringLiteral("workspace"), false, true, turnOn},
        {"a member, holds on", std::nullopt, QStringLiteral("workspace"), true, false, doneOnly},
        {"a member, holds off", std::nullopt, QStringLiteral("bedroom"), true, false, doneOnly},
    };
    for (const Case& c : cases) {
        Kivo kivo = plumloft::testing::makeKivo();
        kivo.focusHoldsRaw = c.holds;
        kivo.locationTypeRaw = c.location;
        const std::optional<Kivo> stored = c.paired ? std::optional(kivo) : std::nullopt;
        EXPECT_EQ(kivoFocusSheetButtons(kivoFocusHoldsOn(stored), c.mayChange), c.buttons) << c.name;
    }
}

TEST_F(KivoFocusControlsTest, ThePreviewShowsTheRunningSessionElseTheOffer) {
    const Date now = at(3, 14, 12);
    Kivo kivo = plumloft::testing::makeKivo();
    kivo.locationTypeRaw = QStringLiteral("bedroom");
    EXPECT_FALSE(kivoFocusPreviewMoment(std::nullopt, now)) << "no preview without a Kivo";

    const auto offer = kivoFocusPreviewMoment(kivo, now);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->kind, KivoFocusMoment::Kind::offer);
    EXPECT_EQ(offer->kivoId, QStringLiteral("K1"));
    EXPECT_EQ(offer->title, QStringLiteral("Desk"));
    EXPECT_EQ(offer->lengths, (std::vector<qint64>{25, -1}));

    struct Case {
        const char* name;
        KivoFocusSession session;
        std::optional<QString> headline;
        QString body;
    };
    const Case cases[] = {
        {"a timed session", session(25), std::nullopt, QStringLiteral("Apps are blocked until 12:15 PM.")},
        {"the rest of the day", session(130, seconds(at(3, 15, 7))), QStringLiteral("Rest of day"),
         QStringLiteral("Apps are blocked until 7:00 AM.")},
    };
    for (const Case& c : cases) {
        kivo.focusSession = c.session;
        const auto moment = kivoFocusPreviewMoment(kivo, now);
        ASSERT_TRUE(moment) << c.name;
        EXPECT_EQ(moment->kind, KivoFocusMoment::Kind::running) << c.name;
        EXPECT_EQ(moment->sessionId, QStringLiteral("S1")) << c.name;
        EXPECT_EQ(moment->endsAt, Date::fromSecondsSince1970(double(c.session.endsAt))) << c.name;
        EXPECT_EQ(moment->headline, c.headline) << c.name;
        EXPECT_EQ(moment->body.toStdString(), c.body.toStdString()) << c.name;
        EXPECT_FALSE(moment->stop) << c.name;
    }

    KivoFocusSession stopped = session(25);
    stopped.endedAt = seconds(at(3, 14, 11, 55));
    kivo.focusSession = stopped;
    EXPECT_EQ(kivoFocusPreviewMoment(kivo, now)->kind, KivoFocusMoment::Kind::offer) << "a stopped session is over";
}

TEST_F(KivoFocusControlsTest, APickedLengthClosesTheSheetThenStartsFromTheApp) {
    struct Case {
        const char* location;
        const char* pill;
        QString start;
    };
    const Case cases[] = {
        {"workspace", "25 min", QStringLiteral("K1 25 app")},
        {"workspace", "50 min", QStringLiteral("K1 50 app")},
        {"bedroom", "Rest of day", QStringLiteral("K1 -1 app")},
    };
    for (const Case& c : cases) {
        auto starter = std::make_shared<RecordingStarter>();
        Kivo kivo = plumloft::testing::makeKivo();
        kivo.locationTypeRaw = QString::fromLatin1(c.location);
        auto& page = host([kivo, starter] { return Make<KivoFocusStartButton>(kivo, starter, 40.0); }, QSizeF(400, 500));
        EXPECT_FALSE(page.findText(QStringLiteral("Pick a length to block this Kivo's apps.")));
        page.findText(QStringLiteral("Start focus")).tap();
        page.update();
        ASSERT_EQ(page.sheetCount(), 1u) << c.pill;
        EXPECT_TRUE(page.findText(QStringLiteral("Pick a length to block this Kivo's apps."))) << c.pill;
        page.findText(QString::fromUtf8(c.pill)).tap();
        page.update();
        EXPECT_EQ(page.sheetCount(), 0u) << c.pill;
        EXPECT_EQ(starter->starts, std::vector<QString>{c.start});
    }
}

TEST_F(KivoFocusControlsTest, ALengthPickedOnTheCardRunsASessionUntilItEnds) {
    plumloft::testing::FakeKivoFocusHost engine;
    Kivo kivo = plumloft::testing::makeKivo();
    kivo.focusEnabledRaw = true;
    kivo.cloudDocId = kivo.id;
    engine.kivos_ = {kivo};
    engine.inRange = {kivo.id};
    KivoFocusMac focus(engine);
    auto starter = std::make_shared<EngineStarter>(focus, engine);
    auto& page = host(
        [&engine, starter] {
            const Kivo stored = *engine.kivo(QStringLiteral("K1"));
            return Make<KivoCardFocusStart>(stored, starter, std::function<View(double)>([](double room) {
                                                return Text(QStringLiteral("Card")).frame(400, 120 + room);
                                            }),
                                            Clock::current().now());
        },
        QSizeF(400, 500));
    ASSERT_TRUE(page.findText(QStringLiteral("Start focus"))) << "an idle focus Kivo in range offers a session";

    page.findText(QStringLiteral("Start focus")).tap();
    page.update();
    page.findText(QStringLiteral("50 min")).tap();
    page.update();
    ASSERT_EQ(engine.starts.size(), 1u) << "one session is written";
    const KivoFocusSession session = engine.starts.front().session;
    EXPECT_EQ(session.lengthMinutes, 50);
    EXPECT_EQ(session.endsAt - session.startedAt, 50 * 60);
    EXPECT_EQ(session.startedBy, QStringLiteral("U1"));
    ASSERT_TRUE(engine.current);
    EXPECT_EQ(engine.current->kind, KivoFocusMoment::Kind::running) << "the panel shows the session while it is written";
    EXPECT_EQ(page.sheetCount(), 0u);

    // Written: the Kivo blocks on its own, so the card stops offering at its next tick.
    engine.answerStart(session);
    page.advance(2.5);
    EXPECT_FALSE(page.findText(QStringLiteral("Start focus")));

    // Ended from the panel: the ended card, and the card offers focus again.
    focus.stopFocus(kivo.id, session.id);
    EXPECT_EQ(engine.current->kind, KivoFocusMoment::Kind::ended);
    ASSERT_EQ(engine.stops.size(), 0u) << "the stop is written on the next turn";
    page.update();
    ASSERT_EQ(engine.stops.size(), 1u);
    engine.answerStop(true);
    page.advance(2.5);
    EXPECT_TRUE(page.findText(QStringLiteral("Start focus")));
}

TEST_F(KivoFocusControlsTest, ClosingTheLengthSheetStartsNothing) {
    auto starter = std::make_shared<RecordingStarter>();
    const Kivo kivo = plumloft::testing::makeKivo();
    auto& page = host([kivo, starter] { return Make<KivoFocusStartButton>(kivo, starter, 40.0); }, QSizeF(400, 500));
    for (int round = 0; round < 2; ++round) {
        page.findText(QStringLiteral("Start focus")).tap();
        page.update();
        ASSERT_EQ(page.sheetCount(), 1u);
        if (round == 0) {
            page.findLabel(QStringLiteral("Close")).tap();
        } else {
            EXPECT_TRUE(page.pressKey(Key::Escape));
        }
        page.update();
        EXPECT_EQ(page.sheetCount(), 0u) << "round " << round;
    }
    EXPECT_TRUE(starter->starts.empty());
}

TEST_F(KivoFocusControlsTest, TheCardMakesRoomForThePillOnlyWhileFocusIsOffered) {
    auto starter = std::make_shared<RecordingStarter>();
    const Kivo kivo = plumloft::testing::makeKivo();
    auto rooms = std::make_shared<std::vector<double>>();
    auto& page = host(
        [kivo, starter, rooms] {
            return Make<KivoCardFocusStart>(
                kivo, starter, std::function<View(double)>([rooms](double room) {
                    rooms->push_back(room);
                    return Text(QStringLiteral("Card")).frame(400, 120 + room).accessibilityIdentifier(QStringLiteral("card"));
                }),
                Clock::current().now());
        },
        QSizeF(400, 300));
    EXPECT_FALSE(page.findText(QStringLiteral("Start focus")));
    EXPECT_EQ(rooms->back(), 0);

    // The offer is asked again on the wrapper's own tick, not at once.
    starter->offering = {kivo.id};
    page.advance(1);
    EXPECT_FALSE(page.findText(QStringLiteral("Start focus")));
    page.advance(1.5);
    const auto pill = page.findText(QStringLiteral("Start focus"));
    ASSERT_TRUE(pill);
    EXPECT_EQ(rooms->back(), 40);
    // Laid over the card's bottom edge, 16 points in from its sides and bottom.
    const QRectF card = page.findId(QStringLiteral("card")).frame();
    const QRectF button = page.findId(QString::fromLatin1(kivofocuscontrolids::startButton)).frame();
    EXPECT_NEAR(button.bottom(), card.bottom() - 16, 0.5);
    EXPECT_NEAR(button.height(), 40, 0.5);
    EXPECT_NEAR(button.left(), card.left() + 16, 0.5);
    EXPECT_NEAR(button.right(), card.right() - 16, 0.5);

    starter->offering.clear();
    page.advance(2);
    EXPECT_FALSE(page.findText(QStringLiteral("Start focus")));
    EXPECT_EQ(rooms->back(), 0);
}

TEST_F(KivoFocusControlsTest, TheFocusSheetsButtonsTurnHoldsOnAndOffOrClose) {
    Kivo bedroom = plumloft::testing::makeKivo();
    bedroom.locationTypeRaw = QStringLiteral("bedroom");
    Kivo desk = plumloft::testing::makeKivo();
    desk.locationTypeRaw = QStringLiteral("workspace");
    struct Case {
        const char* name;
        Kivo kivo;
        bool owner;
        const char* tap;
        std::vector<QString> changes;
        int closes;
    };
    const Case cases[] = {
        {"turn on", bedroom, true, "Turn on focus", {QStringLiteral("on")}, 0},
        {"not now", bedroom, true, "Not now", {}, 1},
        {"done", desk, true, "Done", {}, 1},
        {"turn off", desk, true, "Turn off focus", {QStringLiteral("off")}, 0},
        {"a member's done", bedroom, false, "Done", {}, 1},
    };
    for (const Case& c : cases) {
        std::vector<QString> changes;
        closes_ = 0;
        auto& sheet = focusSheet(c.kivo, c.owner ? &changes : nullptr);
        // The preview's card shows a "Not now" of its own, which takes no clicks: the sheet's is the last.
        const auto buttons = sheet.findAll(viewkit::testing::Query::text(QString::fromLatin1(c.tap)));
        ASSERT_FALSE(buttons.empty()) << c.name;
        buttons.back().tap();
        EXPECT_EQ(changes, c.changes) << c.name;
        EXPECT_EQ(closes_, c.closes) << c.name;
    }
    // Return presses the pill; Escape closes.
    std::vector<QString> changes;
    closes_ = 0;
    auto& sheet = focusSheet(bedroom, &changes);
    EXPECT_TRUE(sheet.pressKey(Key::Return));
    EXPECT_EQ(changes, std::vector<QString>{QStringLiteral("on")});
    EXPECT_TRUE(sheet.pressKey(Key::Escape));
    EXPECT_EQ(closes_, 1);
    EXPECT_FALSE(sheet.findText(QStringLiteral("Turn off focus"))) << "only the owner's sheet offers a choice";
}

TEST_F(KivoFocusControlsTest, AKivoNoLongerPairedLeavesTheSheetWithoutAPreview) {
    std::vector<QString> changes;
    auto& sheet = focusSheet(std::nullopt, &changes);
    EXPECT_FALSE(sheet.findText(QStringLiteral("On your Lock Screen")));
    EXPECT_FALSE(sheet.findId(QString::fromLatin1(kivofocuscontrolids::preview)));
    EXPECT_TRUE(sheet.findText(QStringLiteral("Turn on focus")));
    EXPECT_TRUE(sheet.findText(QStringLiteral("Hold your phone next to the Kivo")));
}

TEST_F(KivoFocusControlsTest, ThePreviewIsOneElementThatTakesNoClicks) {
    Kivo kivo = plumloft::testing::makeKivo();
    kivo.locationTypeRaw = QStringLiteral("bedroom");
    std::vector<QString> changes;
    auto& sheet = focusSheet(kivo, &changes);
    const auto preview = sheet.findId(QString::fromLatin1(kivofocuscontrolids::preview));
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview.accessibilityLabel().contains(QStringLiteral("Desk"))) << preview.accessibilityLabel().toStdString();
    preview.tap();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(closes_, 0);
}

TEST_F(KivoFocusControlsTest, LooksAsDesigned) {
    Kivo bedroom = plumloft::testing::makeKivo();
    bedroom.locationTypeRaw = QStringLiteral("bedroom");
    host(
        [bedroom] {
            return Make<KivoFocusLengthSheet>(kivoFocusLengthChoices(bedroom), std::function<void(qint64)>([](qint64) {}),
                                              std::function<void()>([] {}));
        },
        QSizeF(400, 226));
    plumloft::testing::expectMatchesGolden(*host_, __FILE__, QStringLiteral("focus_length_sheet"));

    std::vector<QString> changes;
    focusSheet(bedroom, &changes, 462);
    plumloft::testing::expectMatchesGolden(*host_, __FILE__, QStringLiteral("focus_sheet_off"));

    Kivo desk = plumloft::testing::makeKivo();
    desk.locationTypeRaw = QStringLiteral("workspace");
    desk.focusSession = session(130, seconds(at(3, 15, 7)));
    focusSheet(desk, &changes, 424);
    plumloft::testing::expectMatchesGolden(*host_, __FILE__, QStringLiteral("focus_sheet_running"));

    auto starter = std::make_shared<RecordingStarter>();
    starter->offering = {desk.id};
    host(
        [desk, starter] {
            return Make<KivoCardFocusStart>(desk, starter, std::function<View(double)>([desk](double room) {
                                                KivoListCardContent content;
                                                content.kivo = desk;
                                                content.chip = {QStringLiteral("In range"), DSColor::fgPositive()};
                                                content.focusSpace = room;
                                                return KivoListCard(std::move(content));
                                            }),
                                            Clock::current().now())
                .padding(24)
                .background(DSColor::bgPrimary());
        },
        QSizeF(640, 198));
    plumloft::testing::expectMatchesGolden(*host_, __FILE__, QStringLiteral("focus_start_on_card"));
}

}  // namespace
}  // namespace plumloft
