#pragma once

#include <QString>
#include <optional>

namespace plumloft::number_text {

// Reads a whole text as a decimal floating-point number: an optional sign, digits, fraction and exponent, or
// "nan" and "inf"; no blanks around it. The form our stored texts write numbers in.
std::optional<double> parseDouble(const QString& text);

}  // namespace plumloft::number_text
