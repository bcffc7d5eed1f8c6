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
    record_json::writeBools(object, {bool1, bool2, bool3, bool4});
    record_json::writeInts(object, {int1, int2});
    record_json::writeStrings(object, {string1, string2, string3});
    return object;
}

std::optional<BlockedAppInfo> BlockedAppInfo::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        record_json::setError(error, QStringLiteral("an application is not an object"));
        return std::nullopt;
    }
    json::Reader reader(value.toObject());
    BlockedAppInfo app;
    app.appUrl = reader.requiredString(QStringLiteral("appUrl"));
    app.appName = reader.requiredString(QStringLiteral("appName"));
    app.appBundle = reader.requiredString(QStringLiteral("appBundle"));
    record_json::readBools(reader, {&app.bool1, &app.bool2, &app.bool3, &app.bool4}, true);
    record_json::readInts(reader, {&app.int1, &app.int2}, true);
    record_json::readStrings(reader, {&app.string1, &app.string2, &app.string3}, true);
    if (!reader.ok()) {
        record_json::setError(error, QStringLiteral("application: ") + reader.error());
        return std::nullopt;
    }
    return app;
}

QJsonObject BlockedSiteInfo::toJson() const {
    QJsonObject object{{QStringLiteral("url"), url}};
    record_json::writeBools(object, {bool1, bool2, bool3, bool4});
    record_json::writeInts(object, {int1, int2});
    record_json::writeStrings(object, {string1, string2, string3});
    return object;
}

std::optional<BlockedSiteInfo> BlockedSiteInfo::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        record_json::setError(error, QStringLiteral("a legacy site is not an object"));
        return std::nullopt;
    }
    json::Reader reader(value.toObject());
    BlockedSiteInfo site;
    record_json::readBools(reader, {&site.bool1, &site.bool2, &site.bool3, &site.bool4}, true);
    record_json::readInts(reader, {&site.int1, &site.int2}, true);
    record_json::readStrings(reader, {&site.string1, &site.string2, &site.string3}, true);
    site.url = reader.requiredString(QStringLiteral("url"));
    if (!reader.ok()) {
        record_json::setError(error, QStringLiteral("legacy site: ") + reader.error());
        return std::nullopt;
    }
    return site;
}

}  // namespace plumloft
