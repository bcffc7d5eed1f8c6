#include "platform/browser-bridge/extension_browser_scripting.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <future>
#include <thread>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

std::optional<QString> bundleIdOf(const QString& applicationName) {
    if (applicationName == QLatin1String("Google Chrome")) {
        return QStringLiteral("com.google.Chrome");
    }
    if (applicationName == QLatin1String("Firefox")) {
        return QStringLiteral("org.mozilla.firefox");
    }
    return std::nullopt;
}

BrowserScript script(BrowserScriptOperation operation, const char* browser, QVariantMap arguments = {}) {
    BrowserScript made;
    made.operation = operation;
    made.browser = QString::fromLatin1(browser);
    made.arguments = std::move(arguments);
    made.timeoutSeconds = 2;
    return made;
}

TEST(BridgeProtocolTest, BrowsersAreKnownByTheirMostSpecificBrand) {
    struct Case {
        const char* name;
        QStringList brands;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"", {"Not.A/Brand", "Chromium", "Google Chrome"}, QStringLiteral("com.google.Chrome")},
        {"", {"Chromium", "Not.A/Brand"}, QStringLiteral("com.google.Chrome")},
        {"", {"Microsoft Edge", "Chromium"}, QStringLiteral("com.microsoft.edgemac")},
        {"", {"Chromium", "Brave"}, QStringLiteral("com.brave.Browser")},
        {"", {"Opera", "Chromium"}, QStringLiteral("com.operasoftware.Opera")},
        {"Firefox", {}, QStringLiteral("org.mozilla.firefox")},
        {"Waterfox", {}, std::nullopt},
        {"", {"Not.A/Brand"}, std::nullopt},
    };
    for (const Case& c : cases) {
        BridgeProtocol::Hello hello;
        hello.name = QString::fromLatin1(c.name);
        hello.brands = c.brands;
        EXPECT_EQ(BridgeProtocol::bundleIdForBrowser(hello), c.expected) << c.name << c.brands.join(u',').toStdString();
    }
}

