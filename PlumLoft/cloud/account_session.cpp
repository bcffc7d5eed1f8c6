#include "PlumLoft/cloud/account_session.h"

#include <QRandomGenerator>
#include <atomic>
#include <utility>

#include "PlumLoft/cloud/google_sign_in_client.h"
#include "PlumLoft/cloud/sign_in_flow.h"
#include "platform/analytics/logger.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/cloud_services.h"
#include "platform/cloud/document_database.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/foundation/uuid.h"
#include "platform/network/loopback_listener.h"

namespace plumloft {
namespace {

const QString kProviderKey = QStringLiteral("signInProvider");
const QString kSocialUserIdKey = QStringLiteral("socialUserId");
const QString kSocialUserNameKey = QStringLiteral("socialUserName");
const QString kEmailKey = QStringLiteral("signInEmail");
const QString kAppleUserIdKey = QStringLiteral("appleUserId");
const QString kUsers = QStringLiteral("pl_users");

const QString kAppleFailure = QStringLiteral("Couldn't sign in with Apple. Check your connection and try again.");
const QString kGoogleFailure = QStringLiteral("Couldn't sign in with Google. Check your connection and try again.");
const QString kLookupFailure = QStringLiteral("Couldn't reach your account. Check your connection and try again.");
const QString kCreateFailure = QStringLiteral("Couldn't create your account. Check your connection and try again.");
const QString kSignInUnavailable =
    QStringLiteral("Signing in is not available: no cloud project is set up for this copy of PlumLoft.");
const QString kNoSignInService =
    QStringLiteral("Signing in is not available: no sign-in service is set up for this copy of PlumLoft.");
const QString kSignOutFailure = QStringLiteral("Couldn't sign out. Try again.");

std::atomic<AccountSession*> g_shared{nullptr};

QString trimmedBlanksAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start])) {
        ++start;
    }
    while (end > start && blank(text[end - 1])) {
        --end;
    }
    return text.mid(start, end - start);
}

QString textField(const DocumentData& data, const QString& key) {
    const QVariant value = data.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The oldest of several documents of one account (a phone may have made its own meanwhile), the same one on
// every lookup: by creation time, then by id.
const DocumentSnapshot& oldest(const std::vector<DocumentSnapshot>& documents) {
    return *std::min_element(documents.begin(), documents.end(), [](const DocumentSnapshot& a, const DocumentSnapshot& b) {
        const Timestamp createdA = a.createTime.value_or(Timestamp{});
        const Timestamp createdB = b.createTime.value_or(Timestamp{});
        return createdA != createdB ? createdA < createdB : a.documentID() < b.documentID();
    });
}

}  // namespace

QString rawValue(SignInProvider provider) {
    return provider == SignInProvider::google ? QStringLiteral("google.com") : QStringLiteral("apple.com");
}

std::optional<SignInProvider> signInProviderFromRaw(const QString& raw) {
    if (raw == QLatin1String("apple.com")) {
        return SignInProvider::apple;
    }
    if (raw == QLatin1String("google.com")) {
        return SignInProvider::google;
    }
    return std::nullopt;
}

std::pair<QString, QString> splitFullName(const QString& fullName) {
    const QChar blank(QLatin1Char(' '));
    qsizetype start = 0;
    while (start < fullName.size() && fullName[start] == blank) {
        ++start;
    }
    const qsizetype end = fullName.indexOf(blank, start);
    if (start == fullName.size()) {
        return {};
    }
    if (end < 0) {
        return {fullName.mid(start), QString()};
    }
    qsizetype rest = end;
    while (rest < fullName.size() && fullName[rest] == blank) {
        ++rest;
    }
    return {fullName.mid(start, end - start), fullName.mid(rest)};
}

QString makeUserName(const QString& firstName) {
    QString letters;
    for (const QChar c : firstName.toLower()) {
        if (c.isLetter()) {
            letters += c;
        }
    }
    if (letters.isEmpty()) {
        letters = QStringLiteral("plumloft");
    }
    return letters + QString::number(1000 + QRandomGenerator::system()->bounded(9000));
}

AccountSession::AccountSession(Environment environment) : environment_(std::move(environment)) {
    restore();
}

AccountSession::~AccountSession() {
    liveness_.invalidate();
    if (webSignIn_) {
        webSignIn_->cancel();
    }
}

