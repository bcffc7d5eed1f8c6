#include "PlumLoft/blocking/website_decision.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "PlumLoft/blocking/group_pause_values.h"
#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/blocking/sign_in_flow.h"
#include "PlumLoft/browser/address_redaction.h"
#include "PlumLoft/browser/block_page_address.h"
#include "PlumLoft/browser/console_trace.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/url_matcher.h"
#include "PlumLoftMacCore/adult_site_list.h"
#include "PlumLoftMacCore/site_hosts.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

constexpr std::array<const char*, 15> kNewTabPrefixes = {
    "chrome://newtab",
    "chrome://new-tab-page",
    "chrome-search://local-ntp",
    "edge://newtab",
    "about:newtab",
    "about:home",
    "about:blank",
    "opera://startpage",
    "chrome://startpage",
    "vivaldi://startpage",
    "chrome://vivaldi-webui/startpage",
    "brave://newtab",
    "topsites://",
    "favorites://",
    "orion://newtab",
};

constexpr char kQuickDisableKivosKey[] = "quickDisableKivosEnabled";
constexpr char kOffWhitelistPattern[] = "*off-whitelist*";

QString actionName(RuleAction action) {
    return rawValue(action);
}

bool endsWithIgnoringAsciiCase(QStringView text, QStringView suffix) {
    if (suffix.size() > text.size()) {
        return false;
    }
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(),
                      [&](QChar a, QChar b) { return lower(a.unicode()) == lower(b.unicode()); });
}

// For a host part with characters beyond ASCII, which only the IDNA conversion turns into the host: whether
// that host may be an own one. The conversion maps and encodes label by label, so whole ASCII labels at the
// end (letters, digits, "-", "_", ".", after a label with other characters) end the host as they are, lower
// cased. When the own hosts cannot end that way, the conversion is not needed; otherwise it decides.
bool mayEndInOwnHost(QStringView part, const QString& surveyHost) {
    const auto isLabelCharacter = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
               c == u'.';
    };
    qsizetype start = part.size();
    while (start > 0 && isLabelCharacter(part[start - 1].unicode())) {
        --start;
    }
    // A port, user info or blank after the last character beyond ASCII: the parse decides.
    if (start == 0 || part[start - 1].unicode() <= 0x7F) {
        return true;
    }
    qsizetype end = part.size();
    while (end > start && part[end - 1] == u'.') {
        --end;
    }
    qsizetype dot = start;
    while (dot < end && part[dot] != u'.') {
        ++dot;
    }
    // ".label..." as the host ends in it, or nothing to go by.
    const QStringView ending = part.mid(dot, end - dot);
    if (ending.size() < 2) {
        return true;
    }
    static const QString productDomain = QString::fromLatin1(SiteHosts::productWebDomain);
    static const QString dotProductDomain = QLatin1Char('.') + productDomain;
    return endsWithIgnoringAsciiCase(productDomain, ending) || endsWithIgnoringAsciiCase(dotProductDomain, ending) ||
           endsWithIgnoringAsciiCase(ending, dotProductDomain) || endsWithIgnoringAsciiCase(surveyHost, ending);
}

