#pragma once

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace plumloft {

// The name under which a group is shown while the user has not named it, made from its sites and apps.
namespace GroupNaming {

// Two-label endings after which a host's name is the third label from the end ("bbc.co.uk" is BBC).
const std::set<QString>& multiPartSuffixes();
// Display names of well-known sites, by their name label ("youtube") or by a whole host without "www."
// ("youtu.be").
const std::map<QString, QString>& siteDisplayNames();

// The shown name of an unnamed group, from the patterns of its rules that match its list mode (the allowed
// sites in allow-list mode, else the blocked ones), its app names, its allow-list flag and its adult-site flag.
QString defaultName(const std::vector<QString>& sitePatterns, const std::vector<QString>& appNames, bool allowListMode,
                    bool blocksAdultSites);

// The display name of one site pattern's site ("https://www.news.example.co.uk:8080/x" is Example), or none
// when no name can be taken from it.
std::optional<QString> displayName(const QString& pattern);

// The names without repeats, compared without case; the first form and the order are kept.
std::vector<QString> uniqueNames(const std::vector<QString>& names);

// "A", "A and B", "A, B and C", and from four on "A, B and 2 more".
QString joinedNames(const std::vector<QString>& names);

}  // namespace GroupNaming
}  // namespace plumloft
