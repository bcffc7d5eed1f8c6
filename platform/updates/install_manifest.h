#pragma once

#include <QString>
#include <optional>
#include <set>

namespace plumloft {

// The list of files an installation put into its prefix, kept inside the prefix, so that an update or an
// uninstall touches nothing else: a prefix may be shared with the user's own files (`~/.local`), and those are
// never PlumLoft's to move or delete.
//
// The file is `<prefix>/share/plumloft/install-manifest`, UTF-8 text, one entry per line:
//   - a path relative to the prefix, parts joined by '/', naming a file or a symbolic link that was installed;
//   - no absolute path, no "." or ".." part; folders are not listed (a folder belongs to the installation while
//     it leads to a listed file);
//   - empty lines and lines beginning with '#' are ignored; the manifest does not list itself.
// `cmake --install` writes it (the last install step), and the updater writes it for each prefix it unpacks.
namespace install_manifest {

inline constexpr char kPath[] = "share/plumloft/install-manifest";

// The entries of the manifest in `prefix`; none when it is missing, unreadable or names a path outside the prefix.
std::optional<std::set<QString>> read(const QString& prefix);
// Writes the manifest of `prefix` in one step; the reason it failed, or none.
std::optional<QString> write(const QString& prefix, const std::set<QString>& files);
// Every file and symbolic link under `root` (symbolic links are not followed), relative to it, the manifest
// itself left out.
std::set<QString> filesUnder(const QString& root);
// Why `prefix` is not PlumLoft's alone to replace or remove: it has no manifest, or it holds something the
// manifest does not list (the first found is named). None when everything in it was installed.
std::optional<QString> foreignContent(const QString& prefix);

}  // namespace install_manifest
}  // namespace plumloft
