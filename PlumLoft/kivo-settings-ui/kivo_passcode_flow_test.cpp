#include "PlumLoft/kivo-settings-ui/kivo_passcode_flow.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

using Flow = KivoPasscodeFlow;
using Outcome = Flow::Outcome;

// Types `text` as a whole (a paste), then submits when the flow asks for it, as the entry view does.
Outcome type(Flow& flow, const char* text) {
    return flow.setEntry(QString::fromUtf8(text)) == Outcome::submitSoon ? flow.submit() : Outcome::none;
}

TEST(KivoPasscodeFlowTest, ChoosingANewPasscodeKeepsFourDigitsAndAsksTwice) {
    Flow flow(Flow::Mode::set(std::nullopt));
    EXPECT_EQ(flow.prompt(), QStringLiteral("Enter a new passcode"));
    EXPECT_EQ(flow.setEntry(QStringLiteral("12a")), Outcome::none);
    EXPECT_EQ(flow.entry(), QStringLiteral("12"));
    EXPECT_EQ(flow.submit(), Outcome::none) << "Return before the fourth digit does nothing";
    EXPECT_EQ(type(flow, "12a34"), Outcome::none);
    EXPECT_EQ(flow.step(), Flow::Step::confirm);
    EXPECT_EQ(flow.prompt(), QStringLiteral("Re-enter passcode"));
    EXPECT_EQ(type(flow, "999999"), Outcome::none) << "a paste keeps the first four digits";
    EXPECT_EQ(flow.error(), QStringLiteral("Passcodes don't match"));
    EXPECT_EQ(flow.step(), Flow::Step::newPasscode);
    type(flow, "1234");
    EXPECT_EQ(type(flow, "1234"), Outcome::done);
    EXPECT_EQ(flow.accepted(), QStringLiteral("1234"));
}

TEST(KivoPasscodeFlowTest, ChangingAPasscodeChecksTheCurrentOneFirst) {
    Flow flow(Flow::Mode::set(QStringLiteral("ab12")));
    EXPECT_EQ(flow.prompt(), QStringLiteral("Enter current passcode"));
    EXPECT_EQ(type(flow, "ab13"), Outcome::none);
    EXPECT_EQ(flow.error(), QStringLiteral("Incorrect passcode"));
    EXPECT_EQ(flow.entry(), QString());
    EXPECT_EQ(flow.step(), Flow::Step::current);
    flow.setEntry(QStringLiteral("a"));
    EXPECT_EQ(flow.error(), std::nullopt) << "typing clears the error";
    type(flow, "ab12");
    EXPECT_EQ(flow.prompt(), QStringLiteral("Enter a new passcode"));
    type(flow, "5678");
    EXPECT_EQ(flow.prompt(), QStringLiteral("Re-enter new passcode"));
    type(flow, "5679");
    EXPECT_EQ(flow.step(), Flow::Step::current) << "a mismatch asks for the current passcode again";
}

TEST(KivoPasscodeFlowTest, Unlocking) {
    struct Case {
        const char* name;
        const char* expected;
        const char* typed;
        bool returnPressed;
        Outcome outcome;
        const char* error;
    };
    const Case cases[] = {
        {"the right passcode completes by itself", "x9!z", "x9!z", false, Outcome::done, nullptr},
        {"a wrong one of full length", "x9!z", "x9!y", false, Outcome::none, "Incorrect passcode"},
        {"Return on a short entry", "x9!z", "x9", true, Outcome::none, "Incorrect passcode"},
        {"an empty stored passcode never completes by itself", "", "1234", false, Outcome::none, nullptr},
        {"nor with Return", "", "1234", true, Outcome::none, "Incorrect passcode"},
    };
    for (const Case& c : cases) {
        Flow flow(Flow::Mode::unlock(QString::fromUtf8(c.expected)));
        EXPECT_EQ(flow.prompt(), QStringLiteral("Enter passcode"));
        Outcome outcome = type(flow, c.typed);
        if (c.returnPressed) {
            outcome = flow.submit();
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(flow.error(), c.error ? std::optional(QString::fromUtf8(c.error)) : std::nullopt) << c.name;
    }
}

}  // namespace
}  // namespace plumloft
