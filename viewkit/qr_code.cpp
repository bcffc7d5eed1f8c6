#include "viewkit/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace plumloft::viewkit {

std::optional<QImage> qrCodeImage(const QByteArray& message, int moduleSize, int margin) {
    moduleSize = std::max(1, moduleSize);
    margin = std::max(0, margin);
    // Binary data, so the message's bytes are encoded exactly as given (UTF-8 links included).
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(message.size()), reinterpret_cast<const unsigned char*>(message.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) {
        return std::nullopt;
    }
    const int modules = code->width;
    const int side = (modules + 2 * margin) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb dark = qRgb(0, 0, 0);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // The low bit of each module is its colour; the others say what part of the code it belongs to.
            if (!(code->data[y * modules + x] & 1)) {
                continue;
            }
            for (int py = 0; py < moduleSize; ++py) {
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine((y + margin) * moduleSize + py));
                std::fill(line + (x + margin) * moduleSize, line + (x + margin + 1) * moduleSize, dark);
            }
        }
    }
    return image;
}

}  // namespace plumloft::viewkit
