#include "PlumLoft/kivo-settings-ui/kivo_lock_section.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-settings-ui/testing/kivo_section_test.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using viewkit::testing::HeadlessHost;

Kivo lockedKivo(std::optional<QString> type, std::optional<QString> passcode = std::nullopt) {
    Kivo kivo = makeKivo();
    kivo.lockSettings = true;
    kivo.lockTypeRaw = std::move(type);
    kivo.lockPasscode = std::move(passcode);
    return kivo;
}

TEST(KivoLockSectionRulesTest, TheStateFollowsOwnershipTheStoredLockAndWhetherItHolds) {
    struct Case {
        std::optional<bool> lockSettings;
        bool canEdit;
        bool isLocked;
        KivoLockSectionState state;
    };
    const Case cases[] = {
        {std::nullopt, false, false, KivoLockSectionState::member}, {true, false, true, KivoLockSectionState::member},
        {std::nullopt, true, false, KivoLockSectionState::setUp},   {false, true, false, KivoLockSectionState::setUp},
        {true, true, true, KivoLockSectionState::holding},          {true, true, false, KivoLockSectionState::open},
    };
    for (const Case& c : cases) {
        Kivo kivo = makeKivo();
        kivo.lockSettings = c.lockSettings;
        EXPECT_EQ(kivoLockSectionState(kivo, c.canEdit, c.isLocked), c.state) << c.canEdit << c.isLocked;
    }
}

TEST(KivoLockSectionRulesTest, TheSwitchReactsOnlyForTheOwnerWhileTheLockDoesNotHold) {
    const KivoLockDrafts kivoLock{};
    const KivoLockDrafts noPasscode{KivoLockType::passcode, QString()};
    const KivoLockDrafts passcode{KivoLockType::passcode, QStringLiteral("1")};
    const Kivo off = makeKivo();
    const Kivo on = lockedKivo(QStringLiteral("passcode"), QString());
    EXPECT_TRUE(kivoLockSwitchEnabled(off, true, false, kivoLock));
    EXPECT_FALSE(kivoLockSwitchEnabled(off, true, false, noPasscode)) << "no passcode lock without a passcode";
    EXPECT_TRUE(kivoLockSwitchEnabled(off, true, false, passcode));
    EXPECT_FALSE(kivoLockSwitchEnabled(off, false, false, kivoLock)) << "a member";
    EXPECT_FALSE(kivoLockSwitchEnabled(on, true, true, kivoLock)) << "the lock holds";
    EXPECT_TRUE(kivoLockSwitchEnabled(on, true, false, noPasscode)) << "an open lock can always be turned off";
}

TEST(KivoLockSectionRulesTest, DraftsStartFromTheStoredLockAndEngagingStoresThem) {
    Kivo stored = lockedKivo(QStringLiteral("mystery"), QStringLiteral("2468"));
    stored.lockSettings = false;
    stored.lockTimerSeconds = 90;
    const KivoLockDrafts drafts = KivoLockDrafts::of(stored);
    EXPECT_EQ(drafts, (KivoLockDrafts{KivoLockType::kivo, QStringLiteral("2468"), KivoLockTimerOption::fifteen}))
        << "an unknown type reads as a Kivo lock and an unoffered length as 15 seconds";
    EXPECT_EQ(KivoLockDrafts::of(makeKivo()), KivoLockDrafts{});

    struct Case {
        std::optional<QString> storedPasscode;
        KivoLockDrafts drafts;
        QString type;
        QString passcode;
        int timer;
        const char* why;
    };
    const Case cases[] = {
        {QStringLiteral("2468"),
         {KivoLockType::kivo, QStringLiteral("9999"), KivoLockTimerOption::oneHour},
         "kivo",
         "2468",
         3600,
         "another type keeps the stored passcode and still stores the length"},
        {std::nullopt,
         {KivoLockType::timer, QString(), KivoLockTimerOption::twoMinutes},
         "timer",
         "",
         120,
         "an absent passcode becomes empty"},
        {QStringLiteral("2468"),
         {KivoLockType::passcode, QStringLiteral("1357"), KivoLockTimerOption::fifteen},
         "passcode",
         "1357",
         15,
         "a passcode lock stores its passcode"},
    };
    for (const Case& c : cases) {
        Kivo kivo = makeKivo();
        kivo.lockPasscode = c.storedPasscode;
        const Kivo engaged = c.drafts.engaged(kivo);
        EXPECT_EQ(engaged.lockSettings, true) << c.why;
        EXPECT_EQ(engaged.lockTypeRaw, c.type) << c.why;
        EXPECT_EQ(engaged.lockPasscode, c.passcode) << c.why;
        EXPECT_EQ(engaged.lockTimerSeconds, c.timer) << c.why;
        EXPECT_EQ(engaged.name, kivo.name) << c.why;
    }
}

