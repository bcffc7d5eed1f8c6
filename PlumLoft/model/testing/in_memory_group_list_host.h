#pragma once

#include <QByteArray>
#include <vector>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/group_list_host.h"

namespace plumloft::testing {

// The engine's group list held in memory for tests of code that edits groups: it counts what the engine would
// have been asked to do and keeps the bytes of every save.
class InMemoryGroupListHost final : public GroupListHost {
public:
    explicit InMemoryGroupListHost(std::vector<RizovOdurivInstance> groups = {}) : groups_(std::move(groups)) {}

    const std::vector<RizovOdurivInstance>& groups() const override { return groups_; }
    void replaceGroup(size_t index, const RizovOdurivInstance& group) override {
        groups_.at(index) = group;
        ++replaceCount;
    }
    void appendGroup(const RizovOdurivInstance& group) override {
        groups_.push_back(group);
        checkGroupConflicts();
        saveGroups();
    }
    void checkGroupConflicts() override { ++conflictCheckCount; }
    void saveGroups() override { savedDocuments.push_back(GroupListDocument::encode(groups_)); }

    std::vector<RizovOdurivInstance>& mutableGroups() { return groups_; }

    int replaceCount = 0;
    int conflictCheckCount = 0;
    std::vector<QByteArray> savedDocuments;

private:
    std::vector<RizovOdurivInstance> groups_;
};

}  // namespace plumloft::testing
