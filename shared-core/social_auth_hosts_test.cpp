#include "shared-core/social_auth_hosts.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/social_auth_excursion.h"

namespace plumloft {
namespace {

using Opt = std::optional<QString>;

TEST(SocialAuthHostsTest, RecognisesSignInHosts) {
    struct Case {
        Opt host;
        bool expected;
    };
    const Case cases[] = {
        {QString("ACCOUNTS.GOOGLE.COM"), true},
        {QString("accounts.google.co.uk"), true},
        {QString("accounts.youtube.com"), true},
        {QString("www.accounts.google.com"), false},
        {QString("appleid.apple.com"), true},
        {QString("x.appleid.apple.com"), false},
        {QString("login.microsoftonline.com"), true},
        {QString("eu.login.microsoftonline.com"), false},
        {QString("login.live.com"), true},
        {QString("a.b.login.live.com"), true},
        {QString("xlogin.live.com"), false},
        {QString(""), false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SocialAuthHosts::isAuthHost(c.host), c.expected) << c.host.value_or("<absent>").toStdString();
    }
}

TEST(SocialAuthHostsTest, PathsAndWholeUrls) {
    EXPECT_TRUE(SocialAuthHosts::isAuthPath(QString("/OAuth/Start")));
    EXPECT_TRUE(SocialAuthHosts::isAuthPath(QString("/api/dialog/oauth")));
    EXPECT_TRUE(SocialAuthHosts::isAuthPath(QString("/authorized")));
    EXPECT_FALSE(SocialAuthHosts::isAuthPath(QString("/dialog")));
    EXPECT_FALSE(SocialAuthHosts::isAuthPath(std::nullopt));

    EXPECT_FALSE(SocialAuthHosts::isAuthURL(std::nullopt, QString("/oauth")));
    EXPECT_TRUE(SocialAuthHosts::isAuthURL(QString(""), QString("/oauth")));
    EXPECT_TRUE(SocialAuthHosts::isAuthURL(QString("www.example.com"), QString("/oauth")));
    EXPECT_TRUE(SocialAuthHosts::isAuthURL(QString("appleid.apple.com"), std::nullopt));
    EXPECT_FALSE(SocialAuthHosts::isAuthURL(QString("www.example.com"), std::nullopt));
}

TEST(SocialAuthExcursionTest, CountsAtMostThreeHopsWithinASlidingWindow) {
    const Date t = Date::fromSecondsSince1970(1000);
    SocialAuthExcursion excursion(t);
    EXPECT_EQ(excursion.hopsUsed(), 1);
    EXPECT_TRUE(excursion.isRecent(t - 100));  // a clock set back still counts as recent
    EXPECT_TRUE(excursion.registerHop(t + 7.0));
    EXPECT_EQ(excursion.lastHopAt(), t + 7.0);
    EXPECT_TRUE(excursion.registerHop(t + 14.0));
    EXPECT_EQ(excursion.hopsUsed(), 3);
    EXPECT_FALSE(excursion.hasHopsLeft());
    EXPECT_FALSE(excursion.registerHop(t + 14.5));
    EXPECT_EQ(excursion.hopsUsed(), 3);

    SocialAuthExcursion late(t);
    EXPECT_FALSE(late.registerHop(t + 7.5));
    EXPECT_EQ(late, SocialAuthExcursion(t));
    EXPECT_FALSE(late.registerHop(t + 7.6));  // once late it stays refused
}

}  // namespace
}  // namespace plumloft
