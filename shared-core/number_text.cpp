#include "shared-core/number_text.h"

#include <charconv>

namespace plumloft::number_text {

std::optional<double> parseDouble(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    if (text.isEmpty() || bytes.size() != text.size()) {
        return std::nullopt;
    }
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // from_chars takes a minus sign but not a plus sign.
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '-') {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace plumloft::number_text
