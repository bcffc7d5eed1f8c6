#include "PlumLoft/cloud/kivo_cloud_records.h"

#include <QJsonDocument>
#include <algorithm>

#include "PlumLoft/cloud/kivo_document_fields.h"

namespace plumloft {
namespace {

bool contains(const std::vector<QString>& ids, const QString& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The text a settings map is compared by: "nil" when absent, "error" when it has no JSON form.
QByteArray settingsText(const std::optional<QVariantMap>& settings) {
    if (!settings) {
        return QByteArrayLiteral("nil");
    }
    const auto object = kivofields::jsonObject(*settings);
    if (!object) {
        return QByteArrayLiteral("error");
    }
    return QJsonDocument(*object).toJson(QJsonDocument::Compact);
}

}  // namespace

bool KivoCloudRecord::isOwner(const QString& userId) const {
    return contains(ownerUserIds, userId);
}

bool KivoCloudRecord::isMember(const QString& userId) const {
    return contains(memberUserIds, userId);
}

bool KivoCloudRecord::operator==(const KivoCloudRecord& other) const {
    return id == other.id && displayName == other.displayName && locationType == other.locationType &&
           settingsVersion == other.settingsVersion && ownerUserIds == other.ownerUserIds &&
           memberUserIds == other.memberUserIds && status == other.status && focusSession == other.focusSession &&
           settingsText(settings) == settingsText(other.settings);
}

}  // namespace plumloft
