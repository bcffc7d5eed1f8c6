// The website decision parses each address once and matches it without copies; the former decision, kept in
// testing/, did it the long way. Both must answer alike for every address, above all for the shapes where a
// shortcut could slip: ports, user info, international and punycode hosts, upper case, trailing dots, "www.",
// escapes, queries and fragments, IPv6 literals, the program's own hosts and the browsers' own pages.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "PlumLoft/blocking/sign_in_flow.h"
#include "PlumLoft/blocking/testing/decision_corpus.h"
#include "PlumLoft/blocking/testing/fake_kivo_mac.h"
#include "PlumLoft/blocking/testing/legacy_rule_index.h"
#include "PlumLoft/blocking/testing/legacy_website_decision.h"
#include "PlumLoft/blocking/website_decision.h"
#include "PlumLoft/model/testing/rules.h"
#include "PlumLoftMacCore/adult_site_list.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using testing::group;
using testing::rule;
using testing::withAllDayWindow;

const AdultSiteList* agreementAdultList() {
    static const AdultSiteList list = AdultSiteList::fromHosts({QStringLiteral("adult.example")});
    return &list;
}

std::vector<RizovOdurivInstance> trickyGroups() {
    using T = URLRuleType;
    RizovOdurivInstance news = group(QStringLiteral("News"),
                                     {
                                         rule(T::contains, QStringLiteral("HTTPS://www.News.example")),
                                         rule(T::contains, QStringLiteral("news.example/sport"), RuleAction::allow),
                                         rule(T::contains, QStringLiteral("xn--bcher-kva.example")),
                                         rule(T::contains, QStringLiteral("bücher.example")),
                                         rule(T::contains, QStringLiteral("[2001:db8::1]")),
                                         rule(T::contains, QStringLiteral("İstanbul")),
                                         rule(T::specific, QStringLiteral("video.example/watch?v=abc")),
                                         rule(T::specific, QStringLiteral("https://www.video.example/live#now")),
                                         rule(T::specific, QStringLiteral("VIDEO.example:8080/a%20b/")),
                                         rule(T::specific, QStringLiteral("not a url ^")),
                                         rule(T::prefix, QStringLiteral("https://mail.example/inbox")),
                                         rule(T::suffix, QStringLiteral(".pdf")),
                                         rule(T::exact, QStringLiteral("https://exact.example/")),
                                         rule(T::contains, QStringLiteral("shop.example"), RuleAction::block, true),
                                     },
                                     1);
    news.bool1 = true;
    RizovOdurivInstance allowList = group(QStringLiteral("Only work"), {rule(T::contains, QStringLiteral("work.example"))}, 2);
    allowList.bool9 = true;
    RizovOdurivInstance strict = withAllDayWindow(
        group(QStringLiteral("Strict"),
              {rule(T::contains, QStringLiteral("games.example")), rule(T::prefix, QStringLiteral("http://"))}, 3),
        ScheduleKind::strict);
    return {news, allowList, strict};
}