// Whether the address may have one of the program's own hosts; a plain address that spells neither can skip
// the host parse. Escapes and characters beyond ASCII in the part that can hold the host (up to the first "/",
// "?" or "#" after the scheme) can hide a host's spelling, so those are always parsed. Otherwise the host is
// spelt inside that part in ASCII, in any case, so only that part is searched.
bool mayNameOwnHost(const QString& address, const QString& surveyHost) {
    const qsizetype size = address.size();
    const auto* text = reinterpret_cast<const char16_t*>(address.utf16());
    // What an ASCII character says of the host part: it ends there, it is an escape, or neither.
    enum : uint8_t { kPlain, kEndsHost, kEscape };
    static constexpr auto kKinds = [] {
        std::array<uint8_t, 128> kinds{};
        kinds['/'] = kinds['?'] = kinds['#'] = kEndsHost;
        kinds['%'] = kEscape;
        return kinds;
    }();
    // The scheme's characters, up to "://", are looked at once: an escape or a character beyond ASCII among them
    // (which can only matter when the scheme is there) sends the address to the parse.
    qsizetype hostStart = 0;
    bool oddScheme = false;
    for (qsizetype i = 0; i + 2 < size; ++i) {
        const char16_t c = text[i];
        if (c == u':' && text[i + 1] == u'/' && text[i + 2] == u'/') {
            if (oddScheme) {
                return true;
            }
            hostStart = i + 3;
            break;
        }
        oddScheme = oddScheme || c > 0x7F || c == u'%';
    }
    qsizetype hostEnd = size;
    bool beyondAscii = false;
    for (qsizetype i = hostStart; i < size; ++i) {
        const char16_t c = text[i];
        if (c > 0x7F) {
            beyondAscii = true;
            continue;
        }
        const uint8_t kind = kKinds[c];
        if (kind == kEndsHost) {
            hostEnd = i;
            break;
        }
        if (kind == kEscape) {
            return true;
        }
    }
    const QStringView part = QStringView(address).mid(hostStart, hostEnd - hostStart);
    if (beyondAscii) {
        return mayEndInOwnHost(part, surveyHost);
    }
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    // The product's domain is ASCII in lower case: only the part's characters need lowering.
    static constexpr std::string_view domain = SiteHosts::productWebDomain;
    static_assert(!domain.empty() && std::ranges::none_of(domain, [](char c) { return (c >= 'A' && c <= 'Z') || c < 0; }));
    const auto containsProductDomain = [&] {
        const auto* partText = reinterpret_cast<const char16_t*>(part.utf16());
        const auto matchesAt = [&](qsizetype at) {
            return std::equal(domain.begin(), domain.end(), partText + at,
                              [&](char a, char16_t b) { return static_cast<char16_t>(a) == lower(b); });
        };
        for (qsizetype i = 0; i + static_cast<qsizetype>(domain.size()) <= part.size(); ++i) {
            if (lower(partText[i]) == static_cast<char16_t>(domain[0]) && matchesAt(i)) {
                return true;
            }
        }
        return false;
    };
    // A survey host beyond ASCII keeps Unicode's case folding.
    const auto containsIgnoringCase = [&](QStringView needle) {
        const bool asciiNeedle = std::all_of(needle.begin(), needle.end(), [](QChar c) { return c.unicode() <= 0x7F; });
        if (!asciiNeedle) {
            return part.contains(needle, Qt::CaseInsensitive);
        }
        const auto found = std::search(part.begin(), part.end(), needle.begin(), needle.end(),
                                       [&](QChar a, QChar b) { return lower(a.unicode()) == lower(b.unicode()); });
        return found != part.end();
    };
    return containsProductDomain() || (!surveyHost.isEmpty() && containsIgnoringCase(surveyHost));
}

void trace(const char* prefix, const QString& text) {
    ConsoleTrace::writeLazily([&] { return QString::fromUtf8(prefix) + text; });
}

}  // namespace

DecisionServices DecisionServices::standard() {
    return {KivoMac::shared(), SignInFlow::shared(), sharedDefaults(), &AdultSiteList::shared};
}

bool isBrowserNewTabPage(const QString& address) {
    return std::any_of(kNewTabPrefixes.begin(), kNewTabPrefixes.end(),
                       [&](const char* prefix) { return address.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); });
}

WebsiteDecision::WebsiteDecision(const EngineSnapshot& snapshot, const DecisionServices& services, Date now, Calendar calendar)
    : snapshot_(snapshot),
      groups_(*snapshot.groups),
      services_(services),
      now_(now),
      calendar_(std::move(calendar)),
      active_(static_cast<qsizetype>(groups_.size())),
      strict_(static_cast<qsizetype>(groups_.size())) {
    std::copy(groups_.timelessActive().begin(), groups_.timelessActive().end(), active_.begin());
    std::copy(groups_.timelessStrict().begin(), groups_.timelessStrict().end(), strict_.begin());
}

void WebsiteDecision::findBestMatches(const QString& address) {
    best_.resize(static_cast<qsizetype>(groups_.size()));
    groups_.ruleIndex().bestMatches(address, best_);
    hasBest_ = true;
}

