#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "PlumLoft/model/spare_fields.h"

namespace plumloft {

// One application of a group (or of a Kivo's lists). Its identity is `appBundle`; equality compares every field.
struct BlockedAppInfo : SpareFields {
    // Where the application lies, as the pickers stored it: a path or a URL text.
    QString appUrl;
    QString appName;
    // The bundle identifier (a desktop-file id on Linux).
    QString appBundle;

    // An entry for a chosen application, with empty spare fields.
    static BlockedAppInfo make(const QString& appUrl, const QString& appName, const QString& appBundle);

    // The file whose icon stands for the application: the path of `appUrl` read as a URL. None, with a line on
    // standard output, when `appUrl` is not a URL text (a space in it, say); the workspace service draws the icon.
    std::optional<QString> iconFilePath() const;

    // Every key always written; every key required when read.
    QJsonObject toJson() const;
    static std::optional<BlockedAppInfo> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const BlockedAppInfo&) const = default;
};

// A site entry of the oldest stored form, read only to turn it into a website rule. Identity is `url`.
struct BlockedSiteInfo : SpareFields {
    QString url;

    QJsonObject toJson() const;
    // All ten keys required.
    static std::optional<BlockedSiteInfo> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const BlockedSiteInfo&) const = default;
};

}  // namespace plumloft