TEST(BridgeProtocolTest, MalformedMessagesAreRefusedWithTheReason) {
    struct Case {
        const char* message;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {R"({"type":"bridgeHello"})", "\"browser\" is not an object"},
        {R"({"type":"bridgeHello","browser":{"name":5}})", "\"name\" is not a string"},
        {R"({"type":"bridgeTab","url":"https://a.example/"})", "\"focused\" is not a boolean"},
        {R"({"type":"bridgeTab","focused":true})", "\"url\" is missing"},
        {R"({"type":"bridgeResult","id":0,"ok":true})", "\"id\" is not a request number"},
        {R"({"type":"bridgeResult","id":1.5,"ok":true})", "\"id\" is not a request number"},
        {R"({"type":"bridgeResult","id":"1","ok":true})", "\"id\" is not a request number"},
        {R"({"type":"bridgeResult","id":1})", "\"ok\" is not a boolean"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(BridgeProtocol::parse(json(c.message), &error)) << c.message;
        EXPECT_EQ(error, QString::fromLatin1(c.reason)) << c.message;
    }
    EXPECT_TRUE(BridgeProtocol::parse(json(R"({"type":"bridgeTab","focused":false})")));
}

// An extension on the other end of a connection: it records the requests it gets and answers them as told.
struct FakeExtension {
    ExtensionBrowserScripting& scripting;
    uint64_t connection;
    std::mutex mutex;
    std::vector<QJsonObject> requests;
    // Answers every request at once with this text, unless unset.
    std::optional<QString> answer;

    void open(const char* helloJson) {
        scripting.connectionOpened(connection, [this](const QByteArray& frame) {
            const QJsonObject request = QJsonDocument::fromJson(frame).object().value(QStringLiteral("bridgeRequest")).toObject();
            std::optional<QString> text;
            {
                std::lock_guard lock(mutex);
                requests.push_back(request);
                text = answer;
            }
            if (text) {
                // Answered from another thread, as the server's threads do.
                std::thread([this, request, text] {
                    scripting.messageReceived(connection, QJsonObject{{QStringLiteral("type"), QStringLiteral("bridgeResult")},
                                                                      {QStringLiteral("id"), request.value(QStringLiteral("id"))},
                                                                      {QStringLiteral("ok"), true},
                                                                      {QStringLiteral("text"), *text}});
                }).detach();
            }
        });
        scripting.messageReceived(connection, json(helloJson));
    }
    void reportTab(bool focused, const QString& url = {}) {
        QJsonObject report{{QStringLiteral("type"), QStringLiteral("bridgeTab")}, {QStringLiteral("focused"), focused}};
        if (focused) {
            report.insert(QStringLiteral("url"), url);
        }
        scripting.messageReceived(connection, report);
    }
    size_t requestCount() {
        std::lock_guard lock(mutex);
        return requests.size();
    }
    QJsonValue lastRequestId() {
        std::lock_guard lock(mutex);
        return requests.back().value(QStringLiteral("id"));
    }
};

constexpr char kChromium[] = R"({"type":"bridgeHello","browser":{"brands":["Chromium","Not.A/Brand"]}})";
constexpr char kFirefox[] = R"({"type":"bridgeHello","browser":{"name":"Firefox","version":"115.0"}})";

class ExtensionBrowserScriptingTest : public ::testing::Test {
protected:
    testing::TemporaryHome home_;
    ExtensionBrowserScripting scripting_{&bundleIdOf};
};

TEST_F(ExtensionBrowserScriptingTest, AScriptGoesToTheExtensionOfItsBrowserAndReturnsItsAnswer) {
    FakeExtension firefox{scripting_, 1, {}, {}, QStringLiteral("https://ff.example/")};
    FakeExtension chromium{scripting_,
                           2,
                           {},
                           {},
                           QStringLiteral("https://a.example/\x1f"
                                          "A")};
    firefox.open(kFirefox);
    chromium.open(kChromium);

    const auto result =
        scripting_.run(script(BrowserScriptOperation::readFrontTab, "Google Chrome", {{QStringLiteral("titlesWanted"), true}}));
    ASSERT_TRUE(result.isOk()) << result.error.toStdString();
    EXPECT_EQ(result.text, QStringLiteral("https://a.example/\x1f"
                                          "A"));
    ASSERT_EQ(chromium.requestCount(), 1u);
    EXPECT_EQ(firefox.requestCount(), 0u);
    EXPECT_EQ(chromium.requests[0].value(QStringLiteral("operation")).toString(), QStringLiteral("readFrontTab"));
    EXPECT_EQ(chromium.requests[0].value(QStringLiteral("arguments")).toObject().value(QStringLiteral("titlesWanted")), true);
    EXPECT_EQ(scripting_.automationPermission(QStringLiteral("com.google.Chrome"), false), AutomationStatus::granted);
}

TEST_F(ExtensionBrowserScriptingTest, WithoutItsExtensionABrowserIsNotReachable) {
    FakeExtension firefox{scripting_, 1, {}, {}, QStringLiteral("x")};
    firefox.open(kFirefox);
    for (const char* browser : {"Google Chrome", "Safari"}) {
        const auto result = scripting_.run(script(BrowserScriptOperation::readFrontTab, browser));
        EXPECT_EQ(result.status, BrowserScriptResult::Status::unavailable) << browser;
        EXPECT_TRUE(result.error.contains(QStringLiteral("not reachable"))) << result.error.toStdString();
    }
    EXPECT_EQ(scripting_.automationPermission(QStringLiteral("com.google.Chrome"), true), AutomationStatus::targetNotRunning);

    // An extension that never said which browser it runs in serves none.
    scripting_.connectionOpened(5, [](const QByteArray&) {});
    EXPECT_EQ(scripting_.run(script(BrowserScriptOperation::readFrontTab, "Google Chrome")).status,
              BrowserScriptResult::Status::unavailable);
}

// Two profiles (or Chrome and Chromium) both reach "Google Chrome": the one whose window has the focus answers.
TEST_F(ExtensionBrowserScriptingTest, OfTwoExtensionsOfOneBrowserTheFocusedOneIsAsked) {
    FakeExtension first{scripting_, 1, {}, {}, QStringLiteral("first")};
    FakeExtension second{scripting_, 2, {}, {}, QStringLiteral("second")};
    first.open(kChromium);
    second.open(kChromium);
    first.reportTab(true, QStringLiteral("https://a.example/"));
    second.reportTab(true, QStringLiteral("https://b.example/"));
    first.reportTab(true, QStringLiteral("https://c.example/"));
    EXPECT_EQ(scripting_.run(script(BrowserScriptOperation::readFrontTab, "Google Chrome")).text, QStringLiteral("first"));

    first.reportTab(false);
    EXPECT_EQ(scripting_.run(script(BrowserScriptOperation::readFrontTab, "Google Chrome")).text, QStringLiteral("second"));

    second.reportTab(false);
    EXPECT_EQ(scripting_.run(script(BrowserScriptOperation::readFrontTab, "Google Chrome")).text, QStringLiteral("first"))
        << "with no window focused, the one focused last";
}

TEST_F(ExtensionBrowserScriptingTest, ARequestFailsOnTimeOutOnDisconnectAndOnAnError) {
    FakeExtension silent{scripting_, 1, {}, {}, std::nullopt};
    silent.open(kChromium);

    BrowserScript quick = script(BrowserScriptOperation::redirectFrontTab, "Google Chrome");
    quick.timeoutSeconds = 0.05;
    const auto timedOut = scripting_.run(quick);
    EXPECT_EQ(timedOut.status, BrowserScriptResult::Status::failed);
    EXPECT_TRUE(timedOut.error.contains(QStringLiteral("did not answer"))) << timedOut.error.toStdString();

    // A late answer to the timed-out request, and an answer from another connection, are ignored.
    scripting_.messageReceived(1, json(R"({"type":"bridgeResult","id":1,"ok":true,"text":"late"})"));

    auto pending = std::async(std::launch::async,
                              [&] { return scripting_.run(script(BrowserScriptOperation::readFrontTab, "Google Chrome")); });
    while (silent.requestCount() < 2) {
        std::this_thread::yield();
    }
    const QJsonValue id = silent.lastRequestId();
    scripting_.connectionOpened(9, [](const QByteArray&) {});
    scripting_.messageReceived(9, QJsonObject{{QStringLiteral("type"), QStringLiteral("bridgeResult")},
                                              {QStringLiteral("id"), id},
                                              {QStringLiteral("ok"), true},
                                              {QStringLiteral("text"), QStringLiteral("forged")}});
    scripting_.connectionClosed(1);
    const auto closed = pending.get();
    EXPECT_EQ(closed.status, BrowserScriptResult::Status::failed);
    EXPECT_EQ(closed.error, QStringLiteral("the extension disconnected"));

    FakeExtension failing{scripting_, 3, {}, {}, std::nullopt};
    failing.open(kChromium);
    auto refused = std::async(std::launch::async,
                              [&] { return scripting_.run(script(BrowserScriptOperation::readFrontTab, "Google Chrome")); });
    while (failing.requestCount() < 1) {
        std::this_thread::yield();
    }
    scripting_.messageReceived(3, QJsonObject{{QStringLiteral("type"), QStringLiteral("bridgeResult")},
                                              {QStringLiteral("id"), failing.lastRequestId()},
                                              {QStringLiteral("ok"), false},
                                              {QStringLiteral("error"), QStringLiteral("no window")}});
    const auto failed = refused.get();
    EXPECT_EQ(failed.status, BrowserScriptResult::Status::failed);
    EXPECT_EQ(failed.error, QStringLiteral("no window"));
}

}  // namespace
}  // namespace plumloft