AccountSession& AccountSession::shared() {
    if (AccountSession* session = g_shared.load()) {
        return *session;
    }
    static AccountSession* fallback = [] {
        Environment environment;
        environment.auth = CloudServices::shared().auth;
        environment.database = CloudServices::shared().database;
        environment.defaults = &sharedDefaults();
        environment.notifications = &NotificationCenter::defaultCenter();
        environment.network = &LoopbackNetwork::system();
        return new AccountSession(std::move(environment));
    }();
    return *fallback;
}

void AccountSession::setShared(AccountSession* session) {
    g_shared.store(session);
}

void AccountSession::markWorking() {
    RunLoop::main().post([this, alive = liveness_.watch()] {
        if (alive) {
            isWorking.set(true);
        }
    });
}

void AccountSession::stopWorking() {
    RunLoop::main().post([this, alive = liveness_.watch()] {
        if (alive) {
            isWorking.set(false);
        }
    });
}

void AccountSession::reportFailure(const QString& text) {
    RunLoop::main().post([this, alive = liveness_.watch(), text] {
        if (alive) {
            isWorking.set(false);
            errorMessage.set(text);
        }
    });
}

void AccountSession::sendSignInEvent(std::optional<SignInProvider> provider) {
    Logger::logEvent(QStringLiteral("signIn"),
                     {{QStringLiteral("provider"), provider ? rawValue(*provider) : QStringLiteral("unknown")},
                      {QStringLiteral("platform"), QStringLiteral("macos")}});
}

void AccountSession::postDidSignIn(AccountInfo info) {
    RunLoop::main().post([this, alive = liveness_.watch(), info = std::move(info)] {
        if (!alive) {
            return;
        }
        isWorking.set(false);
        state.set(AccountState::signedIn(info));
        environment_.notifications->post(QStringLiteral("didSignIn"));
    });
}

void AccountSession::restore() {
    const std::optional<AuthUser> user = environment_.auth ? environment_.auth->currentUser() : std::nullopt;
    if (!environment_.cloudConfigured || !user) {
        state.set(AccountState::signedOut());
        return;
    }
    Defaults& defaults = *environment_.defaults;
    const std::optional<SignInProvider> provider = signInProviderFromRaw(defaults.stringForKey(kProviderKey).value_or(QString()));
    const QString socialUserId = defaults.stringForKey(kSocialUserIdKey).value_or(QString());
    if (!socialUserId.isEmpty()) {
        AccountInfo info;
        info.firebaseUid = user->uid;
        info.socialUserId = socialUserId;
        info.displayName = defaults.stringForKey(kSocialUserNameKey).value_or(QString());
        info.email = defaults.stringForKey(kEmailKey).value_or(user->email.value_or(QString()));
        info.provider = provider;
        state.set(AccountState::signedIn(info));
        return;
    }
    log(LogCategory::APP, QStringLiteral("Auth restored with no social id, resolving"));
    // The Apple id belongs to an Apple account only: a key left by an earlier Apple sign-in must not be stamped
    // into another account's document.
    const std::optional<QString> appleUserId =
        provider == SignInProvider::apple ? defaults.stringForKey(kAppleUserIdKey) : std::nullopt;
    auto resolve = [this, alive = liveness_.watch(), uid = user->uid, provider, email = user->email.value_or(QString()),
                    appleUserId] {
        if (!alive) {
            return;
        }
        // A sign-in or sign-out meanwhile has decided the account already.
        const std::optional<AuthUser> current = environment_.auth->currentUser();
        if (!state->isSignedIn() && current && current->uid == uid) {
            resolveUserDocument(uid, provider, {}, {}, email, appleUserId, nullptr);
        }
    };
    if (environment_.afterLaunch) {
        environment_.afterLaunch(std::move(resolve));
    } else {
        resolve();
    }
}

std::optional<QString> AccountSession::signInUnavailableReason() const {
    if (!environment_.cloudConfigured || !environment_.auth || !environment_.database) {
        return kSignInUnavailable;
    }
    if (!offersAppleSignIn() && !offersGoogleSignIn()) {
        return kNoSignInService;
    }
    return std::nullopt;
}

bool AccountSession::offersAppleSignIn() const {
    return environment_.cloudConfigured && environment_.auth && environment_.database && environment_.applePageURL.isValid() &&
           !environment_.applePageURL.isEmpty();
}

bool AccountSession::offersGoogleSignIn() const {
    return environment_.cloudConfigured && environment_.auth && environment_.database && environment_.google &&
           (environment_.google->hasConfiguration() || !environment_.googleClientId.isEmpty());
}

