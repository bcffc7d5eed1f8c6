#pragma once

#include <QString>
#include <QtGlobal>
#include <limits>
#include <optional>
#include <utility>

namespace plumloft {

// The keystroke filter of the classic number fields: a field may hold only an empty text or a whole decimal
// number inside a range, so every keystroke that would leave anything else is refused. It never proposes a
// replacement text. Signs, spaces, separators, other scripts' digits and numbers beyond 64 bits are refused.
class DigitOnlyFormatter {
public:
    using Range = std::pair<qint64, qint64>;

    DigitOnlyFormatter() = default;
    explicit DigitOnlyFormatter(Range range) : range_(range) {}

    const Range& range() const { return range_; }
    // Whether the field may hold `proposed` after the keystroke.
    bool isPartialStringValid(const QString& proposed) const;
    // The number a text holds (plain ASCII digits), none for an empty or unreadable one.
    static std::optional<qint64> number(const QString& text);

private:
    Range range_{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
};

}  // namespace plumloft
