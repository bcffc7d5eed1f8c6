// The real `plumloft` on a private X11 desktop (Xvfb, Openbox and a tray) with one stored group that limits a
// site, driven with xdotool and read back with OCR: the sidebar's "More" menu opens over its button, its "Test a
// website" opens the URL tester in a sheet, and an address the group's rule matches and one it does not get the
// answers that the engine's own decision (asked over the local WebSocket) gives for them; Escape closes the sheet,
// and "Report a bug" from the same menu walks the report's steps and sends it to stand-ins of the cloud's storage
// and functions on 127.0.0.1. Screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include "PlumLoft/browser/pause_config.h"
#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "PlumLoft/model/group_list_document.h"
#include "platform/foundation/defaults.h"
#include "platform/network/testing/loopback_http_server.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::LoopbackHttpServer;
using testing::phraseIn;
using testing::textIn;
using testing::Window;

constexpr QRgb kDisabledPill = 0x525252;  // a primary pill that waits for a choice
const QString kRulePattern = QStringLiteral("news.example");
const QString kMatchedAddress = QStringLiteral("https://news.example/today");
const QString kUnmatchedAddress = QStringLiteral("https://quiet.example/");
const QString kReporterEmail = QStringLiteral("ada@example.com");
const QString kReportText = QStringLiteral("Pages stay paused after unlock");

// The tool sheets over the main window, of the sheet's fixed width range.
bool isToolSheet(const Window& w) {
    return w.frame.width() >= 640 && w.frame.height() >= 480 && w.frame.width() < 900;
}

class MainWindowToolsEndToEndTest : public testing::DesktopTest {
protected:
    MainWindowToolsEndToEndTest()
        : DesktopTest({.tray = testing::TrayPlace::topRight, .programs = {QStringLiteral("tesseract")}}) {}

    void SetUp() override {
        // The bug report goes to the cloud's storage and functions: here, stand-ins that keep what they are sent.
        const QString storage = QString::fromLatin1(storage_.baseUrl()) + QStringLiteral("/v0/");
        for (const auto& [name, value] :
             {std::pair{"PLUMLOFT_CLOUD_PROJECT_ID", QStringLiteral("plumloft-test")},
              std::pair{"PLUMLOFT_CLOUD_API_KEY", QStringLiteral("test-key")},
              std::pair{"PLUMLOFT_CLOUD_STORAGE_BUCKET", QStringLiteral("reports.test")},
              std::pair{"PLUMLOFT_CLOUD_STORAGE_URL", storage},
              std::pair{"PLUMLOFT_CLOUD_FUNCTIONS_HOST", QString::fromLatin1(functions_.baseUrl())}}) {
            desktop().setEnvironment(QString::fromLatin1(name), value);
        }
        RizovOdurivInstance news;
        news.groupName = QStringLiteral("News");
        news.timeWindows.reset();
        news.alwaysActive = true;
        news.customSites = {MatchedSiteInfo::make(URLRuleType::contains, kRulePattern, RuleAction::block)};
        Defaults& shared = sharedDefaults();
        GroupListDocument::save(shared, {news});
        testing::seedReturningUser(shared);
        ASSERT_TRUE(shared.synchronize());
        DesktopTest::SetUp();
    }

    // Opens the More menu with a click on its button and chooses `item` in it with another.
    void choose(const Window& main, const QString& item) {
        const QRect sidebar = testing::sidebarOf(main.frame);
        const auto more = desktop().waitForPhrase(sidebar, QStringLiteral("More"));
        ASSERT_TRUE(more) << "no More button in the sidebar";
        ASSERT_TRUE(desktop().click(more->center()));
        // The menu: a window of the app over the sidebar's foot that is not the main window.
        const auto menu = desktop().waitForWindow(
            [](const Window& w) { return w.frame.width() < 400 && w.frame.height() < 300 && w.frame.height() > 40; });
        ASSERT_TRUE(menu) << "the More menu did not open\n" << desktop().windowList().toStdString();
        EXPECT_LT(menu->frame.bottom(), more->top()) << "the menu covers the More button";
        EXPECT_GE(menu->frame.top(), 0);
        const auto entry = desktop().waitForPhrase(menu->frame, item);
        desktop().keep(QStringLiteral("more_menu_") + item.section(QLatin1Char(' '), 0, 0).toLower());
        ASSERT_TRUE(entry) << "no \"" << item.toStdString() << "\" in the menu";
        ASSERT_TRUE(desktop().click(entry->center()));
    }

