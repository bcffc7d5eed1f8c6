#include "PlumLoft/daily-goal-ui/daily_goal_item_names.h"

#include "PlumLoft/browser/known_browser.h"
#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/screentime/video_site.h"

namespace plumloft {
namespace {

QString siteName(const QString& key) {
    const QString prefix = QString::fromLatin1(kVideoSite.host) + QLatin1Char('/');
    if (!key.startsWith(prefix)) {
        return key;
    }
    const QStringView rest = QStringView(key).mid(prefix.size());
    if (rest.startsWith(QLatin1Char('@'))) {
        return QStringLiteral("YouTube \u00B7 ") + rest.toString();
    }
    if (rest.startsWith(QLatin1String("playlist?list="))) {
        return QStringLiteral("YouTube playlist");
    }
    return key;
}

}  // namespace

QString appDisplayName(const QString& bundleId) {
    DailyGoalApps* apps = DailyGoalApps::shared();
    return apps ? apps->displayName(bundleId) : bundleId;
}

QString dailyGoalItemName(const ScreenTimeItem& item) {
    if (item.isSite()) {
        return siteName(item.text);
    }
    QString name = appDisplayName(item.text);
    // Time in a browser that no site claimed: its pages other than the recorded ones.
    if (!isSupportedBrowserBundleId(item.text)) {
        return name;
    }
    if (name.startsWith(QLatin1String("Google "))) {
        name.remove(0, 7);
    }
    if (name.endsWith(QLatin1String(" Browser"))) {
        name.chop(8);
    }
    return name + QStringLiteral(", other pages");
}

}  // namespace plumloft
