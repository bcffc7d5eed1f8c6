#include "PlumLoft/model/url_matcher.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>

#include "platform/foundation/text.h"

namespace plumloft::URLMatcher {
namespace {

// The composed form, so that an "é" typed as one character and one written as "e" with a combining accent are the
// same text. Addresses are nearly always ASCII, which is its own composed form and is passed through untouched.
QString canonical(const QString& text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? text : text.normalized(QString::NormalizationForm_C);
}

constexpr bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Characters that cannot appear in a URL as written: blanks, controls and the delimiters RFC 3986 excludes.
// Characters beyond ASCII are accepted, as browsers report international paths and hosts either way.
constexpr bool isForbidden(QChar c) {
    const char16_t u = c.unicode();
    return u <= 0x20 || u == 0x7F || u == '"' || u == '<' || u == '>' || u == '\\' || u == '^' || u == '`' || u == '{' ||
           u == '|' || u == '}';
}

// The text with percent escapes decoded as UTF-8; none when an escape is malformed or the bytes are not UTF-8.
std::optional<QString> percentDecoded(QStringView text) {
    if (!text.contains(u'%')) {
        return text.toString();
    }
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            continue;
        }
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
            return std::nullopt;
        }
        bytes += text.mid(runStart, i - runStart).toUtf8();
        bytes += static_cast<char>(text.mid(i + 1, 2).toUInt(nullptr, 16));
        i += 2;
        runStart = i + 1;
    }
    bytes += text.mid(runStart).toUtf8();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

// Plain loops for the few characters an address is searched for: addresses are short, and Qt's searches cost
// more in their call than in their work here.
qsizetype indexOf(QStringView text, char16_t c) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == c) {
            return i;
        }
    }
    return -1;
}

qsizetype lastIndexOf(QStringView text, char16_t c) {
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == c) {
            return i;
        }
    }
    return -1;
}

bool hasBracket(QStringView text) {
    for (const QChar c : text) {
        if (c == u'[' || c == u']') {
            return true;
        }
    }
    return false;
}

// The position of the first "://", or -1.
qsizetype indexOfScheme(QStringView text) {
    for (qsizetype i = 0; i + 2 < text.size(); ++i) {
        if (text[i] == u':' && text[i + 1] == u'/' && text[i + 2] == u'/') {
            return i;
        }
    }
    return -1;
}

struct ParsedURL {
    QStringView host;
    QString path;
    std::optional<QStringView> query;
    std::optional<QString> fragment;
};

// Splits "http(s)://authority/path?query#fragment" (the caller guarantees the scheme) without decoding
// anything. None for text that is not a URL: forbidden characters, malformed escapes, a second "#", a bad port
// or bracket.
std::optional<URLParts> split(QStringView text) {
    // One pass finds forbidden characters, malformed escapes and where the authority, query and fragment begin:
    // every address of every decision comes through here.
    enum : uint8_t { kPlain, kForbidden, kPercent, kDelimiter };
    static constexpr auto kClass = [] {
        std::array<uint8_t, 128> classes{};
        for (char16_t c = 0; c < 128; ++c) {
            classes[c] = isForbidden(QChar(c))                                           ? kForbidden
                         : c == u'%'                                                     ? kPercent
                         : c == u'/' || c == u'?' || c == u'#' || c == u'[' || c == u']' ? kDelimiter
                                                                                         : kPlain;
        }
        return classes;
    }();
    const qsizetype restStart = indexOfScheme(text) + 3;
    qsizetype slash = -1;
    qsizetype question = -1;
    qsizetype hash = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 128 || kClass[c] == kPlain) {
            continue;
        }
        switch (kClass[c]) {
        case kForbidden:
            return std::nullopt;
        case kPercent:
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
                return std::nullopt;
            }
            continue;
        default:
            break;
        }
        if (i < restStart) {
            continue;
        }
        if (c == u'#') {
            // A fragment holds no second "#".
            if (hash >= 0) {
                return std::nullopt;
            }
            hash = i;
        } else if (hash >= 0 || question >= 0) {
            // Inside the query or the fragment only another "#" matters.
        } else if (c == u'?') {
            question = i;
        } else if (c == u'/') {
            if (slash < 0) {
                slash = i;
            }
        } else if (slash >= 0) {
            // A bracket in the path; those of the authority are checked below.
            return std::nullopt;
        }
    }
    const QStringView rest = text.mid(restStart);
    qsizetype authorityEnd = text.size();
    for (const qsizetype at : {slash, question, hash}) {
        if (at >= 0) {
            authorityEnd = std::min(authorityEnd, at);
        }
    }
    authorityEnd -= restStart;
    const QStringView authority = rest.left(authorityEnd);
    const qsizetype pathEnd = (question >= 0 ? question : hash >= 0 ? hash : text.size()) - restStart;

    URLParts parts;
    if (hash >= 0) {
        parts.fragment = text.mid(hash + 1);
    }
    if (question >= 0) {
        parts.query = text.mid(question + 1, (hash >= 0 ? hash : text.size()) - question - 1);
    }
    parts.path = rest.mid(authorityEnd, pathEnd - authorityEnd);
    QStringView hostAndPort = authority;
    if (const qsizetype at = lastIndexOf(authority, u'@'); at >= 0) {
        if (hasBracket(authority.left(at))) {
            return std::nullopt;
        }
        hostAndPort = authority.mid(at + 1);
    }
    QStringView host = hostAndPort;
    QStringView port;
    if (hostAndPort.startsWith(u'[')) {
        const qsizetype close = indexOf(hostAndPort, u']');
        if (close < 0) {
            return std::nullopt;
        }
        host = hostAndPort.left(close + 1);
        const QStringView after = hostAndPort.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':')) {
                return std::nullopt;
            }
            port = after.mid(1);
        }
    } else if (const qsizetype colon = lastIndexOf(hostAndPort, u':'); colon >= 0) {
        host = hostAndPort.left(colon);
        port = hostAndPort.mid(colon + 1);
        if (indexOf(host, u':') >= 0) {
            return std::nullopt;
        }
    }
    if (hasBracket(host)) {
        if (!host.startsWith(u'[')) {
            return std::nullopt;
        }
    }
    for (const QChar c : port) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    parts.host = host;
    return parts;
}

