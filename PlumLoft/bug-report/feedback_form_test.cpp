#include "PlumLoft/bug-report/feedback_form.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

FeedbackFacts everything() {
    FeedbackFacts facts;
    facts.formAddress = QStringLiteral("https://forms.example/survey");
    facts.appVersion = QStringLiteral("3.2");
    facts.osVersion = QStringLiteral("Debian GNU/Linux 12");
    facts.device = QStringLiteral("Mac14,2");
    facts.country = QStringLiteral("US");
    facts.analyticsId = QStringLiteral("id-1");
    facts.tenureDays = 37;
    return facts;
}

TEST(FeedbackFormTest, QuerySortsThePresentFactsAndEscapesTheirValues) {
    EXPECT_EQ(makeFeedbackFormURL(everything())->toString(QUrl::FullyEncoded).toStdString(),
              std::string("https://forms.example/survey?analytics_id=id-1&app_version=3.2&channel=direct&country=US&"
                          "device=Mac14,2&os_version=Debian%20GNU/Linux%2012&tenure_days=37"));

    FeedbackFacts sparse = everything();
    sparse.analyticsId.reset();
    sparse.country.reset();
    sparse.tenureDays.reset();
    EXPECT_EQ(makeFeedbackFormURL(sparse)->query(QUrl::FullyEncoded).toStdString(),
              std::string("app_version=3.2&channel=direct&device=Mac14,2&os_version=Debian%20GNU/Linux%2012"));

    EXPECT_EQ(feedbackQueryValue(QStringLiteral("a&b=c+d e")), QStringLiteral("a%26b%3Dc%2Bd%20e"));
    EXPECT_EQ(feedbackQueryValue(QStringLiteral("me@x.org!$'()*,-./:;?_~")), QStringLiteral("me@x.org!$'()*,-./:;?_~"));
    EXPECT_EQ(feedbackQueryValue(QStringLiteral("é")), QStringLiteral("%C3%A9"));
}

TEST(FeedbackFormTest, OpensOnlyAnHttpsFormAddress) {
    for (const char* address : {"", "http://forms.example/survey", "javascript:alert(1)", "file:///etc/passwd", "https://"}) {
        FeedbackFacts facts = everything();
        facts.formAddress = QString::fromLatin1(address);
        EXPECT_FALSE(makeFeedbackFormURL(facts)) << address;
    }
}

TEST(FeedbackFormTest, InstallAgeCountsWholeDaysAndRefusesFutureDates) {
    const Date now = Date::fromSecondsSince1970(1'700'000'000);
    const double hour = 3600;
    struct Case {
        std::optional<Date> created;
        std::optional<qint64> days;
    };
    const Case cases[] = {
        {now - 36 * hour, 1}, {now + 12 * hour, 0}, {now + 48 * hour, std::nullopt}, {now, 0}, {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(installAgeDays(c.created, now), c.days);
    }
}

}  // namespace
}  // namespace plumloft