std::optional<QString> WebsiteDecision::blockingSkipReason(const QString& address) const {
    // Web addresses, nearly all that are asked about, begin with an "h"; no file, extension or browser start
    // page does (nor any blank that trimming would remove), so their tests are skipped for them.
    const bool beginsWithH = !address.isEmpty() && (address.front() == u'h' || address.front() == u'H');
    if (!beginsWithH && isOwnBlockPage(address, snapshot_.blockPage)) {
        return QString::fromLatin1(SkipReason::ownPage);
    }
    // The own-page test of the site library, with the survey host taken from the snapshot: reading the service
    // setting means reading a file, which the hot path must not do for every address.
    if (!beginsWithH && text::trimmed(address).startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        if (SiteHosts::isOwnPage(address)) {
            return QString::fromLatin1(SkipReason::ownPage);
        }
    } else if (mayNameOwnHost(address, snapshot_.surveyHost)) {
        if (const auto host = SiteHosts::host(address)) {
            if (SiteHosts::isSameOrSubdomain(*host, QString::fromLatin1(SiteHosts::productWebDomain)) ||
                (!snapshot_.surveyHost.isEmpty() && *host == snapshot_.surveyHost)) {
                return QString::fromLatin1(SkipReason::ownPage);
            }
        }
    }
    if (!beginsWithH && isBrowserNewTabPage(address)) {
        return QString::fromLatin1(SkipReason::newTabPage);
    }
    if (services_.signIn.isSignInFlowURL(address)) {
        return QString::fromLatin1(SkipReason::signInPage);
    }
    return std::nullopt;
}

bool WebsiteDecision::quickDisableCoversKivos() const {
    return snapshot_.settings.isBlockingDisabled(now_) && services_.suite.boolForKey(QString::fromLatin1(kQuickDisableKivosKey));
}

std::optional<PauseConfig> WebsiteDecision::blockingConfigFromSite(const QString& address) {
    ConsoleTrace::writeLazily([&] {
        return QStringLiteral("🎯 [getBlockingConfigFromSite] Starting check for URL: '") + withoutQueryAndFragment(address) +
               QLatin1Char('\'');
    });
    if (const auto reason = blockingSkipReason(address)) {
        trace("🎯 [getBlockingConfigFromSite] ", *reason + QStringLiteral(" - returning nil"));
        return std::nullopt;
    }
    if (!quickDisableCoversKivos()) {
        if (auto kivo = services_.kivo.pauseConfigForSite(address)) {
            return kivo;
        }
    }
    // During quick disable only a Kivo can block.
    if (snapshot_.settings.isBlockingDisabled(now_)) {
        return std::nullopt;
    }
    if (const auto adult = adultSiteFound(address)) {
        auto config = pauseConfigFor(*adult);
        if (config) {
            config->blocked = true;
            config->isFullBlock = true;
            return config;
        }
    }
    const auto found = findPriorityRule(address);
    if (!found) {
        trace("🎯 [getBlockingConfigFromSite] No rules matched - returning nil", {});
        return std::nullopt;
    }
    if (found->action == RuleAction::allow) {
        trace("🎯 [getBlockingConfigFromSite] Winning rule allows - returning nil", {});
        return std::nullopt;
    }
    if (!isStrict(found->group) && services_.kivo.nearbyKivoListsSite(address)) {
        trace("🎯 [getBlockingConfigFromSite] Chair sanctuary - returning nil", {});
        return std::nullopt;
    }
    return pauseConfigFor(*found);
}

std::optional<PauseConfig> WebsiteDecision::kivoBlockingConfig(const QString& address) {
    if (blockingSkipReason(address) || quickDisableCoversKivos()) {
        return std::nullopt;
    }
    return services_.kivo.pauseConfigForSite(address);
}

