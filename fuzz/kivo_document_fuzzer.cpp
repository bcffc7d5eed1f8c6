// Fuzz target of the Kivo documents: a document's fields in the REST protocol's form, read as every kind of Kivo
// document. Whatever a Kivo takes over from it must survive the paired list's stored form, and the typed settings
// and a focus session must read back as they were written.
#include <QJsonDocument>

#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "PlumLoft/cloud/kivo_database_service.h"
#include "PlumLoft/cloud/kivo_settings_payload.h"
#include "PlumLoft/model/kivo.h"
#include "fuzz/fuzz_targets.h"
#include "platform/cloud/document_rest_json.h"

namespace plumloft::fuzz {

int kivoDocument(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (!json.isObject()) {
        return 0;
    }
    const auto fields = documentrest::decodeFields(json.object());
    if (!fields) {
        return 0;
    }
    DocumentSnapshot snapshot;
    snapshot.reference = KivoDatabaseService::kivoDocument(QStringLiteral("K1"));
    snapshot.exists = true;
    snapshot.data = *fields;

    const auto record = KivoDatabaseService::parseKivoRecord(snapshot);
    check(record.has_value(), "an existing Kivo document reads as no record");
    check(*record == *record, "a Kivo record differs from itself");
    Kivo kivo;
    kivo.id = QStringLiteral("K1");
    kivo.name = QStringLiteral("Desk");
    kivo.modeRaw = QStringLiteral("inside");
    kivo.radiusMeters = 2.4;
    applyCloudRecord(kivo, *record);
    const auto stored = decodeKivoList(encodeKivoList({kivo}));
    check(stored.has_value() && stored->size() == 1 && stored->front() == kivo, "a Kivo taken from a document does not store");
    check(
        [&] {
            Kivo again = kivo;
            return applyCloudRecord(again, *record);
        }() == false,
        "a document applied twice changes the Kivo again");

    if (record->settings) {
        if (const auto payload = KivoSettingsPayload::fromSettingsMap(*record->settings)) {
            check(KivoSettingsPayload::fromJson(payload->toJson()) == payload, "settings change on a round trip");
        }
    }
    if (record->focusSession) {
        check(focusSessionFromCloudFields(cloudFields(*record->focusSession)) == record->focusSession,
              "a focus session changes on a round trip");
    }

    snapshot.reference = KivoDatabaseService::deviceDocument(QStringLiteral("K1"), QStringLiteral("D1"));
    check(KivoDatabaseService::parseDeviceRecord(snapshot).has_value(), "an existing device document reads as no record");
    return 0;
}

}  // namespace plumloft::fuzz
