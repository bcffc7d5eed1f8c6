#include "platform/native-messaging/native_host_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/native-messaging/bridge_secret.h"

namespace plumloft {
namespace {

constexpr char kChromiumId[] = "jpiahoepcepnapippjdfngjchjocaaig";
constexpr char kGeckoId[] = "blocker@plumloft.app";

NativeHostSession::Settings settings() {
    return {{QString::fromLatin1(kChromiumId)},           {QString::fromLatin1(kGeckoId)}, BridgeSecret::defaultPath(),
            ExtensionPresenceRecords::defaultDirectory(), QStringLiteral("chromium"),      ::getpid(),
            ExtensionPresenceRecords::currentBootId()};
}

TEST(NativeHostSessionTest, AdmitsOnlyOurExtensionsAsCallers) {
    struct Case {
        QStringList arguments;
        bool admitted;
        bool firefox;
    };
    const Case cases[] = {
        {{"chrome-extension://jpiahoepcepnapippjdfngjchjocaaig/"}, true, false},
        {{"chrome-extension://jpiahoepcepnapippjdfngjchjocaaig/", "--parent-window=0"}, true, false},
        {{"/home/u/.mozilla/native-messaging-hosts/app.plumloft.bridge.json", "blocker@plumloft.app"}, true, true},
        {{"chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"}, false, false},
        {{"chrome-extension://jpiahoepcepnapippjdfngjchjocaaig"}, false, false},
        {{"chrome-extension://JPIAHOEPCEPNAPIPPJDFNGJCHJOCAAIG/"}, false, false},
        {{"/home/u/.mozilla/native-messaging-hosts/app.plumloft.bridge.json", "evil@example.com"}, false, false},
        {{"/home/u/.mozilla/native-messaging-hosts/app.plumloft.bridge.json"}, false, false},
        {{}, false, false},
        {{"blocker@plumloft.app"}, false, false},
    };
    for (const Case& c : cases) {
        QString why;
        const auto caller = NativeHostSession::callerOf(c.arguments, settings(), &why);
        EXPECT_EQ(caller.has_value(), c.admitted) << c.arguments.join(' ').toStdString();
        if (caller) {
            EXPECT_EQ(caller->firefox, c.firefox);
        } else {
            EXPECT_FALSE(why.isEmpty());
        }
    }
}

TEST(NativeHostSessionTest, HandsOutTheAppsSecretOnlyOnceTheAppMadeOne) {
    testing::TemporaryHome home;
    NativeHostSession session(settings(), {false, kChromiumId});
    EXPECT_EQ(session.handle({{"type", "getSecret"}})->value("type").toString(), "noSecret");

    const auto secret = BridgeSecret::ensure(BridgeSecret::defaultPath());
    ASSERT_TRUE(secret.has_value());
    const auto reply = session.handle({{"type", "getSecret"}});
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->value("secret").toString(), QString::fromLatin1(secret->toHex()));
}

TEST(NativeHostSessionTest, PresenceLastsWhileTheBrowserHoldsTheHost) {
    testing::TemporaryHome home;
    const QString dir = ExtensionPresenceRecords::defaultDirectory();
    {
        NativeHostSession session(settings(), {false, kChromiumId});
        ASSERT_TRUE(
            session.handle({{"type", "presence"}, {"profile", "3f2a9c1e-77"}, {"version", "1.1.0"}, {"handshake", true}}));
        const auto live = ExtensionPresenceRecords::readLive(dir);
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0].browser, "chromium");
        EXPECT_EQ(live[0].profile, "3f2a9c1e-77");
        EXPECT_TRUE(live[0].handshake);
        session.end();
        EXPECT_TRUE(ExtensionPresenceRecords::readLive(dir).empty());
    }
    // A session that ends by failing removes its record too.
    NativeHostSession session(settings(), {false, kChromiumId});
    ASSERT_TRUE(session.handle({{"type", "presence"}, {"profile", "3f2a9c1e-77"}, {"version", "1.1.0"}}));
    EXPECT_FALSE(session.handle({{"type", "openUrl"}, {"url", "https://example.com/"}}).has_value());
    EXPECT_FALSE(session.failure().isEmpty());
    EXPECT_TRUE(ExtensionPresenceRecords::readLive(dir).empty());
}

TEST(NativeHostSessionTest, RefusesMalformedPresence) {
    const QJsonObject bad[] = {
        {{"type", "presence"}, {"version", "1.1.0"}},
        {{"type", "presence"}, {"profile", "short"}, {"version", "1.1.0"}},
        {{"type", "presence"}, {"profile", "../../../../etc/passwd"}, {"version", "1.1.0"}},
        {{"type", "presence"}, {"profile", "3f2a9c1e-77"}, {"version", "1.1.0; rm"}},
        {{"type", "presence"}, {"profile", "3f2a9c1e-77"}, {"version", 3}},
        {{"type", 7}},
        {},
    };
    for (const QJsonObject& message : bad) {
        testing::TemporaryHome home;
        NativeHostSession session(settings(), {false, kChromiumId});
        EXPECT_FALSE(session.handle(message).has_value());
        EXPECT_FALSE(session.failure().isEmpty());
        EXPECT_TRUE(ExtensionPresenceRecords::readLive(ExtensionPresenceRecords::defaultDirectory()).empty());
    }
}

TEST(NativeHostSessionTest, NamesBrowsersByTheirProgram) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/lib/chromium/chromium", "chromium"},      {"/opt/google/chrome/chrome", "chrome"},
        {"/opt/brave.com/brave/brave", "brave"},         {"/opt/microsoft/msedge/msedge", "edge"},
        {"/usr/lib/firefox-esr/firefox-esr", "firefox"}, {"/usr/bin/bash", ""},
    };
    for (const auto& [program, browser] : cases) {
        EXPECT_EQ(NativeHostSession::browserOfProgram(program), QString::fromLatin1(browser)) << program;
    }
}

}  // namespace
}  // namespace plumloft
