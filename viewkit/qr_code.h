#pragma once

// QR codes as images, for links a phone should scan. Show one with
// `Image(*qrCodeImage(link.toUtf8())).resizable().interpolation(false)` so the modules stay sharp.

#include <QByteArray>
#include <QImage>
#include <optional>

namespace plumloft::viewkit {

// The QR code of `message` (error correction level M): black modules on white, each `moduleSize` pixels
// square, inside a light margin of `margin` modules. Absent when the message is too long for any QR code.
std::optional<QImage> qrCodeImage(const QByteArray& message, int moduleSize = 8, int margin = 1);

}  // namespace plumloft::viewkit