// Hosts, decorations and tails combined into addresses.
std::vector<QString> trickyAddresses() {
    const QStringList hosts = {
        QStringLiteral("news.example"),
        QStringLiteral("NEWS.EXAMPLE"),
        QStringLiteral("www.news.example"),
        QStringLiteral("news.example."),
        QStringLiteral("xn--bcher-kva.example"),
        QStringLiteral("bücher.example"),
        QStringLiteral("[2001:db8::1]"),
        QStringLiteral("video.example"),
        QStringLiteral("Www.Video.Example"),
        QStringLiteral("mail.example"),
        QStringLiteral("work.example"),
        QStringLiteral("games.example"),
        QStringLiteral("plumloft.app"),
        QStringLiteral("docs.PlumLoft.App"),
        QStringLiteral("survey.example"),
        QStringLiteral("adult.example"),
        QStringLiteral("exact.example"),
        QStringLiteral("shop.example"),
        QStringLiteral("istanbul.example"),
        QStringLiteral("İstanbul.example"),
        QStringLiteral("plumloft%2eapp"),
        // International hosts that the IDNA conversion may or may not turn into an own host.
        QStringLiteral("bücher.plumloft.app"),
        QStringLiteral("Bücher.PlumLoft.App."),
        QStringLiteral("ｐｌｕｍｌｏｆｔ.app"),
        QStringLiteral("plum\u00ADloft.app"),
        QStringLiteral("bücher.survey.example"),
        QStringLiteral("ü.app"),
        QStringLiteral("bücher.news.example"),
    };
    const QStringList decorations = {QString(),           QStringLiteral(":8080"),
                                     QStringLiteral(":"), QStringLiteral("user:pw@"),
                                     QStringLiteral("@"), QStringLiteral(":x")};
    const QStringList tails = {
        QString(),
        QStringLiteral("/"),
        QStringLiteral("/sport/today"),
        QStringLiteral("/watch?v=abc"),
        QStringLiteral("/watch?v=abc&t=1#x"),
        QStringLiteral("/watch?t=1&v=ab%63"),
        QStringLiteral("/live#now"),
        QStringLiteral("/live#n%6Fw"),
        QStringLiteral("/a%20b/"),
        QStringLiteral("/a%2"),
        QStringLiteral("/inbox/1"),
        QStringLiteral("/file.PDF"),
        QStringLiteral("/file.pdf"),
        QStringLiteral("/x#a#b"),
        QStringLiteral("/plumloft.app/"),
        QStringLiteral("/ü?q=%C3%BC"),
    };
    std::vector<QString> addresses;
    for (const QString& scheme : {QStringLiteral("https://"), QStringLiteral("http://"), QStringLiteral("HTTPS://"), QString()}) {
        for (const QString& host : hosts) {
            for (const QString& decoration : decorations) {
                for (const QString& tail : tails) {
                    const bool userInfo = decoration.endsWith(u'@');
                    addresses.push_back(scheme + (userInfo ? decoration + host : host + decoration) + tail);
                }
            }
        }
    }
    for (const char* other : {"", " https://news.example/", "file:///tmp/block.html", "chrome://newtab/", "about:blank",
                              "moz-extension://id/block.html", "https://accounts.example/signin", "hTTp://news.example",
                              "https://news.example/\xc5\xbf", "https://[::1", "javascript:alert(1)", "news.example/a b"}) {
        addresses.push_back(QString::fromUtf8(other));
    }
    return addresses;
}

class AccountsSignIn final : public SignInFlow {
public:
    bool isSignInFlowURL(const QString& address) const override {
        return address.startsWith(QLatin1String("https://accounts.example/"));
    }
};

std::vector<const std::vector<MatchedSiteInfo>*> ruleLists(const std::vector<RizovOdurivInstance>& groups) {
    std::vector<const std::vector<MatchedSiteInfo>*> lists;
    for (const RizovOdurivInstance& g : groups) {
        lists.push_back(&g.customSites);
    }
    return lists;
}

