#pragma once

#include <QString>
#include <functional>

#include "PlumLoft/model/kivo.h"
#include "viewkit/view.h"

namespace plumloft {

// How to bring another person into a Kivo: its invite link as selectable text and as a QR code, "Copy link" and
// "Done" (Return). The opener has copied the link already, so the sheet says so. Without an invite host there is
// no link, and the sheet says that instead of showing one.
viewkit::View KivoInviteSheet(const Kivo& kivo, const QString& linkHost, std::function<void()> onClose);

}  // namespace plumloft
