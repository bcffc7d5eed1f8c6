#include "PlumLoft/kivo-engine/kivo_site_match.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

TEST(KivoSiteMatchTest, HostsMatchExactlyOrAsADotSuffixAndKeywordsAnywhereButTheQuery) {
    struct Case {
        const char* entry;
        const char* address;
        bool matches;
    };
    const Case cases[] = {
        {"x.com", "https://x.com/home", true},
        {"x.com", "https://www.x.com/", true},
        {"X.com", "https://mobile.X.COM/", true},
        {"x.com", "https://netflix.com/", false},
        {"x.com", "https://x.com.evil.example/", false},
        {"x.com", "https://docs.example/?next=https://x.com/", false},
        {"x.com", "https://docs.example/#x.com", false},
        {"https://www.x.com", "https://x.com/", false},
        {"www.x.com", "https://www.x.com/a", true},
        {"reddit.com/r/games", "https://www.reddit.com/r/games/top", true},
        {"reddit.com/r/games", "https://www.reddit.com/r/news", false},
        {"reddit.com/", "https://reddit.com", true},
        {"poker", "https://www.pokerstars.example/", true},
        {"poker", "https://cards.example/poker/table", true},
        {"poker", "https://search.example/?q=poker", false},
        {"x.com", "x.com/path", true},
        {"", "https://x.com/", false},
        {"  ", "https://x.com/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kivoSiteMatches(QString::fromLatin1(c.entry), QString::fromLatin1(c.address)), c.matches)
            << c.entry << " vs " << c.address;
    }
}

}  // namespace
}  // namespace plumloft
