#pragma once

#include <QString>

namespace plumloft {

// One entry of a picker: the index stored in a setting and the label shown for it.
struct WebsitesOption {
    int index = 0;
    QString label;

    bool operator==(const WebsitesOption&) const = default;
};

}  // namespace plumloft
