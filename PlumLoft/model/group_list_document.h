#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <map>
#include <optional>
#include <vector>

#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft {

class Defaults;

// The stored group list: one data value under "rizovOdurivInstances" in the shared suite, holding the UTF-8
// JSON array of the groups in display order. One group that fails to decode fails the whole list.
//
// Nothing the user made is lost to an unreadable list: `load` keeps the stored value under a dated backup key
// before it reports the failure, so the engine may save over the main key afterwards.
namespace GroupListDocument {

inline constexpr char kDefaultsKey[] = "rizovOdurivInstances";
// Backups are "rizovOdurivInstances.unreadable-yyyyMMdd-HHmmss" (local time), with "-2", "-3" on a clash.
inline constexpr char kBackupKeyPrefix[] = "rizovOdurivInstances.unreadable-";

QByteArray encode(const std::vector<RizovOdurivInstance>& groups);
std::optional<std::vector<RizovOdurivInstance>> decode(const QByteArray& bytes, QString* error = nullptr);

struct LoadResult {
    enum class Status {
        // Nothing stored: a new user.
        absent,
        loaded,
        // Stored but not a list of groups; kept under `backupKey` (empty only if the suite refused the copy).
        unreadable,
    };
    Status status = Status::absent;
    std::vector<RizovOdurivInstance> groups;
    QString backupKey;
};

// Reads the stored list. On failure logs "unable to decode" (INFO) and where the value was kept (GRPS); the
// same unreadable value found again on a later start reuses its backup instead of piling up copies.
LoadResult load(Defaults& suite);
// Writes the whole list at once.
void save(Defaults& suite, const std::vector<RizovOdurivInstance>& groups);

// Encodes lists of groups to the same bytes as `encode`, keeping each group's text (and each of its rules' texts)
// from the list before, so that saving after a change to one group encodes that group alone, and of its rules only
// those that changed. What is kept is dropped with the group (or rule) it was made of: a group or rule is taken
// again only when equal to the kept one.
class Encoder {
public:
    QByteArray encode(const std::vector<RizovOdurivInstance>& groups);

private:
    struct Kept {
        RizovOdurivInstance group;
        QByteArray text;
        // The text of each of the group's rules, in its order.
        std::vector<QByteArray> ruleTexts;
    };
    static Kept encodeGroup(const RizovOdurivInstance& group, const Kept* before);
    std::map<QUuid, Kept> kept_;
};
// The engine's save at every edit: the suite holds the new list at once and writes its file soon
// (Defaults::WriteTiming::soon), once for a run of quick edits.
void save(Defaults& suite, const std::vector<RizovOdurivInstance>& groups, Encoder& encoder);

}  // namespace GroupListDocument
}  // namespace plumloft
