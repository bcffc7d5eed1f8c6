#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/model/blocked_app_info.h"
#include "platform/foundation/liveness.h"
#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

// The two edits of a Kivo's app lists, matched by bundle identifier (names and paths play no part). Each reads the
// list through the binding and writes it back whole, so the binding's owner decides whether the edit is kept.

// Appends the picked app at the end, unless nothing was picked or an entry with its identifier is listed.
void appendPickedApp(const std::optional<BlockedAppInfo>& picked, const viewkit::Binding<std::vector<BlockedAppInfo>>& apps);
// Removes every entry with the app's identifier; the others keep their order.
void removeApp(const BlockedAppInfo& app, const viewkit::Binding<std::vector<BlockedAppInfo>>& apps);

// Opens the picker and appends its choice. The picker answers whenever the user is done, possibly after the view
// that asked has gone; the list's binding reaches into that view, so the answer is dropped unless `asker` lives.
void pickAppInto(const PresentApplicationPicker& pickApp, LivenessToken::Watch asker,
                 viewkit::Binding<std::vector<BlockedAppInfo>> apps);

// An app list of the older settings forms: `title` with "None selected" while the list is empty, one removable
// row per app and "Add app…", which opens the picker and appends its choice while `asker` lives. Rows and stack
// come from the host.
viewkit::Views KivoAppListRows(const QString& title, viewkit::Binding<std::vector<BlockedAppInfo>> apps,
                               PresentApplicationPicker pickApp, LivenessToken::Watch asker);

}  // namespace plumloft
