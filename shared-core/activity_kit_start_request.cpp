#include "shared-core/activity_kit_start_request.h"

namespace plumloft {

OrderedJson ActivityKitStartRequest::jsonObject() const {
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("pushToStartToken"), pushToStartToken)
        .insert(QStringLiteral("bundleId"), bundleId)
        .insert(QStringLiteral("attributesType"), attributesType)
        .insert(QStringLiteral("activityAttributes"), OrderedJson::fromQJsonValue(activityAttributes))
        .insert(QStringLiteral("contentState"), OrderedJson::fromQJsonValue(contentState));
    json.insertOptional(QStringLiteral("alertTitle"), alertTitle);
    json.insertOptional(QStringLiteral("alertBody"), alertBody);
    json.insertOptional(QStringLiteral("relevanceScore"), relevanceScore);
    json.insertOptional(QStringLiteral("staleDate"), staleDate);
    return json;
}

}  // namespace plumloft
