#include "PlumLoft/bug-report/account_context.h"

#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/document_database.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

namespace {

constexpr int kLookupLimit = 5;

QString textOf(const QVariantMap& data, const QString& key) {
    const QVariant value = data.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::optional<QString> optionalTextOf(const QVariantMap& data, const QString& key) {
    const QVariant value = data.value(key);
    return value.typeId() == QMetaType::QString ? std::optional<QString>(value.toString()) : std::nullopt;
}

using Done = std::function<void(const QString&)>;

void finish(const Done& done, const QString& line) {
    log(LogCategory::MORE, line);
    done(line);
}

}  // namespace

QString rawValue(SignInProvider provider) {
    return provider == SignInProvider::google ? QStringLiteral("google") : QStringLiteral("apple");
}

PLUser PLUser::fromDocumentData(const QVariantMap& data) {
    PLUser user;
    user.id = textOf(data, QStringLiteral("id"));
    user.appleId = optionalTextOf(data, QStringLiteral("appleId"));
    user.firebaseUid = optionalTextOf(data, QStringLiteral("firebaseUid"));
    user.signInProvider = textOf(data, QStringLiteral("signInProvider")) == QLatin1String("google") ? SignInProvider::google
                                                                                                    : SignInProvider::apple;
    user.firstName = textOf(data, QStringLiteral("firstName"));
    user.lastName = textOf(data, QStringLiteral("lastName"));
    user.userName = textOf(data, QStringLiteral("userName"));
    user.email = textOf(data, QStringLiteral("email"));
    return user;
}

QJsonObject PLUser::toJson() const {
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("signInProvider"), rawValue(signInProvider)},
                       {QStringLiteral("firstName"), firstName},
                       {QStringLiteral("lastName"), lastName},
                       {QStringLiteral("userName"), userName},
                       {QStringLiteral("email"), email}};
    if (appleId) {
        object.insert(QStringLiteral("appleId"), *appleId);
    }
    if (firebaseUid) {
        object.insert(QStringLiteral("firebaseUid"), *firebaseUid);
    }
    return object;
}

std::optional<PLUser> PLUser::fromJson(const QJsonObject& object) {
    for (const char* key : {"id", "signInProvider", "firstName", "lastName", "userName", "email"}) {
        if (!object.value(QLatin1String(key)).isString()) {
            return std::nullopt;
        }
    }
    const QString provider = object.value(QStringLiteral("signInProvider")).toString();
    if (provider != QLatin1String("apple") && provider != QLatin1String("google")) {
        return std::nullopt;
    }
    PLUser user = fromDocumentData(object.toVariantMap());
    for (const char* key : {"appleId", "firebaseUid"}) {
        if (object.contains(QLatin1String(key)) && !object.value(QLatin1String(key)).isString()) {
            return std::nullopt;
        }
    }
    return user;
}

void logAccountContext(CloudAuth& auth, DocumentDatabase& database, const QString& privateRelayDomain, Done done) {
    const std::optional<AuthUser> user = auth.currentUser();
    if (!user) {
        finish(done, QStringLiteral("Account context: no cloud account is signed in"));
        return;
    }
    const QString prefix = QStringLiteral("Account context: firebaseUid=") + user->uid;
    const QString email = user->email.value_or(QString());
    if (email.isEmpty()) {
        finish(done, prefix + QStringLiteral(", no email on Auth user"));
        return;
    }
    if (!privateRelayDomain.isEmpty() && email.endsWith(QLatin1Char('@') + privateRelayDomain)) {
        finish(done, prefix + QStringLiteral(", email is Apple private-relay \u2014 cross-provider dupe not possible"));
        return;
    }
    const Query query =
        Query(CollectionRef(QStringLiteral("users"))).whereEqualTo(QStringLiteral("email"), email).limitedTo(kLookupLimit);
    const QString uid = user->uid;
    database.getDocuments(query, [prefix, uid, done = std::move(done)](CloudResult<QuerySnapshot> answer) {
        if (!answer) {
            finish(done, QStringLiteral("Account context: cross-provider dupe check failed: ") + answer.error().description);
            return;
        }
        std::optional<QString> ownProvider;
        std::vector<PLUser> others;
        for (const DocumentSnapshot& document : answer->documents) {
            const PLUser account = PLUser::fromDocumentData(document.data);
            if (account.firebaseUid == uid) {
                if (!ownProvider) {
                    ownProvider = rawValue(account.signInProvider);
                }
            } else {
                others.push_back(account);
            }
        }
        if (others.empty()) {
            finish(done, prefix + QStringLiteral(", no cross-provider duplicates"));
            return;
        }
        finish(done, prefix + QStringLiteral(", provider=%1, this user has %2 other PlumLoft account(s) under the same email "
                                             "(provider=%3). If this report mentions lost Kivo, friends, or tip status, the "
                                             "data may live on the other account.")
                                  .arg(ownProvider.value_or(QStringLiteral("unknown")))
                                  .arg(others.size())
                                  .arg(rawValue(others.front().signInProvider)));
    });
}

}  // namespace plumloft
