#include "PlumLoft/blocking/testing/decision_corpus.h"

#include <random>

namespace plumloft::testing {
namespace {

QString hostName(std::mt19937& random) {
    static const char* endings[] = {"com", "net", "org", "io", "co.uk", "de", "tv"};
    std::uniform_int_distribution<int> length(5, 12);
    std::uniform_int_distribution<int> letter(0, 25);
    QString host;
    for (int i = length(random); i > 0; --i) {
        host += QChar('a' + letter(random));
    }
    return host + QLatin1Char('.') + QLatin1String(endings[random() % 7]);
}

}  // namespace

std::vector<RizovOdurivInstance> decisionCorpusGroups(int rulesPerGroup) {
    constexpr int kGroupCount = 10;
    std::mt19937 random(20240611 + rulesPerGroup);
    const auto rule = [](URLRuleType type, const QString& pattern, RuleAction action) {
        return MatchedSiteInfo::make(type, pattern, action);
    };
    std::vector<RizovOdurivInstance> groups;
    for (int g = 0; g < kGroupCount; ++g) {
        RizovOdurivInstance group;
        group.groupName = QStringLiteral("Group %1").arg(g);
        group.timeWindows.reset();
        group.alwaysActive = true;
        for (int r = 0; r < rulesPerGroup; ++r) {
            const QString host = hostName(random);
            const int kind = static_cast<int>(random() % 20);
            if (kind < 14) {
                group.customSites.push_back(rule(URLRuleType::contains, host, RuleAction::block));
            } else if (kind < 16) {
                group.customSites.push_back(
                    rule(URLRuleType::specific, host + QStringLiteral("/watch?v=") + hostName(random), RuleAction::block));
            } else if (kind == 16) {
                group.customSites.push_back(
                    rule(URLRuleType::prefix, QStringLiteral("https://") + host + QStringLiteral("/news"), RuleAction::block));
            } else if (kind == 17) {
                group.customSites.push_back(rule(URLRuleType::suffix, QStringLiteral(".") + host, RuleAction::block));
            } else if (kind == 18) {
                group.customSites.push_back(
                    rule(URLRuleType::exact, QStringLiteral("https://") + host + QLatin1Char('/'), RuleAction::block));
            } else {
                group.customSites.push_back(rule(URLRuleType::contains, host + QStringLiteral("/docs"), RuleAction::allow));
            }
        }
        groups.push_back(std::move(group));
    }
    groups[4].customSites[groups[4].customSites.size() / 2] =
        rule(URLRuleType::contains, QStringLiteral("news-site-42.example"), RuleAction::block);
    return groups;
}

std::vector<QString> decisionCorpusAddresses(const std::vector<RizovOdurivInstance>& groups, int count) {
    std::mt19937 random(20241217);
    std::vector<QString> hosts;
    // The patterns of the other rule kinds, each with the pages of it a browser would report.
    std::vector<const MatchedSiteInfo*> others;
    for (const RizovOdurivInstance& group : groups) {
        for (const MatchedSiteInfo& rule : group.customSites) {
            if (rule.ruleType == URLRuleType::contains && rule.action == RuleAction::block && !rule.pattern.contains(u'/')) {
                hosts.push_back(rule.pattern);
            } else if (rule.ruleType == URLRuleType::contains ? rule.action == RuleAction::allow
                                                              : rule.ruleType != URLRuleType::offWhitelist) {
                others.push_back(&rule);
            }
        }
    }
    if (hosts.empty()) {
        // Groups without host rules: the addresses are built around a host of their own.
        hosts.push_back(hostName(random));
    }
    // Each shape is picked in its own statement, so that the random draws come in one order whichever operand a
    // compiler evaluates first.
    const auto reaching = [&](const MatchedSiteInfo& rule) -> QString {
        const auto pick = [&](std::initializer_list<QString> shapes) { return shapes.begin()[random() % shapes.size()]; };
        switch (rule.ruleType) {
        case URLRuleType::prefix:
            return rule.pattern +
                   pick({QString(), QStringLiteral("/"), QStringLiteral("/today?id=7"), QStringLiteral("room/2024")});
        case URLRuleType::suffix: {
            // Ending past the suffix, the page is caught by no rule.
            const QString start =
                pick({QStringLiteral("https://www"), QStringLiteral("http://m"), QStringLiteral("https://shop")});
            return start + rule.pattern + pick({QString(), QString(), QStringLiteral("/")});
        }
        case URLRuleType::exact:
            return rule.pattern + pick({QString(), QString(), QStringLiteral("?ref=mail")});
        case URLRuleType::specific: {
            // The same page with "www.", with one more query item, with a fragment.
            const QString start = pick({QStringLiteral("https://"), QStringLiteral("https://www."), QStringLiteral("http://")});
            return start + rule.pattern + pick({QString(), QStringLiteral("&t=42"), QStringLiteral("#comments")});
        }
        case URLRuleType::contains: {
            // An allowed page, also when it names a blocked site.
            const QString named = hosts[random() % hosts.size()];
            return QStringLiteral("https://") + rule.pattern + pick({QStringLiteral("/guide"), QStringLiteral("?from=") + named});
        }
        case URLRuleType::offWhitelist:
            break;
        }
        return {};
    };
    static const char* paths[] = {
        "/",           "",    "/watch?v=abc", "/news/today?id=7#top", "/docs/guide", "/a%20b", "/search?q=%E2%82%AC&lang=en",
        "/path/#frag", "/x?y"};
    std::vector<QString> addresses;
    addresses.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!others.empty() && random() % 8 == 0) {
            addresses.push_back(reaching(*others[random() % others.size()]));
            continue;
        }
        QString host = random() % 3 == 0 ? hosts[random() % hosts.size()] : hostName(random);
        switch (random() % 12) {
        case 0:
            host = host.toUpper();
            break;
        case 1:
            host = QStringLiteral("www.") + host;
            break;
        case 2:
            host += QLatin1Char('.');
            break;
        case 3:
            host = QStringLiteral("user:secret@") + host;
            break;
        case 4:
            host += QStringLiteral(":8443");
            break;
        case 5:
            host = QStringLiteral("xn--bcher-kva.") + host;
            break;
        case 6:
            host = QStringLiteral("bücher.") + host;
            break;
        case 7:
            host = QStringLiteral("[2001:db8::1]:8080");
            break;
        default:
            break;
        }
        const QString scheme = random() % 4 == 0 ? QStringLiteral("http://") : QStringLiteral("https://");
        addresses.push_back(scheme + host + QLatin1String(paths[random() % std::size(paths)]));
    }
    return addresses;
}

}  // namespace plumloft::testing
