#include "PlumLoft/settings-lock/system_passcode_prompt_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/blocking/testing/fake_kivo_mac.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using Mode = SystemPasscodePromptModel::Mode;
using Step = SystemPasscodePromptModel::Step;

class PasscodePromptTest : public ::testing::Test {
protected:
    std::unique_ptr<SystemPasscodePromptModel> prompt(Mode mode, bool offersForgot = false) {
        SystemPasscodePromptModel::Handlers handlers;
        // Answers later, as the settings do: at the next turn of the loop, or when the test releases it.
        handlers.verifyCurrent = [this](const QString& entry, SystemPasscodePromptModel::VerifyAnswer done) {
            verified_.push_back(entry);
            const bool matches = entry == stored_;
            if (holdAnswers_) {
                held_.push_back([done, matches] { done(matches); });
            } else {
                loop_.post([done, matches] { done(matches); });
            }
        };
        handlers.onSuccess = [this](std::optional<QString> passcode) { successes_.push_back(passcode); };
        handlers.onCancel = [this] { ++cancels_; };
        handlers.eraseAllSettings = [this] { ++erases_; };
        return std::make_unique<SystemPasscodePromptModel>(mode, offersForgot, std::move(handlers), &kivo_);
    }
    // Types the text a character at a time, as the hidden field reports it.
    static void type(SystemPasscodePromptModel& model, const QString& text) {
        for (const QChar c : text) {
            model.setEntry(*model.entry + c);
        }
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    testing::FakeKivoMac kivo_;
    QString stored_ = QStringLiteral("2580");
    bool holdAnswers_ = false;
    std::vector<std::function<void()>> held_;
    std::vector<QString> verified_;
    std::vector<std::optional<QString>> successes_;
    int cancels_ = 0;
    int erases_ = 0;
};

TEST_F(PasscodePromptTest, ValidateChecksHalfASecondAfterTheFourthCharacter) {
    auto model = prompt(Mode::validate);
    EXPECT_EQ(model->stepTitle(), QStringLiteral("Enter passcode"));
    type(*model, QStringLiteral("2580"));
    EXPECT_EQ(model->dotCount(), 4) << "the fourth dot is seen filled";
    EXPECT_EQ(model->progressAccessibilityValue(), QStringLiteral("4 of 4 digits entered"));
    loop_.advance(0.49);
    EXPECT_TRUE(successes_.empty());
    loop_.advance(0.01);
    EXPECT_EQ(successes_, (std::vector<std::optional<QString>>{std::nullopt}));
    EXPECT_EQ(*model->entry, QString());
}

TEST_F(PasscodePromptTest, AWrongPasscodeShowsItsErrorForThreeSeconds) {
    auto model = prompt(Mode::validate);
    type(*model, QStringLiteral("1111"));
    loop_.advance(0.5);
    EXPECT_EQ(*model->error, QStringLiteral("Incorrect passcode"));
    EXPECT_EQ(*model->entry, QString());
    EXPECT_EQ(*model->step, Step::current);
    EXPECT_TRUE(successes_.empty());
    loop_.advance(2.99);
    EXPECT_TRUE(model->error->has_value());
    loop_.advance(0.01);
    EXPECT_FALSE(model->error->has_value());

    // A second error 2 s after the first stays its full three seconds.
    type(*model, QStringLiteral("1111"));
    loop_.advance(0.5);
    loop_.advance(2);
    type(*model, QStringLiteral("2222"));
    loop_.advance(0.5);
    loop_.advance(1.5);
    EXPECT_TRUE(model->error->has_value()) << "the first error's clearing does not take the second";
    loop_.advance(1.5);
    EXPECT_FALSE(model->error->has_value());
}

TEST_F(PasscodePromptTest, SetAsksTwiceAndStartsOverOnAMismatch) {
    auto model = prompt(Mode::set);
    EXPECT_EQ(model->stepTitle(), QStringLiteral("Enter a new passcode"));
    type(*model, QStringLiteral("1234"));
    loop_.advance(0.5);
    EXPECT_EQ(model->stepTitle(), QStringLiteral("Re-enter passcode"));
    type(*model, QStringLiteral("1235"));
    loop_.advance(0.5);
    EXPECT_EQ(*model->error, QStringLiteral("Passcodes don't match"));
    EXPECT_EQ(model->stepTitle(), QStringLiteral("Enter a new passcode"));
    type(*model, QStringLiteral("4321"));
    loop_.advance(0.5);
    type(*model, QStringLiteral("4321"));
    loop_.advance(0.5);
    EXPECT_EQ(successes_, (std::vector<std::optional<QString>>{QStringLiteral("4321")}));
    EXPECT_TRUE(verified_.empty()) << "set mode never checks a current passcode";
}

TEST_F(PasscodePromptTest, ChangeAsksForTheCurrentPasscodeFirstAndAgainAfterAMismatch) {
    auto model = prompt(Mode::change);
    EXPECT_EQ(model->stepTitle(), QStringLiteral("Enter current passcode"));
    type(*model, QStringLiteral("2580"));
    loop_.advance(0.5);
    EXPECT_EQ(model->stepTitle(), QStringLiteral("Enter a new passcode"));
    type(*model, QStringLiteral("1111"));
    loop_.advance(0.5);
    EXPECT_EQ(model->stepTitle(), QStringLiteral("Re-enter new passcode"));
    type(*model, QStringLiteral("2222"));
    loop_.advance(0.5);
    EXPECT_EQ(model->stepTitle(), QStringLiteral("Enter current passcode"));
    EXPECT_TRUE(successes_.empty());
}

TEST_F(PasscodePromptTest, NewPasscodesAreAsciiDigitsWhateverTheScript) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"12a3", "123"},
        {"\u0661\u0662\u0663\u0664", "1234"},  // Arabic-Indic
        {"\u0967\u0968\u0969\u096A", "1234"},  // Devanagari
        {"\uFF11\uFF12", "12"},                // fullwidth
        {"1\u00BD2\u00B23\u216B", "123"},      // a fraction, a superscript and a Roman numeral are dropped
        {"-5", "5"},
        {"\U0001D7D9\U0001D7DA", "12"},  // mathematical digits outside the basic plane
    };
    for (const auto& c : cases) {
        auto model = prompt(Mode::set);
        model->setEntry(QString::fromUtf8(c.typed));
        EXPECT_EQ(*model->entry, QString::fromUtf8(c.kept)) << c.typed;
    }
    auto model = prompt(Mode::set);
    model->setEntry(QStringLiteral("\u0661\u0662\u0663\u0664"));
    loop_.advance(0.5);
    model->setEntry(QStringLiteral("1234"));
    loop_.advance(0.5);
    EXPECT_EQ(successes_.back(), QStringLiteral("1234")) << "typed in two scripts, the same passcode";
}

