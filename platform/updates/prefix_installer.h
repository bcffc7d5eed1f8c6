#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// Puts a verified package (a gzip-compressed tar archive of an install prefix) in place of the prefix: it is
// unpacked beside the prefix ("<prefix>.update") and given the install manifest of what it holds, then swapped
// in by two renames, the old prefix kept as "<prefix>.previous" until the new program has started. The renames
// stay on one file system, so each is atomic; a failed second rename puts the old prefix back. Only a folder
// that holds nothing but what its install manifest lists is moved or removed (see install_manifest.h): a prefix
// shared with the user's own files is refused. Blocking file work: run it off the main thread.
class PrefixInstaller {
public:
    // The program an unpacked prefix must hold to count as one.
    static constexpr char kMainProgram[] = "bin/plumloft";
    // The file in which a prefix names its version ("1.2.0").
    static constexpr char kVersionFile[] = "share/plumloft/VERSION";

    explicit PrefixInstaller(QString prefix);

    const QString& prefix() const { return prefix_; }
    QString stagingPath() const { return prefix_ + QStringLiteral(".update"); }
    QString previousPath() const { return prefix_ + QStringLiteral(".previous"); }

    // Unpacks `archive` into the staging folder (replacing an older one of ours) and lists what it unpacked in
    // the staging folder's manifest. The reason it failed, or none.
    std::optional<QString> stage(const QString& archive);
    bool hasStaged() const;
    // The version the unpacked prefix names; none when it names none.
    std::optional<QString> stagedVersion() const;
    // Removes the staging folder when it holds only what its manifest lists.
    void discardStaged();
    // prefix → previous, staging → prefix, when the prefix holds only what its manifest lists. The reason it
    // failed, or none.
    std::optional<QString> swap();
    // The new program runs: the previous prefix is no longer needed. Removed only when it holds nothing but its
    // manifest's files; the reason it was kept, or none.
    std::optional<QString> removePrevious();

private:
    QString prefix_;
};

}  // namespace plumloft
