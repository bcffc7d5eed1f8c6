#pragma once

#include <QString>
#include <vector>

namespace plumloft {

// Whether the file's extension, in any letter case, is png, jpg, jpeg or heic.
bool isSupportedScreenshot(const QString& path);

// Appends `path` as written when it is a supported image not listed yet (under any written form of the same file:
// "./", "..", a double slash); returns whether it did.
bool addScreenshot(std::vector<QString>& screenshots, const QString& path);

// Removes every entry equal to `path`, keeping the order of the others.
void removeScreenshot(std::vector<QString>& screenshots, const QString& path);

}  // namespace plumloft
