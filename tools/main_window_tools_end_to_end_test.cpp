// The real `plumloft` on a private X11 desktop (Xvfb, Openbox and a tray) with one stored group that limits a
// site, driven with xdotool and read back with OCR: the sidebar's "More" menu opens over its button, its "Test a
// website" opens the URL tester in a sheet, and an address the group's rule matches and one it does not get the
// answers that the engine's own decision (asked over the local WebSocket) gives for them; Escape closes the sheet,
// and "Report a bug" from the same menu shows the report's first step. Screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "PlumLoft/browser/pause_config.h"
#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "PlumLoft/model/group_list_document.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Geometry;
using testing::phraseIn;
using testing::textIn;
using testing::XvfbSession;

constexpr uint16_t kProductPort = 53412;
const QString kRulePattern = QStringLiteral("news.example");
const QString kMatchedAddress = QStringLiteral("https://news.example/today");
const QString kUnmatchedAddress = QStringLiteral("https://quiet.example/");

class MainWindowToolsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "trayer", "tesseract"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        ASSERT_TRUE(testing::startTray(session_, QStringLiteral("top"), QStringLiteral("right")));
        const auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        app_.setProcessEnvironment(*environment);
        app_.setProcessChannelMode(QProcess::MergedChannels);

        RizovOdurivInstance news;
        news.groupName = QStringLiteral("News");
        news.timeWindows.reset();
        news.alwaysActive = true;
        news.customSites = {MatchedSiteInfo::make(URLRuleType::contains, kRulePattern, RuleAction::block)};
        Defaults& shared = sharedDefaults();
        GroupListDocument::save(shared, {news});
        testing::seedReturningUser(shared);
        ASSERT_TRUE(shared.synchronize());
        shots_ = QDir(testing::binaryDir()).filePath(QStringLiteral("tests/main_window_tools_end_to_end_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        if (HasFailure()) {
            keep(QStringLiteral("failure"));
        }
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\n", app_.readAll().constData(),
                         testing::readFile(home_.logFilePath()).constData());
        }
    }

    QByteArray log() const { return testing::readFile(home_.logFilePath()); }
    bool waitForLog(const QByteArray& text, int milliseconds = 30000) {
        return eventually([&] { return log().contains(text) || app_.state() == QProcess::NotRunning; }, milliseconds) &&
               log().contains(text);
    }
    bool xdotool(const QStringList& arguments) { return session_.run(QStringLiteral("xdotool"), arguments).has_value(); }
    bool click(QPoint at) { return testing::click(session_, at); }
    bool type(const QString& text) {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    bool key(const QString& name) { return xdotool({QStringLiteral("key"), name}); }
    void keep(const QString& name) { session_.screenshot().save(QDir(shots_).filePath(name + QStringLiteral(".png"))); }

    // The app's visible windows with their frames on the screen.
    std::vector<std::pair<uint32_t, Geometry>> windows() {
        const auto out = session_.run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       QString::number(app_.processId()), QStringLiteral("--name"), QStringLiteral(".*")});
        std::vector<std::pair<uint32_t, Geometry>> found;
        for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
            const uint32_t id = line.trimmed().toUInt();
            if (const auto frame = testing::geometryOnRoot(session_, id); id && frame) {
                found.emplace_back(id, *frame);
            }
        }
        return found;
    }
    // The first visible window of the app whose frame satisfies `test`.
    std::optional<Geometry> windowWhere(const std::function<bool(const Geometry&)>& test) {
        for (const auto& [id, frame] : windows()) {
            if (test(frame)) {
                return frame;
            }
        }
        return std::nullopt;
    }
    static QRect rect(const Geometry& g) { return QRect(g.x, g.y, g.width, g.height); }

    std::optional<QRect> waitForPhrase(const QRect& area, const QString& phrase, int milliseconds = 30000) {
        return testing::waitForPhrase(session_, area, phrase, milliseconds);
    }

    // Opens the More menu with a click on its button and chooses `item` in it with another.
    void choose(const Geometry& main, const QString& item) {
        const QRect sidebar(main.x, main.y, 260, main.height);
        const auto more = waitForPhrase(sidebar, QStringLiteral("More"));
        ASSERT_TRUE(more) << "no More button in the sidebar";
        ASSERT_TRUE(click(more->center()));
        // The menu: a window of the app over the sidebar's foot that is not the main window.
        std::optional<Geometry> menu;
        ASSERT_TRUE(eventually([&] {
            return (menu = windowWhere([&](const Geometry& g) { return g.width < 400 && g.height < 300 && g.height > 40; }))
                .has_value();
        })) << "the More menu did not open";
        keep(QStringLiteral("more_menu_") + item.section(QLatin1Char(' '), 0, 0).toLower());
        EXPECT_LE(menu->y + menu->height, more->top()) << "the menu covers the More button";
        EXPECT_GE(menu->y, 0);
        const auto entry = waitForPhrase(rect(*menu), item, 10000);
        ASSERT_TRUE(entry) << "no \"" << item.toStdString() << "\" in the menu";
        ASSERT_TRUE(click(entry->center()));
    }

    // The engine's answer for `address`, asked as the block page asks it: a pause configuration, or
    // {"isAccessible": true} for a page it lets through.
    std::optional<QJsonObject> engineDecision(const QString& address) {
        auto connection = testing::WebSocketTestClient::connect(kProductPort);
        if (connection.status != 101) {
            return std::nullopt;
        }
        connection.client->sendText(
            QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("getConfig")}, {QStringLiteral("url"), address}})
                .toJson(QJsonDocument::Compact)
                .toStdString());
        const auto reply = connection.client->receive(std::chrono::seconds(10));
        if (!reply) {
            return std::nullopt;
        }
        return QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).object();
    }

    testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

