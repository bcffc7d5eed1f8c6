#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace plumloft {

class CloudAuth;
class DocumentDatabase;

enum class SignInProvider { apple, google };
// "apple", "google".
QString rawValue(SignInProvider provider);

// A document of the "users" collection.
struct PLUser {
    QString id;
    std::optional<QString> appleId;
    std::optional<QString> firebaseUid;
    SignInProvider signInProvider = SignInProvider::apple;
    QString firstName;
    QString lastName;
    QString userName;
    QString email;

    // Lenient: text fields that are missing or not text read as "" (the two ids as absent); a provider other
    // than the text "google" reads as apple.
    static PLUser fromDocumentData(const QVariantMap& data);
    // Every key; the two ids only when present.
    QJsonObject toJson() const;
    // Strict: "id", "signInProvider", "firstName", "lastName", "userName" and "email" must be there as text.
    static std::optional<PLUser> fromJson(const QJsonObject& object);

    bool operator==(const PLUser&) const = default;
};

// Writes one "Account context: …" line (category "MORE") telling support whether the signed-in user has other
// accounts under the same e-mail address, whose data (Kivos, friends, tip status) a report may be about; then
// calls `done`. Never fails: a missing user or address, a private-relay address (`privateRelayDomain`, no lookup)
// and a failed lookup each have their own line. Looks at five accounts at most. `done` gets the line.
void logAccountContext(CloudAuth& auth, DocumentDatabase& database, const QString& privateRelayDomain,
                       std::function<void(const QString& line)> done);

}  // namespace plumloft