TEST(KivoLockSectionRulesTest, OnlyTheExactPasscodeUnlocks) {
    const Kivo kivo = lockedKivo(QStringLiteral("passcode"), QStringLiteral("Open Sesame"));
    EXPECT_TRUE(kivoLockPasscodeMatches(kivo, QStringLiteral("Open Sesame")));
    for (const char* wrong : {"open sesame", "Open Sesame ", "", "Open"}) {
        EXPECT_FALSE(kivoLockPasscodeMatches(kivo, QString::fromLatin1(wrong))) << wrong;
    }
    EXPECT_FALSE(kivoLockPasscodeMatches(lockedKivo(QStringLiteral("passcode")), QString()))
        << "a lock without a stored passcode cannot be lifted by an empty entry";
}

class KivoLockSectionTest : public testing::KivoSectionTest {
protected:
    std::unique_ptr<HeadlessHost> section(bool isLocked, bool canEdit = true,
                                          QString warning = QStringLiteral("Settings are locked. Enter your passcode to unlock."),
                                          double height = 240) {
        return host(
            [=, this](viewkit::Binding<Kivo> kivo) {
                return viewkit::Make<KivoLockSection>(
                    kivo, isLocked, canEdit, warning, std::function<void()>([this] { ++unlocks_; }),
                    std::function<void(const Kivo&)>([this](const Kivo& k) { engaged_.push_back(k); }));
            },
            viewkit::ColorScheme::Dark, QSizeF(520, height));
    }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }
    // The card's one passcode field: the new passcode while setting up, the unlock entry while the lock holds.
    static viewkit::testing::Node passcodeField(HeadlessHost& host) {
        return host.find(viewkit::testing::Query::predicate(QStringLiteral("passcode field"), [](const viewkit::Element& e) {
            return e.kind() == viewkit::NodeKind::TextInput;
        }));
    }

    int unlocks_ = 0;
    std::vector<Kivo> engaged_;
};

TEST_F(KivoLockSectionTest, ThePasscodeLockIsSetUpConfirmedAndEngaged) {
    auto card = section(false);
    EXPECT_TRUE(card->findText("LOCK SETTINGS"));
    EXPECT_TRUE(card->findText("Settings lock stays on until you move outside kivo"));
    expectGolden(*card, "lock_section_set_up");

    card->findText("Passcode").tap();
    card->update();
    EXPECT_TRUE(card->findText("Settings lock stays on until you enter your passcode"));
    EXPECT_FALSE(card->findLabel("Lock settings").isEnabled()) << "no passcode yet";
    passcodeField(*card).typeText(QStringLiteral("2468"));
    card->update();
    ASSERT_TRUE(card->findLabel("Lock settings").isEnabled());

    card->findLabel("Lock settings").tap();
    ASSERT_EQ(card->sheetCount(), 1u);
    EXPECT_TRUE(card->findText("Lock settings?"));
    expectGolden(*card, "lock_section_confirm");
    card->findText("Cancel").tap();
    EXPECT_EQ(card->sheetCount(), 0u);
    EXPECT_TRUE(writes_.empty()) << "nothing is stored before the confirmation";
    EXPECT_EQ(card->findLabel("Lock settings").accessibilityValue(), QStringLiteral("Off"));

    card->findLabel("Lock settings").tap();
    card->findText("Lock").tap();
    ASSERT_EQ(writes_.size(), 1u);
    EXPECT_EQ(kivo_.lockSettings, true);
    EXPECT_EQ(kivo_.lockTypeRaw, QStringLiteral("passcode"));
    EXPECT_EQ(kivo_.lockPasscode, QStringLiteral("2468"));
    EXPECT_EQ(kivo_.lockTimerSeconds, 15);
    ASSERT_EQ(engaged_.size(), 1u);
    EXPECT_EQ(engaged_[0], kivo_);
    const auto events = profile_.events();
    ASSERT_EQ(eventNames(events), (std::vector<QString>{"kivoLockEnabled"}));
    EXPECT_EQ(events[0].properties->value(QStringLiteral("lockType")), QStringLiteral("passcode"));
    EXPECT_EQ(events[0].properties->value(QStringLiteral("timerSeconds")).toInt(), 15);
}

TEST_F(KivoLockSectionTest, ATimerLockStartsFromTheStoredLength) {
    kivo_.lockTypeRaw = QStringLiteral("timer");
    kivo_.lockTimerSeconds = 1800;
    kivo_.modeRaw = QStringLiteral("outside");
    auto card = section(false);
    EXPECT_TRUE(card->findText("Settings lock stays on until the countdown timer ends"));
    EXPECT_TRUE(card->findText("30 minutes"));
    expectGolden(*card, "lock_section_timer");
    ASSERT_TRUE(card->findText("30 minutes").openMenu());
    ASSERT_TRUE(card->chooseMenuItem(QStringLiteral("2 hours")));
    card->findText("Kivo").tap();
    card->update();
    EXPECT_TRUE(card->findText("Settings lock stays on until you move inside kivo")) << "an outside Kivo lifts inside";
    card->findLabel("Lock settings").tap();
    card->findText("Lock").tap();
    EXPECT_EQ(kivo_.lockTypeRaw, QStringLiteral("kivo"));
    EXPECT_EQ(kivo_.lockTimerSeconds, 7200) << "the drafted length is kept for a later timer lock";
    EXPECT_EQ(kivo_.lockPasscode, QString()) << "no passcode was stored";
}

