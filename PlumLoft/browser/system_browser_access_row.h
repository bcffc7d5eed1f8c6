#pragma once

#include <QString>
#include <optional>

#include "PlumLoft/browser/system_browser_access.h"

namespace plumloft {

// What one browser row of the settings screens says and offers, decided from the row alone.
struct SystemBrowserRowText {
    // The state at the row's end; empty when the button alone speaks ("Add extension" of a browser whose
    // profiles PlumLoft cannot read).
    QString status;
    // The state is the good one (shown with a check mark).
    bool positive = false;
    // The title of the row's button; none when the row offers nothing to do.
    std::optional<QString> button;
    // The line under the browser's name: why there is no button, or what the state means; may be empty.
    QString detail;

    bool operator==(const SystemBrowserRowText&) const = default;
};

SystemBrowserRowText systemBrowserRowText(const SystemBrowserAccess::Row& row);

}  // namespace plumloft
