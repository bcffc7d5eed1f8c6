#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>
#include <cstdlib>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft::testing {

// Compares `actual` with the golden PNG at `relativePath` under the source tree, allowing small differences of
// antialiasing (a channel off by more than 16 on at most half a percent of the pixels). With
// PLUMLOFT_UPDATE_GOLDENS set, or when the golden is missing, writes it instead; a missing one also fails, so
// that a person looks at it before it is kept.
inline void expectMatchesGolden(const QImage& snapshot, const QString& relativePath) {
    const QString path = sourceDir() + QLatin1Char('/') + relativePath;
    const QImage actual = snapshot.convertToFormat(QImage::Format_ARGB32);
    const bool update = qEnvironmentVariableIsSet("PLUMLOFT_UPDATE_GOLDENS");
    if (update || !QFile::exists(path)) {
        ASSERT_TRUE(actual.save(path)) << path.toStdString();
        if (!update) {
            FAIL() << "golden written, look at it: " << path.toStdString();
        }
        return;
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(actual.size(), expected.size()) << relativePath.toStdString();
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 16 || std::abs(qGreen(a) - qGreen(b)) > 16 || std::abs(qBlue(a) - qBlue(b)) > 16) {
                ++differing;
            }
        }
    }
    EXPECT_LE(differing, qint64(actual.width()) * actual.height() / 200) << relativePath.toStdString();
}

}  // namespace plumloft::testing
