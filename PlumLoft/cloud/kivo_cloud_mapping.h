#pragma once

#include <QVariantMap>
#include <optional>

namespace plumloft {

struct Kivo;
struct KivoCloudRecord;
struct KivoFocusSession;

// The translation between a Kivo record and its cloud document: the settings an owner pushes, the document a
// refresh or listener brings, and the focus session's cloud map.

// The settings map an owner's push writes under "settings".
QVariantMap cloudSettings(const Kivo& kivo);
// Takes over a fetched or listened-to Kivo document; returns whether the record changed.
bool applyCloudRecord(Kivo& kivo, const KivoCloudRecord& record);
// Equal names, location types and pushed settings.
bool hasSameCloudSettings(const Kivo& kivo, const Kivo& other);

// The document's "focusSession" map, and the session a document's map describes (none without a non-empty "id"
// or without integer-like "startedAt" and "endsAt"; the other keys have defaults).
QVariantMap cloudFields(const KivoFocusSession& session);
std::optional<KivoFocusSession> focusSessionFromCloudFields(const std::optional<QVariantMap>& fields);

}  // namespace plumloft
