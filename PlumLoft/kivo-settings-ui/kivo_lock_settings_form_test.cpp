#include "PlumLoft/kivo-settings-ui/kivo_lock_settings_form.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-settings-ui/testing/fake_kivo_settings_engine.h"
#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

using Step = KivoLockSettingsForm::Step;

class KivoLockSettingsFormTest : public testing::KivoTimeTest {
protected:
    void SetUp() override {
        KivoTimeTest::SetUp();
        setNow(at(3, 4, 15));
        engine_->put(testing::makeKivo());
    }
    KivoLockSettingsForm& open() {
        form_ = std::make_unique<KivoLockSettingsForm>(
            engine_, QStringLiteral("K1"), [this](const Kivo& k) { engaged_.push_back(k); }, [this] { ++closed_; });
        form_->load();
        return *form_;
    }
    Kivo stored() const { return *engine_->kivo(QStringLiteral("K1")); }
    void edit(const std::function<void(Kivo&)>& change) {
        Kivo k = stored();
        change(k);
        engine_->put(k);
    }

    std::shared_ptr<testing::FakeKivoSettingsEngine> engine_ = std::make_shared<testing::FakeKivoSettingsEngine>();
    std::unique_ptr<KivoLockSettingsForm> form_;
    std::vector<Kivo> engaged_;
    int closed_ = 0;
};

TEST_F(KivoLockSettingsFormTest, APasscodeLockIsChosenTypedTwiceAndConfirmed) {
    auto& form = open();
    EXPECT_EQ(form.draftType(), KivoLockType::kivo);
    EXPECT_EQ(form.draftTimer(), KivoLockTimerOption::fifteen);
    form.setDraftType(KivoLockType::passcode);
    form.setLockEnabled(true);
    ASSERT_EQ(form.step(), Step::passcode) << "a passcode lock needs its passcode first";
    EXPECT_EQ(form.passcodeMode(), KivoPasscodeFlow::Mode::set(std::nullopt));
    form.passcodeAccepted(QStringLiteral("2468"));
    ASSERT_EQ(form.step(), Step::confirm);
    EXPECT_FALSE(stored().lockSettings.has_value()) << "nothing is written before Lock";
    form.engage();
    EXPECT_EQ(stored().lockSettings, true);
    EXPECT_EQ(stored().lockTypeRaw, QStringLiteral("passcode"));
    EXPECT_EQ(stored().lockPasscode, QStringLiteral("2468"));
    EXPECT_EQ(stored().lockTimerSeconds, 15);
    ASSERT_EQ(engaged_.size(), 1u);
    EXPECT_EQ(form.step(), Step::settings);
}

TEST_F(KivoLockSettingsFormTest, APasscodeLockWithoutAPasscodeIsNeverEngaged) {
    edit([](Kivo& k) { k.lockTypeRaw = QStringLiteral("passcode"); });
    auto& form = open();
    form.engage();
    EXPECT_FALSE(stored().lockSettings.value_or(false));
    EXPECT_EQ(form.step(), Step::passcode);
    EXPECT_TRUE(engaged_.empty());
}

TEST_F(KivoLockSettingsFormTest, TimerDraftsAreKeptByDoneWhileTheLockIsOff) {
    edit([](Kivo& k) { k.lockPasscode = QStringLiteral("1111"); });
    auto& form = open();
    form.setDraftType(KivoLockType::timer);
    form.setDraftTimer(KivoLockTimerOption::thirtyMinutes);
    form.done();
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(stored().lockTypeRaw, QStringLiteral("timer"));
    EXPECT_EQ(stored().lockTimerSeconds, 1800);
    EXPECT_EQ(stored().lockPasscode, QStringLiteral("1111")) << "an earlier passcode stays";
    EXPECT_FALSE(stored().lockSettings.value_or(false));

    auto& again = open();
    EXPECT_EQ(again.draftTimer(), KivoLockTimerOption::thirtyMinutes);
    again.setDraftType(KivoLockType::passcode);
    again.setLockEnabled(true);
    EXPECT_EQ(again.step(), Step::confirm) << "the stored passcode is the draft";
}

