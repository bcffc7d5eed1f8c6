#pragma once

#include <QString>

#include "platform/cloud/cloud_error.h"

namespace plumloft {

// What a REST client puts in "Authorization: Bearer": the signed-in user's identity token, refreshed when it
// is about to expire. Called on worker threads and may block while it refreshes; an empty token means no one
// is signed in and the request goes without one.
class AccessTokenSource {
public:
    virtual ~AccessTokenSource() = default;
    virtual CloudResult<QString> accessToken() = 0;
};

}  // namespace plumloft
