#pragma once

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/older-main-window/older_home_view.h"

namespace plumloft {

class NotificationCenter;

// The pages the older main window shows that exist: the classic group page and the URL tester. The other
// selections (settings, bug report, Kivo scan, a Kivo's page) show an empty detail column until their pages exist.
OlderHomeView::Pages olderHomePages(RizovOdurivState& engine, RizovOdurivGlobalSettings& settings, PasswordGateManager& gate,
                                    PresentApplicationPicker picker, NotificationCenter* center);

}  // namespace plumloft