    // Clicks `phrase` in `area` once it can be read there, and waits until what it set off has been drawn.
    void clickAndSettle(const QRect& area, const QString& phrase) {
        const auto found = desktop().waitForPhrase(area, phrase);
        ASSERT_TRUE(found) << "no \"" << phrase.toStdString() << "\" on the screen";
        const QImage before = desktop().screenshot();
        ASSERT_TRUE(desktop().click(found->center()));
        EXPECT_TRUE(desktop().waitForChange(before, area)) << "nothing changed after a click on " << phrase.toStdString();
    }

    // The engine's answer for `address`, asked as the block page asks it: a pause configuration, or
    // {"isAccessible": true} for a page it lets through.
    std::optional<QJsonObject> engineDecision(const QString& address) {
        const auto port = desktop().webSocketPort();
        if (!port) {
            return std::nullopt;
        }
        auto connection = testing::WebSocketTestClient::connect(*port);
        if (connection.status != 101) {
            return std::nullopt;
        }
        connection.client->sendText(
            QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("getConfig")}, {QStringLiteral("url"), address}})
                .toJson(QJsonDocument::Compact)
                .toStdString());
        const auto reply = connection.client->receive(std::chrono::seconds(30));
        if (!reply) {
            return std::nullopt;
        }
        return QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).object();
    }

    // The storage's media upload: every object is taken.
    LoopbackHttpServer storage_{[](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Response{200, {{"Content-Type", "application/json"}}, R"({"downloadTokens":"tok"})"};
    }};
    // The functions' host: every report is taken.
    LoopbackHttpServer functions_{[](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Response{200, {{"Content-Type", "application/json"}}, R"({"result":"ok"})"};
    }};
};

