#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace plumloft {

// The fixed list of adult host names that ships as the resource "adult-sites.deflate": a raw DEFLATE stream
// of lower-case host names, one per line, unique and sorted by their bytes (see `fromHosts`).
//
// The whole text stays in one buffer with a 32-bit offset per line, so a list costs two allocations and a
// lookup allocates nothing per comparison. It is immutable once built: `shared()` may be read from any thread
// without locks. The loader trusts the resource to be sorted and unique; a list made otherwise may miss names.
class AdultSiteList {
public:
    static constexpr char kResourceFileName[] = "adult-sites.deflate";

    // The process-wide list, loaded from the application's resources on first use (a second caller waits for
    // that one load); null for the rest of the process when it could not be loaded, which turns adult-site
    // matching off. The failure is logged once.
    static const AdultSiteList* shared();

    // Reads, inflates and indexes the resource in the application's resources directory; none (logged under
    // " APP") when the directory or the file is missing, unreadable, or does not inflate.
    static std::optional<AdultSiteList> load();
    // The same for a resources directory that may be missing.
    static std::optional<AdultSiteList> loadFromDirectory(const std::optional<QString>& resourcesDirectory);
    // The same for one resource file.
    static std::optional<AdultSiteList> load(const QString& resourcePath);

    // Indexes an inflated text; never fails. Empty lines are skipped and a last line without a line feed
    // counts. Texts of 2^31 bytes or more cannot be indexed by 32-bit offsets and give an empty list.
    static AdultSiteList fromBytes(QByteArray bytes);
    // Builds a list from host names: lower-cased, repeats removed, sorted by their UTF-8 bytes, each followed
    // by a line feed. This is how the resource is made.
    static AdultSiteList fromHosts(const std::vector<QString>& hosts);

    int count() const { return static_cast<int>(starts_.size()); }
    const QByteArray& bytes() const { return bytes_; }
    // Memory held by the list (text and offsets).
    qint64 byteSize() const;

    // Whether the lower-cased host is an entry exactly.
    bool contains(QStringView host) const;

    // The first of the host and its parent domains (down to two labels) that is listed, as listed; none for
    // a host without a dot, however it is listed.
    std::optional<QString> matchingDomain(QStringView host) const;

private:
    AdultSiteList() = default;
    bool containsKey(const char* key, qsizetype length) const;
    // Negative when the key sorts before entry `index`, positive after it, 0 when equal.
    int compare(const char* key, qsizetype length, qsizetype index) const;

    QByteArray bytes_;
    std::vector<int32_t> starts_;
};

}  // namespace plumloft
