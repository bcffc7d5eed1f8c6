#include "PlumLoft/bug-report/report_bug_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include "PlumLoft/bug-report/report_bug_controls.h"
#include "PlumLoft/bug-report/report_bug_view_model.h"
#include "PlumLoft/bug-report/screenshot_list.h"
#include "PlumLoft/bug-report/screenshot_thumbnails.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using viewkit::Key;
using viewkit::modifiers::shift;
using viewkit::testing::HeadlessHost;
using viewkit::testing::Query;

TEST(OptionListKeysTest, ArrowsAndSpaceMoveTheChoice) {
    const std::vector<BugTiming> options(kAllBugTimings.begin(), kAllBugTimings.end());
    using Choice = std::optional<BugTiming>;
    struct Case {
        const char* name;
        Choice from;
        // 0: Space.
        int step;
        Choice to;
    };
    const Case cases[] = {
        {"down from nothing takes the first", std::nullopt, 1, BugTiming::justNow},
        {"up from nothing takes the last", std::nullopt, -1, BugTiming::reproducible},
        {"down moves one on", BugTiming::justNow, 1, BugTiming::earlier},
        {"up moves one back", BugTiming::earlier, -1, BugTiming::justNow},
        {"down stops at the end", BugTiming::reproducible, 1, BugTiming::reproducible},
        {"up stops at the start", BugTiming::justNow, -1, BugTiming::justNow},
        {"space chooses the first", std::nullopt, 0, BugTiming::justNow},
        {"space clears a choice", BugTiming::earlier, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Choice result = c.step == 0 ? optionListToggle(options, c.from) : optionListMove(options, c.from, c.step);
        EXPECT_EQ(result, c.to);
    }
    EXPECT_EQ(optionListMove(std::vector<BugTiming>{}, Choice{}, 1), std::nullopt);
    EXPECT_EQ(optionListToggle(std::vector<BugTiming>{}, Choice{}), std::nullopt);
    // A choice the list does not hold counts as none.
    EXPECT_EQ(optionListMove(std::vector<BugTiming>{BugTiming::earlier}, Choice{BugTiming::justNow}, -1), BugTiming::earlier);
}

TEST(ScreenshotListTest, AddsSupportedImagesOnceUnderAnyWrittenForm) {
    std::vector<QString> list;
    struct Case {
        QString path;
        bool added;
    };
    const Case cases[] = {
        {QStringLiteral("/shots/one.PNG"), true},          {QStringLiteral("/shots/two.heic"), true},
        {QStringLiteral("/shots/three.JpEg"), true},       {QStringLiteral("/shots/anim.gif"), false},
        {QStringLiteral("/shots/notes"), false},           {QStringLiteral("/shots/./one.PNG"), false},
        {QStringLiteral("/shots/sub/../two.heic"), false}, {QStringLiteral("/shots//three.JpEg"), false},
        {QStringLiteral("/shots/one.png"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(addScreenshot(list, c.path), c.added);
    }
    EXPECT_EQ(list, (std::vector<QString>{QStringLiteral("/shots/one.PNG"), QStringLiteral("/shots/two.heic"),
                                          QStringLiteral("/shots/three.JpEg"), QStringLiteral("/shots/one.png")}));
    removeScreenshot(list, QStringLiteral("/shots/two.heic"));
    EXPECT_EQ(list, (std::vector<QString>{QStringLiteral("/shots/one.PNG"), QStringLiteral("/shots/three.JpEg"),
                                          QStringLiteral("/shots/one.png")}));
}

TEST(UploadPercentTextTest, ShowsTheWholePercent) {
    const std::pair<double, const char*> cases[] = {{0.9, "90%"}, {0.5, "50%"}, {0.1, "10%"}, {0, "0%"}, {1, "100%"}};
    for (const auto& [progress, text] : cases) {
        EXPECT_EQ(uploadPercentText(progress), QString::fromLatin1(text)) << progress;
    }
}

class ReportBugViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::registerScreenResources();
        ASSERT_TRUE(files_.isValid());
        host_ = std::make_unique<HeadlessHost>([this] { return ReportBugView(model_, [this] { ++submits_; }); }, QSizeF(720, 620),
                                               plumloft::testing::appEnvironment(viewkit::ColorScheme::Dark));
    }

    QString image(const QString& name, QColor color = QColor(80, 160, 220)) {
        const QString path = QDir(files_.path()).filePath(name);
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(color);
        picture.save(path, "PNG");
        return path;
    }

    bool continueEnabled() { return host_->findLabel(QStringLiteral("Continue")).isEnabled(); }
    void tap(const QString& label) {
        const auto node = host_->findLabel(label);
        ASSERT_TRUE(node.exists()) << label.toStdString() << "\n" << host_->dump().toStdString();
        node.tap();
    }
    // At 1x unless `scale` says otherwise.
    void expectGolden(const QString& name, double scale = 1.0) { testing::expectMatchesGolden(*host_, __FILE__, name, scale); }

    QTemporaryDir files_;
    std::shared_ptr<ReportBugViewModel> model_ = std::make_shared<ReportBugViewModel>();
    int submits_ = 0;
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(ReportBugViewTest, TimingStepWaitsForAChoiceAndShowsTheHintOnlyForReproducing) {
    // The header reads like the menu item and the sheet title that open it.
    EXPECT_TRUE(host_->exists(Query::text(QStringLiteral("Report a bug"))));
    EXPECT_FALSE(host_->exists(Query::text(QStringLiteral("Report a Bug"))));
    EXPECT_FALSE(host_->findLabel(QStringLiteral("Back")).exists());
    EXPECT_FALSE(continueEnabled());
    host_->pressKey(Key::Return);
    EXPECT_EQ(*model_->currentStep, ReportBugStep::whenHappened);

    const auto hint = [this] {
        return host_->find(Query::textContaining(QStringLiteral("Reproduce the issue and capture screenshots")));
    };
    ASSERT_TRUE(hint().exists());
    const QRectF hintFrame = hint().frame();
    const QRectF continueFrame = host_->findLabel(QStringLiteral("Continue")).frame();
    tap(QStringLiteral("I can reproduce it"));
    EXPECT_EQ(*model_->selectedTiming, BugTiming::reproducible);
    EXPECT_TRUE(host_->findLabel(QStringLiteral("I can reproduce it")).accessibilityTraits() & viewkit::traits::selected);
    EXPECT_TRUE(continueEnabled());
    expectGolden(QStringLiteral("report_bug_timing_reproducible"));

    tap(QStringLiteral("Earlier"));
    // The hint only turns transparent: nothing below it moves.
    EXPECT_EQ(hint().frame(), hintFrame);
    EXPECT_EQ(host_->findLabel(QStringLiteral("Continue")).frame(), continueFrame);
    EXPECT_FALSE(host_->findLabel(QStringLiteral("I can reproduce it")).accessibilityTraits() & viewkit::traits::selected);

    host_->pressKey(Key::Return);
    EXPECT_EQ(*model_->currentStep, ReportBugStep::email);
    tap(QStringLiteral("Back"));
    EXPECT_EQ(*model_->currentStep, ReportBugStep::whenHappened);
    EXPECT_EQ(*model_->selectedTiming, BugTiming::earlier);
}

TEST_F(ReportBugViewTest, EachFreshFlowStartsAReportOfItsOwn) {
    const auto makeFlow = freshReportBugFlow([](std::shared_ptr<ReportBugViewModel>) {});
    const auto open = [&] {
        const viewkit::View flow = makeFlow();
        return std::make_unique<HeadlessHost>([flow] { return flow; }, QSizeF(720, 620),
                                              plumloft::testing::appEnvironment(viewkit::ColorScheme::Dark));
    };
    auto first = open();
    first->findLabel(QStringLiteral("I can reproduce it")).tap();
    first->pressKey(Key::Return);
    ASSERT_FALSE(first->findLabel(QStringLiteral("I can reproduce it")).exists()) << "on to the next step";
    first.reset();

    // Opened again, after a report was begun: a new one.
    auto second = open();
    EXPECT_TRUE(second->findLabel(QStringLiteral("I can reproduce it")).exists());
    EXPECT_FALSE(second->findLabel(QStringLiteral("I can reproduce it")).accessibilityTraits() & viewkit::traits::selected);
    EXPECT_FALSE(second->findLabel(QStringLiteral("Back")).exists());
}

TEST_F(ReportBugViewTest, ArrowKeysAndSpaceDriveTheOptionLists) {
    host_->pressKey(Key::Down);
    EXPECT_EQ(*model_->selectedTiming, BugTiming::justNow);
    model_->selectedTiming.set(std::nullopt);
    host_->update();
    host_->pressKey(Key::Up);
    EXPECT_EQ(*model_->selectedTiming, BugTiming::reproducible);
    host_->pressKey(Key::Down);
    EXPECT_EQ(*model_->selectedTiming, BugTiming::reproducible);

    model_->currentStep.set(ReportBugStep::affectedArea);
    model_->selectedArea.set(BugArea::browser);
    host_->update();
    EXPECT_TRUE(continueEnabled());
    host_->pressKey(Key::Space);
    EXPECT_EQ(*model_->selectedArea, std::nullopt);
    EXPECT_FALSE(continueEnabled());
    host_->pressKey(Key::Space);
    EXPECT_EQ(*model_->selectedArea, BugArea::blocking);
    expectGolden(QStringLiteral("report_bug_area"));
    expectGolden(QStringLiteral("report_bug_area_2x"), 2.0);
}

TEST_F(ReportBugViewTest, EmailStepGoesOnOnlyWithAValidAddressAndKeepsItAsTyped) {
    model_->currentStep.set(ReportBugStep::email);
    host_->update();
    EXPECT_TRUE(host_->exists(Query::text(QStringLiteral("Enter email address"))));
    expectGolden(QStringLiteral("report_bug_email_empty"));
    const auto field = host_->findId(QStringLiteral("reportBug.email"));
    ASSERT_TRUE(field.exists());
    // The field keeps its box's width whether it is empty, focused or filled: the editor never shrinks to its text.
    const auto editorFrame = [this] {
        return host_
            ->find(Query::predicate(QStringLiteral("editor"),
                                    [](const viewkit::Element& e) { return e.kind() == viewkit::NodeKind::TextInput; }))
            .frame();
    };
    const QRectF empty = editorFrame();
    ASSERT_TRUE(field.focus());
    host_->update();
    EXPECT_EQ(editorFrame(), empty) << "focused";
    // Its focus ring goes round the whole box, not round the line of text inside it.
    expectGolden(QStringLiteral("report_bug_email_focused"));

    field.typeText(QStringLiteral(" "));
    EXPECT_FALSE(host_->exists(Query::text(QStringLiteral("Enter email address"))));
    EXPECT_EQ(editorFrame(), empty) << "typed";
    field.typeText(QStringLiteral("me@example"));
    EXPECT_FALSE(continueEnabled());
    host_->pressKey(Key::Return);
    EXPECT_EQ(*model_->currentStep, ReportBugStep::email);

    field.typeText(QStringLiteral(".org "));
    EXPECT_TRUE(continueEnabled());
    host_->pressKey(Key::Return);
    EXPECT_EQ(*model_->currentStep, ReportBugStep::affectedArea);
    EXPECT_EQ(*model_->email, QStringLiteral(" me@example.org "));
}

TEST_F(ReportBugViewTest, ScreenshotsComeFromThePanelAndFromDropsAndGoWithTheirRemoveButton) {
    model_->currentStep.set(ReportBugStep::screenshots);
    host_->update();
    EXPECT_TRUE(continueEnabled());
    expectGolden(QStringLiteral("report_bug_screenshots_empty"));
    EXPECT_TRUE(
        host_->exists(Query::text(QStringLiteral("Drag and drop screenshots here or use the \"Add Screenshots\" button above."))))
        << "the hint names the button as it is labelled";

    const QString upper = image(QStringLiteral("first.PNG"));
    const QString heic = QDir(files_.path()).filePath(QStringLiteral("second.heic"));  // not decodable here
    const QString gif = QDir(files_.path()).filePath(QStringLiteral("anim.gif"));
    tap(QStringLiteral("Add Screenshots"));
    ASSERT_TRUE(host_->fileImporter());
    EXPECT_TRUE(host_->fileImporter()->allowsMultipleSelection);
    host_->completeFileImporter(
        std::vector<QUrl>{QUrl::fromLocalFile(upper), QUrl::fromLocalFile(heic), QUrl::fromLocalFile(gif)});
    EXPECT_EQ(*model_->screenshots, (std::vector<QString>{upper, heic}));

    const QString dropped = image(QStringLiteral("third.jpg"), QColor(220, 120, 60));
    const QPointF onGrid = host_->findLabel(QStringLiteral("Continue")).frame().center() - QPointF(0, 80);
    host_->dropFiles(onGrid, {QUrl::fromLocalFile(dropped), QUrl(QStringLiteral("https://example.com/x.png")),
                              QUrl::fromLocalFile(files_.path() + QStringLiteral("/./first.PNG"))});
    EXPECT_EQ(*model_->screenshots, (std::vector<QString>{upper, heic, dropped}));
    expectGolden(QStringLiteral("report_bug_screenshots_grid"));

    EXPECT_FALSE(host_->findLabel(QStringLiteral("Remove")).exists());
    host_->findLabel(QStringLiteral("first.PNG")).hover();
    host_->findLabel(QStringLiteral("second.heic")).hover();
    ASSERT_EQ(host_->findAll(Query::label(QStringLiteral("Remove"))).size(), 1u);
    EXPECT_TRUE(host_->findLabel(QStringLiteral("second.heic")).find(Query::label(QStringLiteral("Remove"))).exists());
    host_->findLabel(QStringLiteral("Remove")).tap();
    EXPECT_EQ(*model_->screenshots, (std::vector<QString>{upper, dropped}));
}

// The grid is drawn again each time the pointer enters or leaves a thumbnail: each file is decoded once, and
// again only when it changed.
TEST_F(ReportBugViewTest, ThumbnailsAreDecodedOnceHoweverOftenTheyAreHovered) {
    model_->currentStep.set(ReportBugStep::screenshots);
    const QString first = image(QStringLiteral("hover-one.png"));
    const QString second = image(QStringLiteral("hover-two.png"), QColor(220, 120, 60));
    model_->screenshots.set({first, second});
    const int before = ScreenshotThumbnails::shared().decodesForTesting();
    host_->update();
    EXPECT_EQ(ScreenshotThumbnails::shared().decodesForTesting() - before, 2);
    for (int pass = 0; pass < 5; ++pass) {
        host_->findLabel(QStringLiteral("hover-one.png")).hover();
        host_->findLabel(QStringLiteral("hover-two.png")).hover();
        ASSERT_TRUE(host_->findLabel(QStringLiteral("Remove")).exists());
    }
    EXPECT_EQ(ScreenshotThumbnails::shared().decodesForTesting() - before, 2);

    QImage larger(400, 300, QImage::Format_RGB32);
    larger.fill(QColor(40, 200, 90));
    ASSERT_TRUE(larger.save(first, "PNG"));
    host_->findLabel(QStringLiteral("hover-one.png")).hover();
    EXPECT_EQ(ScreenshotThumbnails::shared().decodesForTesting() - before, 3) << "a changed file is decoded anew";
}

TEST_F(ReportBugViewTest, DescriptionSubmitsOnceAndOnlyWithText) {
    model_->currentStep.set(ReportBugStep::description);
    host_->update();
    expectGolden(QStringLiteral("report_bug_description_empty"));
    const auto submit = [this] { return host_->findLabel(QStringLiteral("Submit Report")); };
    EXPECT_FALSE(submit().isEnabled());
    const auto editor = host_->findId(QStringLiteral("reportBug.description"));
    ASSERT_TRUE(editor.exists());

    editor.typeText(QStringLiteral("  "));
    EXPECT_FALSE(host_->exists(Query::text(QStringLiteral("Describe the issue"))));
    host_->pressKey(Key::Return);
    EXPECT_FALSE(submit().isEnabled());
    EXPECT_EQ(submits_, 0);

    editor.typeText(QStringLiteral("Blocked"));
    host_->pressKey(Key::Return, shift);
    EXPECT_EQ(submits_, 0);
    ASSERT_TRUE(submit().isEnabled());
    submit().tap();
    EXPECT_EQ(submits_, 1);
    const auto submitting = host_->findLabel(QStringLiteral("Submitting..."));
    ASSERT_TRUE(submitting.exists());
    EXPECT_FALSE(submitting.isEnabled());
    host_->pressKey(Key::Return);
    submitting.tap();
    EXPECT_EQ(submits_, 1);
}

TEST_F(ReportBugViewTest, EveryStepsCardHasAWhiteTitle) {
    const std::pair<ReportBugStep, const char*> steps[] = {{ReportBugStep::whenHappened, "When did this happen?"},
                                                           {ReportBugStep::email, "Your email"},
                                                           {ReportBugStep::affectedArea, "What area is affected?"},
                                                           {ReportBugStep::screenshots, "Add screenshots (optional)"},
                                                           {ReportBugStep::description, "What happened?"}};
    for (const auto& [step, title] : steps) {
        SCOPED_TRACE(title);
        model_->currentStep.set(step);
        host_->update();
        EXPECT_GT(testing::whiteInkOf(*host_, QString::fromUtf8(title)), 20) << "the card's title is white, not grey";
    }
}

TEST_F(ReportBugViewTest, ThePrivacyNoticeIsOneParagraph) {
    model_->currentStep.set(ReportBugStep::description);
    host_->update();
    const QRectF heading = host_->findText(QStringLiteral("Notice:")).frame();
    const QRectF next = host_->findText(QStringLiteral("Diagnostic")).frame();
    EXPECT_NEAR(next.top(), heading.top(), 1) << "the notice goes on in the heading's line";
    EXPECT_GT(next.left(), heading.right());
    EXPECT_TRUE(host_->exists(Query::label(QStringLiteral(
        "Privacy Notice: Diagnostic logs are shared with our support team when you submit this bug report and may contain "
        "recently visited website URLs, application usage information, and other technical diagnostics needed to "
        "investigate and resolve the issue. These logs are stored locally on your device and will only be shared with "
        "our support team if you choose to submit this bug report."))));
}

TEST_F(ReportBugViewTest, UploadingPageFollowsTheProgress) {
    model_->reportState.set(MacBugReportState::Uploading{0.5});
    host_->update();
    EXPECT_TRUE(host_->exists(Query::text(QStringLiteral("Uploading..."))));
    EXPECT_TRUE(host_->exists(Query::text(QStringLiteral("50%"))));
    expectGolden(QStringLiteral("report_bug_uploading"));
    model_->reportState.set(MacBugReportState::Uploading{0.9});
    host_->update();
    EXPECT_TRUE(host_->exists(Query::text(QStringLiteral("90%"))));
}

TEST_F(ReportBugViewTest, SubmittedPageCopiesTheIdForTwoSecondsPerPress) {
    FakePasteboard pasteboard;
    pasteboard.setString(QStringLiteral("earlier"));
    model_->selectedTiming.set(BugTiming::earlier);
    model_->reportState.set(MacBugReportState::Submitted{QStringLiteral("4F2A9"), {}});
    host_->update();
    EXPECT_TRUE(host_->exists(Query::text(QStringLiteral("4F2A9"))));
    expectGolden(QStringLiteral("report_bug_submitted"));

    tap(QStringLiteral("Copy ID"));
    EXPECT_EQ(pasteboard.string(), QStringLiteral("4F2A9"));
    EXPECT_EQ(pasteboard.clears(), 1);
    EXPECT_TRUE(host_->findLabel(QStringLiteral("Copied!")).exists());
    host_->advance(1);
    tap(QStringLiteral("Copied!"));
    host_->advance(1.05);
    // The first press's reset is not put off by the second.
    EXPECT_TRUE(host_->findLabel(QStringLiteral("Copy ID")).exists());
    host_->advance(1);
    EXPECT_TRUE(host_->findLabel(QStringLiteral("Copy ID")).exists());

    tap(QStringLiteral("Done"));
    EXPECT_EQ(*model_->currentStep, ReportBugStep::whenHappened);
    EXPECT_EQ(*model_->selectedTiming, std::nullopt);
    EXPECT_TRUE(std::holds_alternative<MacBugReportState::Editing>(*model_->reportState));
}

TEST_F(ReportBugViewTest, SubmittedPageNamesThePartsLeftOut) {
    model_->reportState.set(MacBugReportState::Submitted{QStringLiteral("00B71"), {QStringLiteral("diagnostic log")}});
    host_->update();
    EXPECT_TRUE(host_->exists(Query::text(QStringLiteral("Sent without: diagnostic log."))));
}

TEST_F(ReportBugViewTest, FailedPageRetriesWithEveryAnswerOrCloses) {
    model_->currentStep.set(ReportBugStep::description);
    model_->selectedTiming.set(BugTiming::justNow);
    model_->email.set(QStringLiteral("me@example.org"));
    model_->selectedArea.set(BugArea::other);
    model_->screenshots.set({QStringLiteral("/tmp/a.png")});
    model_->issueDescription.set(QStringLiteral("It broke"));
    model_->reportState.set(MacBugReportState::Error{QStringLiteral("Storage refused the upload\nTry later")});
    host_->update();
    expectGolden(QStringLiteral("report_bug_failed"));

    tap(QStringLiteral("Try Again"));
    EXPECT_EQ(*model_->currentStep, ReportBugStep::description);
    EXPECT_EQ(*model_->issueDescription, QStringLiteral("It broke"));
    EXPECT_EQ(*model_->email, QStringLiteral("me@example.org"));
    EXPECT_EQ(*model_->selectedArea, BugArea::other);
    EXPECT_EQ(model_->screenshots->size(), 1u);
    // The description step is made anew, so it submits again.
    ASSERT_TRUE(host_->findLabel(QStringLiteral("Submit Report")).isEnabled());

    model_->reportState.set(MacBugReportState::Error{QStringLiteral("Unknown error (HTTP 500)")});
    host_->update();
    tap(QStringLiteral("Close"));
    EXPECT_EQ(*model_->currentStep, ReportBugStep::whenHappened);
    EXPECT_TRUE(model_->issueDescription->isEmpty());
}

TEST_F(ReportBugViewTest, LightWindowsKeepTheFlowsDarkTheme) {
    host_.reset();
    host_ = std::make_unique<HeadlessHost>([this] { return ReportBugView(model_, [] {}); }, QSizeF(720, 620),
                                           plumloft::testing::appEnvironment(viewkit::ColorScheme::Light));
    model_->selectedArea.set(BugArea::performance);
    model_->currentStep.set(ReportBugStep::affectedArea);
    host_->update();
    expectGolden(QStringLiteral("report_bug_area_light"));
    model_->reportState.set(MacBugReportState::Submitted{QStringLiteral("7C0DE"), {QStringLiteral("screenshots")}});
    host_->update();
    expectGolden(QStringLiteral("report_bug_submitted_light"));
}

TEST_F(ReportBugViewTest, DisabledDefaultButtonIgnoresClicksAndReturn) {
    int presses = 0;
    HeadlessHost buttons([&presses] {
        return viewkit::VStack({PrimaryButton(QStringLiteral("Go"), true, true, [&presses] { ++presses; }),
                                SecondaryButton(QStringLiteral("Also"), std::nullopt, true, [&presses] { ++presses; })});
    });
    buttons.findLabel(QStringLiteral("Go")).tap();
    buttons.findLabel(QStringLiteral("Also")).tap();
    buttons.pressKey(Key::Return);
    EXPECT_EQ(presses, 0);
}

}  // namespace
}  // namespace plumloft