TEST_F(MainWindowToolsEndToEndTest, MoreMenuOpensTheUrlTesterAndSendsABugReport) {
    testing::Desktop& desktop = this->desktop();
    ASSERT_TRUE(desktop.startApplication());
    // The show-window hotkey asks for the main window.
    ASSERT_TRUE(desktop.key(QStringLiteral("alt+shift+s")));
    const auto main = desktop.focusWindow(testing::isMainWindow);
    ASSERT_TRUE(main) << "no main window\n" << desktop.windowList().toStdString();
    ASSERT_TRUE(desktop.waitForPhrase(main->frame, QStringLiteral("Websites"))) << "the main window shows no sidebar";
    desktop.keep(QStringLiteral("main_window"));

    // "Test a website" shows the URL tester in a sheet over the main window.
    choose(*main, QStringLiteral("Test a website"));
    ASSERT_FALSE(HasFatalFailure());
    auto sheet = desktop.focusWindow(isToolSheet);
    ASSERT_TRUE(sheet) << "no URL tester sheet\n" << desktop.windowList().toStdString();
    // The field's row, by its label (its dim placeholder reads too faintly for OCR); the field fills the row's
    // middle, between the label and the button.
    const auto row = desktop.waitForPhrase(sheet->frame, QStringLiteral("Test URL"));
    desktop.keep(QStringLiteral("url_tester"));
    ASSERT_TRUE(row) << "no URL field in the sheet";
    const QPoint field(sheet->frame.center().x(), row->center().y());

    // An address the stored rule matches: the rule wins, and the engine pauses the page.
    ASSERT_TRUE(desktop.click(field));
    ASSERT_TRUE(desktop.type(kMatchedAddress));
    ASSERT_TRUE(desktop.key(QStringLiteral("Return")));
    const auto winner = desktop.waitForPhrase(sheet->frame, QStringLiteral("Winning Rule:"));
    desktop.keep(QStringLiteral("url_tester_match"));
    ASSERT_TRUE(winner) << "no winning rule shown for " << kMatchedAddress.toStdString();
    // The winner's block: its heading, the rule's row with its group, and why it won.
    const QString matched = textIn(desktop.screenshot(), QRect(sheet->frame.x(), winner->top() - 10, sheet->frame.width(), 110));
    EXPECT_TRUE(matched.contains(kRulePattern)) << matched.toStdString();
    EXPECT_TRUE(matched.contains(QStringLiteral("News"))) << matched.toStdString();
    EXPECT_TRUE(matched.contains(QStringLiteral("Active"))) << matched.toStdString();
    EXPECT_TRUE(matched.contains(QStringLiteral("Why this rule won: Website or Text Match rule, pattern length (12)")))
        << matched.toStdString();
    ASSERT_FALSE(desktop.log().contains("Server start error")) << "the product port was taken while the app started";
    const auto reply = engineDecision(kMatchedAddress);
    ASSERT_TRUE(reply) << "the engine did not answer";
    const auto paused = PauseConfig::fromJson(*reply);
    ASSERT_TRUE(paused) << QJsonDocument(*reply).toJson().toStdString();
    EXPECT_TRUE(paused->activePause);
    EXPECT_EQ(paused->patternURL, kRulePattern);

    // An address no rule matches: the tester says so, and the engine lets the page through.
    ASSERT_TRUE(desktop.key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(desktop.type(kUnmatchedAddress));
    ASSERT_TRUE(desktop.key(QStringLiteral("Return")));
    const auto none = desktop.waitForPhrase(sheet->frame, QStringLiteral("No rules match this URL"));
    desktop.keep(QStringLiteral("url_tester_no_match"));
    EXPECT_TRUE(none) << "no \"No rules match this URL\" for " << kUnmatchedAddress.toStdString();
    EXPECT_TRUE(phraseIn(desktop.screenshot(), sheet->frame, QStringLiteral("This URL would be allowed by default")));
    EXPECT_FALSE(phraseIn(desktop.screenshot(), sheet->frame, QStringLiteral("Winning Rule:")));
    const auto allowed = engineDecision(kUnmatchedAddress);
    ASSERT_TRUE(allowed) << "the engine did not answer";
    EXPECT_TRUE(allowed->value(QStringLiteral("isAccessible")).toBool()) << QJsonDocument(*allowed).toJson().toStdString();

    // Escape closes the tool sheet.
    ASSERT_TRUE(desktop.key(QStringLiteral("Escape")));
    EXPECT_TRUE(eventually([&] { return !desktop.windowWhere(isToolSheet); })) << "Escape did not close the URL tester";

    // "Report a bug" from the same menu shows the report's first step.
    choose(*main, QStringLiteral("Report a bug"));
    ASSERT_FALSE(HasFatalFailure());
    sheet = desktop.waitForWindow(isToolSheet);
    ASSERT_TRUE(sheet) << "no bug report sheet\n" << desktop.windowList().toStdString();
    // Its first choice: the question above it is set in small type that OCR misreads now and then.
    const auto step = desktop.waitForPhrase(sheet->frame, QStringLiteral("Just now"));
    desktop.keep(QStringLiteral("report_bug"));
    ASSERT_TRUE(step) << "the bug report's first step does not show";
    // The step's card around its choices and the button, each a row of its own.
    const QRect card(sheet->frame.x(), step->top() - 20, sheet->frame.width(), 300);
    const QImage shot = desktop.screenshot();
    EXPECT_TRUE(phraseIn(shot, sheet->frame, QStringLiteral("Report a bug")));
    // OCR tends to drop the second i of "Earlier" in this type; the start of the word tells it from the others.
    const QString first = textIn(shot, card, testing::OcrLayout::sparse);
    for (const char* expected : {"Just now", "Earl", "can reproduce it"}) {
        EXPECT_TRUE(first.contains(QLatin1String(expected))) << expected << " missing from: " << first.toStdString();
    }
    // "Continue" stays dim until a choice is made: its pill is there, its faint words too faint to read reliably.
    EXPECT_TRUE(testing::pillBand(shot, card, {kDisabledPill}, 200, 20)) << "no dim Continue pill under the choices";

    // The report's steps: when, the email, which area, screenshots (none), and what happened.
    const QRect report = sheet->frame;
    clickAndSettle(report, QStringLiteral("Just now"));
    clickAndSettle(report, QStringLiteral("Continue"));
    ASSERT_FALSE(HasFatalFailure()) << "on the timing step";
    clickAndSettle(report, QStringLiteral("Enter email address"));
    ASSERT_FALSE(HasFatalFailure()) << "no email field";
    ASSERT_TRUE(desktop.type(kReporterEmail));
    desktop.keep(desktop.stillScreen(report), QStringLiteral("report_bug_email"));
    clickAndSettle(report, QStringLiteral("Continue"));
    ASSERT_FALSE(HasFatalFailure()) << "on the email step";
    clickAndSettle(report, QStringLiteral("Other"));
    desktop.keep(QStringLiteral("report_bug_area"));
    clickAndSettle(report, QStringLiteral("Continue"));
    ASSERT_FALSE(HasFatalFailure()) << "on the area step";
    ASSERT_TRUE(desktop.waitForPhrase(report, QStringLiteral("No Screenshots Added"))) << "no screenshot step";
    clickAndSettle(report, QStringLiteral("Continue"));
    ASSERT_FALSE(HasFatalFailure()) << "on the screenshot step";
    ASSERT_TRUE(desktop.waitForPhrase(report, QStringLiteral("What happened?"))) << "no description step";
    const auto describe = desktop.waitForPhrase(report, QStringLiteral("Describe the issue"));
    ASSERT_TRUE(describe) << "no description field";
    ASSERT_TRUE(desktop.click(describe->center()));
    ASSERT_TRUE(desktop.type(kReportText));
    desktop.keep(desktop.stillScreen(report), QStringLiteral("report_bug_description"));
    clickAndSettle(report, QStringLiteral("Submit Report"));
    ASSERT_FALSE(HasFatalFailure()) << "on the description step";

    // Sent: the report to the functions' host, the log to the storage in the report's own folder, and the sheet
    // says so.
    const auto done = desktop.waitForPhrase(report, QStringLiteral("Bug Report Submitted!"));
    desktop.keep(QStringLiteral("report_bug_submitted"));
    ASSERT_TRUE(done) << "the report was not submitted\n" << desktop.log().right(2000).toStdString();
    const std::vector<LoopbackHttpServer::Request> posted = functions_.requests();
    ASSERT_EQ(posted.size(), 1u) << "the report was not posted once";
    EXPECT_TRUE(posted[0].target.endsWith("/submitBugReport")) << posted[0].target.constData();
    const QJsonObject record = QJsonDocument::fromJson(posted[0].body).object();
    EXPECT_EQ(record.value(QStringLiteral("userEmail")).toString(), kReporterEmail);
    EXPECT_EQ(record.value(QStringLiteral("description")).toString(), QStringLiteral("(Other) ") + kReportText);
    EXPECT_EQ(record.value(QStringLiteral("timing")).toString(), QStringLiteral("Just now"));
    const QString id = record.value(QStringLiteral("reportId")).toString();
    bool logStored = false;
    for (const LoopbackHttpServer::Request& upload : storage_.requests()) {
        const QString name = QUrlQuery(QUrl::fromEncoded("http://x" + upload.target).query())
                                 .queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
        logStored =
            logStored || (name.endsWith(QLatin1Char('/') + id + QStringLiteral("/main_logs.txt")) && !upload.body.isEmpty());
    }
    EXPECT_TRUE(logStored) << "the diagnostic log was not uploaded into the report's folder";
    // The id shown is the one sent (its hex digits are read back unreliably, 0 and O, 8 and B).
    EXPECT_TRUE(phraseIn(desktop.screenshot(), report, QStringLiteral("Your Report ID:"))) << "no report id shown";
    EXPECT_TRUE(desktop.log().contains(("Bug report " + id + " submitted successfully").toUtf8())) << id.toStdString();
}

}  // namespace
}  // namespace plumloft
