#include "PlumLoft/model/group_list_document.h"
#include "fuzz/fuzz_targets.h"

namespace plumloft::fuzz {

// The stored group list: what decodes is written back in a form that decodes again to the same groups.
int groupList(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto groups = GroupListDocument::decode(bytes);
    if (!groups) {
        return 0;
    }
    const auto again = GroupListDocument::decode(GroupListDocument::encode(*groups));
    check(again.has_value(), "an encoded group list does not decode");
    check(GroupListDocument::encode(*again) == GroupListDocument::encode(*groups), "a group list changes on a round trip");
    return 0;
}

}  // namespace plumloft::fuzz