void AccountSession::cancelSignIn() {
    if (webSignIn_) {
        // Its completion reports the cancellation, which ends the wait.
        webSignIn_->cancel();
    }
    if (std::exchange(googleSignInRunning_, false)) {
        // Ends the running attempt as cancelled.
        isWaitingForBrowser.set(false);
        environment_.google->signOut();
    }
}

void AccountSession::signInWithApple() {
    if (!offersAppleSignIn()) {
        log(LogCategory::APP, QStringLiteral("Apple sign-in not started: no cloud project or sign-in page is set up"));
        errorMessage.set(signInUnavailableReason().value_or(kAppleFailure));
        return;
    }
    if (webSignIn_) {
        webSignIn_->cancel();
    }
    webSignIn_ = AppleWebSignIn::create(
        environment_.applePageURL, environment_.openURL ? environment_.openURL : [](const QUrl&) {},
        [](const QString& line) { log(LogCategory::APP, line); },
        environment_.network ? *environment_.network : LoopbackNetwork::system());
    isWorking.set(true);
    isWaitingForBrowser.set(true);
    std::weak_ptr<AppleWebSignIn> weakAttempt = webSignIn_;
    webSignIn_->start(
        [this, alive = liveness_.watch(), weakAttempt](const AppleWebSignIn::Result& result, AppleWebSignIn::Reply reply) {
            const std::shared_ptr<AppleWebSignIn> attempt = weakAttempt.lock();
            if (!alive || !attempt) {
                reply(AppleWebSignIn::Outcome::failed);
                return;
            }
            finishAppleSignIn(attempt, result, std::move(reply));
        });
}

void AccountSession::finishAppleSignIn(const std::shared_ptr<AppleWebSignIn>& attempt, const AppleWebSignIn::Result& result,
                                       AppleWebSignIn::Reply reply) {
    if (webSignIn_ != attempt) {
        reply(AppleWebSignIn::Outcome::failed);
        return;
    }
    webSignIn_.reset();
    isWaitingForBrowser.set(false);
    if (const auto* failure = std::get_if<AppleWebSignIn::Failure>(&result)) {
        if (*failure == AppleWebSignIn::Failure::cancelled) {
            isWorking.set(false);
        } else {
            reportFailure(kAppleFailure);
        }
        return;
    }
    const AppleWebSignIn::Handoff& handoff = std::get<AppleWebSignIn::Handoff>(result);
    const IDTokenClaims claims = decodeIDTokenClaims(handoff.idToken);
    // Named copies, not a structured binding: the callback below captures them, which clang 14 cannot.
    const auto names = splitFullName(handoff.displayName);
    const auto firstName = names.first;
    const auto lastName = names.second;
    const AuthCredential credential = AuthCredential::apple(handoff.idToken, handoff.rawNonce, std::nullopt);
    Defaults& defaults = *environment_.defaults;
    const std::optional<QString> appleUserId = claims.subject && !claims.subject->isEmpty() ? claims.subject : std::nullopt;
    if (appleUserId) {
        defaults.setString(kAppleUserIdKey, *appleUserId);
    } else {
        defaults.remove(kAppleUserIdKey);
    }
    defaults.setString(kProviderKey, rawValue(SignInProvider::apple));
    if (!claims.email.isEmpty()) {
        defaults.setString(kEmailKey, claims.email);
    }
    markWorking();
    const Done done = [reply](bool success) {
        reply(success ? AppleWebSignIn::Outcome::signedIn : AppleWebSignIn::Outcome::failed);
    };
    environment_.auth->signIn(credential, [this, alive = liveness_.watch(), done, firstName, lastName, email = claims.email,
                                           appleUserId](std::optional<AuthUser> user, std::optional<CloudError> error) {
        if (!alive) {
            return;
        }
        if (error) {
            stopWorking();
            log(LogCategory::APP, QStringLiteral("Cloud sign-in with the Apple credential failed: ") + error->description);
            reportFailure(kAppleFailure);
            done(false);
            return;
        }
        if (!user) {
            stopWorking();
            log(LogCategory::APP, QStringLiteral("The cloud service returned no user id for the Apple credential"));
            reportFailure(kAppleFailure);
            done(false);
            return;
        }
        resolveUserDocument(user->uid, SignInProvider::apple, firstName, lastName, email, appleUserId, done);
    });
}

