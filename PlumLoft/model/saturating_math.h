#pragma once

#include <QtGlobal>
#include <QtNumeric>
#include <limits>

namespace plumloft {

// Sums and products of stored values (custom minutes and seconds, opens times seconds) that stick at the
// range's end instead of wrapping: a group written elsewhere must not turn a long limit into a negative one.

inline qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

inline qint64 saturatingMultiply(qint64 a, qint64 b) {
    qint64 product = 0;
    if (qMulOverflow(a, b, &product)) {
        return (a < 0) == (b < 0) ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return product;
}

// The value brought into the range of int, for the places that hand counts on as int.
inline int clampedToInt(qint64 value) {
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

}  // namespace plumloft
