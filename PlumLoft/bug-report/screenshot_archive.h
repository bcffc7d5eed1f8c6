#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "platform/cloud/cloud_error.h"

namespace plumloft {

// One screenshot as it goes into the archive.
struct EncodedScreenshot {
    QByteArray bytes;
    // The file's own extension as written, when it is 1 to 5 ASCII letters or digits; else "png".
    QString extension;
};

// Files up to 1 MiB go in as read. Larger ones are reduced to at most 2560 pixels on the long side (orientation
// applied) and re-encoded as JPEG at quality 75, used only when that is smaller. An image that cannot be
// decoded or encoded goes in as read. Fails only when the file cannot be read.
CloudResult<EncodedScreenshot> encodeScreenshotImage(const QString& path);

// Packs the screenshots, in order, as "screenshots/screenshot_<n>.<ext>" (n from 1) into a new zip archive
// "screenshots_<uuid>.zip" in `temporaryDirectory` and returns its path; the caller deletes it. Fails with the first
// unreadable screenshot or with the archive's own failure, leaving nothing behind.
CloudResult<QString> makeScreenshotsZip(const std::vector<QString>& screenshots, const QString& temporaryDirectory);

}  // namespace plumloft