TEST_F(MainWindowToolsEndToEndTest, MoreMenuOpensTheUrlTesterAndTheBugReport) {
    // The engine's answers come over the product port: another program holding it would answer instead.
    ASSERT_TRUE(eventually([] { return testing::WebSocketTestClient::connect(kProductPort).status == 0; }, 120000))
        << "another program holds the product port";
    app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("Status item uses popover"));
    // The show-window hotkey asks for the main window.
    ASSERT_TRUE(key(QStringLiteral("alt+shift+s")));
    std::optional<Geometry> main;
    ASSERT_TRUE(eventually([&] { return (main = windowWhere([](const Geometry& g) { return g.width > 700; })).has_value(); }))
        << "no main window";
    ASSERT_TRUE(waitForPhrase(rect(*main), QStringLiteral("Websites"))) << "the main window shows no sidebar";
    keep(QStringLiteral("main_window"));

    // "Test a website" shows the URL tester in a sheet over the main window.
    choose(*main, QStringLiteral("Test a website"));
    std::optional<Geometry> sheet;
    ASSERT_TRUE(eventually([&] {
        return (sheet = windowWhere([](const Geometry& g) { return g.width >= 640 && g.height >= 480 && g.width < 900; }))
            .has_value();
    })) << "no URL tester sheet";
    const auto field = waitForPhrase(rect(*sheet), QStringLiteral("Enter a URL"));
    ASSERT_TRUE(field) << "no URL field in the sheet";
    keep(QStringLiteral("url_tester"));

    // An address the stored rule matches: the rule wins, and the engine pauses the page.
    ASSERT_TRUE(click(field->center()));
    ASSERT_TRUE(type(kMatchedAddress));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    const auto winner = waitForPhrase(rect(*sheet), QStringLiteral("Winning Rule:"));
    keep(QStringLiteral("url_tester_match"));
    ASSERT_TRUE(winner) << "no winning rule shown for " << kMatchedAddress.toStdString();
    // The winner's block: its heading, the rule's row with its group, and why it won.
    const QString matched = textIn(session_.screenshot(), QRect(sheet->x, winner->top() - 10, sheet->width, 110));
    EXPECT_TRUE(matched.contains(kRulePattern)) << matched.toStdString();
    EXPECT_TRUE(matched.contains(QStringLiteral("News"))) << matched.toStdString();
    EXPECT_TRUE(matched.contains(QStringLiteral("Active"))) << matched.toStdString();
    EXPECT_TRUE(matched.contains(QStringLiteral("Why this rule won: Website or Text Match rule, pattern length (12)")))
        << matched.toStdString();
    ASSERT_FALSE(log().contains("Server start error")) << "the product port was taken while the app started";
    const auto reply = engineDecision(kMatchedAddress);
    ASSERT_TRUE(reply) << "the engine did not answer";
    const auto paused = PauseConfig::fromJson(*reply);
    ASSERT_TRUE(paused) << QJsonDocument(*reply).toJson().toStdString();
    EXPECT_TRUE(paused->activePause);
    EXPECT_EQ(paused->patternURL, kRulePattern);

    // An address no rule matches: the tester says so, and the engine lets the page through.
    ASSERT_TRUE(key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(type(kUnmatchedAddress));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    const auto none = waitForPhrase(rect(*sheet), QStringLiteral("No rules match this URL"));
    keep(QStringLiteral("url_tester_no_match"));
    EXPECT_TRUE(none) << "no \"No rules match this URL\" for " << kUnmatchedAddress.toStdString();
    EXPECT_TRUE(phraseIn(session_.screenshot(), rect(*sheet), QStringLiteral("This URL would be allowed by default")));
    EXPECT_FALSE(phraseIn(session_.screenshot(), rect(*sheet), QStringLiteral("Winning Rule:")));
    const auto allowed = engineDecision(kUnmatchedAddress);
    ASSERT_TRUE(allowed) << "the engine did not answer";
    EXPECT_TRUE(allowed->value(QStringLiteral("isAccessible")).toBool()) << QJsonDocument(*allowed).toJson().toStdString();

    // Escape closes the tool sheet.
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(eventually([&] { return !windowWhere([](const Geometry& g) { return g.width >= 640 && g.width < 900; }); }))
        << "Escape did not close the URL tester";

    // "Report a bug" from the same menu shows the report's first step.
    choose(*main, QStringLiteral("Report a bug"));
    ASSERT_TRUE(eventually([&] {
        return (sheet = windowWhere([](const Geometry& g) { return g.width >= 640 && g.height >= 480 && g.width < 900; }))
            .has_value();
    })) << "no bug report sheet";
    const auto step = waitForPhrase(rect(*sheet), QStringLiteral("When did this happen?"));
    keep(QStringLiteral("report_bug"));
    ASSERT_TRUE(step) << "the bug report's first step does not show";
    const QString first = textIn(session_.screenshot(), rect(*sheet));
    for (const char* expected : {"Report a Bug", "Just now", "Earlier", "can reproduce it", "Continue"}) {
        EXPECT_TRUE(first.contains(QLatin1String(expected))) << expected << " missing from: " << first.toStdString();
    }
}

}  // namespace
}  // namespace plumloft