std::optional<WebsiteDecision::Found> WebsiteDecision::adultSiteFound(const QString& address) {
    if (!groups_.anyBlocksAdultSites()) {
        return std::nullopt;
    }
    std::optional<std::optional<QString>> host;
    const AdultSiteList* list = nullptr;
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (!groups_.group(g).blocksAdultSites() || !isActive(g)) {
            continue;
        }
        if (!host) {
            host = SiteHosts::host(address);
            list = *host ? services_.adultSites() : nullptr;
        }
        if (!*host || !list) {
            return std::nullopt;
        }
        const auto domain = list->matchingDomain(**host);
        if (!domain) {
            // The list answers the same for every group.
            return std::nullopt;
        }
        Found found;
        found.group = g;
        MatchedSiteInfo& rule = found.madeRule.emplace();
        rule.id = QStringLiteral("adult:") + *domain;
        rule.ruleType = URLRuleType::contains;
        rule.pattern = *domain;
        rule.action = RuleAction::block;
        found.opensKey = groups_.idText(g) + QLatin1Char('|') + rule.id;
        found.specificity = 0;
        found.action = RuleAction::block;
        return found;
    }
    return std::nullopt;
}

std::optional<PriorityRuleMatch> WebsiteDecision::adultSiteMatch(const QString& address) {
    const auto found = adultSiteFound(address);
    return found ? std::optional<PriorityRuleMatch>(toMatch(*found)) : std::nullopt;
}

std::vector<size_t> WebsiteDecision::activeGroupsByPriority() {
    ActiveGroups active;
    activeGroupsInPriorityOrder(active);
    return {active.begin(), active.end()};
}

void WebsiteDecision::activeGroupsInPriorityOrder(ActiveGroups& active) {
    if (const auto& order = groups_.timelessPriorityOrder()) {
        active.append(order->data(), static_cast<qsizetype>(order->size()));
        return;
    }
    groups_.appendByPriority(
        active, [this](size_t g) { return isActive(g); }, [this](size_t g) { return isStrict(g); });
}

std::optional<WebsiteDecision::Found> WebsiteDecision::groupRuleMatch(const QString& address, size_t group) {
    const RuleIndex::Best& best = bestMatch(address, group);
    const RizovOdurivInstance& instance = groups_.group(group);
    if (best.rule < 0 && !instance.isAllowListMode()) {
        return std::nullopt;
    }
    Found found;
    found.group = group;
    if (best.rule >= 0) {
        const auto rule = static_cast<size_t>(best.rule);
        found.listRule = &instance.customSites[rule];
        found.opensKey = groups_.opensKey(group, rule);
        found.specificity = best.score - (found.listRule->highPriority ? URLMatcher::kHighPriorityBonus : 0);
        found.action = found.listRule->action;
        return found;
    }
    found.opensKey = groups_.offWhitelistKey(group);
    MatchedSiteInfo& rule = found.madeRule.emplace();
    rule.id = found.opensKey;
    rule.ruleType = URLRuleType::offWhitelist;
    rule.pattern = QString::fromLatin1(kOffWhitelistPattern);
    rule.action = RuleAction::block;
    found.specificity = static_cast<qint64>(sizeof(kOffWhitelistPattern) - 1);
    found.action = RuleAction::block;
    found.isAllowListRule = true;
    return found;
}

bool WebsiteDecision::blocksStrictly(const QString& address, size_t group) {
    // Only a strict time window counts here; the legacy strict flag sorts a group first but shuts nobody out.
    if (!groups_.validWindows(group) || !isStrict(group)) {
        return false;
    }
    const RuleIndex::Best& best = bestMatch(address, group);
    if (best.rule >= 0) {
        return groups_.group(group).customSites[static_cast<size_t>(best.rule)].action == RuleAction::block;
    }
    return groups_.group(group).isAllowListMode();
}

