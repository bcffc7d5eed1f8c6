#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace plumloft {

// The values of a defaults suite file as Defaults reads them: a JSON object whose dates are {"$date": seconds}
// and whose data are {"$data": base64}; an object of that form whose text is not base64 stays an object. None,
// with `error` set, when the bytes are not a JSON object; blank bytes are none too, as every write leaves "{}".
std::optional<QVariantMap> decodeDefaultsFile(const QByteArray& bytes, QString* error = nullptr);

}  // namespace plumloft
