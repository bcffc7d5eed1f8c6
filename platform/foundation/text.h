#pragma once

#include <QString>

namespace plumloft::text {

// Number of user-perceived characters (grapheme clusters): "e\u0301" and a flag emoji count as one.
int userPerceivedLength(const QString& text);
// The first `count` user-perceived characters of `text` (all of it when it is shorter), never splitting one.
QString leadingUserPerceivedCharacters(const QString& text, int count);

// Unicode lower case, the same in every locale (no Turkish dotless i surprises).
QString lowercased(const QString& text);

// Trims Unicode white space and line breaks at both ends.
QString trimmed(const QString& text);

// The shortest decimal text that reads back as the same double, with ".0" for whole numbers: 2.0, 0.5, 1e+16.
QString doubleDescription(double value);

}  // namespace plumloft::text