// split() with the path and the fragment decoded; none when either does not decode.
std::optional<ParsedURL> parse(const QString& text) {
    const auto parts = split(text);
    if (!parts) {
        return std::nullopt;
    }
    std::optional<QString> fragment;
    if (parts->fragment) {
        fragment = percentDecoded(*parts->fragment);
        if (!fragment) {
            return std::nullopt;
        }
    }
    auto path = percentDecoded(parts->path);
    if (!path) {
        return std::nullopt;
    }
    return ParsedURL{parts->host, std::move(*path), parts->query, std::move(fragment)};
}

// The host without a leading "www." (when more remains) and the path as a page key compares them.
QStringView pageHost(QStringView host) {
    const bool www = host.size() > 4 && host[0] == u'w' && host[1] == u'w' && host[2] == u'w' && host[3] == u'.';
    return www ? host.mid(4) : host;
}

QStringView pagePath(QStringView path) {
    if (path.isEmpty() || (path.size() == 1 && path[0] == u'/')) {
        return u"/";
    }
    return path.endsWith(u'/') ? path.chopped(1) : path;
}

QString withScheme(QString lowered) {
    if (!lowered.startsWith(QLatin1String("http://")) && !lowered.startsWith(QLatin1String("https://"))) {
        lowered.prepend(QLatin1String("https://"));
    }
    return lowered;
}

}  // namespace

qint64 baseScore(URLRuleType type) {
    switch (type) {
    case URLRuleType::specific:
    case URLRuleType::exact:
        return 1000;
    case URLRuleType::prefix:
    case URLRuleType::suffix:
        return 500;
    case URLRuleType::contains:
        return 100;
    case URLRuleType::offWhitelist:
        return 0;
    }
    return 0;
}

qint64 specificity(const MatchedSiteInfo& rule) {
    return text::userPerceivedLength(rule.pattern) + baseScore(rule.ruleType);
}

qint64 ruleScore(const MatchedSiteInfo& rule) {
    return specificity(rule) + (rule.highPriority ? kHighPriorityBonus : 0);
}

bool matches(const MatchedSiteInfo& rule, const QString& address) {
    switch (rule.ruleType) {
    case URLRuleType::specific:
        return isSamePage(rule.pattern, address);
    case URLRuleType::contains: {
        // An empty pattern would otherwise match every address.
        const QString reduced = canonical(reducedContainsPattern(rule.pattern));
        return !reduced.isEmpty() && canonical(text::lowercased(address)).contains(reduced);
    }
    case URLRuleType::exact:
        return canonical(address) == canonical(rule.pattern);
    case URLRuleType::prefix:
        return canonical(address).startsWith(canonical(rule.pattern));
    case URLRuleType::suffix:
        return canonical(address).endsWith(canonical(rule.pattern));
    case URLRuleType::offWhitelist:
        return false;
    }
    return false;
}

