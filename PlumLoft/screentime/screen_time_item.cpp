#include "PlumLoft/screentime/screen_time_item.h"

namespace plumloft {

QString ScreenTimeItem::key() const {
    return QLatin1String(kind == Kind::app ? kAppKeyPrefix : kSiteKeyPrefix) + text;
}

std::optional<ScreenTimeItem> ScreenTimeItem::fromKey(const QString& key) {
    if (key.startsWith(QLatin1String(kAppKeyPrefix))) {
        return app(key.mid(4));
    }
    if (key.startsWith(QLatin1String(kSiteKeyPrefix))) {
        return site(key.mid(5));
    }
    return std::nullopt;
}

}  // namespace plumloft