TEST_F(KivoLockSectionTest, AHoldingPasscodeLockUnlocksOnlyWithTheExactPasscode) {
    kivo_ = lockedKivo(QStringLiteral("passcode"), QStringLiteral("2468"));
    auto card = section(true);
    EXPECT_TRUE(card->findText("Settings are locked. Enter your passcode to unlock."));
    EXPECT_FALSE(card->findLabel("Lock settings").isEnabled());
    card->findText("Unlock").tap();
    EXPECT_TRUE(card->findText("Incorrect passcode.")) << "an empty entry";
    passcodeField(*card).typeText(QStringLiteral("2469"));
    card->pressKey(viewkit::Key::Return);
    EXPECT_EQ(unlocks_, 0);
    EXPECT_EQ(passcodeField(*card).text(), QStringLiteral("2469")) << "the entry stays for correcting";
    expectGolden(*card, "lock_section_wrong_passcode");

    passcodeField(*card).focus();
    card->pressKey(viewkit::Key::Backspace);
    card->typeText(QStringLiteral("8"));
    card->findText("Unlock").tap();
    EXPECT_EQ(unlocks_, 1);
    EXPECT_FALSE(card->findText("Incorrect passcode."));
    EXPECT_EQ(passcodeField(*card).text(), QString());
    EXPECT_TRUE(writes_.empty()) << "unlocking is the host's business";
}

TEST_F(KivoLockSectionTest, AnOpenLockTurnsOffAndKeepsItsConfiguration) {
    kivo_ = lockedKivo(QStringLiteral("timer"), QStringLiteral("2468"));
    kivo_.lockTimerSeconds = 600;
    auto card = section(false);
    EXPECT_TRUE(card->findText("Settings are unlocked for now. Turn the lock off to change how it works."));
    EXPECT_EQ(card->findLabel("Lock settings").accessibilityValue(), QStringLiteral("On"));
    card->findLabel("Lock settings").tap();
    ASSERT_EQ(writes_.size(), 1u);
    EXPECT_EQ(kivo_.lockSettings, false);
    EXPECT_EQ(kivo_.lockTypeRaw, QStringLiteral("timer"));
    EXPECT_EQ(kivo_.lockPasscode, QStringLiteral("2468"));
    EXPECT_EQ(kivo_.lockTimerSeconds, 600);
    const auto events = profile_.events();
    ASSERT_EQ(eventNames(events), (std::vector<QString>{"kivoLockDisabled"}));
    EXPECT_EQ(events[0].properties->value(QStringLiteral("lockType")), QStringLiteral("timer"));
    card->update();
    EXPECT_TRUE(card->findText("10 minutes")) << "the next set-up opens with the stored lock";
}

TEST_F(KivoLockSectionTest, AnEditTheStoreRefusesSendsNoEvent) {
    struct Case {
        const char* name;
        bool lockedBefore;
    };
    for (const Case& c : {Case{"turning an open lock off", true}, Case{"engaging a new lock", false}}) {
        SCOPED_TRACE(c.name);
        kivo_ = c.lockedBefore ? lockedKivo(QStringLiteral("timer"), QStringLiteral("2468")) : makeKivo();
        refuseWrites_ = true;
        const size_t eventsBefore = profile_.events().size();
        engaged_.clear();
        writes_.clear();
        auto card = section(false);
        card->findLabel("Lock settings").tap();
        if (!c.lockedBefore) {
            card->findText("Lock").tap();
        }
        EXPECT_EQ(writes_.size(), 1u) << "the edit was asked for";
        EXPECT_EQ(kivo_.lockSettings.value_or(false), c.lockedBefore) << "and refused";
        EXPECT_EQ(profile_.events().size(), eventsBefore);
        EXPECT_TRUE(engaged_.empty()) << "no lock was engaged";
    }
}

TEST_F(KivoLockSectionTest, AMemberSeesWhoLocks) {
    auto open = section(false, false, QString(), 120);
    EXPECT_TRUE(open->findText("Only the owner can lock settings."));
    EXPECT_FALSE(open->findLabel("Lock settings").isEnabled());
    kivo_ = lockedKivo(QStringLiteral("sideways"));
    auto locked = section(true, false, QString(), 120);
    EXPECT_TRUE(locked->findText("The owner locked these settings."));
    expectGolden(*locked, "lock_section_member");
}

}  // namespace
}  // namespace plumloft
