#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// The canonical form of a site the user typed, so that "HTTPS://WWW.Example.com/" and "example.com" are one
// site and stored lists compare by plain text: trimmed, lower-cased, one leading "https://", then "http://",
// then "www." removed (each at most once, in that order), every trailing slash removed. None when nothing is
// left or the text holds a space. Paths, queries and ports stay; the host is not checked.
std::optional<QString> normalizeSiteInput(const QString& input);

}  // namespace plumloft
