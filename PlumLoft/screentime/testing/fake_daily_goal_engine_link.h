#pragma once

#include <QUrl>
#include <vector>

#include "PlumLoft/screentime/daily_goal_engine_link.h"
#include "platform/foundation/text.h"

namespace plumloft::testing {

// The engine's group list for daily-goal tests. Its page comparison is a small stand-in for the engine's URL
// matcher that is enough for site addresses: host without "www." and path without a final "/", compared without
// regard to case, and the pattern's query items must all be in the address.
class FakeDailyGoalEngineLink final : public DailyGoalEngineLink {
public:
    const std::vector<RizovOdurivInstance>& groups() const override { return groups_; }
    bool isSamePage(const QString& pattern, const QString& address) const override {
        ++samePageQueries;
        const QUrl a = normalized(pattern);
        const QUrl b = normalized(address);
        if (pageKey(a) != pageKey(b)) {
            return false;
        }
        for (const QString& item : a.query().split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            if (!b.query().split(QLatin1Char('&')).contains(item)) {
                return false;
            }
        }
        return true;
    }

    // Replaces the list and tells the subscribers, as the engine does after each change.
    void setGroups(std::vector<RizovOdurivInstance> groups) {
        groups_ = std::move(groups);
        groupsChanged.send();
    }

    mutable int samePageQueries = 0;

private:
    static QUrl normalized(const QString& text) {
        QString lower = plumloft::text::lowercased(text);
        if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://"))) {
            lower = QStringLiteral("https://") + lower;
        }
        return QUrl(lower);
    }
    static QString pageKey(const QUrl& url) {
        QString host = url.host();
        if (host.startsWith(QLatin1String("www.")) && host.size() > 4) {
            host = host.mid(4);
        }
        QString path = url.path();
        if (path.isEmpty() || path == QLatin1String("/")) {
            path = QStringLiteral("/");
        } else if (path.endsWith(QLatin1Char('/'))) {
            path.chop(1);
        }
        return host + path;
    }

    std::vector<RizovOdurivInstance> groups_;
};

// A group that limits `apps` and blocks or allows sites by the given rules.
inline RizovOdurivInstance makeGroup(std::vector<QString> apps, std::vector<MatchedSiteInfo> rules, bool allowList = false) {
    RizovOdurivInstance group;
    for (const QString& app : apps) {
        group.apps.push_back(BlockedAppInfo::make(QString(), app, app));
    }
    group.customSites = std::move(rules);
    group.bool9 = allowList;
    return group;
}

}  // namespace plumloft::testing