void AccountSession::signInWithGoogle() {
    errorMessage.set(std::nullopt);
    if (!environment_.cloudConfigured || !environment_.auth || !environment_.database) {
        log(LogCategory::APP, QStringLiteral("Google sign-in not started: no cloud project is set up"));
        errorMessage.set(kSignInUnavailable);
        return;
    }
    GoogleSignInClient* google = environment_.google.get();
    if (!google || !google->hasConfiguration()) {
        if (!google || !environment_.cloudConfigured || environment_.googleClientId.isEmpty()) {
            log(LogCategory::APP, QStringLiteral("Google sign-in aborted: the cloud options carry no Google client id"));
            errorMessage.set(kGoogleFailure);
            return;
        }
        google->configure(environment_.googleClientId);
    }
    markWorking();
    googleSignInRunning_ = true;
    // Google's account page opens in the user's browser here, as Apple's does.
    isWaitingForBrowser.set(true);
    google->signIn(
        [this, alive = liveness_.watch()](std::optional<GoogleSignInResult> result, std::optional<GoogleSignInError> error) {
            if (alive) {
                googleSignInRunning_ = false;
                isWaitingForBrowser.set(false);
                handleGoogleResult(result, error);
            }
        });
}

void AccountSession::handleGoogleResult(const std::optional<GoogleSignInResult>& result,
                                        const std::optional<GoogleSignInError>& error) {
    if (error) {
        stopWorking();
        if (error->code == GoogleSignInError::kCancelled || error->description == QLatin1String("access_denied")) {
            return;
        }
        log(LogCategory::APP, QStringLiteral("Google sign-in failed: ") + error->description);
        reportFailure(kGoogleFailure);
        return;
    }
    if (!result || !result->idToken) {
        stopWorking();
        log(LogCategory::APP, QStringLiteral("Google sign-in returned no idToken"));
        reportFailure(kGoogleFailure);
        return;
    }
    const AuthCredential credential = AuthCredential::google(*result->idToken, result->accessToken);
    const QString givenName = result->givenName.value_or(QString());
    const QString familyName = result->familyName.value_or(QString());
    const QString email = result->email.value_or(QString());
    environment_.auth->signIn(credential, [this, alive = liveness_.watch(), givenName, familyName, email](
                                              std::optional<AuthUser> user, std::optional<CloudError> error) {
        if (!alive) {
            return;
        }
        if (error) {
            stopWorking();
            log(LogCategory::APP, QStringLiteral("Cloud sign-in with the Google credential failed: ") + error->description);
            reportFailure(kGoogleFailure);
            return;
        }
        if (!user) {
            stopWorking();
            log(LogCategory::APP, QStringLiteral("The cloud service returned no user id for the Google credential"));
            reportFailure(kGoogleFailure);
            return;
        }
        Defaults& defaults = *environment_.defaults;
        defaults.setString(kProviderKey, rawValue(SignInProvider::google));
        if (!email.isEmpty()) {
            defaults.setString(kEmailKey, email);
        }
        // An Apple id left by an earlier Apple sign-in belongs to another account.
        defaults.remove(kAppleUserIdKey);
        resolveUserDocument(user->uid, SignInProvider::google, givenName, familyName, email, std::nullopt, nullptr);
    });
}

