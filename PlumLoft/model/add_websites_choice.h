#pragma once

#include <QUuid>
#include <optional>

namespace plumloft {

// Where the user chose to put websites or an application being blocked: an existing group, or a new group the
// caller is to make.
struct AddWebsitesChoice {
    // Absent for a new group.
    std::optional<QUuid> existingGroup;

    static AddWebsitesChoice existing(const QUuid& id) { return {id}; }
    static AddWebsitesChoice newGroup() { return {}; }
    bool isNewGroup() const { return !existingGroup; }

    bool operator==(const AddWebsitesChoice&) const = default;
};

}  // namespace plumloft
