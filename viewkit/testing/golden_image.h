#pragma once

// Golden-image comparison for screen tests: a snapshot is compared with a reference PNG checked in beside the
// test (`testdata/<name>.png`), pixel by pixel within a small tolerance, so that fonts rasterised a shade
// differently do not fail a test while a moved or recoloured view does.
//
//   const auto result = compareWithGolden(host.snapshot(), goldenPath(__FILE__, "lock_sheet_dark"));
//   EXPECT_TRUE(result.matches) << result.message.toStdString();
//
// On a mismatch the actual image and a diff (differing pixels in red over a faded actual) are written to
// `$PLUMLOFT_GOLDEN_OUTPUT` (default: `golden-failures` in the build directory, else the temporary
// directory) and the message names them. With `PLUMLOFT_UPDATE_GOLDENS=1` a missing or differing reference is
// (re)written instead, and the comparison passes: look at every picture written that way before committing it.

#include <QImage>
#include <QString>

namespace plumloft::viewkit::testing {

struct GoldenOptions {
    // The largest difference of one colour channel (0-255) two pixels may have and still count as equal.
    int channelTolerance = 24;
    // The share of pixels allowed to differ beyond that, for antialiased edges.
    double maxDifferingFraction = 0.002;
};

struct GoldenResult {
    bool matches = false;
    QString message;
    int differingPixels = 0;
};

// `<directory of testFile>/testdata/<name>.png`; pass `__FILE__`.
QString goldenPath(const char* testFile, const QString& name);

GoldenResult compareWithGolden(const QImage& actual, const QString& referencePath, const GoldenOptions& options = {});

}  // namespace plumloft::viewkit::testing