TEST_F(PasscodePromptTest, TheCurrentStepKeepsEveryCharacter) {
    auto model = prompt(Mode::validate);
    type(*model, QStringLiteral("12a3"));
    EXPECT_EQ(*model->entry, QStringLiteral("12a3"));
    loop_.advance(0.5);
    EXPECT_EQ(verified_, std::vector<QString>{QStringLiteral("12a3")});
}

TEST_F(PasscodePromptTest, PastingKeepsFourAndAChangeWithinHalfASecondCancelsTheCheck) {
    auto model = prompt(Mode::validate);
    model->setEntry(QStringLiteral("258000"));
    EXPECT_EQ(*model->entry, QStringLiteral("2580"));
    loop_.advance(1);
    EXPECT_EQ(verified_.size(), 1u) << "checked once";

    type(*model, QStringLiteral("2580"));
    loop_.advance(0.3);
    model->setEntry(QStringLiteral("258"));
    loop_.advance(1);
    EXPECT_EQ(verified_.size(), 1u) << "deleting the fourth character cancels the check";
    EXPECT_EQ(*model->entry, QStringLiteral("258"));
}

TEST_F(PasscodePromptTest, ForgotPasscodeAsksBeforeErasing) {
    EXPECT_FALSE(prompt(Mode::validate)->showsForgotPasscode());
    EXPECT_FALSE(prompt(Mode::change, true)->showsForgotPasscode());
    auto model = prompt(Mode::validate, true);
    ASSERT_TRUE(model->showsForgotPasscode());
    model->forgotPasscode();
    EXPECT_TRUE(*model->confirmsErase);
    EXPECT_THAT(QString::fromUtf8(home_.readLog()).toStdString(), ::testing::HasSubstr("{SETT} Forgot Password clicked"));
    EXPECT_EQ(model->eraseConfirmationMessage(),
              QStringLiteral(
                  "This will erase all PlumLoft's settings, group data and password. This action cannot be undone. Continue?"));
    Kivo locking;
    locking.id = QStringLiteral("k");
    locking.name = QStringLiteral("Desk");
    locking.modeRaw = QStringLiteral("inside");
    locking.lockSettings = true;
    kivo_.setSettingsLockingKivo(locking);
    EXPECT_THAT(model->eraseConfirmationMessage().toStdString(), ::testing::HasSubstr("Kivos and their settings are kept"));
    model->dismissEraseConfirmation();
    EXPECT_EQ(erases_, 0);
    model->forgotPasscode();
    model->confirmErase();
    EXPECT_EQ(erases_, 1);
}

