#include "PlumLoft/bug-report/report_bug_view_model.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

TEST(BugReportEmailTest, AcceptsTrimmedPlainAddressesOnly) {
    struct Case {
        QString text;
        bool valid;
    };
    const Case cases[] = {
        {QStringLiteral("ada@example.com"), true},
        {QStringLiteral("  first.last+tag%x@mail-1.example.org \n"), true},
        {QStringLiteral("ada@example.c"), false},
        {QStringLiteral("ada@example"), false},
        {QStringLiteral("@example.com"), false},
        {QStringLiteral("ada@@example.com"), false},
        {QStringLiteral("a@b@example.com"), false},
        {QStringLiteral("jürgen@example.com"), false},
        {QStringLiteral("ada lovelace@example.com"), false},
        {QString(), false},
        {QStringLiteral("   "), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidEmail(c.text), c.valid) << c.text.toStdString();
    }
}

TEST(BugReportChoicesTest, RawValuesReadBackExactly) {
    for (BugTiming timing : kAllBugTimings) {
        EXPECT_EQ(bugTimingFromRawValue(rawValue(timing)), timing);
    }
    for (BugArea area : kAllBugAreas) {
        EXPECT_EQ(bugAreaFromRawValue(rawValue(area)), area);
    }
    EXPECT_EQ(rawValue(BugTiming::reproducible), QStringLiteral("I can reproduce it"));
    EXPECT_EQ(rawValue(BugArea::browser), QStringLiteral("Browser & Website Blocking"));
    EXPECT_FALSE(bugTimingFromRawValue(QStringLiteral("just now")));
    EXPECT_FALSE(bugAreaFromRawValue(QStringLiteral("Other ")));
}

TEST(ReportBugViewModelTest, WalksTheStepsBehindTheirGuardsAndBackWithoutLosingAnswers) {
    ReportBugViewModel model;
    const auto stepAfterContinue = [&] {
        model.continueToNextStep();
        return *model.currentStep;
    };
    EXPECT_EQ(stepAfterContinue(), ReportBugStep::whenHappened) << "no timing chosen";
    model.selectedTiming.set(BugTiming::earlier);
    EXPECT_EQ(stepAfterContinue(), ReportBugStep::email);
    model.email.set(QStringLiteral("not an address"));
    EXPECT_EQ(stepAfterContinue(), ReportBugStep::email);
    model.email.set(QStringLiteral(" ada@example.com "));
    EXPECT_EQ(stepAfterContinue(), ReportBugStep::affectedArea);
    EXPECT_EQ(stepAfterContinue(), ReportBugStep::affectedArea) << "no area chosen";
    model.selectedArea.set(BugArea::streaks);
    EXPECT_EQ(stepAfterContinue(), ReportBugStep::screenshots);
    EXPECT_EQ(stepAfterContinue(), ReportBugStep::description) << "screenshots are optional";
    model.issueDescription.set(QStringLiteral(" \n "));
    EXPECT_FALSE(model.canContinue()) << "a blank description cannot be submitted";
    model.issueDescription.set(QStringLiteral("It stopped"));
    EXPECT_TRUE(model.canContinue());
    model.reportState.set(MacBugReportState::Uploading{0.1});
    EXPECT_FALSE(model.canContinue()) << "not while submitting";

    for (ReportBugStep expected : {ReportBugStep::screenshots, ReportBugStep::affectedArea, ReportBugStep::email,
                                   ReportBugStep::whenHappened, ReportBugStep::whenHappened}) {
        model.goBack();
        EXPECT_EQ(*model.currentStep, expected);
    }
    EXPECT_EQ(*model.selectedTiming, BugTiming::earlier);
    EXPECT_EQ(*model.selectedArea, BugArea::streaks);
}

TEST(ReportBugViewModelTest, RetryKeepsTheAnswersAndResetClearsThem) {
    ReportBugViewModel model;
    model.currentStep.set(ReportBugStep::description);
    model.selectedTiming.set(BugTiming::justNow);
    model.email.set(QStringLiteral("ada@example.com"));
    model.selectedArea.set(BugArea::other);
    model.screenshots.set({QStringLiteral("/tmp/a.png")});
    model.issueDescription.set(QStringLiteral("Text"));
    model.reportState.set(MacBugReportState::Error{QStringLiteral("offline")});

    model.retry();
    EXPECT_TRUE(std::holds_alternative<MacBugReportState::Editing>(*model.reportState));
    EXPECT_EQ(*model.currentStep, ReportBugStep::description);
    EXPECT_EQ(*model.issueDescription, QStringLiteral("Text"));
    EXPECT_EQ(model.screenshots->size(), 1u);

    model.reportState.set(MacBugReportState::Submitted{QStringLiteral("AB12C"), {}});
    model.reset();
    EXPECT_TRUE(std::holds_alternative<MacBugReportState::Editing>(*model.reportState));
    EXPECT_EQ(*model.currentStep, ReportBugStep::whenHappened);
    EXPECT_FALSE(*model.selectedTiming);
    EXPECT_TRUE(model.email->isEmpty());
    EXPECT_FALSE(*model.selectedArea);
    EXPECT_TRUE(model.screenshots->empty());
    EXPECT_TRUE(model.issueDescription->isEmpty());
}

}  // namespace
}  // namespace plumloft
