#include "PlumLoft/model/blocked_app_info.h"

#include <QUrl>
#include <cstdio>

#include "PlumLoft/model/record_json.h"
#include "platform/foundation/json.h"

namespace plumloft {

BlockedAppInfo BlockedAppInfo::make(const QString& appUrl, const QString& appName, const QString& appBundle) {
    BlockedAppInfo app;
    app.appUrl = appUrl;
    app.appName = appName;
    app.appBundle = appBundle;
    return app;
}

std::optional<QString> BlockedAppInfo::iconFilePath() const {
    const QUrl url(appUrl, QUrl::StrictMode);
    if (appUrl.isEmpty() || !url.isValid()) {
        std::printf("Invalid App Icon URL\n");
        return std::nullopt;
    }
    return url.path();
}

QJsonObject BlockedAppInfo::toJson() const {
    QJsonObject object{
        {QStringLiteral("appUrl"), appUrl},
        {QStringLiteral("appName"), appName},
        {QStringLiteral("appBundle"), appBundle},
    };
    writeJson(object);
    return object;
}

std::optional<BlockedAppInfo> BlockedAppInfo::fromJson(const QJsonValue& value, QString* error) {
    return record_json::decodeRecord<BlockedAppInfo>(value, error, "application", [](json::Reader& reader, BlockedAppInfo& app) {
        app.appUrl = reader.requiredString(QStringLiteral("appUrl"));
        app.appName = reader.requiredString(QStringLiteral("appName"));
        app.appBundle = reader.requiredString(QStringLiteral("appBundle"));
        app.readJson(reader, true);
    });
}

QJsonObject BlockedSiteInfo::toJson() const {
    QJsonObject object{{QStringLiteral("url"), url}};
    writeJson(object);
    return object;
}

std::optional<BlockedSiteInfo> BlockedSiteInfo::fromJson(const QJsonValue& value, QString* error) {
    return record_json::decodeRecord<BlockedSiteInfo>(value, error, "legacy site",
                                                      [](json::Reader& reader, BlockedSiteInfo& site) {
                                                          site.readJson(reader, true);
                                                          site.url = reader.requiredString(QStringLiteral("url"));
                                                      });
}

}  // namespace plumloft