std::optional<size_t> bestMatchIndex(const QString& address, const std::vector<MatchedSiteInfo>& rules) {
    std::optional<size_t> best;
    qint64 bestScore = 0;
    for (size_t i = 0; i < rules.size(); ++i) {
        if (!matches(rules[i], address)) {
            continue;
        }
        const qint64 score = ruleScore(rules[i]);
        if (!best || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

std::optional<MatchedSiteInfo> bestMatch(const QString& address, const std::vector<MatchedSiteInfo>& rules) {
    const auto index = bestMatchIndex(address, rules);
    return index ? std::optional<MatchedSiteInfo>(rules[*index]) : std::nullopt;
}

std::optional<std::map<QString, QString>> queryItems(const QString& encodedQuery) {
    if (encodedQuery.isEmpty()) {
        return std::nullopt;
    }
    std::map<QString, QString> items;
    for (const QStringView item : QStringView(encodedQuery).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        QStringView key = equals < 0 ? item : item.left(equals);
        QStringView value = equals < 0 ? QStringView() : item.mid(equals + 1);
        // Empty parts are dropped: "=v" is the key "v" with an empty value.
        if (key.isEmpty()) {
            key = value;
            value = QStringView();
        }
        if (key.isEmpty()) {
            continue;
        }
        items[percentDecoded(key).value_or(key.toString())] = percentDecoded(value).value_or(value.toString());
    }
    if (items.empty()) {
        return std::nullopt;
    }
    return items;
}

std::optional<PageAddress> pageAddress(const QString& address) {
    const QString text = withScheme(text::lowercased(address));
    const auto parsed = parse(text);
    if (!parsed) {
        return std::nullopt;
    }
    PageAddress page;
    const QStringView host = pageHost(parsed->host);
    const QStringView path = pagePath(parsed->path);
    page.pageKey.reserve(host.size() + path.size());
    page.pageKey += host;
    page.pageKey += path;
    if (parsed->query) {
        page.encodedQuery = parsed->query->toString();
    }
    if (parsed->fragment && !parsed->fragment->isEmpty()) {
        page.fragment = parsed->fragment;
    }
    return page;
}

std::optional<PageAddressView> pageAddressView(QStringView lowered, PageKeyBuffer& keyBuffer, QString& fragmentBuffer) {
    const auto parts = split(lowered);
    if (!parts) {
        return std::nullopt;
    }
    // Escapes are rare in paths and fragments; only they cost a decoded copy.
    std::optional<QString> decodedPath;
    if (parts->path.contains(u'%') && !(decodedPath = percentDecoded(parts->path))) {
        return std::nullopt;
    }
    std::optional<QStringView> fragment = parts->fragment;
    if (fragment && fragment->contains(u'%')) {
        auto decoded = percentDecoded(*fragment);
        if (!decoded) {
            return std::nullopt;
        }
        fragmentBuffer = std::move(*decoded);
        fragment = fragmentBuffer;
    }
    const QStringView host = pageHost(parts->host);
    const QStringView path = pagePath(decodedPath ? QStringView(*decodedPath) : parts->path);
    keyBuffer.clear();
    keyBuffer.append(host.utf16(), host.size());
    keyBuffer.append(path.utf16(), path.size());
    PageAddressView page;
    page.pageKey = QStringView(keyBuffer.constData(), keyBuffer.size());
    page.encodedQuery = parts->query;
    if (fragment && !fragment->isEmpty()) {
        page.fragment = fragment;
    }
    return page;
}

std::optional<PageComponents> pageComponents(const QString& address) {
    auto page = pageAddress(address);
    if (!page) {
        return std::nullopt;
    }
    PageComponents components;
    components.pageKey = std::move(page->pageKey);
    if (page->encodedQuery) {
        components.query = queryItems(*page->encodedQuery);
    }
    components.fragment = std::move(page->fragment);
    return components;
}

QString normalizedURL(const QString& address) {
    QString text = withScheme(text::trimmed(text::lowercased(address)));
    text.replace(QLatin1String("https://www."), QLatin1String("https://"));
    text.replace(QLatin1String("http://www."), QLatin1String("http://"));
    if (text.endsWith(QLatin1Char('/')) && text.size() >= 9 && !text.endsWith(QLatin1String("//"))) {
        text.chop(1);
    }
    return text;
}

bool isSamePage(const QString& pattern, const QString& address) {
    const auto patternPage = pageComponents(pattern);
    const auto addressPage = pageComponents(address);
    if (!patternPage || !addressPage) {
        return normalizedURL(pattern) == normalizedURL(address);
    }
    if (patternPage->pageKey != addressPage->pageKey) {
        return false;
    }
    if (patternPage->query) {
        if (!addressPage->query) {
            return false;
        }
        for (const auto& [key, value] : *patternPage->query) {
            const auto found = addressPage->query->find(key);
            if (found == addressPage->query->end() || found->second != value) {
                return false;
            }
        }
    }
    return !patternPage->fragment || addressPage->fragment == patternPage->fragment;
}

}  // namespace plumloft::URLMatcher