void AccountSession::resolveUserDocument(const QString& userId, std::optional<SignInProvider> provider, const QString& firstName,
                                         const QString& lastName, const QString& email, const std::optional<QString>& appleUserId,
                                         Done done) {
    markWorking();
    // What a new document would hold, decided once so that every run of the transaction writes the same.
    QString newFirst = firstName;
    QString newLast = lastName;
    if (firstName.isEmpty() && lastName.isEmpty()) {
        const auto [first, last] = splitFullName(environment_.fullUserName ? environment_.fullUserName() : QString());
        newFirst = first.isEmpty() ? QStringLiteral("PlumLoft") : first;
        newLast = first.isEmpty() || last.isEmpty() ? QStringLiteral("User") : last;
    }
    const QString documentId = uuidString(makeUuid());
    DocumentData fields{{QStringLiteral("id"), documentId},
                        {QStringLiteral("signInProvider"), rawValue(provider.value_or(SignInProvider::apple))},
                        {QStringLiteral("firebaseUid"), userId},
                        {QStringLiteral("firstName"), newFirst},
                        {QStringLiteral("lastName"), newLast},
                        {QStringLiteral("email"), email},
                        {QStringLiteral("userName"), makeUserName(newFirst)},
                        {QStringLiteral("friends"), QVariantList()},
                        {QStringLiteral("inboundRequests"), QVariantList()},
                        {QStringLiteral("outboundRequests"), QVariantList()}};
    if (appleUserId && !appleUserId->isEmpty()) {
        fields.insert(QStringLiteral("appleId"), *appleUserId);
    }
    // The lookup and the creation are one transaction: a document is created only once the service confirmed
    // that none exists, and one made meanwhile elsewhere makes the lookup run again instead.
    auto creating = std::make_shared<std::atomic<bool>>(false);
    const CollectionRef users(kUsers);
    TransactionBody body = [users, userId, documentId, fields, creating](
                               Transaction& transaction, std::optional<CloudError>& error) -> std::optional<QVariant> {
        creating->store(false);
        const CloudResult<QuerySnapshot> found =
            transaction.getDocuments(Query(users).whereEqualTo(QStringLiteral("firebaseUid"), userId));
        if (!found) {
            error = found.error();
            return std::nullopt;
        }
        if (!found->isEmpty()) {
            const DocumentSnapshot& document = oldest(found->documents);
            QVariantMap answer{{QStringLiteral("id"), document.documentID()},
                               {QStringLiteral("firstName"), textField(document.data, QStringLiteral("firstName"))},
                               {QStringLiteral("lastName"), textField(document.data, QStringLiteral("lastName"))}};
            if (document.data.value(QStringLiteral("email")).typeId() == QMetaType::QString) {
                answer.insert(QStringLiteral("email"), document.data.value(QStringLiteral("email")).toString());
            }
            return QVariant(answer);
        }
        creating->store(true);
        log(LogCategory::NET, QStringLiteral("Creating pl_users doc for new account (macOS)"));
        transaction.setData(users.document(documentId), fields);
        return QVariant(QVariantMap{{QStringLiteral("id"), documentId}, {QStringLiteral("created"), true}});
    };
    environment_.database->runTransaction(std::move(body), [this, alive = liveness_.watch(), creating, userId, provider, newFirst,
                                                            newLast, email, done](CloudResult<QVariant> result) {
        if (!alive) {
            return;
        }
        const bool created = creating->load();
        const QVariantMap answer = result ? result->toMap() : QVariantMap();
        const QString documentId = answer.value(QStringLiteral("id")).toString();
        if (!result || documentId.isEmpty()) {
            // An answer without a document is a failure too, never "no document".
            const QString reason = result ? QStringLiteral("no result") : result.error().description;
            stopWorking();
            if (created && !result) {
                log(LogCategory::NET, QStringLiteral("pl_users create failed: ") + reason);
                reportFailure(kCreateFailure);
            } else {
                log(LogCategory::NET, QStringLiteral("pl_users lookup failed: ") + reason);
                reportFailure(kLookupFailure);
            }
            if (done) {
                done(false);
            }
            return;
        }
        AccountInfo info;
        info.firebaseUid = userId;
        info.socialUserId = documentId;
        info.provider = provider;
        if (answer.value(QStringLiteral("created")).toBool()) {
            info.displayName = newFirst + QLatin1Char(' ') + newLast;
            info.email = email;
        } else {
            info.displayName = trimmedBlanksAndTabs(answer.value(QStringLiteral("firstName")).toString() + QLatin1Char(' ') +
                                                    answer.value(QStringLiteral("lastName")).toString());
            info.email = answer.contains(QStringLiteral("email")) ? answer.value(QStringLiteral("email")).toString() : email;
        }
        environment_.defaults->setString(kSocialUserIdKey, info.socialUserId);
        environment_.defaults->setString(kSocialUserNameKey, info.displayName);
        sendSignInEvent(provider);
        postDidSignIn(info);
        if (done) {
            done(true);
        }
    });
}

void AccountSession::signOut() {
    if (environment_.google) {
        environment_.google->signOut();
    }
    const CloudStatus signedOut = environment_.auth->signOut();
    if (!signedOut) {
        log(LogCategory::APP, QStringLiteral("Cloud sign-out failed: ") + signedOut.error().description);
        reportFailure(kSignOutFailure);
        return;
    }
    Defaults& defaults = *environment_.defaults;
    for (const QString& key : {kSocialUserIdKey, kSocialUserNameKey, kAppleUserIdKey, kProviderKey, kEmailKey}) {
        defaults.remove(key);
    }
    Logger::logEvent(QStringLiteral("signOut"), {{QStringLiteral("reason"), QStringLiteral("manual")},
                                                 {QStringLiteral("platform"), QStringLiteral("macos")}});
    RunLoop::main().post([this, alive = liveness_.watch()] {
        if (!alive) {
            return;
        }
        state.set(AccountState::signedOut());
        environment_.notifications->post(QStringLiteral("didSignOut"));
    });
}

}  // namespace plumloft
