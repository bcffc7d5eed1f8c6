#pragma once

#include <QString>
#include <mutex>
#include <vector>

#include "platform/cloud/rest_cloud_auth.h"
#include "platform/network/testing/loopback_http_server.h"

namespace plumloft::testing {

// The authentication service's sign-in and token endpoints on 127.0.0.1, answering as its public REST
// reference gives them: the identity token "bad-token" is refused, "no-user" gets an answer without a user,
// any other signs in the user `uid`.
class AuthServiceStandIn {
public:
    explicit AuthServiceStandIn(QString uid = QStringLiteral("uid-1"), QString email = QStringLiteral("ann@example.com"));

    RestCloudAuth::Options options() const;
    std::vector<LoopbackHttpServer::Request> requests() const { return server_.requests(); }
    int refreshes() const;
    // The postBody fields of the last sign-in.
    QString lastPostBody() const;

private:
    LoopbackHttpServer::Response answer(const LoopbackHttpServer::Request& request);

    const QString uid_;
    const QString email_;
    mutable std::mutex mutex_;
    int refreshes_ = 0;
    QString lastPostBody_;
    LoopbackHttpServer server_;
};

}  // namespace plumloft::testing