TEST_F(KivoLockSettingsFormTest, ALockThatArrivedMeanwhileIsNotReplaced) {
    auto& form = open();
    form.setDraftType(KivoLockType::timer);
    form.setLockEnabled(true);
    edit([](Kivo& k) {
        k.lockSettings = true;
        k.lockTypeRaw = QStringLiteral("kivo");
    });
    form.engage();
    EXPECT_EQ(stored().lockTypeRaw, QStringLiteral("kivo"));
    EXPECT_EQ(closed_, 1);
    EXPECT_TRUE(engaged_.empty());
}

TEST_F(KivoLockSettingsFormTest, AnOpenLockRewrittenMeanwhileIsNewerOnlyWhenItMeansAnotherLock) {
    // The presence lock is on (but does not hold) when the sheet opens; another device then rewrites it.
    const struct {
        const char* name;
        std::optional<QString> typeAtOpen;
        std::function<void(Kivo&)> rewrite;
        bool replaced;
    } cases[] = {
        {"no kind, then written out as kivo", std::nullopt, [](Kivo& k) { k.lockTypeRaw = QStringLiteral("kivo"); }, true},
        {"an unknown kind, then kivo", QStringLiteral("Passcode"), [](Kivo& k) { k.lockTypeRaw = QStringLiteral("kivo"); }, true},
        {"kivo, then no kind", QStringLiteral("kivo"), [](Kivo& k) { k.lockTypeRaw.reset(); }, true},
        {"kivo, then a passcode lock", QStringLiteral("kivo"),
         [](Kivo& k) {
             k.lockTypeRaw = QStringLiteral("passcode");
             k.lockPasscode = QStringLiteral("1357");
         },
         false},
        {"kivo, then another countdown", QStringLiteral("kivo"), [](Kivo& k) { k.lockTimerSeconds = 3600; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_->put(testing::makeKivo());
        edit([&](Kivo& k) {
            k.lockSettings = true;
            k.lockTypeRaw = c.typeAtOpen;
        });
        closed_ = 0;
        engaged_.clear();
        auto& form = open();
        form.setDraftType(KivoLockType::timer);
        form.setLockEnabled(true);
        edit(c.rewrite);
        const Kivo rewritten = stored();
        form.engage();
        if (c.replaced) {
            EXPECT_EQ(stored().lockTypeRaw, QStringLiteral("timer"));
            EXPECT_EQ(engaged_.size(), 1u);
            EXPECT_EQ(closed_, 0);
        } else {
            EXPECT_EQ(stored(), rewritten);
            EXPECT_TRUE(engaged_.empty());
            EXPECT_EQ(closed_, 1);
        }
    }
}

TEST_F(KivoLockSettingsFormTest, SwitchingOffOnlyWhileTheLockDoesNotHold) {
    edit([](Kivo& k) {
        k.lockSettings = true;
        k.lockTypeRaw = QStringLiteral("passcode");
        k.lockPasscode = QStringLiteral("2468");
    });
    auto& form = open();
    EXPECT_TRUE(form.isLocked());
    form.setLockEnabled(false);
    EXPECT_EQ(stored().lockSettings, true);

    form.unlockWithPasscode();
    EXPECT_EQ(form.passcodeMode(), KivoPasscodeFlow::Mode::unlock(QStringLiteral("2468")));
    form.passcodeAccepted(QStringLiteral("2468"));
    EXPECT_FALSE(form.isLocked());
    form.setLockEnabled(false);
    EXPECT_EQ(stored().lockSettings, false);
    EXPECT_EQ(stored().lockPasscode, QStringLiteral("2468"));
}

TEST_F(KivoLockSettingsFormTest, Descriptions) {
    auto& form = open();
    EXPECT_EQ(form.lockDescription(), QStringLiteral("Settings lock stays on until you move outside kivo"));
    edit([](Kivo& k) { k.modeRaw = QStringLiteral("outside"); });
    EXPECT_EQ(form.lockDescription(), QStringLiteral("Settings lock stays on until you move inside kivo"));
    form.setDraftType(KivoLockType::passcode);
    EXPECT_EQ(form.lockDescription(), QStringLiteral("Settings lock stays on until you enter your passcode"));
    form.setDraftType(KivoLockType::timer);
    EXPECT_EQ(form.lockDescription(), QStringLiteral("Settings lock stays on until the countdown timer ends"));
}

}  // namespace
}  // namespace plumloft