// The check answers later: until then the dots stay full, typing is ignored and nothing is checked twice; an
// answer that comes after the prompt was closed or destroyed does nothing.
TEST_F(PasscodePromptTest, WhileTheCheckIsUnderWayThePromptWaitsForItsAnswer) {
    enum class Then { answer, typeThenAnswer, closeThenAnswer, destroyThenAnswer };
    const struct {
        const char* name;
        Mode mode;
        const char* typed;
        Then then;
        std::vector<std::optional<QString>> successes;
        std::optional<QString> error;
        Step step;
    } cases[] = {
        {"right one", Mode::validate, "2580", Then::answer, {std::nullopt}, std::nullopt, Step::current},
        {"wrong one", Mode::validate, "1111", Then::answer, {}, QStringLiteral("Incorrect passcode"), Step::current},
        {"right one in change", Mode::change, "2580", Then::answer, {}, std::nullopt, Step::newPasscode},
        {"typing meanwhile", Mode::validate, "2580", Then::typeThenAnswer, {std::nullopt}, std::nullopt, Step::current},
        {"closed meanwhile", Mode::validate, "2580", Then::closeThenAnswer, {}, std::nullopt, Step::current},
        {"gone meanwhile", Mode::validate, "2580", Then::destroyThenAnswer, {}, std::nullopt, Step::current},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        holdAnswers_ = true;
        held_.clear();
        verified_.clear();
        successes_.clear();
        auto model = prompt(c.mode);
        type(*model, QString::fromLatin1(c.typed));
        loop_.advance(0.5);
        ASSERT_EQ(held_.size(), 1u);
        EXPECT_TRUE(*model->checking);
        EXPECT_EQ(model->dotCount(), 4) << "the dots stay full while checking";
        switch (c.then) {
        case Then::answer:
            break;
        case Then::typeThenAnswer:
            model->setEntry(QStringLiteral("2"));
            type(*model, QStringLiteral("9999"));
            loop_.advance(1);
            EXPECT_EQ(model->dotCount(), 4) << "typing is ignored";
            EXPECT_EQ(verified_.size(), 1u) << "nothing is submitted twice";
            break;
        case Then::closeThenAnswer:
            model->close();
            EXPECT_FALSE(*model->checking);
            break;
        case Then::destroyThenAnswer:
            model.reset();
            break;
        }
        held_.front()();
        loop_.advance(0.1);
        EXPECT_EQ(successes_, c.successes);
        if (!model) {
            continue;
        }
        EXPECT_FALSE(*model->checking);
        EXPECT_EQ(*model->error, c.error);
        EXPECT_EQ(*model->step, c.step);
        EXPECT_EQ(*model->entry, QString());
    }
}

TEST_F(PasscodePromptTest, ClosingClearsTheEntryThenCancels) {
    auto model = prompt(Mode::validate);
    type(*model, QStringLiteral("25"));
    model->requestFocus();
    model->requestFocus();
    EXPECT_EQ(*model->focusRequests, 2);
    model->close();
    EXPECT_EQ(*model->entry, QString());
    EXPECT_EQ(cancels_, 1);
    loop_.advance(1);
    EXPECT_TRUE(verified_.empty());
}

}  // namespace
}  // namespace plumloft
