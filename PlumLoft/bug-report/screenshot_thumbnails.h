#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <list>

namespace plumloft {

// The thumbnails of the bug report's attached screenshots, decoded once each: the grid is drawn again on every
// hover, and a screenshot is often several thousand pixels wide. A file that changed (its time or size) is decoded
// anew; the few most recent are kept. Main thread.
class ScreenshotThumbnails {
public:
    static constexpr size_t kKept = 24;

    static ScreenshotThumbnails& shared();

    // The picture of `path` with its shorter side at least `side` pixels (smaller pictures whole); a null image
    // when the file cannot be decoded.
    QImage thumbnail(const QString& path, int side);

    int decodesForTesting() const { return decodes_; }

private:
    struct Entry {
        QString path;
        QDateTime modified;
        qint64 size = 0;
        int side = 0;
        QImage image;
    };

    static QImage decode(const QString& path, int side);

    std::list<Entry> entries_;  // the most recently used first
    int decodes_ = 0;
};

}  // namespace plumloft
