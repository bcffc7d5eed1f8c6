#include "shared-core/safari_user_agent.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

const QString kPhone16 =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 16_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/16.0 Mobile/15E148 Safari/604.1";

TEST(SafariUserAgentTest, RewritesBothTokens) {
    struct Case {
        const char* name;
        QString input;
        qint64 major, minor, patch;
        QString expected;
    };
    const QString desktop =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/16.0 Safari/605.1.15";
    const Case cases[] = {
        {"patch release", kPhone16, 17, 4, 1, QString(kPhone16).replace("16_0", "17_4_1").replace("16.0", "17.4")},
        {"patch zero", kPhone16, 17, 4, 0, QString(kPhone16).replace("16_0", "17_4").replace("16.0", "17.4")},
        {"os token already current", QString(kPhone16).replace("16_0", "17_4"), 17, 4, 0,
         QString(kPhone16).replace("16_0", "17_4").replace("16.0", "17.4")},
        {"not a phone", desktop, 17, 4, 1, desktop},
        {"lower-case words are not the token", "iphone os 16_0 Version/16.0", 17, 4, 1, "iphone os 16_0 Version/16.0"},
        {"no version token", "CPU iPhone OS 16_0 like Mac OS X", 17, 4, 1, "CPU iPhone OS 17_4_1 like Mac OS X"},
        {"every occurrence", "iPhone OS 15_1 Version/15.1 iPhone OS 16_2_3 Version/16", 17, 4, 2,
         "iPhone OS 17_4_2 Version/17.4 iPhone OS 17_4_2 Version/17.4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafariUserAgent::derive(c.input, c.major, c.minor, c.patch), c.expected) << c.name;
    }
    EXPECT_EQ(SafariUserAgent::osVersionToken(18, 0, -1), "18_0");
}

}  // namespace
}  // namespace plumloft