// The outside answers both decisions ask, at one moment.
class WebsiteDecisionAgreementTest : public ::testing::Test {
protected:
    testing::TemporaryHome home;
    testing::FakeKivoMac kivo;
    AccountsSignIn signIn;
    const DecisionServices services{kivo, signIn, Defaults::suite(QStringLiteral("agreement-test")), &agreementAdultList};
    const Date now = Date::fromSecondsSince1970(1'700'000'000);
    const Calendar calendar{QTimeZone::utc()};
};

TEST_F(WebsiteDecisionAgreementTest, CurrentAndFormerDecisionsAgreeOnTrickyAddresses) {
    const std::vector<RizovOdurivInstance> groups = trickyGroups();
    EngineSnapshot snapshot = EngineSnapshot::empty();
    snapshot.groups = std::make_shared<const GroupsView>(groups);
    snapshot.surveyHost = QStringLiteral("survey.example");
    const LegacyRuleIndex legacyIndex(ruleLists(groups));

    // Once without unlocks, once with the shop rule unlocked (an open unlock allows the address).
    for (const bool unlocked : {false, true}) {
        if (unlocked) {
            auto table = std::make_shared<UnlockTable>();
            (*table)[snapshot.groups->opensKey(0, 13)] = {now.timeIntervalSince1970() - 10, now.timeIntervalSince1970() + 60};
            snapshot.unlocks = table;
        }
        size_t blocked = 0;
        for (const QString& address : trickyAddresses()) {
            WebsiteDecision current(snapshot, services, now, calendar);
            LegacyWebsiteDecision former(snapshot, legacyIndex, services, now, calendar);
            const auto decided = current.blockingConfigFromSite(address);
            ASSERT_EQ(decided, former.blockingConfigFromSite(address)) << address.toStdString();
            ASSERT_EQ(current.findPriorityRuleForURL(address), former.findPriorityRuleForURL(address)) << address.toStdString();
            ASSERT_EQ(current.isSiteAllowed(address), former.isSiteAllowed(address)) << address.toStdString();
            ASSERT_EQ(current.blockingSkipReason(address), former.blockingSkipReason(address)) << address.toStdString();
            ASSERT_EQ(current.activeGroupsByPriority(), former.activeGroupsByPriority());
            blocked += decided.has_value();
        }
        // The table exercises both answers.
        EXPECT_GT(blocked, 100u);
    }
}

// Random text over an alphabet of URL pieces finds the cases no one thought of.
TEST_F(WebsiteDecisionAgreementTest, CurrentAndFormerIndexesAgreeOnGeneratedAddresses) {
    static const QStringList pieces = {
        QStringLiteral("https://"), QStringLiteral("http://"), QStringLiteral("www."),     QStringLiteral("WWW."),
        QStringLiteral("news"),     QStringLiteral("video"),   QStringLiteral(".example"), QStringLiteral(":80"),
        QStringLiteral("@"),        QStringLiteral("/"),       QStringLiteral("?v=abc"),   QStringLiteral("&"),
        QStringLiteral("#now"),     QStringLiteral("%20"),     QStringLiteral("%"),        QStringLiteral("ü"),
        QStringLiteral("İ"),        QStringLiteral("["),       QStringLiteral("]"),        QStringLiteral("."),
        QStringLiteral("live"),     QStringLiteral("watch"),   QStringLiteral("A"),        QStringLiteral(" ")};
    // A "contains" pattern shorter than three characters takes the index's other path through addresses.
    std::vector<RizovOdurivInstance> withShortPattern = trickyGroups();
    withShortPattern[1].customSites.push_back(rule(URLRuleType::contains, QStringLiteral("e/")));
    for (const std::vector<RizovOdurivInstance>& groups : {trickyGroups(), withShortPattern}) {
        const RuleIndex current(ruleLists(groups));
        const LegacyRuleIndex former(ruleLists(groups));
        QRandomGenerator random(20241217);
        for (int i = 0; i < 20000; ++i) {
            QString address;
            for (int n = static_cast<int>(random.bounded(1, 9)); n > 0; --n) {
                address += pieces[static_cast<int>(random.bounded(static_cast<int>(pieces.size())))];
            }
            const auto found = current.bestMatches(address);
            const auto expected = former.bestMatches(address);
            ASSERT_EQ(found.size(), expected.size());
            for (size_t g = 0; g < found.size(); ++g) {
                ASSERT_EQ(found[g].rule, expected[g].rule) << address.toStdString() << " group " << g;
                ASSERT_EQ(found[g].score, expected[g].score) << address.toStdString() << " group " << g;
            }
        }
    }
}

// The benchmark's corpus, whole: 2,100 rules in ten groups and 20,000 addresses, one of them in three caught.
TEST_F(WebsiteDecisionAgreementTest, CurrentAndFormerDecisionsAgreeOnEveryAddressOfTheCorpus) {
    const std::vector<RizovOdurivInstance> groups = testing::decisionCorpusGroups(210);
    EngineSnapshot snapshot = EngineSnapshot::empty();
    snapshot.groups = std::make_shared<const GroupsView>(groups);
    const LegacyRuleIndex legacyIndex(ruleLists(groups));
    size_t blocked = 0;
    for (const QString& address : testing::decisionCorpusAddresses(groups, 20000)) {
        WebsiteDecision current(snapshot, services, now, calendar);
        LegacyWebsiteDecision former(snapshot, legacyIndex, services, now, calendar);
        const auto decided = current.blockingConfigFromSite(address);
        ASSERT_EQ(decided, former.blockingConfigFromSite(address)) << address.toStdString();
        ASSERT_EQ(current.findPriorityRuleForURL(address), former.findPriorityRuleForURL(address)) << address.toStdString();
        blocked += decided.has_value();
    }
    EXPECT_GT(blocked, 20000u / 5);
    EXPECT_LT(blocked, 20000u / 2);
}

}  // namespace
}  // namespace plumloft
