#include "PlumLoftMacCore/group_naming.h"

#include <QStringList>
#include <algorithm>

#include "platform/foundation/text.h"

namespace plumloft::GroupNaming {
namespace {

struct DisplayNameRow {
    const char* key;
    const char* name;
};

// Name labels first, then whole hosts that have a name of their own.
constexpr DisplayNameRow kDisplayNames[] = {
    {"youtube", "YouTube"},
    {"facebook", "Facebook"},
    {"instagram", "Instagram"},
    {"twitter", "Twitter"},
    {"x", "X"},
    {"reddit", "Reddit"},
    {"tiktok", "TikTok"},
    {"linkedin", "LinkedIn"},
    {"netflix", "Netflix"},
    {"twitch", "Twitch"},
    {"pinterest", "Pinterest"},
    {"tumblr", "Tumblr"},
    {"snapchat", "Snapchat"},
    {"whatsapp", "WhatsApp"},
    {"discord", "Discord"},
    {"telegram", "Telegram"},
    {"amazon", "Amazon"},
    {"ebay", "eBay"},
    {"etsy", "Etsy"},
    {"aliexpress", "AliExpress"},
    {"hulu", "Hulu"},
    {"disneyplus", "Disney+"},
    {"hbomax", "HBO Max"},
    {"primevideo", "Prime Video"},
    {"spotify", "Spotify"},
    {"soundcloud", "SoundCloud"},
    {"vimeo", "Vimeo"},
    {"dailymotion", "Dailymotion"},
    {"quora", "Quora"},
    {"medium", "Medium"},
    {"substack", "Substack"},
    {"github", "GitHub"},
    {"stackoverflow", "Stack Overflow"},
    {"wikipedia", "Wikipedia"},
    {"imdb", "IMDb"},
    {"espn", "ESPN"},
    {"cnn", "CNN"},
    {"bbc", "BBC"},
    {"nytimes", "The New York Times"},
    {"theguardian", "The Guardian"},
    {"foxnews", "Fox News"},
    {"buzzfeed", "BuzzFeed"},
    {"9gag", "9GAG"},
    {"imgur", "Imgur"},
    {"threads", "Threads"},
    {"bsky", "Bluesky"},
    {"roblox", "Roblox"},
    {"steampowered", "Steam"},
    {"chess", "Chess.com"},
    {"washingtonpost", "The Washington Post"},
    {"wsj", "The Wall Street Journal"},
    {"craigslist", "craigslist"},
    {"yahoo", "Yahoo"},
    {"nba", "NBA"},
    {"youtu.be", "YouTube"},
    {"t.co", "X"},
    {"redd.it", "Reddit"},
    {"mail.google.com", "Gmail"},
    {"news.google.com", "Google News"},
    {"music.youtube.com", "YouTube Music"},
    {"news.ycombinator.com", "Hacker News"},
};

// The first run of characters without `separator`, or the empty text.
QString firstSegment(const QString& text, QChar separator) {
    const auto segments = text.split(separator, Qt::SkipEmptyParts);
    return segments.isEmpty() ? QString() : segments.front();
}

bool hasLetterOrDigit(const QString& label) {
    return std::any_of(label.begin(), label.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QString capitalized(const QString& name) {
    if (name.isEmpty()) {
        return name;
    }
    const int firstLength = name[0].isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(firstLength).toUpper() + name.mid(firstLength);
}

std::optional<QString> knownName(const QString& key) {
    const auto& names = siteDisplayNames();
    const auto it = names.find(key);
    return it == names.end() ? std::nullopt : std::optional<QString>(it->second);
}

}  // namespace

const std::set<QString>& multiPartSuffixes() {
    static const std::set<QString> suffixes = {
        QStringLiteral("co.uk"),  QStringLiteral("co.jp"),  QStringLiteral("co.nz"),
        QStringLiteral("co.in"),  QStringLiteral("com.au"), QStringLiteral("com.br"),
        QStringLiteral("com.mx"), QStringLiteral("org.uk"), QStringLiteral("ac.uk"),
    };
    return suffixes;
}

const std::map<QString, QString>& siteDisplayNames() {
    static const std::map<QString, QString> names = [] {
        std::map<QString, QString> table;
        for (const DisplayNameRow& row : kDisplayNames) {
            table.emplace(QString::fromLatin1(row.key), QString::fromUtf8(row.name));
        }
        return table;
    }();
    return names;
}

std::optional<QString> displayName(const QString& pattern) {
    QString text = text::lowercased(text::trimmed(pattern));
    const qsizetype scheme = text.indexOf(QStringLiteral("://"));
    if (scheme >= 0) {
        text = text.mid(scheme + 3);
    }
    // Drops a path and then a port; a query right after the host stays on the last label.
    text = firstSegment(firstSegment(text, u'/'), u':');
    if (text.startsWith(QStringLiteral("www."))) {
        text = text.mid(4);
    }
    if (const auto whole = knownName(text)) {
        return whole;
    }
    QStringList labels;
    for (const QString& label : text.split(u'.', Qt::SkipEmptyParts)) {
        if (hasLetterOrDigit(label)) {
            labels << label;
        }
    }
    if (labels.isEmpty()) {
        return std::nullopt;
    }
    QString name;
    const qsizetype count = labels.size();
    if (count == 1) {
        name = labels[0];
    } else if (count == 2) {
        name = labels[0];
    } else {
        const QString ending = labels[count - 2] + QLatin1Char('.') + labels[count - 1];
        name = multiPartSuffixes().count(ending) ? labels[count - 3] : labels[count - 2];
    }
    if (const auto known = knownName(name)) {
        return known;
    }
    return capitalized(name);
}

std::vector<QString> uniqueNames(const std::vector<QString>& names) {
    std::set<QString> seen;
    std::vector<QString> result;
    for (const QString& name : names) {
        if (seen.insert(text::lowercased(name)).second) {
            result.push_back(name);
        }
    }
    return result;
}

QString joinedNames(const std::vector<QString>& names) {
    switch (names.size()) {
    case 0:
        return {};
    case 1:
        return names[0];
    case 2:
        return names[0] + QStringLiteral(" and ") + names[1];
    case 3:
        return names[0] + QStringLiteral(", ") + names[1] + QStringLiteral(" and ") + names[2];
    default:
        return names[0] + QStringLiteral(", ") + names[1] + QStringLiteral(" and ") + QString::number(names.size() - 2) +
               QStringLiteral(" more");
    }
}

QString defaultName(const std::vector<QString>& sitePatterns, const std::vector<QString>& appNames, bool allowListMode,
                    bool blocksAdultSites) {
    std::vector<QString> sites;
    for (const QString& pattern : sitePatterns) {
        if (auto name = displayName(pattern)) {
            sites.push_back(std::move(*name));
        }
    }
    sites = uniqueNames(sites);
    std::vector<QString> apps;
    for (const QString& appName : appNames) {
        const QString trimmed = text::trimmed(appName);
        if (!trimmed.isEmpty()) {
            apps.push_back(trimmed);
        }
    }
    apps = uniqueNames(apps);

    if (allowListMode) {
        const QString websites =
            sites.empty() ? QStringLiteral("all websites") : QStringLiteral("all websites except ") + joinedNames(sites);
        const QString text = apps.empty() ? websites : joinedNames(apps) + QStringLiteral(" and ") + websites;
        return capitalized(text);
    }
    std::vector<QString> names = sites;
    names.insert(names.end(), apps.begin(), apps.end());
    if (!names.empty()) {
        return joinedNames(names);
    }
    return blocksAdultSites ? QStringLiteral("Adult websites") : QStringLiteral("New group");
}

}  // namespace plumloft::GroupNaming