std::optional<WebsiteDecision::Found> WebsiteDecision::findPriorityRule(const QString& address) {
    hasBest_ = false;
    const UnlockTable& unlocks = *snapshot_.unlocks;
    const double now = now_.timeIntervalSince1970();
    const bool offWhitelistUnlocked = std::any_of(unlocks.begin(), unlocks.end(), [&](const auto& entry) {
        return entry.first.contains(QLatin1String("off-whitelist")) && entry.second.isOpen(now);
    });
    ActiveGroups ordered;
    activeGroupsInPriorityOrder(ordered);
    const bool strictBlock = groups_.anyValidWindows() &&
                             std::any_of(ordered.begin(), ordered.end(), [&](size_t g) { return blocksStrictly(address, g); });
    const bool skipAllowListRules = offWhitelistUnlocked && !strictBlock;

    std::optional<Found> winner;
    for (const size_t g : ordered) {
        if (strictBlock && !blocksStrictly(address, g)) {
            continue;
        }
        auto found = groupRuleMatch(address, g);
        if (!found) {
            continue;
        }
        if (!strictBlock) {
            const auto unlock = unlocks.find(found->opensKey);
            if (unlock != unlocks.end() && unlock->second.isOpen(now)) {
                if (found->isAllowListRule) {
                    continue;
                }
                // One open unlock of any matching rule makes the address allowed.
                return std::nullopt;
            }
        }
        if (found->isAllowListRule && skipAllowListRules) {
            continue;
        }
        if (!winner || winner->specificity < found->specificity) {
            winner = std::move(found);
        }
    }
    if (winner) {
        ConsoleTrace::writeLazily([&] {
            return QStringLiteral("🥇 [findPriorityRuleForURL] Winning rule: '") + winner->rule().pattern +
                   QStringLiteral("' (") + actionName(winner->action) + QLatin1Char(')');
        });
    }
    return winner;
}

std::optional<PriorityRuleMatch> WebsiteDecision::findPriorityRuleForURL(const QString& address) {
    const auto found = findPriorityRule(address);
    return found ? std::optional<PriorityRuleMatch>(toMatch(*found)) : std::nullopt;
}

bool WebsiteDecision::isSiteAllowed(const QString& address) {
    if (!quickDisableCoversKivos() && services_.kivo.pauseConfigForSite(address)) {
        return false;
    }
    if (adultSiteFound(address)) {
        return false;
    }
    hasBest_ = false;
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (blocksStrictly(address, g)) {
            return false;
        }
    }
    return true;
}

std::optional<PauseConfig> WebsiteDecision::pauseConfigFor(const Found& found) {
    return pauseConfigFor(groups_.group(found.group), groups_.websitePauseBase(found.group), found.opensKey, found.rule().pattern,
                          found.action, isStrict(found.group));
}

std::optional<PauseConfig> WebsiteDecision::pauseConfigFor(const RizovOdurivInstance& group, const PauseConfig& base,
                                                           const QString& opensKey, const QString& pattern, RuleAction action,
                                                           bool strict) {
    if (action == RuleAction::allow) {
        return std::nullopt;
    }
    const SettingsView& settings = snapshot_.settings;
    const QString today = calendar_.dayKey(now_);
    PauseConfig config = base;
    config.todaysOpens = settings.present && settings.countOpenSelectedOptionIndex == 0
                             ? DailyOpens::count(*snapshot_.opensByWebRule, today, opensKey)
                             : DailyOpens::count(*snapshot_.opensByGroupId, today, config.groupId);
    config.blocked = strict || (group.blockAfterMaxOpens &&
                                GroupSettingOptions::dailyOpenGoalReached(config.dailyOpenGoal, config.todaysOpens));
    config.isFullBlock = strict;
    config.streak = GroupPauseValues::streak(group, now_, calendar_);
    config.hideStreaks = settings.present && settings.hideStreaks;
    config.patternURL = pattern;
    ConsoleTrace::write(QStringLiteral("🎯 [getBlockingConfigFromSite] Winning rule blocks - returning config"));
    return config;
}

std::optional<PauseConfig> WebsiteDecision::pauseConfigForMatch(const PriorityRuleMatch& match) {
    return pauseConfigFor(match.instance, GroupPauseValues::websiteBase(match.instance, uuidString(match.instance.id)),
                          match.opensKey, match.rule.pattern, match.action, match.instance.isStrictBlocked(now_, calendar_));
}

PriorityRuleMatch WebsiteDecision::toMatch(const Found& found) const {
    return {groups_.group(found.group), found.opensKey, found.rule(),
            found.specificity,          found.action,   static_cast<qint64>(found.group)};
}

}  // namespace plumloft
