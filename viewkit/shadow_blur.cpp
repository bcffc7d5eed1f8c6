#include "viewkit/shadow_blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plumloft::viewkit {

namespace {

// Planes are bytes kept between calls, since fresh pages cost more here than the sums.
struct Planes {
    std::vector<uint8_t> alpha, tmp, padded;
    std::vector<uint32_t> sums;
    std::vector<uint8_t> rowsAlike, columnsAlike;
    std::vector<int> columnOf;
};

Planes& planes() {
    thread_local Planes p;
    return p;
}

template <typename T>
T* sized(std::vector<T>& v, size_t n) {
    if (v.size() < n) {
        v.resize(n);
    }
    return v.data();
}

// The three box blurs of the w x h plane `alpha`, in place. Rows are summed along a copy with its edges repeated, and
// the columns a row at a time, all at once, so that memory is read in order.
void boxBlur(uint8_t* alpha, int w, int h, int r) {
    Planes& b = planes();
    const uint32_t span = uint32_t(2 * r + 1);
    // sum / span as a multiplication, exact for every sum of up to 255 * span while span <= 255.
    const uint64_t reciprocal = (uint64_t(1) << 32) / span + 1;
    const auto mean = [&](uint32_t sum) { return uint8_t(span <= 255 ? (sum * reciprocal) >> 32 : sum / span); };
    uint8_t* tmp = sized(b.tmp, size_t(w) * size_t(h));
    uint8_t* padded = sized(b.padded, size_t(w) + span);
    uint32_t* sums = sized(b.sums, size_t(w));
    const auto rows = [&](const uint8_t* from, uint8_t* to) {
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = from + size_t(y) * size_t(w);
            uint8_t* out = to + size_t(y) * size_t(w);
            // padded[k] is the pixel at k - r, the edge ones repeated.
            std::fill(padded, padded + r, in[0]);
            std::copy(in, in + w, padded + r);
            std::fill(padded + r + w, padded + w + span, in[w - 1]);
            uint32_t sum = 0;
            for (uint32_t k = 0; k < span; ++k) {
                sum += padded[k];
            }
            const uint8_t* leaving = padded;
            const uint8_t* entering = padded + span;
            for (int x = 0; x < w; ++x) {
                out[x] = mean(sum);
                sum += uint32_t(entering[x]) - uint32_t(leaving[x]);
            }
        }
    };
    const auto columns = [&](const uint8_t* from, uint8_t* to) {
        const auto row = [&](int y) { return from + size_t(std::clamp(y, 0, h - 1)) * size_t(w); };
        std::fill(sums, sums + w, 0);
        for (int i = -r; i <= r; ++i) {
            const uint8_t* in = row(i);
            for (int x = 0; x < w; ++x) {
                sums[x] += in[x];
            }
        }
        for (int y = 0; y < h; ++y) {
            uint8_t* out = to + size_t(y) * size_t(w);
            const uint8_t* entering = row(y + r + 1);
            const uint8_t* leaving = row(y - r);
            for (int x = 0; x < w; ++x) {
                out[x] = mean(sums[x]);
                sums[x] += uint32_t(entering[x]) - uint32_t(leaving[x]);
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        rows(alpha, tmp);
        columns(tmp, alpha);
    }
}

// The longest run of equal rows (or columns) of an image, and how the image shortened within it maps back. A pixel's
// blur depends on the pixels up to `reach` away from it (the edge ones repeated), in the same way wherever it is: so
// within a run of equal items, all those at least `reach` from both its ends blur alike. The shortened image keeps
// the run's first `2 * reach + 2` items and leaves out the rest.
struct Run {
    int first = 0;
    int half = 0;
    int removed = 0;
    int kept() const { return 2 * half; }
    // The item of the shortened image whose blur item `i` of the whole one has.
    int blurredAs(int i) const { return i <= first + half ? i : std::max(first + half, i - removed); }
    // The item of the whole image that item `j` of the shortened one is.
    int sourceOf(int j) const { return j < first + kept() ? j : j + removed; }
};

// `alike[i]` says whether item i equals item i + 1, for each of `count - 1` items.
Run longestRun(const uint8_t* alike, int count, int reach) {
    int bestFirst = 0, bestLength = 1;
    int first = 0;
    for (int i = 0; i + 1 < count; ++i) {
        if (!alike[i]) {
            first = i + 1;
        } else if (i + 2 - first > bestLength) {
            bestLength = i + 2 - first;
            bestFirst = first;
        }
    }
    Run run;
    run.first = bestFirst;
    run.half = reach + 1;
    run.removed = std::max(0, bestLength - run.kept());
    return run;
}

QImage blurred(const QImage& source, double radius, bool shortenRuns) {
    const QImage img = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int r = std::max(1, int(std::round(radius / 2)));
    const int w = img.width(), h = img.height();
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(source.devicePixelRatio());
    if (img.isNull()) {
        return out;
    }
    Planes& b = planes();
    const auto line = [&](int y) { return reinterpret_cast<const QRgb*>(img.constScanLine(y)); };
    // Pixels alike in every channel are alike in alpha: the rows are compared as they are, and the columns only in
    // the rows the shortened image keeps, since the rows it leaves out are the same as one it keeps.
    Run rows, columns;
    if (shortenRuns) {
        uint8_t* rowsAlike = sized(b.rowsAlike, size_t(h));
        for (int y = 0; y + 1 < h; ++y) {
            rowsAlike[y] = std::memcmp(line(y), line(y + 1), size_t(w) * sizeof(QRgb)) == 0;
        }
        rows = longestRun(rowsAlike, h, 3 * r);
        uint8_t* columnsAlike = sized(b.columnsAlike, size_t(w));
        std::fill(columnsAlike, columnsAlike + w, 1);
        for (int j = 0; j < h - rows.removed; ++j) {
            const QRgb* pixels = line(rows.sourceOf(j));
            for (int x = 0; x + 1 < w; ++x) {
                columnsAlike[x] &= uint8_t(pixels[x] == pixels[x + 1]);
            }
        }
        columns = longestRun(columnsAlike, w, 3 * r);
    }
    const int rw = w - columns.removed, rh = h - rows.removed;
    uint8_t* alpha = sized(b.alpha, size_t(rw) * size_t(rh));
    for (int j = 0; j < rh; ++j) {
        const QRgb* from = line(rows.sourceOf(j));
        uint8_t* to = alpha + size_t(j) * size_t(rw);
        for (int i = 0; i < rw; ++i) {
            to[i] = uint8_t(qAlpha(from[columns.sourceOf(i)]));
        }
    }
    boxBlur(alpha, rw, rh, r);
    int* columnOf = sized(b.columnOf, size_t(w));
    for (int x = 0; x < w; ++x) {
        columnOf[x] = columns.blurredAs(x);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        const int j = rows.blurredAs(y);
        if (y > 0 && j == rows.blurredAs(y - 1)) {
            std::memcpy(to, out.constScanLine(y - 1), size_t(w) * sizeof(QRgb));
            continue;
        }
        const uint8_t* from = alpha + size_t(j) * size_t(rw);
        for (int x = 0; x < w; ++x) {
            to[x] = qRgba(0, 0, 0, from[columnOf[x]]);
        }
    }
    return out;
}

}  // namespace

QImage blurredAlpha(const QImage& source, double radius) {
    return blurred(source, radius, true);
}

QImage blurredAlphaWholeForTesting(const QImage& source, double radius) {
    return blurred(source, radius, false);
}

}  // namespace plumloft::viewkit
