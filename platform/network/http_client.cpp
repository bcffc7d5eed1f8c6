#include "platform/network/http_client.h"

namespace plumloft {

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

HttpResponse HttpResponse::failed(HttpFailure failure, QString error) {
    HttpResponse response;
    response.failure = failure;
    response.error = std::move(error);
    return response;
}

}  // namespace plumloft
