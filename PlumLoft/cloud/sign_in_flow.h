#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace plumloft {

// 32 bytes from the secure random source as base64url without padding: 43 characters.
QString makeSignInState();

struct IDTokenClaims {
    std::optional<QString> subject;
    QString email;
};
// The "sub" and "email" claims of a JSON Web Token's payload; the signature, issuer, audience and expiry are
// not examined here.
IDTokenClaims decodeIDTokenClaims(const QString& idToken);
// The payload of a JSON Web Token as an object; empty when it does not decode.
QJsonObject decodeIDTokenPayload(const QString& idToken);

// Compares the UTF-8 bytes of both without stopping at the first difference; a missing or empty text never
// matches.
bool constantTimeEquals(const QString& expected, const std::optional<QString>& received);

// Whether a browser address belongs to the sign-in flow, which the blocking engine never blocks: the loopback
// callback (127.0.0.1, path "/callback", any port) or one of the allowed hosts exactly (the hosted sign-in
// page's host, the authentication service's sign-in domain, Apple's account site).
class SignInFlowAddresses {
public:
    explicit SignInFlowAddresses(const QStringList& allowedHosts);
    bool isSignInFlowURL(const QString& address) const;

private:
    QSet<QString> hosts_;
};

}  // namespace plumloft
