#include "PlumLoft/bug-report/screenshot_thumbnails.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace plumloft {

ScreenshotThumbnails& ScreenshotThumbnails::shared() {
    static ScreenshotThumbnails thumbnails;
    return thumbnails;
}

QImage ScreenshotThumbnails::thumbnail(const QString& path, int side) {
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.path == path && entry.modified == modified && entry.size == size && entry.side == side;
    });
    if (found != entries_.end()) {
        entries_.splice(entries_.begin(), entries_, found);
        return entries_.front().image;
    }
    std::erase_if(entries_, [&](const Entry& entry) { return entry.path == path; });
    ++decodes_;
    entries_.push_front({path, modified, size, side, decode(path, side)});
    if (entries_.size() > kKept) {
        entries_.pop_back();
    }
    return entries_.front().image;
}

QImage ScreenshotThumbnails::decode(const QString& path, int side) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        // Only the pixels the thumbnail shows are decoded.
        const double scale = static_cast<double>(side) / std::min(full.width(), full.height());
        if (scale < 1) {
            reader.setScaledSize(full * scale);
        }
    }
    return reader.read();
}

}  // namespace plumloft
