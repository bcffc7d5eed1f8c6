#include "PlumLoftMacCore/group_naming.h"

#include <gtest/gtest.h>

#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::texts;

TEST(GroupNamingTest, TablesHaveTheirShape) {
    EXPECT_EQ(GroupNaming::multiPartSuffixes().size(), 9u);
    const auto& names = GroupNaming::siteDisplayNames();
    EXPECT_EQ(names.size(), 61u);
    int wholeHosts = 0;
    for (const auto& [key, name] : names) {
        EXPECT_EQ(key, key.toLower()) << key.toStdString();
        EXPECT_FALSE(key.startsWith(QStringLiteral("www."))) << key.toStdString();
        EXPECT_FALSE(name.isEmpty());
        const auto labels = key.count(QLatin1Char('.')) + 1;
        EXPECT_LE(labels, 3);
        wholeHosts += labels > 1 ? 1 : 0;
    }
    EXPECT_EQ(wholeHosts, 7);
}

TEST(GroupNamingTest, DisplayNameOfOnePattern) {
    struct Case {
        const char* pattern;
        std::optional<const char*> name;
    };
    const Case cases[] = {
        {"youtube.com", "YouTube"},
        {"https://www.youtube.com/shorts", "YouTube"},
        {"youtu.be/abc", "YouTube"},
        {"www.youtu.be", "YouTube"},
        {"music.youtube.com", "YouTube Music"},
        {"m.youtube.com", "YouTube"},
        {"news.bbc.co.uk", "BBC"},
        {"shop.example.co.uk", "Example"},
        {"co.uk", "Co"},
        {"a.b.example.com", "Example"},
        {"  HTTPS://WWW.Example.ORG:8080/path/page  ", "Example"},
        {"example.com?q=1", "Example"},
        {"example?q=1", "Example?q=1"},
        {"localhost:3000", "Localhost"},
        {"-.example.--", "Example"},
        {"example.!!!", "Example"},
        {"ébay.fr", "Ébay"},
        {"ebay.de", "eBay"},
        {"x.com", "X"},
        {"/.../", std::nullopt},
        {"", std::nullopt},
        {"https://", std::nullopt},
        {"www.", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupNaming::displayName(QString::fromUtf8(c.pattern)), testing::optionalText(c.name)) << c.pattern;
    }
}

TEST(GroupNamingTest, UniqueAndJoinedNames) {
    EXPECT_EQ(GroupNaming::uniqueNames(texts({"Slack", "slack", "Mail", "SLACK", "mail"})), texts({"Slack", "Mail"}));
    struct Case {
        std::vector<QString> names;
        const char* joined;
    };
    const Case cases[] = {
        {{}, ""},
        {texts({"A"}), "A"},
        {texts({"A", "B"}), "A and B"},
        {texts({"A", "B", "C"}), "A, B and C"},
        {texts({"A", "B", "C", "D"}), "A, B and 2 more"},
        {texts({"A", "B", "C", "D", "E"}), "A, B and 3 more"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupNaming::joinedNames(c.names), QString::fromUtf8(c.joined));
    }
}

TEST(GroupNamingTest, DefaultNameOfAGroup) {
    struct Case {
        const char* what;
        std::vector<QString> sites;
        std::vector<QString> apps;
        bool allowList;
        bool adult;
        const char* name;
    };
    const Case cases[] = {
        {"sites then apps", texts({"youtube.com", "https://www.reddit.com/r/x", "YOUTUBE.com/shorts"}),
         texts({" Slack ", "", "slack"}), false, false, "YouTube, Reddit and Slack"},
        {"same site in two cases", texts({"Example.com", "example.com"}), {}, false, false, "Example"},
        {"five apps", {}, texts({"Mail", "Music", "Notes", "Photos", "Maps"}), false, false, "Mail, Music and 3 more"},
        {"a site and an app of the same name stay both", texts({"slack.com"}), texts({"Slack"}), false, false, "Slack and Slack"},
        {"nothing, adult block on", texts({"/", ""}), texts({"  "}), false, true, "Adult websites"},
        {"nothing", {}, {}, false, false, "New group"},
        {"allow list without anything", {}, {}, true, true, "All websites"},
        {"allow list with an app", {}, texts({"mail"}), true, false, "Mail and all websites"},
        {"allow list with sites",
         texts({"wikipedia.org", "github.com"}),
         {},
         true,
         false,
         "All websites except Wikipedia and GitHub"},
        {"allow list with apps and sites", texts({"wikipedia.org"}), texts({"Notes", "Mail"}), true, false,
         "Notes and Mail and all websites except Wikipedia"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupNaming::defaultName(c.sites, c.apps, c.allowList, c.adult), QString::fromUtf8(c.name)) << c.what;
    }
}

}  // namespace
}  // namespace plumloft
